// The order and customer windows of a clerk without the income and payout
// right, on a whole shop: on a data folder the program masks the card and
// identity numbers itself; on the shop's server the clerk logs on as his own
// login, which reads them only masked, and the windows must show and save
// exactly as on the folder.

#include "core/Globals.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/CardNumberBox.h"
#include "orders/OrderWindowLink.h"
#include "orders/frmCustomerAdd.h"
#include "orders/frmOrderLst.h"
#include "orders/frmOrderNew.h"
#include "schema/ShopGrants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/runtime/MessageService.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestStores.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ClerkWindows : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        resetProgramState();
        store.open();
        ASSERT_TRUE(gclsData && gclsData->dbData());
        store.execute(Data, QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName, "
                                           "SocialSecurityNumber, DriversLicenseNumber) VALUES "
                                           "(1, 60, 'Baker', 'Ann', '987-65-4321', 'L7654321')"));
        store.execute(Data, QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, "
                                           "PromoID, PromoName, OrderStatusID, CreditCardNumber, CCSecurityCode, "
                                           "SocialSecurityNumber, DriversLicenseNumber) VALUES (1, 60, 700, 'Baker', "
                                           "4, 'Spring', 10, '4111222233334444', '987', '123-45-6789', 'D1234567')"));
        // A clerk of sales alone, logged in: on the server as his own login.
        store.addUser(QStringLiteral("CLERK"), QStringLiteral("CLERKPW"), 1, {.sales = true});
        if (GetParam() == Store::Server) {
            ASSERT_TRUE(gclsData->logOnAs(QStringLiteral("CLERK"), QStringLiteral("CLERKPW")));
        }
        gsUserID = QStringLiteral("CLERK");
        gbIncomePayout = false;
        db = gclsData->dbData();
        windowOpeners().registerOpener(orders::kOrderWindow, [] {
            auto* w = new frmOrderNew;
            w->setSystemDatabase(gclsData->dbSystem());
            return w;
        });
    }
    void TearDown() override
    {
        const QList<QWidget*> open = windowOpeners().openWindows();
        for (QWidget* w : open) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        windowOpeners().unregisterOpener(orders::kOrderWindow);
        db.reset();
        resetProgramState();
    }

    frmOrderNew* openOrder()
    {
        QWidget* w = windowOpeners().openNew(orders::kOrderWindow,
                                             {{QStringLiteral("LocationNum"), 1},
                                              {QStringLiteral("OrderNum"), 700},
                                              {QStringLiteral("PushedButton"), 1}},
                                             [this](QWidget& window) {
                                                 static_cast<frmOrderNew&>(window).setDataDatabase(db);
                                                 invokeDisplay(window);
                                             });
        return qobject_cast<frmOrderNew*>(w);
    }
    // A field as the shop keeps it, read by the shop's owner.
    QString stored(const char* table, const char* field) const
    {
        return store.scalar(Data, QStringLiteral("SELECT [%1] FROM [%2] WHERE CustNum = 60")
                                      .arg(QLatin1String(field), QLatin1String(table)))
            .toString();
    }
    // On the server: the server ends every session of the clerk's login, as
    // pg_terminate_backend from the server's console or a restart would.
    void endClerksSessions() const
    {
        if (GetParam() != Store::Server) { return; }
        const QString login = dao::server::shopRoleName(store.server().database, dao::server::RoleKind::Login,
                                                        QStringLiteral("CLERK"));
        ASSERT_EQ(PgCluster::instance()->runAsOwner(
                      store.server().database,
                      QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE usename = '%1'")
                          .arg(login)),
                  QString());
    }
    QStringList texts() const
    {
        QStringList out;
        for (const ShownMessage& m : messages.shown()) { out.append(m.text); }
        return out;
    }

    ScopedScriptedMessages messages;
    StoreFolder store{GetParam()};
    std::shared_ptr<dao::Database> db;
};
INSTANTIATE_TEST_SUITE_P(Stores, ClerkWindows, everyStore(), storeName);

