// The windows of the start-up: the preferences dialog, the login's typing
// rules, the access log window, and the single instance of a user's session.

#include "core/CommonDialog.h"
#include "core/DataFolderRoster.h"
#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/ServerRoster.h"
#include "core/ShopServer.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"
#include "schema/NewShop.h"
#include "shell/LoginSession.h"
#include "shell/OwnerPassword.h"
#include "shell/PasswordHash.h"
#include "shell/SingleInstance.h"
#include "shell/frmActiveConnections.h"
#include "shell/frmDatabaseLocation.h"
#include "shell/frmLogin.h"
#include "shell/frmLoginLog.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/PgCluster.h"
#include "tests/support/ScreenReader.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeySequence>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <gtest/gtest.h>

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    explicit PreferencesTest(Store where = Store::File) : store(where) { resetProgramState(); }
    ~PreferencesTest() override { gclsData.reset(); }

    ScopedScriptedMessages messages;
    ScopedScriptedFileDialogs files;
    StoreFolder store;
    frmDatabaseLocation dialog;
};

class PreferencesOnEveryStore : public PreferencesTest, public ::testing::WithParamInterface<Store> {
protected:
    PreferencesOnEveryStore() : PreferencesTest(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(Stores, PreferencesOnEveryStore, everyStore(), storeName);

// The choice of the shop's server itself: its logon, its password file, the
// offer of a new shop. Each case makes the database it needs on the server.
class PreferencesOfTheServer : public ::testing::TestWithParam<Store> {
protected:
    PreferencesOfTheServer()
    {
        resetProgramState();
        // A new shop's first user, as the first-user window makes it.
        frmDatabaseLocation::setFirstUserRunner([](dao::Database& system, qint16 location) -> std::optional<QString> {
            users::createFirstUser(system, location, QStringLiteral("FIRST"));
            return QStringLiteral("FIRST");
        });
    }
    ~PreferencesOfTheServer() override
    {
        frmDatabaseLocation::setFirstUserRunner({});
        // No start-up follows the dialog here to log the first user in.
        users::takeFirstUserPassword();
        gclsData.reset();
    }

    ScopedScriptedMessages messages;
    frmDatabaseLocation dialog;
};
INSTANTIATE_TEST_SUITE_P(Stores, PreferencesOfTheServer, ::testing::Values(Store::Server), storeName);

TEST_F(PreferencesTest, OkChecksTheChosenFolderForTheSystemDatabase)
{
    struct Case {
        const char* what;
        QString type;
        QString folder;
        QString title;  // empty: accepted
    };
    const Case cases[] = {
        {"first run, nothing chosen", QStringLiteral("ACCESS"), QString(), QStringLiteral("Missing Information:")},
        {"no type", QString(), store.path(), QStringLiteral("Missing Information:")},
        {"blank type", QStringLiteral("  "), store.path(), QStringLiteral("Missing Information:")},
        {"folder without the system database", QStringLiteral("ACCESS"), QStringLiteral("/nowhere/"),
         QStringLiteral("Invalid System Directory Path:")},
        {"folder of a store", QStringLiteral("ACCESS"), store.path(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        frmDatabaseLocation form;
        form.setDBType(c.type);
        form.setSystemDatabaseLocation(c.folder);
        EXPECT_EQ(form.txtSystemDatabaseLocation()->text(), c.folder + QStringLiteral("SYSTEM.MDB"));
        form.cmdOk_Click();
        if (c.title.isEmpty()) {
            EXPECT_TRUE(messages.shown().isEmpty());
            EXPECT_EQ(form.PushedButton(), QStringLiteral("OK"));
        } else {
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_EQ(messages.last().title, c.title);
            EXPECT_EQ(form.PushedButton(), QString());
        }
    }
    dialog.cmdClose_Click();
    EXPECT_EQ(dialog.PushedButton(), QStringLiteral("CANCEL"));
}

TEST_P(PreferencesOfTheServer, TheShopsServerIsTriedBeforeItIsKeptAndNoRoleNorSecretIsKept)
{
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    const QString database = pg->createShopDatabase(QStringLiteral("prefs"));
    ASSERT_FALSE(database.isEmpty());
    const dao::server::Settings owner = pg->ownerSettings(database);
    dao::server::PostgresConnection::prepareShopDatabase(owner);
    for (const auto which : {dao::server::ShopDatabase::Data, dao::server::ShopDatabase::System,
                             dao::server::ShopDatabase::Contracts}) {
        dao::Database::openServer(owner, which)->Execute(QStringLiteral("CREATE TABLE Probe (N LONG PRIMARY KEY)"),
                                                         dao::dbFailOnError);
    }
    ASSERT_EQ(pg->runAsOwner(database,
                             QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'office') "
                                            "THEN CREATE ROLE office LOGIN PASSWORD 'Office-Secret'; END IF; END $$; "
                                            "GRANT USAGE ON SCHEMA quenzar_data, quenzar_system, quenzar_contracts TO office; "
                                            "GRANT ALL ON ALL TABLES IN SCHEMA quenzar_data, quenzar_system, "
                                            "quenzar_contracts TO office; GRANT CREATE ON SCHEMA quenzar_system TO office")),
              QString());
    const QString passFile = QDir::homePath() + QStringLiteral("/.pgpass");
    QFile::remove(passFile);
    // The shop's tables are its probe here; the program's own come back afterwards.
    QHash<QString, QStringList> installed;
    for (const char* file : {"DATA.MDB", "System.MDB", "Contracts.MDB"}) {
        installed.insert(QLatin1String(file), requiredTables(QLatin1String(file)));
    }
    setRequiredTables({{QStringLiteral("DATA.MDB"), {QStringLiteral("Probe")}},
                       {QStringLiteral("System.MDB"), {QStringLiteral("Probe")}},
                       {QStringLiteral("Contracts.MDB"), {QStringLiteral("Probe")}}});
    const auto restore = qScopeGuard([&installed] { setRequiredTables(installed); });

    // Choosing the server shows its boxes in place of the folder's.
    dao::server::Settings office = owner;
    office.role = QStringLiteral("office");
    dialog.setServerSettings(office);
    dialog.optServer()->click();
    EXPECT_EQ(dialog.DBType(), QStringLiteral("ODBC"));
    EXPECT_TRUE(dialog.fraServer()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.txtSystemDatabaseLocation()->isEnabled());

    struct Case {
        const char* what;
        int port;
        QString secret;
        QString named;
    };
    const Case cases[] = {
        {"a wrong secret", pg->port(), QStringLiteral("Wrong-Secret"), QStringLiteral("\"office\"")},
        {"nothing at the port", PgCluster::closedPort(), QStringLiteral("Office-Secret"), QStringLiteral("address and port")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        dialog.txtServerPort()->setValue(c.port);
        dialog.txtServerSecret()->setText(c.secret);
        dialog.cmdOk_Click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().title, QStringLiteral("The Shop's Server:"));
        EXPECT_TRUE(messages.last().text.contains(c.named)) << messages.last().text.toStdString();
        EXPECT_FALSE(messages.last().text.contains(c.secret));
        // The dialog stays, and nothing of the failed choice is kept.
        EXPECT_EQ(dialog.PushedButton(), QString());
        EXPECT_FALSE(QFile::exists(passFile));
        EXPECT_TRUE(dialog.ServerSettings().passFile.isEmpty());
    }

    messages.clear();
    dialog.txtServerPort()->setValue(pg->port());
    dialog.txtServerSecret()->setText(QStringLiteral("Office-Secret"));
    dialog.cmdOk_Click();
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_EQ(dialog.PushedButton(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog.txtServerSecret()->text().isEmpty());
    // The workstation keeps where the server is, and neither the role tried
    // nor its secret: each person logs on as himself at the login.
    const dao::server::Settings kept = dialog.ServerSettings();
    EXPECT_EQ(kept.host, office.host);
    EXPECT_EQ(kept.port, pg->port());
    EXPECT_EQ(kept.database, office.database);
    EXPECT_TRUE(kept.role.isEmpty());
    EXPECT_TRUE(kept.password.isEmpty());
    EXPECT_TRUE(kept.passFile.isEmpty());
    EXPECT_FALSE(QFile::exists(passFile)) << "no password is written to a file";

    // A secret an older installation kept in the settings, and its password
    // file, are no longer named.
    dao::server::Settings older = office;
    older.password = QStringLiteral("Office-Secret");
    older.passFile = QStringLiteral("/home/office/.pgpass");
    frmDatabaseLocation again;
    again.setServerSettings(older);
    again.setDBType(QStringLiteral("ODBC"));
    again.cmdOk_Click();
    EXPECT_EQ(again.PushedButton(), QStringLiteral("OK"));
    EXPECT_TRUE(again.ServerSettings().password.isEmpty());
    EXPECT_TRUE(again.ServerSettings().passFile.isEmpty());
    EXPECT_TRUE(again.ServerSettings().role.isEmpty());
    EXPECT_FALSE(QFile::exists(passFile));
}

TEST_P(PreferencesOfTheServer, AServerWithoutAShopIsOfferedANewShopWhichDecliningLeavesUnmade)
{
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    const QString database = pg->createShopDatabase(QStringLiteral("offer"));
    ASSERT_FALSE(database.isEmpty());
    const dao::server::Settings owner = pg->ownerSettings(database, QStringLiteral("offer_"));
    dao::ScopedCheapWorkgroupHashing cheap;
    dialog.setServerSettings(owner);
    dialog.optServer()->click();

    // Test Connection says what OK offers, and makes nothing.
    dialog.cmdTestServer_Click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().title, QStringLiteral("The Shop's Server:"));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("holds no shop's data yet")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(shopServer::holdsNoShop(owner));

    // OK asks; No keeps the dialog open and the database empty.
    messages.clear();
    messages.queueAnswer(MsgAnswer::No);
    dialog.cmdOk_Click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Make a new shop's data there now?")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(database));
    EXPECT_EQ(dialog.PushedButton(), QString());
    EXPECT_TRUE(shopServer::holdsNoShop(owner));

    // Yes makes it; its first user is asked for, since on the server nobody
    // else could log on. Declined, the dialog stays, saying why.
    QList<qint16> firstUsers;
    QString firstPassword;
    frmDatabaseLocation::setFirstUserRunner([&](dao::Database& system, qint16 location) -> std::optional<QString> {
        firstUsers << location;
        if (firstPassword.isEmpty()) { return std::nullopt; }
        users::createFirstUser(system, location, firstPassword);
        return firstPassword;
    });
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    dialog.cmdOk_Click();
    ASSERT_EQ(messages.shown().size(), 2) << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("first user is needed"))) << messages.last().text.toStdString();
    EXPECT_EQ(dialog.PushedButton(), QString());
    EXPECT_FALSE(shopServer::holdsNoShop(owner));
    EXPECT_EQ(firstUsers.size(), 1);

