// What the shop's keeper is told when the work on the whole of the shop's
// data is refused for a reason he can act on: others at work on it, named by
// their user IDs before the owner's password is asked; an owner's password
// that is not the owner's, or none typed. On the shop's server he is his own
// login (System Access), not the shop's owner.

#include "core/DataFolderRoster.h"
#include "core/Globals.h"
#include "core/ShopServer.h"
#include "core/clsData.h"
#include "maintenance/DataFolderArchive.h"
#include "maintenance/DataManager.h"
#include "maintenance/frmRestore.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>
#include <optional>

using namespace maintenance;

namespace {

class RefusalsInWords : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        store.open();
        ASSERT_NE(gclsData, nullptr);
        store.addUser(QStringLiteral("KEEPER"), QStringLiteral("KEEPERPW"), 1,
                      {.systemAccess = true, .deleteAuthority = true});
        store.addUser(QStringLiteral("CLERK"), QStringLiteral("CLERKPW"), 1, {.sales = true});
        ASSERT_TRUE(store.logOnAs(QStringLiteral("KEEPER"), QStringLiteral("KEEPERPW")));
        gsUserID = QStringLiteral("KEEPER");
        gUserRights = {.systemAccess = true, .deleteAuthority = true};
        shopServer::setOwnerPasswordPrompt([this](const QString& role, const QString&) {
            asked << role;
            return ownersPassword;
        });
        // On the server each refusal comes before the archive is read.
        if (onServer()) {
            writeBytes(archive(), QByteArrayLiteral("an archive the refusals never read"));
        } else {
            BackupDataFolder(store.path(), archive());
        }
    }
    void TearDown() override
    {
        shopServer::setOwnerPasswordPrompt({});
        gUserRights = UserRights();
        gsUserID.clear();
        gclsData.reset();
    }

    bool onServer() const { return GetParam() == Store::Server; }
    QString archive() const { return backups.file(QStringLiteral("QZ071504.QZB")); }
    qint64 customers() const
    {
        return store.scalar(Data, QStringLiteral("SELECT Count(*) FROM tblCustomers")).toLongLong();
    }
    // The restore window as File > Restore opens it, the archive typed in;
    // Restore pressed and the warning answered OK.
    void restoreThroughTheWindow()
    {
        frmRestore window;
        window.setCallingApp(QString());
        window.setFilefilter(QStringLiteral("Quenzar Backup (*.qzb)|*.qzb"));
        window.show();
        if (!onServer()) { qobject_cast<QLineEdit*>(window.txtDirectory())->setText(store.path()); }
        window.txtLocation()->clear();
        QTest::keyClicks(window.txtLocation(), backups.path());
        QTest::keyClicks(window.txtFileName(), QStringLiteral("QZ071504.QZB"));
        ASSERT_TRUE(window.cmdRestore()->isEnabled());
        messages.queueAnswer(MsgAnswer::OK);
        window.cmdRestore()->click();
    }
    // The shop's database on the server owned by a role of its own that logs
    // on with a password, as a shop's owner does (the test server's own
    // owner logs on from the loopback address without one).
    void giveTheShopAnOwnerWithAPassword()
    {
        const QString database = store.server().database;
        ownerRole = database + QStringLiteral("_owner");
        ASSERT_EQ(PgCluster::instance()->runAsOwner(
                      database, QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEROLE PASSWORD 'the owners'; "
                                               "ALTER DATABASE \"%2\" OWNER TO \"%1\"")
                                    .arg(ownerRole, database)),
                  QString());
    }

    StoreFolder store{GetParam()};
    TempFolder backups;
    ScopedScriptedMessages messages;
    QStringList asked;
    std::optional<QString> ownersPassword;
    QString ownerRole;
};
INSTANTIATE_TEST_SUITE_P(Stores, RefusalsInWords, everyStore(), storeName);