TEST_P(ClerkWindows, TheOrderWindowShowsTheNumbersMaskedAndKeepsThemWhole)
{
    frmOrderNew* w = openOrder();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->paymentPage().txtCreditCardNumber->shownText(), QStringLiteral("****4444"));
    EXPECT_EQ(w->paymentPage().txtSocialSecurityNumber->shownText(), QStringLiteral("****6789"));
    EXPECT_EQ(w->paymentPage().txtDriversLicenseNumber->shownText(), QStringLiteral("****4567"));

    // A save of another change keeps the numbers the clerk did not touch.
    w->customerPage().txtFirstName->setText(QStringLiteral("Cleo"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(stored("tblOrderHeader", "FirstName"), QStringLiteral("Cleo"));
    EXPECT_EQ(stored("tblOrderHeader", "CreditCardNumber"), QStringLiteral("4111222233334444"));
    EXPECT_EQ(stored("tblOrderHeader", "SocialSecurityNumber"), QStringLiteral("123-45-6789"));
    EXPECT_EQ(stored("tblOrderHeader", "DriversLicenseNumber"), QStringLiteral("D1234567"));

    // A number the clerk types is stored whole and shown masked.
    w = openOrder();
    ASSERT_TRUE(w);
    QLineEdit* edit = w->paymentPage().txtCreditCardNumber->lineEdit();
    QTest::keyClicks(edit, QStringLiteral("5500000000000004"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(stored("tblOrderHeader", "CreditCardNumber"), QStringLiteral("5500000000000004"));
    EXPECT_EQ(stored("tblOrderHeader", "SocialSecurityNumber"), QStringLiteral("123-45-6789"));
    w = openOrder();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->paymentPage().txtCreditCardNumber->shownText(), QStringLiteral("****0004"));
}

TEST_P(ClerkWindows, TheCustomerWindowListsTheOrdersMaskedAndKeepsTheNumbersWhole)
{
    auto w = std::make_unique<frmCustomerAdd>();
    w->setDataDatabase(db);
    w->setLocationNum(1);
    w->setCustNum(60);
    w->setPushedButton(1);
    w->Display();
    ASSERT_EQ(w->ordersModel()->rowCount(), 1);
    EXPECT_EQ(w->orders()->Fields(QStringLiteral("CreditCardNumber")).Value(), QVariant(QStringLiteral("****4444")));

    w->txtFirstName->setText(QStringLiteral("Anne"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(stored("tblCustomers", "FirstName"), QStringLiteral("Anne"));
    EXPECT_EQ(stored("tblCustomers", "SocialSecurityNumber"), QStringLiteral("987-65-4321"));
    EXPECT_EQ(stored("tblCustomers", "DriversLicenseNumber"), QStringLiteral("L7654321"));
}

// A session the server ended is made again on the next action with all a
// session needs: the clerk reads the listing and saves as before.
TEST_P(ClerkWindows, AfterTheServerEndedTheClerksSessionsTheListingAndASaveStillWork)
{
    {
        frmOrderLst listing;
        listing.setDataDatabase(db);
        listing.Load();
        ASSERT_EQ(listing.model()->rowCount(), 1);
    }
    endClerksSessions();
    {
        frmOrderLst listing;
        listing.setDataDatabase(db);
        listing.Load();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        ASSERT_EQ(listing.model()->rowCount(), 1);
        EXPECT_EQ(listing.model()->recordset()->Fields(QStringLiteral("CreditCardNumber")).Value(),
                  QVariant(QStringLiteral("****4444")));
    }
    endClerksSessions();
    frmOrderNew* w = openOrder();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->paymentPage().txtCreditCardNumber->shownText(), QStringLiteral("****4444"));
    endClerksSessions();
    w->customerPage().txtFirstName->setText(QStringLiteral("Cleo"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(stored("tblOrderHeader", "FirstName"), QStringLiteral("Cleo"));
    EXPECT_EQ(stored("tblOrderHeader", "CreditCardNumber"), QStringLiteral("4111222233334444"));
}

// The data opened again (a restore of a backup taken before the order was
// entered, say) without the order an open order window shows: the window
// goes, and says why, rather than vanish or show what is not stored.
TEST_P(ClerkWindows, AnOrderWindowWhoseOrderIsNotInTheDataOpenedAgainClosesSayingSo)
{
    QPointer<frmOrderNew> w = openOrder();
    ASSERT_TRUE(w);
    store.execute(Data, QStringLiteral("DELETE FROM tblOrderHeader WHERE OrderNum = 700"));
    StoreFolder::openDataAgain();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("was closed: the data opened again has no such record")))
        << messages.last().text.toStdString();
}

// A save of a stored order that the store refuses stores nothing, and the
// window says so, and why: it no longer says the order is saved as shown.
// On the server as the clerk meets it: his Sales right taken away in the user
// maintenance while the window is open, or his login locked out and his
// sessions ended from the server's console, or his user deleted (which ends
// his sessions); on a folder, a refused write.
// Once the refusal is lifted the same window saves.
TEST_P(ClerkWindows, ARefusedSaveSaysThatNothingWasSavedAndWhy)
{
    const QString login =
        dao::server::shopRoleName(store.server().database, dao::server::RoleKind::Login, QStringLiteral("CLERK"));
    const auto owner = [this](const QString& sql) {
        ASSERT_EQ(PgCluster::instance()->runAsOwner(store.server().database, sql), QString());
    };
    // The user maintenance as the manager uses it: the row's right, and the login with it.
    const auto setSalesRight = [this](bool held) {
        store.execute(System, QStringLiteral("UPDATE Users SET modSales = %1 WHERE UserID = 'CLERK'").arg(held ? -1 : 0));
        const auto system = store.openDatabase(System);
        schema::userLoginChanged(*system, QStringLiteral("CLERK"));
        system->Close();
    };
    struct Way {
        const char* name;
        std::function<void()> refuse;
        std::function<void()> allow;
        QStringList said;  // words the box says
    };
    QList<Way> ways;
    if (GetParam() == Store::Server) {
        ways = {
            {"right taken away", [&] { setSalesRight(false); }, [&] { setSalesRight(true); },
             {QStringLiteral("You may not change the rows of"), QStringLiteral("the rights of your user"),
              QStringLiteral("Nothing was changed")}},
            {"login locked out",
             [&] {
                 owner(QStringLiteral("ALTER ROLE \"%1\" NOLOGIN").arg(login));
                 endClerksSessions();
             },
             [&] { owner(QStringLiteral("ALTER ROLE \"%1\" LOGIN").arg(login)); },
             {QStringLiteral("does not let it log on again"), QStringLiteral("is locked out"),
              QStringLiteral("Nothing of the save was made")}},
            {"user deleted",
             [&] {
                 store.execute(System, QStringLiteral("DELETE FROM Users WHERE UserID = 'CLERK'"));
                 const auto system = store.openDatabase(System);
                 schema::userLoginChanged(*system, QStringLiteral("CLERK"));
                 system->Close();
             },
             [&] { store.addUser(QStringLiteral("CLERK"), QStringLiteral("CLERKPW"), 1, {.sales = true}); },
             {QStringLiteral("no longer takes the login"), QStringLiteral("the user was deleted"),
              QStringLiteral("Nothing of the save was made")}},
        };
    } else {
        ways = {{"write refused", [&] { store.refuseUpdates(Data, QStringLiteral("tblOrderHeader")); },
                 [&] { store.allowUpdates(Data, QStringLiteral("tblOrderHeader")); }, {}}};
    }
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        messages.clear();
        frmOrderNew* w = openOrder();
        ASSERT_TRUE(w);
        ASSERT_EQ(w->lblOrderState->text(), QStringLiteral("Saved order 700"));
        const QString before = stored("tblOrderHeader", "FirstName");
        w->customerPage().txtFirstName->setText(QString::fromLatin1(way.name).section(u' ', 0, 0));
        const QString typed = w->customerPage().txtFirstName->text();
        way.refuse();
        w->cmdNew()->click();
        ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
        const QString box = messages.last().text;
        EXPECT_TRUE(box.startsWith(QStringLiteral("Error Occurred in Procedure:  "))) << box.toStdString();
        for (const QString& words : way.said) { EXPECT_TRUE(box.contains(words)) << box.toStdString(); }
        for (const char* raw : {"once the server answers", "permission denied", "FATAL", "ERROR:"}) {
            EXPECT_FALSE(box.contains(QLatin1String(raw))) << box.toStdString();
        }
        EXPECT_EQ(w->lblOrderState->text(), QStringLiteral("Order 700: changes not saved"));
        EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("changes not saved"))) << w->windowTitle().toStdString();
        EXPECT_EQ(w->customerPage().txtFirstName->text(), typed);
        EXPECT_EQ(stored("tblOrderHeader", "FirstName"), before);

        way.allow();
        messages.clear();
        w->cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(w->lblOrderState->text(), QStringLiteral("Saved order 700"));
        EXPECT_EQ(stored("tblOrderHeader", "FirstName"), typed);
        w->close();
    }
}

