// The user listing and the user maintenance window as a person uses them:
// what each right shows, adding and editing through the modal maintenance
// window, deleting, the typing rules and the buttons' states, the printer
// lists, and the menu command that opens the listing.

#include "core/Globals.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/Workspace.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "shell/LoginSession.h"
#include "shell/MainMenu.h"
#include "shell/OrgInfo.h"
#include "shell/PasswordHash.h"
#include "shell/ShellWindows.h"
#include "shell/frmLoginLog.h"
#include "shell/frmSetupCheckList.h"
#include "shell/frmUserLt.h"
#include "shell/frmUsrMn.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/OpenedWindows.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <gtest/gtest.h>

namespace {

class UserWindowsTest : public ::testing::TestWithParam<Store> {
protected:
    UserWindowsTest()
    {
        resetProgramState();
        store.open();
        users::createFirstUser(*gclsData->dbSystem(), 1, QStringLiteral("MGRPASS"));
        UserRights clerk;
        clerk.sales = true;
        store.addUser(QStringLiteral("CLERK"), QStringLiteral("CLERKPW"), 1, clerk);
        store.addUser(QStringLiteral("CLERK"), QStringLiteral("OTHERPW"), 2, clerk);
        store.addUser(QStringLiteral("FAR"), QStringLiteral("FARPW"), 2, clerk);
        // MANAGER keeps the blank names the first start gives him.
        store.execute(System, QStringLiteral("UPDATE Users SET LastName = 'LAST', FirstName = 'FIRST' "
                                             "WHERE NOT (UserID = 'MANAGER')"));
        store.execute(QStringLiteral("DATA.MDB"),
                      QStringLiteral("INSERT INTO tlkpLocations (LocationNum, Description) VALUES (2, 'WAREHOUSE')"));
        shellWindows::registerWindows();
        frmUsrMn::setPrinterSource([] {
            return QList<frmUsrMn::Printer>{{QStringLiteral("FRONT DESK"), QStringLiteral("HP LaserJet"), QStringLiteral("LPT1:")},
                                            {QStringLiteral("LABELS"), QStringLiteral("Zebra"), QStringLiteral("USB001")}};
        });
        windowOpeners().setModalRunner([this](QWidget& window) {
            auto* maintenance = qobject_cast<frmUsrMn*>(&window);
            if (!maintenance || !script) { return 0; }
            maintenance->Form_Load();
            ++opened;
            script(*maintenance);
            return 0;
        });
    }
    ~UserWindowsTest() override
    {
        windowOpeners().setModalRunner({});
        frmUsrMn::setPrinterSource({});
        resetProgramState();
    }

    QStringList gridColumn(frmUserLt& listing, int column) const
    {
        QStringList values;
        for (int row = 0; row < listing.model()->rowCount(); ++row) {
            values.append(listing.model()->index(row, column).data().toString());
        }
        return values;
    }
    QVariant scalar(const QString& sql) const { return store.scalar(System, sql); }