    // OK again: the shop is there, its first user made, and the choice kept.
    messages.clear();
    firstPassword = QStringLiteral("FIRST'PASS");
    dialog.cmdOk_Click();
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_EQ(dialog.PushedButton(), QStringLiteral("OK"));
    ASSERT_EQ(firstUsers.size(), 2);
    EXPECT_EQ(firstUsers[1], firstUsers[0]);
    // The manager logs on to the new shop as himself at once.
    EXPECT_NO_THROW(dao::server::checkLogon(dao::server::personalSettings(owner, users::firstUserID(), firstPassword)));
    EXPECT_TRUE(dialog.ServerSettings().role.isEmpty());
    // A shop that has its first user asks for none.
    messages.clear();
    dialog.setServerSettings(owner);
    dialog.cmdOk_Click();
    EXPECT_EQ(firstUsers.size(), 2);
    EXPECT_EQ(dialog.PushedButton(), QStringLiteral("OK"));
}

// The stages of making the new shop reach the person as they run: a modal
// window without Cancel names each and fills as they end.
TEST_P(PreferencesOfTheServer, MakingANewShopNamesEachStageInAProgressWindow)
{
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    const QString database = pg->createShopDatabase(QStringLiteral("shown"));
    ASSERT_FALSE(database.isEmpty());
    const dao::server::Settings owner = pg->ownerSettings(database, QStringLiteral("shown_"));
    dao::ScopedCheapWorkgroupHashing cheap;
    dialog.setServerSettings(owner);
    dialog.optServer()->click();
    dialog.show();

    // What the window shows when each stage has run.
    QStringList seen;
    shopServer::setNewShopHook([&](const QString& stage) {
        auto* window = dialog.findChild<QProgressDialog*>(QStringLiteral("dlgProgress"));
        if (!window) {
            seen << stage + QStringLiteral(": no window");
            return;
        }
        EXPECT_TRUE(window->isVisible()) << stage.toStdString();
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(window->findChild<QPushButton*>(), nullptr) << "a Cancel where stopping is not safe";
        seen << QStringLiteral("%1: %2 %3/%4").arg(stage, window->labelText()).arg(window->value()).arg(window->maximum());
    });
    const auto unhook = qScopeGuard([] { shopServer::setNewShopHook({}); });
    messages.queueAnswer(MsgAnswer::Yes);
    dialog.cmdOk_Click();
    ASSERT_EQ(messages.shown().size(), 1) << messages.last().text.toStdString();
    EXPECT_EQ(dialog.PushedButton(), QStringLiteral("OK"));

    const QStringList expected = {
        QStringLiteral("schemas: Preparing the shop's database on the server... 0/7"),
        QStringLiteral("DATA.MDB: Making the shop's tables: DATA.MDB... 1/7"),
        QStringLiteral("System.MDB: Making the shop's tables: System.MDB... 2/7"),
        QStringLiteral("Contracts.MDB: Making the shop's tables: Contracts.MDB... 3/7"),
        QStringLiteral("workgroup: Making the workgroup's account... 4/7"),
        QStringLiteral("upgraded: ") + schema::upgradeStage() + QStringLiteral(" 5/7"),
    };
    EXPECT_EQ(seen, expected) << seen.join(u'\n').toStdString();
    // The window is gone with the work.
    EXPECT_EQ(dialog.findChild<QProgressDialog*>(QStringLiteral("dlgProgress")), nullptr);
    EXPECT_FALSE(shopServer::holdsNoShop(owner));
}