// A restore while the clerk is logged in on another workstation is refused
// naming him by his user ID, and on the server before anybody is asked the
// owner's password: there is nothing to type it for. The data stays.
TEST_P(RefusalsInWords, ARestoreWhileOthersAreLoggedInNamesThemBeforeTheOwnersPasswordIsAsked)
{
    store.execute(Data, QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES "
                                       "(1, 901, 'Zeller')"));
    const qint64 before = customers();
    ownersPassword = QStringLiteral("typed");
    // The clerk's program: on the server his own login; on a folder its roster.
    std::shared_ptr<dao::Database> clerksProgram;
    std::unique_ptr<RosterRegistration> clerksRoster;
    if (onServer()) {
        clerksProgram = dao::Database::openServer(
            dao::server::personalSettings(store.server(), QStringLiteral("CLERK"), QStringLiteral("CLERKPW")),
            dao::server::ShopDatabase::Data);
        clerksProgram->firstValue(QStringLiteral("SELECT Count(*) FROM tblCustomers"));
    } else {
        clerksRoster = DataFolderRoster::registerProgram(store.path(), QStringLiteral("CLERK"));
    }
    restoreThroughTheWindow();
    ASSERT_EQ(messages.shown().size(), 2) << messages.last().text.toStdString();
    const QString box = messages.last().text;
    EXPECT_TRUE(box.startsWith(QStringLiteral("Error Occurred in Procedure:  frmRestore.cmdRestore"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("3045"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("CLERK"))) << box.toStdString();
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u' ').toStdString();
    ASSERT_TRUE(gclsData && gclsData->dbData());
    EXPECT_EQ(customers(), before);
}

// The owner's password that is not the owner's is told as such, and a box
// left empty as a password not given: the restore (in its window's error
// box) and the data manager's DROP are refused in words, nothing changed.
TEST_P(RefusalsInWords, AnOwnersPasswordThatIsNotTheOwnersOrNoneIsToldInWords)
{
    if (!onServer()) { GTEST_SKIP() << "a data folder has no owner of its own"; }
    giveTheShopAnOwnerWithAPassword();
    const auto ownerBack = qScopeGuard([this] {
        PgCluster::instance()->runAsOwner(store.server().database,
                                          QStringLiteral("ALTER DATABASE \"%1\" OWNER TO \"%2\"; DROP ROLE \"%3\"")
                                              .arg(store.server().database, PgCluster::owner(), ownerRole));
    });
    store.execute(Data, QStringLiteral("CREATE TABLE tblNotes (Note TEXT(50))"));
    const qint64 before = customers();
    struct Typed {
        const char* name;
        QString password;
        QString said;
    };
    const Typed typed[] = {
        {"not the owner's", QStringLiteral("guessed"),
         QStringLiteral("The password typed is not the password of the shop's owner, the role \"%1\"").arg(ownerRole)},
        {"box left empty", QString(), QStringLiteral("the owner's password was not given")},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.name);
        ownersPassword = t.password;
        asked.clear();
        messages.clear();
        restoreThroughTheWindow();
        ASSERT_EQ(messages.shown().size(), 2) << messages.last().text.toStdString();
        const QString box = messages.last().text;
        EXPECT_TRUE(box.startsWith(QStringLiteral("Error Occurred in Procedure:  frmRestore.cmdRestore")))
            << box.toStdString();
        EXPECT_TRUE(box.contains(t.said)) << box.toStdString();
        for (const char* raw : {"ODBC--call failed", "FATAL", "password authentication failed"}) {
            EXPECT_FALSE(box.contains(QLatin1String(raw))) << box.toStdString();
        }
        EXPECT_EQ(asked, QStringList{ownerRole});
        ASSERT_TRUE(gclsData && gclsData->dbData());
        EXPECT_EQ(customers(), before);

        messages.clear();
        messages.queueAnswer(MsgAnswer::Yes);
        QString refused;
        try {
            runStatement(*gclsData->dbData(), QStringLiteral("DROP TABLE tblNotes"), false, StatementRights::ofUser());
        } catch (const AppError& error) {
            refused = error.description();
        }
        EXPECT_TRUE(refused.contains(t.said)) << refused.toStdString();
        EXPECT_FALSE(refused.contains(QStringLiteral("ODBC--call failed"))) << refused.toStdString();
        EXPECT_TRUE(store.openDatabase(Data)->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("tblNotes")));
    }
}

} // namespace