    passwordHash::ScopedCheapHashing cheap;
    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
    std::function<void(frmUsrMn&)> script;
    int opened = 0;
};

TEST_P(UserWindowsTest, TheListingShowsWhatTheUserSetupRightAllows)
{
    gsUserID = QStringLiteral("MANAGER");
    frmUserLt setup;
    setup.Form_Load();
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("User Listing"));
    EXPECT_TRUE(setup.UserSetup());
    EXPECT_EQ(gridColumn(setup, 0), (QStringList{"CLERK", "CLERK", "FAR", "MANAGER"})) << "every location";
    EXPECT_EQ(gridColumn(setup, 3), (QStringList{"1", "2", "2", "1"}));
    EXPECT_EQ(setup.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("User ID"));
    EXPECT_EQ(setup.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Last Name"));
    EXPECT_EQ(setup.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("First Name"));
    EXPECT_TRUE(setup.cmdAdd()->isEnabled());
    EXPECT_TRUE(setup.cmdDelete()->isEnabled());

    gsUserID = QStringLiteral("CLERK");
    frmUserLt own;
    own.Form_Load();
    EXPECT_FALSE(own.UserSetup());
    EXPECT_EQ(gridColumn(own, 0), QStringList{"CLERK"});
    EXPECT_EQ(gridColumn(own, 3), QStringList{"1"}) << "his row at this location only";
    EXPECT_FALSE(own.cmdAdd()->isEnabled());
    EXPECT_FALSE(own.cmdDelete()->isEnabled());
    EXPECT_TRUE(own.cmdEdit()->isEnabled());
    script = [](frmUsrMn& w) {
        EXPECT_EQ(w.PushedButton(), QStringLiteral("Edit"));
        EXPECT_FALSE(w.UserSetup());
        EXPECT_EQ(w.LocationNum(), 1);
        EXPECT_TRUE(w.txtUserID()->isReadOnly());
        EXPECT_TRUE(w.txtLastName()->isReadOnly());
        EXPECT_TRUE(w.txtFirstName()->isReadOnly());
        EXPECT_FALSE(w.frameModules()->isEnabled());
        EXPECT_TRUE(w.cboLocationNum()->isEnabled());
    };
    own.tgUserListing()->doubleClicked(own.model()->index(0, 0));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(messages.shown().isEmpty());

    // Without his own row the listing shows nothing and says why.
    gsUserID = QStringLiteral("GHOST");
    frmUserLt nobody;
    nobody.Form_Load();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(
        QLatin1String("Error Occurred in Procedure:  frmUserLt.Form_Load\rError Number:  3021\r")));
    EXPECT_EQ(nobody.model()->rowCount(), 0);
    EXPECT_FALSE(nobody.cmdAdd()->isEnabled());
}

TEST_P(UserWindowsTest, AddingAUserThroughTheMaintenanceWindow)
{
    gsUserID = QStringLiteral("MANAGER");
    frmUserLt listing;
    listing.Form_Load();
    script = [this, &listing](frmUsrMn& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("User Maintenance"));
        EXPECT_EQ(w.cmdOk()->text(), QStringLiteral("&Ok"));
        EXPECT_EQ(w.cmdClose()->text(), QStringLiteral("&Cancel"));
        EXPECT_EQ(w.cboLocationNum()->Value().toInt(), 1) << "the workstation's location to start with";
        QTest::keyClicks(w.txtUserID(), QStringLiteral("o'neil"));
        QTest::keyClicks(w.txtLastName(), QStringLiteral("neil"));
        QTest::keyClicks(w.txtFirstName(), QStringLiteral("pat"));
        QTest::keyClicks(w.txtPassword(), QStringLiteral("se\"cret"));
        QTest::keyClicks(w.txtVerifyPassword(), QStringLiteral("secret"));
        EXPECT_EQ(w.txtUserID()->text(), QStringLiteral("O'NEIL"));
        EXPECT_EQ(w.txtPassword()->text(), QStringLiteral("SECRET"));
        w.cboLocationNum()->setValue(2);
        w.checkBox(QStringLiteral("modAccessviaAccess"))->setChecked(true);
        w.checkBox(QStringLiteral("modReporting"))->setChecked(true);
        w.cmdOk()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
        EXPECT_EQ(w.PushedButton(), QStringLiteral("Edit"));
        EXPECT_EQ(w.cmdOk()->text(), QStringLiteral("&Save"));
        EXPECT_FALSE(w.cmdOk()->isEnabled());
        EXPECT_EQ(w.cmdClose()->text(), QStringLiteral("&Close"));
        EXPECT_TRUE(w.txtUserID()->isReadOnly());
        EXPECT_TRUE(w.txtPassword()->text().isEmpty());
        // The listing behind the still open window shows the new user at once, as its current row.
        EXPECT_EQ(gridColumn(listing, 0),
                  (QStringList{QStringLiteral("CLERK"), QStringLiteral("CLERK"), QStringLiteral("FAR"),
                               QStringLiteral("MANAGER"), QStringLiteral("O'NEIL")}));
        EXPECT_EQ(listing.model()->index(listing.tgUserListing()->currentIndex().row(), 3).data().toInt(), 2);
        EXPECT_EQ(listing.model()->index(listing.tgUserListing()->currentIndex().row(), 0).data().toString(),
                  QStringLiteral("O'NEIL"));
        // A second save is an edit of the same row.
        QTest::keyClicks(w.textBox(QStringLiteral("ReportPrinterPort")), QStringLiteral("LPT2:"));
        EXPECT_TRUE(w.cmdOk()->isEnabled());
        w.cmdOk()->click();
    };
    listing.cmdAdd()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Users WHERE UserID = 'O''NEIL'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LocationNum FROM Users WHERE UserID = 'O''NEIL'")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ReportPrinterPort FROM Users WHERE UserID = 'O''NEIL'")).toString(),
              QStringLiteral("LPT2:"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT modReporting FROM Users WHERE UserID = 'O''NEIL'")).toBool());
    EXPECT_TRUE(store.passwordIs(QStringLiteral("O'NEIL"), 2, QStringLiteral("SECRET")));
    EXPECT_TRUE(gclsData->wsKVR()->Users().contains(QStringLiteral("O'NEIL")));
    // The new row is in the grid, and the current one.
    EXPECT_EQ(listing.model()->rowCount(), 5);
    EXPECT_EQ(listing.model()->index(listing.tgUserListing()->currentIndex().row(), 0).data().toString(),
              QStringLiteral("O'NEIL"));

    // Cancel writes nothing.
    script = [](frmUsrMn& w) {
        QTest::keyClicks(w.txtUserID(), QStringLiteral("GONE"));
        w.cmdClose()->click();
    };
    listing.cmdAdd()->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Users WHERE UserID = 'GONE'")).toInt(), 0);
    EXPECT_EQ(listing.model()->rowCount(), 5);
}