// The place of the shop's data chosen without a click (a screen reader's
// action, the program) shows the boxes of that place all the same.
TEST_F(PreferencesTest, ThePlaceChosenByAScreenReaderShowsItsBoxes)
{
    dialog.setDBType(QStringLiteral("ACCESS"));
    dialog.show();
    screenReaderAction(dialog.optServer());
    EXPECT_TRUE(dialog.optServer()->isChecked());
    EXPECT_EQ(dialog.DBType(), QStringLiteral("ODBC"));
    EXPECT_TRUE(dialog.fraServer()->isVisibleTo(&dialog)) << "the server's boxes are shown";
    EXPECT_FALSE(dialog.txtSystemDatabaseLocation()->isEnabled());

    screenReaderAction(dialog.optFolder());
    EXPECT_EQ(dialog.DBType(), QStringLiteral("ACCESS"));
    EXPECT_FALSE(dialog.fraServer()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.txtSystemDatabaseLocation()->isEnabled());

    dialog.optServer()->setChecked(true);
    EXPECT_EQ(dialog.DBType(), QStringLiteral("ODBC"));
    EXPECT_TRUE(dialog.fraServer()->isVisibleTo(&dialog));
}

// Alt and a caption's underlined letter put the typing into the box of that
// caption; the address shares its row with the port, which has a caption of
// its own.
TEST_F(PreferencesTest, EachUnderlinedLetterOfTheServerBoxGoesToItsBox)
{
    dialog.setDBType(QStringLiteral("ODBC"));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const struct {
        Qt::Key key;
        QWidget* box;
    } cases[] = {
        {Qt::Key_A, dialog.txtServerHost()},     {Qt::Key_T, dialog.txtServerPort()},
        {Qt::Key_D, dialog.txtServerDatabase()}, {Qt::Key_R, dialog.txtServerRole()},
        {Qt::Key_P, dialog.txtServerSecret()},   {Qt::Key_L, dialog.cboServerTls()},
        {Qt::Key_I, dialog.txtServerRootCert()},
    };
    for (const auto& c : cases) {
        // From a box of another row, so that a letter that does nothing shows.
        (c.box == dialog.txtServerRole() ? dialog.txtServerDatabase() : dialog.txtServerRole())->setFocus();
        QTest::keyClick(&dialog, c.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.box) << "Alt+" << QKeySequence(c.key).toString().toStdString();
    }
}