// The windows a clerk kept open while the store refused him, and then took
// him back: on the server his login locked out and his sessions ended from the
// server's console, then let in again; on a folder, whose file no one else
// can close under the program, a refused write. Meanwhile each action says in
// words why it was refused (never that some object is no longer set); once he
// is taken back, the listing opened again, the order window come to the front
// again and its save work as before, without a box.
TEST_P(ClerkWindows, WindowsKeptOpenThroughARefusalWorkOnceItIsLifted)
{
    const bool server = GetParam() == Store::Server;
    const QString login =
        dao::server::shopRoleName(store.server().database, dao::server::RoleKind::Login, QStringLiteral("CLERK"));
    const auto owner = [this](const QString& sql) {
        ASSERT_EQ(PgCluster::instance()->runAsOwner(store.server().database, sql), QString());
    };
    const auto refuse = [&] {
        if (server) {
            owner(QStringLiteral("ALTER ROLE \"%1\" NOLOGIN").arg(login));
            endClerksSessions();
        } else {
            store.refuseUpdates(Data, QStringLiteral("tblOrderHeader"));
        }
    };
    const auto allow = [&] {
        if (server) {
            owner(QStringLiteral("ALTER ROLE \"%1\" LOGIN").arg(login));
        } else {
            store.allowUpdates(Data, QStringLiteral("tblOrderHeader"));
        }
    };
    // The listing opened anew, as the menu opens it: how many rows it shows.
    const auto openListing = [this] {
        frmOrderLst listing;
        listing.setDataDatabase(db);
        listing.Load();
        return listing.model()->rowCount();
    };
    // The order window taken to the front again from another window (the
    // server's console, say).
    QWidget elsewhere;
    elsewhere.show();
    const auto bringToFront = [&elsewhere](QWidget* window) {
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QCoreApplication::processEvents();
    };
    // Every box since the refusal says in words why (on a folder nothing is
    // refused but the write).
    const auto toldWhy = [&] {
        for (const QString& box : texts()) {
            for (const char* raw : {"no longer set", "3420", "FATAL", "ERROR:"}) {
                EXPECT_FALSE(box.contains(QLatin1String(raw))) << box.toStdString();
            }
            if (server) { EXPECT_TRUE(box.contains(QStringLiteral("is locked out"))) << box.toStdString(); }
        }
    };

    frmOrderNew* w = openOrder();
    ASSERT_TRUE(w);
    w->show();
    bringToFront(w);
    ASSERT_EQ(openListing(), 1);
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    refuse();
    // A while away from the program (at the server's console, say): the
    // windows give back the rows they held open on the store.
    if (server) {
        const auto reader = dao::server::serverOf(*db)->reader();
        ASSERT_TRUE(reader);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader->openCursors() == 0; }, 60000));
    }
    // The order's row read as the window reads it again, the first thing to
    // reach the store since.
    try {
        const auto order = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderHeader WHERE OrderNum = 700"));
        EXPECT_FALSE(server);
        EXPECT_EQ(order->Fields(QStringLiteral("LastName")).Value(), QVariant(QStringLiteral("Baker")));
    } catch (const std::exception& e) {
        ASSERT_TRUE(server) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("is locked out"))) << e.what();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("FATAL"))) << e.what();
    }
    // Back in the order window, the clerk saves a change, and opens the listing.
    bringToFront(w);
    toldWhy();
    messages.clear();
    w->customerPage().txtFirstName->setText(QStringLiteral("Dora"));
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->lblOrderState->text(), QStringLiteral("Order 700: changes not saved"));
    const int listedWhileRefused = openListing();
    toldWhy();
    if (server) {
        EXPECT_EQ(messages.shown().size(), 2) << texts().join(u'|').toStdString();
    } else {
        EXPECT_EQ(listedWhileRefused, 1);
        EXPECT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    }

    allow();
    messages.clear();
    EXPECT_EQ(openListing(), 1);
    bringToFront(w);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->lblOrderState->text(), QStringLiteral("Saved order 700"));
    EXPECT_EQ(stored("tblOrderHeader", "FirstName"), QStringLiteral("Dora"));
}

} // namespace