TEST_P(UserWindowsTest, EditingShowsTheRowWithoutItsPasswordAndSavesOnlyWhenChanged)
{
    gsUserID = QStringLiteral("MANAGER");
    frmUserLt listing;
    listing.Form_Load();
    struct Case {
        int row;
        bool manager;
    };
    for (const Case c : {Case{3, true}, Case{1, false}}) {
        listing.tgUserListing()->setCurrentIndex(listing.model()->index(c.row, 0));
        script = [&c, this](frmUsrMn& w) {
            EXPECT_EQ(w.txtUserID()->isEnabled(), !c.manager);
            EXPECT_EQ(w.txtFirstName()->isEnabled(), !c.manager);
            EXPECT_EQ(w.txtLastName()->isEnabled(), !c.manager);
            EXPECT_TRUE(w.txtUserID()->isReadOnly());
            EXPECT_TRUE(w.txtPassword()->text().isEmpty());
            EXPECT_TRUE(w.txtVerifyPassword()->text().isEmpty()) << "the stored password is never copied";
            EXPECT_EQ(w.cmdOk()->text(), QStringLiteral("&Save"));
            EXPECT_FALSE(w.cmdOk()->isEnabled());
            EXPECT_EQ(w.cmdClose()->text(), QStringLiteral("&Close"));
            // "Can Change Locations" alone is a change.
            QCheckBox* canChange = w.checkBox(QStringLiteral("modCanChangeLocations"));
            canChange->setChecked(!canChange->isChecked());
            EXPECT_TRUE(w.cmdOk()->isEnabled());
            EXPECT_EQ(w.cmdClose()->text(), QStringLiteral("&Cancel"));
            w.cmdClose()->click();
            EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Users WHERE modCanChangeLocations <> 0")).toInt(), 1)
                << "only MANAGER's, as before";
        };
        listing.cmdEdit()->click();
    }
    EXPECT_EQ(opened, 2);

    // Choosing a printer fills its three boxes and is a change; the edited
    // row is the one of the listing's location.
    listing.tgUserListing()->setCurrentIndex(listing.model()->index(1, 0));
    script = [](frmUsrMn& w) {
        EXPECT_EQ(w.LocationNum(), 2);
        EXPECT_EQ(w.cboReportPrinterSelect()->Rows(), 2);
        w.cboLabelPrinterSelect()->setCurrentIndex(1);
        w.getLabelPrinter();
        EXPECT_EQ(w.textBox(QStringLiteral("LabelPrinterName"))->text(), QStringLiteral("LABELS"));
        EXPECT_EQ(w.textBox(QStringLiteral("LabelPrinterDriver"))->text(), QStringLiteral("Zebra"));
        EXPECT_EQ(w.textBox(QStringLiteral("LabelPrinterPort"))->text(), QStringLiteral("USB001"));
        EXPECT_TRUE(w.cmdOk()->isEnabled());
        w.cmdOk()->click();
    };
    listing.cmdEdit()->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT LabelPrinterName FROM Users WHERE UserID = 'CLERK' AND LocationNum = 2")).toString(),
              QStringLiteral("LABELS"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT LabelPrinterName FROM Users WHERE UserID = 'CLERK' AND LocationNum = 1")).isNull());
    EXPECT_TRUE(store.passwordIs(QStringLiteral("CLERK"), 2, QStringLiteral("OTHERPW")));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();

    // MANAGER's names, blank since the first start and not his to change,
    // do not stand in the way of a new password.
    listing.tgUserListing()->setCurrentIndex(listing.model()->index(3, 0));
    script = [](frmUsrMn& w) {
        QTest::keyClicks(w.txtPassword(), QStringLiteral("newpass"));
        QTest::keyClicks(w.txtVerifyPassword(), QStringLiteral("newpass"));
        w.cmdOk()->click();
    };
    listing.cmdEdit()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_TRUE(store.passwordIs(QStringLiteral("MANAGER"), 1, QStringLiteral("NEWPASS")));
}

TEST_P(UserWindowsTest, DeletingAsksFirstAndRefusesManager)
{
    gsUserID = QStringLiteral("MANAGER");
    frmUserLt listing;
    listing.Form_Load();

    listing.tgUserListing()->setCurrentIndex(listing.model()->index(3, 0));
    listing.cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("This is a System Account, Your cannot delete Manager!"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Access Denied:"));
    EXPECT_EQ(messages.last().buttons, 64);

    messages.clear();
    listing.tgUserListing()->setCurrentIndex(listing.model()->index(1, 0));
    messages.queueAnswer(MsgAnswer::No);
    listing.cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to DELETE this User?\n\nUser ID:  CLERK"));
    EXPECT_EQ(messages.last().buttons, 276);
    EXPECT_EQ(messages.last().title, QStringLiteral("Delete Option"));
    EXPECT_EQ(listing.model()->rowCount(), 4);

    messages.queueAnswer(MsgAnswer::Yes);
    listing.cmdDelete()->click();
    EXPECT_EQ(gridColumn(listing, 0), (QStringList{"CLERK", "FAR", "MANAGER"}));
    EXPECT_EQ(gridColumn(listing, 3), (QStringList{"1", "2", "1"})) << "the row of the other location stays";
}

// Deleting a user who works at another workstation says so first; on the
// shop's server his login goes all the same, his sessions ended.
TEST_P(UserWindowsTest, DeletingAUserWhoIsLoggedInSaysWhereAndRemovesHim)
{
    std::shared_ptr<dao::Database> elsewhere;
    QString question = QStringLiteral("Do you want to DELETE this User?\n\nUser ID:  FAR");
    if (GetParam() == Store::Server) {
        elsewhere = dao::Database::openServer(
            dao::server::personalSettings(store.server(), QStringLiteral("FAR"), QStringLiteral("FARPW")),
            dao::server::ShopDatabase::Data);
        question += QStringLiteral("\n\nFAR is logged in now (%1). Deleting the user ends that work on the shop's "
                                   "server at once: what was not saved there is lost.")
                        .arg(dao::server::connectionName().mid(QStringLiteral("Quenzar ").size()));
    }
    gsUserID = QStringLiteral("MANAGER");
    frmUserLt listing;
    listing.Form_Load();
    listing.tgUserListing()->setCurrentIndex(listing.model()->index(2, 0));
    messages.queueAnswer(MsgAnswer::Yes);
    listing.cmdDelete()->click();
    ASSERT_EQ(messages.shown().size(), 1) << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().text, question);
    EXPECT_EQ(gridColumn(listing, 0), (QStringList{"CLERK", "CLERK", "MANAGER"}));
    if (GetParam() == Store::Server) { EXPECT_FALSE(store.logsOnWith(QStringLiteral("FAR"), QStringLiteral("FARPW"))); }
}

TEST_P(UserWindowsTest, TheMenuCommandsOpenTheWindows)
{
    QMainWindow window;
    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    windowOpeners().setMdiArea(area);
    MainMenu menu(window, windowOpeners(), area);
    gsUserID = QStringLiteral("MANAGER");
    for (const char* item : {"mnuUtilUser", "UtilOrgInfo"}) { EXPECT_TRUE(menu.isAvailable(QLatin1String(item))) << item; }
    menu.run(QStringLiteral("mnuUtilUser"));
    EXPECT_NE(lastOpened<frmUserLt>(), nullptr);
    menu.run(QStringLiteral("UtilOrgInfo"));
    EXPECT_NE(lastOpened<OrgInfo>(), nullptr);
    // The setup checklist opens new ones of its own.
    frmSetupCheckList checklist(windowOpeners());
    const std::pair<setupTasks::Task, const char*> tasks[] = {{setupTasks::SetupUser, "frmUserLt"},
                                                              {setupTasks::Organization, "OrgInfo"}};
    for (const auto& [task, window] : tasks) {
        ASSERT_TRUE(checklist.button(task)->isEnabled()) << window;
        const qsizetype before = windowOpeners().openWindows().size();
        checklist.button(task)->click();
        EXPECT_EQ(windowOpeners().openWindows().size(), before + 1) << window;
        EXPECT_EQ(windowOpeners().openWindows().last()->objectName(), QLatin1String(window));
    }
    for (QWidget* w : windowOpeners().openWindows()) { w->close(); }
    windowOpeners().setMdiArea(nullptr);
}

// The databases closed and opened again while the windows stand open, as a
// restore and Set Preferences do: the user listing and the login log read
// their rows again (rather than stand blank and answer Edit with 3420), the
// same user chosen. On the server as the manager's own login.
TEST_P(UserWindowsTest, TheShellsListingsAreReadAgainWhenTheDataIsOpenedAgain)
{
    ASSERT_TRUE(store.logOnAs(QStringLiteral("MANAGER"), QStringLiteral("MGRPASS")));
    gsUserID = QStringLiteral("MANAGER");
    const QDateTime in = DateText::now().addSecs(-600);
    for (int session : {1, 2}) {
        store.execute(Data, QStringLiteral("INSERT INTO tblLoginLog (SessionNum, UserName, InTime, LocationNum) "
                                           "VALUES (%1, 'MANAGER', '%2', 1)")
                                .arg(session)
                                .arg(DateText::toCanonical(in)));
    }
    frmUserLt users;
    users.Form_Load();
    users.tgUserListing()->setCurrentIndex(users.model()->index(1, 0));
    frmLoginLog log;
    log.show();
    ASSERT_EQ(log.rowCount(), 2);
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();

    StoreFolder::openDataAgain();
    ASSERT_TRUE(gclsData && gclsData->dbSystem());
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_EQ(gridColumn(users, 0), (QStringList{"CLERK", "CLERK", "FAR", "MANAGER"}));
    EXPECT_EQ(gridColumn(users, 3), (QStringList{"1", "2", "2", "1"}));
    EXPECT_TRUE(users.cmdAdd()->isEnabled());
    script = [](frmUsrMn& w) {
        EXPECT_EQ(w.UserID(), QStringLiteral("CLERK"));
        EXPECT_EQ(w.LocationNum(), 2);
    };
    users.cmdEdit()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(log.rowCount(), 2);
    EXPECT_EQ(log.gridTable()->model()->index(0, 0).data().toString().isEmpty(), false);
    log.Form_Activate();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, UserWindowsTest, everyStore(), storeName);

class UserWindowsOnEveryStore : public UserWindowsTest {
protected:
    // Runs the steps one after the other inside the loop of the modal
    // maintenance window, each once the events the one before posted have run.
    static void inMaintenanceLoop(QList<std::function<void(frmUsrMn&)>> steps)
    {
        inModalLoop<frmUsrMn>([steps](frmUsrMn& maintenance) mutable {
            const auto step = steps.takeFirst();
            if (!steps.isEmpty()) { inMaintenanceLoop(steps); }
            step(maintenance);
        });
    }
};

// The listing closed while the maintenance window it opened stays open (a
// screen reader reaches the window the modal one blocks): the maintenance
// window saves and closes, and the listing goes once its handler is done.
TEST_P(UserWindowsOnEveryStore, TheListingClosedUnderItsMaintenanceWindowGoesWhenThatCloses)
{
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    windowOpeners().setMdiArea(area);
    // The program's own modal loop, not the recording of the other cases.
    windowOpeners().setModalRunner({});
    gsUserID = QStringLiteral("MANAGER");

    struct Case {
        const char* button;
        const char* userId;
    };
    for (const Case c : {Case{"cmdEdit", "CLERK"}, Case{"cmdAdd", "NEWBIE"}}) {
        SCOPED_TRACE(c.button);
        auto* listing = qobject_cast<frmUserLt*>(windowOpeners().openNew(QStringLiteral("frmUserLt")));
        ASSERT_NE(listing, nullptr);
        QPointer<frmUserLt> alive(listing);
        QPointer<QMdiSubWindow> frame(qobject_cast<QMdiSubWindow*>(listing->parentWidget()));
        ASSERT_NE(frame, nullptr);
        const bool adding = QLatin1String(c.button) == QLatin1String("cmdAdd");
        inMaintenanceLoop({
            [&](frmUsrMn&) { listing->cmdClose()->click(); },
            [&](frmUsrMn& w) {
                EXPECT_FALSE(frame->isVisible()) << "the listing is closed";
                if (adding) {
                    QTest::keyClicks(w.txtUserID(), QLatin1String(c.userId));
                    QTest::keyClicks(w.txtLastName(), QStringLiteral("new"));
                    QTest::keyClicks(w.txtFirstName(), QStringLiteral("pat"));
                    QTest::keyClicks(w.txtPassword(), QStringLiteral("pw"));
                    QTest::keyClicks(w.txtVerifyPassword(), QStringLiteral("pw"));
                }
                w.textBox(QStringLiteral("LabelPrinterPort"))->setText(QStringLiteral("LPT9:"));
                w.cmdOk()->click();
            },
            [](frmUsrMn& w) { w.cmdClose()->click(); },
        });
        listing->findChild<QPushButton*>(QLatin1String(c.button))->click();

        EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT LabelPrinterPort FROM Users WHERE UserID = '%1' AND LocationNum = 1")
                             .arg(QLatin1String(c.userId)))
                      .toString(),
                  QStringLiteral("LPT9:"))
            << "the maintenance window saved";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()) << "the closed listing is gone";
        EXPECT_TRUE(frame.isNull());
        EXPECT_TRUE(area->subWindowList().isEmpty());
    }
    windowOpeners().setMdiArea(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stores, UserWindowsOnEveryStore, everyStore(), storeName);

} // namespace