// The root certificate's Browse starts at the certificate typed, else in the
// folder where the server's client keeps certificates, else at home.
TEST_F(PreferencesTest, TheCertificatesBrowseStartsWhereCertificatesAreKept)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", savedHome); });
    qputenv("HOME", QFile::encodeName(home.path()));
    dialog.setDBType(QStringLiteral("ODBC"));
    auto* browse = dialog.findChild<QPushButton*>(QStringLiteral("cmdBrowseRootCert"));
    ASSERT_NE(browse, nullptr);

    files.queueCancel();
    browse->click();
    EXPECT_EQ(files.last().startDirectory, QDir::homePath());

    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral(".postgresql")));
    files.queueFileName(home.filePath(QStringLiteral(".postgresql/shop-root.crt")));
    browse->click();
    EXPECT_EQ(files.last().startDirectory, home.filePath(QStringLiteral(".postgresql")));
    EXPECT_EQ(dialog.txtServerRootCert()->text(), home.filePath(QStringLiteral(".postgresql/shop-root.crt")));

    files.queueCancel();
    browse->click();
    EXPECT_EQ(files.last().startDirectory, home.filePath(QStringLiteral(".postgresql/shop-root.crt")));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(PreferencesTest, BrowseChangesPropertyAndBoxTogether)
{
    dialog.setSystemDatabaseLocation(QStringLiteral("/old/"));
    files.queueCancel();
    dialog.cmdBrowseSysDatabase_Click();
    EXPECT_EQ(dialog.SystemDatabaseLocation(), QStringLiteral("/old/"));
    EXPECT_EQ(files.last().title, QStringLiteral("Select System Database"));
    EXPECT_EQ(files.last().startDirectory, QStringLiteral("/old/"));

    files.queueFileName(store.file(System));
    dialog.cmdBrowseSysDatabase_Click();
    EXPECT_EQ(dialog.SystemDatabaseLocation(), store.path());
    EXPECT_EQ(dialog.txtSystemDatabaseLocation()->text(), store.file(System));

    files.queueFileName(QStringLiteral("/data/Imports/Select a Directory"));
    dialog.cmdImportLocation_Click();
    EXPECT_EQ(dialog.ImportLocation(), QStringLiteral("/data/Imports/"));
    EXPECT_EQ(files.last().kind, FileDialogRequest::Save);
    EXPECT_EQ(files.last().title, QStringLiteral("Select Import Directory"));

    files.queueFileName(QStringLiteral("/opt/Designer/crw32.exe"));
    dialog.cmdBrowseCRWLocation_Click();
    EXPECT_EQ(dialog.CrystalReportsLocation(), QStringLiteral("/opt/Designer/crw32.exe"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(PreferencesOnEveryStore, TheAccountingPanelFollowsTheLocation)
{
    struct Case {
        const char* value;
        bool quickBooks;
        bool peachTree;
    };
    const Case cases[] = {{"0", false, false}, {"NULL", false, false}, {"1", true, false}, {"2", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        gclsData.reset();
        store.execute(System, QStringLiteral("UPDATE DEFAULTS SET AccountingSystem = %1").arg(QLatin1String(c.value)));
        store.open();
        frmDatabaseLocation form;
        form.CheckAccountingSystemIntegration();
        EXPECT_EQ(form.vseQuickBooks()->isVisibleTo(&form), c.quickBooks);
        EXPECT_EQ(form.vsePeachTree()->isVisibleTo(&form), c.peachTree);
    }
    // During start-up there is no data object: nothing is shown, nothing fails.
    gclsData.reset();
    frmDatabaseLocation form;
    form.CheckAccountingSystemIntegration();
    EXPECT_FALSE(form.vseQuickBooks()->isVisibleTo(&form));
    EXPECT_TRUE(messages.shown().isEmpty());
}

class LoginWindow : public ::testing::TestWithParam<Store> {};
INSTANTIATE_TEST_SUITE_P(Stores, LoginWindow, everyStore(), storeName);

TEST_P(LoginWindow, TypingIsUpperCaseAndThePasswordRefusesDoubleQuotes)
{
    StoreFolder store(GetParam());
    store.open();
    frmLogin login(*gclsData);
    QTest::keyClicks(login.txtUserID(), QStringLiteral("ab\"c'd"));
    QTest::keyClicks(login.txtPassword(), QStringLiteral("pa\"ss'w"));
    EXPECT_EQ(login.txtUserID()->text(), QStringLiteral("AB\"C'D"));
    EXPECT_EQ(login.txtPassword()->text(), QStringLiteral("PASS'W"));
    EXPECT_EQ(login.txtPassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Quenzar -- Login Screen"));
    gclsData.reset();
}

TEST_P(LoginWindow, TheFirstUserNeedsThePasswordTwice)
{
    passwordHash::ScopedCheapHashing cheap;
    ScopedScriptedMessages messages;
    StoreFolder store(GetParam());
    store.open();
    frmFirstUser first(*gclsData->dbSystem(), 1);
    first.cmdOk_Click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Please type the password of the first user."));
    QTest::keyClicks(first.txtPassword(), QStringLiteral("one"));
    QTest::keyClicks(first.txtConfirm(), QStringLiteral("two"));
    first.cmdOk_Click();
    EXPECT_TRUE(messages.last().text.startsWith(QLatin1String("The two passwords are not the same.")));
    EXPECT_FALSE(first.created());
    QTest::keyClicks(first.txtPassword(), QStringLiteral("same"));
    QTest::keyClicks(first.txtConfirm(), QStringLiteral("same"));
    first.cmdOk_Click();
    EXPECT_TRUE(first.created());
    EXPECT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(store.passwordIs(QStringLiteral("MANAGER"), 1, QStringLiteral("SAME")));
    gclsData.reset();
}

class AccessLogTest : public WindowFixture, public ::testing::WithParamInterface<Store> {
protected:
    AccessLogTest() : WindowFixture({.dataDatabase = false}) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        store.open();
    }

    void addSession(int session, int location, const QDateTime& in, const std::optional<QDateTime>& out) const
    {
        store.execute(Data, QStringLiteral("INSERT INTO tblLoginLog (SessionNum, UserName, InTime, OutTime, LocationNum) "
                                           "VALUES (%1, 'U', '%2', %3, %4)")
                                .arg(session)
                                .arg(DateText::toCanonical(in),
                                     out ? QLatin1Char('\'') + DateText::toCanonical(*out) + QLatin1Char('\'')
                                         : QStringLiteral("NULL"))
                                .arg(location));
    }
    QStringList sessions() const
    {
        QStringList out;
        auto db = store.openDatabase(Data);
        {
            auto rs = db->OpenRecordset(QStringLiteral("SELECT SessionNum, LocationNum FROM tblLoginLog ORDER BY 2, 1"),
                                        dao::dbOpenSnapshot);
            for (; !rs->EOF_(); rs->MoveNext()) {
                out << rs->Fields(0).Value().toString() + QLatin1Char('@') + rs->Fields(1).Value().toString();
            }
            rs->Close();
        }
        db->Close();
        return out;
    }

    StoreFolder store{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Stores, AccessLogTest, everyStore(), storeName);

TEST_P(AccessLogTest, ClearKeepsTheLastDayAndTheRunningSession)
{
    const QDateTime now = DateText::now();
    const QDateTime old = now.addDays(-3);
    addSession(1, 1, old, old.addSecs(3600));              // ended long ago: cleared
    addSession(2, 1, old, std::nullopt);                   // never ended, long ago: cleared
    addSession(3, 1, old, now.addSecs(-3600));              // ended within the day: kept
    addSession(4, 1, now.addSecs(-600), std::nullopt);      // running: kept
    addSession(5, 1, old, std::nullopt);                   // this run, logged in long ago: kept
    addSession(5, 2, old, std::nullopt);                   // the same number at another store: cleared
    const long deleted = accessLog::clearBefore(*gclsData->dbData(), now.addSecs(-24 * 3600), 5, 1);
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(sessions(), (QStringList{QStringLiteral("3@1"), QStringLiteral("4@1"), QStringLiteral("5@1")}));

    accessLog::writeLogoutTime(*gclsData->dbData(), 5, 1, now);
    EXPECT_EQ(store.scalar(Data, QStringLiteral("SELECT OutTime FROM tblLoginLog WHERE SessionNum = 5")).toDateTime(),
              now);
    EXPECT_TRUE(store.scalar(Data, QStringLiteral("SELECT OutTime FROM tblLoginLog WHERE SessionNum = 4")).isNull());
}

TEST_P(AccessLogTest, TheWindowListsNewestFirstAndClearsOnYes)
{
    frmLoginLog empty;
    empty.show();
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 0"));
    empty.cmdClear_Click();
    EXPECT_TRUE(messages.shown().isEmpty()) << "an empty log asks nothing";
    empty.close();
    EXPECT_EQ(rowCount, QString());

    const QDateTime now = DateText::now();
    addSession(1, 1, now.addDays(-2), now.addDays(-2));
    addSession(2, 1, now.addSecs(-60), std::nullopt);
    glSessionNum = 2;
    frmLoginLog log;
    log.show();
    EXPECT_EQ(log.windowTitle(), QStringLiteral("Login Log"));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 2"));
    // Newest first: the first line is session 2.
    EXPECT_EQ(log.gridTable()->model()->index(0, 0).data().toInt(), 2);

    messages.queueAnswer(MsgAnswer::No);
    log.cmdClear_Click();
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Do you want to Clear the Access Log for activity prior to the last 24 hours?"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Delete Option"));
    EXPECT_EQ(messages.last().buttons, 276);
    EXPECT_EQ(log.rowCount(), 2);

    messages.queueAnswer(MsgAnswer::Yes);
    log.cmdClear_Click();
    EXPECT_EQ(log.rowCount(), 1);
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 1"));

    // A session written meanwhile appears when the window is activated again.
    addSession(3, 1, now, std::nullopt);
    log.Form_Activate();
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 2"));
    EXPECT_EQ(log.gridTable()->model()->rowCount(), 2);
}

TEST(SingleInstanceTest, ASecondStartAsksTheFirstToComeForward)
{
    const QString key = QStringLiteral("QuenzarTest-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(key);
    int raised = 0;
    QObject::connect(&first, &SingleInstance::raiseRequested, [&raised] { ++raised; });
    ASSERT_TRUE(first.CheckUnique());
    EXPECT_TRUE(first.CheckUnique()) << "asking again changes nothing";

    SingleInstance second(key);
    EXPECT_FALSE(second.CheckUnique());
    QElapsedTimer timer;
    timer.start();
    while (raised == 0 && timer.elapsed() < 5000) { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }
    EXPECT_EQ(raised, 1);

    // Another key is another session.
    SingleInstance other(key + QStringLiteral("-other"));
    EXPECT_TRUE(other.CheckUnique());
}

} // namespace

namespace {

// The programs on the shop's data, from its roster: this one, others as they
// come and go, and a row of its own when there is nothing to list. On the
// server the roster is the server's list of connections, which lets a closed
// connection go a moment after it was closed.
class ActiveConnectionsTest : public ::testing::TestWithParam<Store> {
protected:
    // Refreshes the window until it lists `rows` rows, for up to five seconds.
    static void refreshUntil(frmActiveConnections& window, int rows)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            window.cmdRefresh()->click();
        } while (window.gridTable()->rowCount() != rows && waited.elapsed() < 5000);
    }
};
INSTANTIATE_TEST_SUITE_P(Stores, ActiveConnectionsTest, everyStore(), storeName);

} // namespace

TEST_P(ActiveConnectionsTest, TheWindowListsTheProgramsThatHaveTheDataOpen)
{
    ScopedScriptedMessages messages;
    StoreFolder store(GetParam());
    const bool onServer = GetParam() == Store::Server;
    store.open();
    frmActiveConnections window;
    window.show();
    EXPECT_EQ(window.databaseFile(), onServer ? store.server().describe() : store.path() + QStringLiteral("DATA.MDB"));
    refreshUntil(window, 1);
    ASSERT_EQ(window.gridTable()->rowCount(), 1);
    EXPECT_EQ(window.gridTable()->item(0, 0)->text(), QSysInfo::machineHostName());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("DB Users = 1"));
    {
        // Another program of this workstation, its user MARY.
        std::unique_ptr<RosterRegistration> registered;
        std::unique_ptr<ServerCall> connected;
        if (onServer) {
            connected = std::make_unique<ServerCall>(store.server(), QStringLiteral("MARY"));
        } else {
            registered = DataFolderRoster::registerProgram(store.path(), QStringLiteral("MARY"));
        }
        window.cmdRefresh()->click();
        ASSERT_EQ(window.gridTable()->rowCount(), 2);
        EXPECT_EQ(window.gridTable()->item(1, 2)->text(), QStringLiteral("MARY"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("DB Users = 2"));
    }
    refreshUntil(window, 1);
    EXPECT_EQ(window.gridTable()->rowCount(), 1);

    gclsData.reset();
    refreshUntil(window, 1);
    ASSERT_EQ(window.gridTable()->rowCount(), 1);
    EXPECT_EQ(window.gridTable()->item(0, 0)->text(), QStringLiteral("No Users To Display!"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("DB Users = 1"));
    EXPECT_TRUE(messages.shown().isEmpty());

    // The type of the shop's server, with no server named.
    QSettings().remove(QStringLiteral("Server"));
    gclsData = std::make_shared<clsData>();
    gclsData->setDBType(QStringLiteral("ODBC"));
    frmActiveConnections odbc;
    odbc.show();
    ASSERT_EQ(odbc.gridTable()->rowCount(), 1);
    EXPECT_EQ(odbc.gridTable()->item(0, 0)->text(), QStringLiteral("The Connected Database is not Microsoft Access!"));
    EXPECT_FALSE(odbc.cmdRefresh()->isEnabled());
    EXPECT_EQ(odbc.windowTitle(), QStringLiteral("Active Database Connections"));
    gclsData.reset();
}

// A picture of the window with two programs on the folder, for a person to
// look at, written into the folder named by QUENZAR_SCREENSHOTS. Run by hand:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/shell/test_shell
//     --gtest_also_run_disabled_tests --gtest_filter='*ActiveConnectionsScreenshot*'
TEST(ActiveConnectionsTest, DISABLED_ActiveConnectionsScreenshot)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    ScopedScriptedMessages messages;
    StoreFolder store;
    store.open();
    gclsData->setRosterUser(QStringLiteral("ADMIN"));
    auto other = DataFolderRoster::registerProgram(store.path(), QStringLiteral("MARY"));
    frmActiveConnections window;
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.grab().save(out + QStringLiteral("/frmActiveConnections.png")));
    gclsData.reset();
}

// The box that asks the shop owner's password fits the smallest main window
// the program is made for (1024 pixels wide), says all it has to say, and
// hides what is typed.
TEST(OwnerPasswordBox, FitsTheMainWindowAndHidesThePassword)
{
    const std::unique_ptr<QInputDialog> box =
        ownerPasswordBox(nullptr, QStringLiteral("quenzar_owner_of_the_shop"), QStringLiteral("orbit_satellite_shop"));
    box->show();
    QCoreApplication::processEvents();
    EXPECT_LE(box->frameGeometry().width(), 1024);
    EXPECT_GE(box->width(), 300) << "not squeezed into a column either";
    const auto* label = box->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QLatin1String("\"orbit_satellite_shop\"")));
    EXPECT_TRUE(label->text().endsWith(QLatin1String("The password of the role quenzar_owner_of_the_shop:")));
    EXPECT_LE(label->geometry().right(), box->width());
    EXPECT_EQ(box->textEchoMode(), QLineEdit::Password);
    box->close();
}
