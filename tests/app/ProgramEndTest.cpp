// The program run whole, in a process of its own with a home folder of its
// own, from a new user's first run on either store to its next start, and
// every way it ends without a crash: data newer than the program refused at
// the start, File > Exit, and the program ended from inside the event loop.
// The program's global data object writes the settings as it goes; it must
// go while the application object is there.

#include "core/clsData.h"
#include "core/ProgramEnd.h"
#include "platform/dao/Database.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"
#include "schema/FolderState.h"
#include "schema/NewShop.h"
#include "schema/SchemaTools.h"
#include "tests/app/ProgramRuns.h"
#include "tests/schema/UpgradeFolder.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

namespace {

// The password of the shop's role on its server, as its owner chose it.
const QString kRoleSecret = QStringLiteral("Shop-Role-Secret-7");

// The shop every server case of data newer than the program is a copy of.
const QString kEndShop = addTemplateShop(QStringLiteral("endshop"), QString());

class ProgramEnd : public ::testing::TestWithParam<Store> {
protected:
    bool onServer() const { return GetParam() == Store::Server; }

    // What the person types to work on the store: nothing for the folder a
    // first run offers; the shop's server otherwise.
    QStringList place() const
    {
        if (!onServer()) { return {}; }
        return WorkstationAccount::workOnServer(server);
    }

    static void expectCleanEnd(const WorkstationAccount::Run& run)
    {
        EXPECT_TRUE(run.endedCleanly()) << run.status << " " << run.code << "\n" << run.output.toStdString();
    }

    WorkstationAccount account;
    dao::server::Settings server;
};

TEST_P(ProgramEnd, DataNewerThanTheProgramIsRefusedAndTheProgramEndsCleanly)
{
    std::vector<std::shared_ptr<dao::Database>> databases;
    TempFolder folder;
    if (onServer()) {
        const QString shop = templateShop(kEndShop);
        ASSERT_FALSE(shop.isEmpty());
        const QString database = PgCluster::instance()->createDatabase(QStringLiteral("newer"), QStringLiteral("TEMPLATE ") + shop);
        ASSERT_FALSE(database.isEmpty());
        server = PgCluster::instance()->ownerSettings(database);
        account.useServer(server);
    } else {
        schema::createNewDataFolder(folder.path());
        account.useFolder(folder.path());
    }
    for (const auto which : {dao::server::ShopDatabase::Data, dao::server::ShopDatabase::System,
                             dao::server::ShopDatabase::Contracts}) {
        const auto db = openShopDatabase(GetParam(), folder.path(), server, which);
        schema::markVersion(*db, 99);
        if (which == dao::server::ShopDatabase::System) {
            db->Execute(QStringLiteral("UPDATE DBVersion SET DBVersion = 99"), dao::dbFailOnError);
        }
    }
    const WorkstationAccount::Run refused = account.run(QStringLiteral("WEEK"), QStringLiteral("exit"));
    expectCleanEnd(refused);
    EXPECT_TRUE(refused.said(QStringLiteral("BOX New Executable Exists:"))) << refused.output.toStdString();
    EXPECT_FALSE(refused.said(QStringLiteral("MAIN WINDOW"))) << refused.output.toStdString();
}

// A new user's first run: the folder offered is taken, or declined for the
// shop's server, which Set Preferences is given (its address, port,
// database, role, TLS mode, root certificate and the role's password) and
// whose empty database is made a new shop's; the first user is given a
// password and is in; File > Exit ends it. The next start finds the shop
// and asks the login, and is ended from inside its event loop.
TEST_P(ProgramEnd, AFirstRunLogsItsFirstUserInAndTheNextStartAsksTheLogin)
{
    if (onServer()) { ASSERT_NO_FATAL_FAILURE(makeReadmeShopDatabase(QStringLiteral("firstrun"), kRoleSecret, server)); }
    const WorkstationAccount::Run first = account.run(QStringLiteral("WEEK"), QStringLiteral("exit"), place(), kRoleSecret);
    expectCleanEnd(first);
    const std::string said = first.output.toStdString();
    EXPECT_TRUE(first.said(QStringLiteral("BOX Data Folder:: No data folder is set up"))) << said;
    EXPECT_EQ(first.said(QStringLiteral("SERVER CHOSEN")), onServer()) << said;
    EXPECT_EQ(first.said(QStringLiteral("holds no shop's data yet.  Make a new shop's data there now?")), onServer()) << said;
    EXPECT_TRUE(first.said(QStringLiteral("FIRST USER"))) << said;
    EXPECT_TRUE(first.said(QStringLiteral("MAIN WINDOW"))) << said;
    // The first user is in at once, on the server as on a folder: the data
    // opens as that person with the password just chosen.
    EXPECT_FALSE(first.said(QStringLiteral("LOGIN ASKED"))) << said;
    EXPECT_TRUE(first.said(QStringLiteral("BOX Close Option: Are you sure you want to exit System!"))) << said;
    // Nothing else was said: no error box on the way.
    EXPECT_EQ(first.lines(QStringLiteral("BOX ")).size(), onServer() ? 3 : 2) << said;

    {
        QSettings settings(account.settingsFile(), QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("DBType")).toString(),
                  onServer() ? QStringLiteral("ODBC") : QStringLiteral("ACCESS"));
        if (onServer()) {
            // The workstation keeps where the server is: neither the role
            // that made the shop nor its password, in the settings or a file.
            const dao::server::Settings kept = dao::server::Settings::fromSettings(settings);
            dao::server::Settings place = server;
            place.role.clear();
            EXPECT_EQ(kept.describe(), place.describe());
            EXPECT_EQ(kept.sslMode, QStringLiteral("verify-full"));
            EXPECT_EQ(kept.sslRootCert, server.sslRootCert);
            EXPECT_TRUE(kept.passFile.isEmpty());
            EXPECT_FALSE(readBytes(account.settingsFile()).contains(kRoleSecret.toUtf8()));
            EXPECT_FALSE(QFile::exists(account.file(QStringLiteral(".pgpass"))));
        }
    }

    const WorkstationAccount::Run second = account.run(QStringLiteral("WEEK"), QStringLiteral("end"), place());
    expectCleanEnd(second);
    EXPECT_TRUE(second.said(QStringLiteral("LOGIN ASKED"))) << second.output.toStdString();
    EXPECT_TRUE(second.said(QStringLiteral("MAIN WINDOW"))) << second.output.toStdString();
    EXPECT_EQ(second.lines(QStringLiteral("BOX ")), QStringList()) << second.output.toStdString();
}

// A shop the previous version of the program made, at the version before
// this program's, with an order in it: this program's first start on it
// (a new workstation's, on the server) brings it to the current version and
// opens the order.
TEST_P(ProgramEnd, AShopOfThePreviousVersionIsBroughtToThisOneAndItsOrderOpens)
{
    TempFolder folder;
    dao::server::Settings madeBy;
    if (onServer()) {
        ASSERT_NO_FATAL_FAILURE(makeReadmeShopDatabase(QStringLiteral("older"), kRoleSecret, server));
        madeBy = server;
        madeBy.password = kRoleSecret;
        dao::server::PostgresConnection::prepareShopDatabase(madeBy);
        shopServer::makeBaseSchemas(madeBy);
    } else {
        schema::createNewDataFolder(folder.path());
        account.useFolder(folder.path());
    }
    {
        // Opened by a program whose last step is the one before this program's.
        ScopedScriptedMessages said;
        ScopedEndProgramThrows ends;
        clsData older;
        if (onServer()) {
            older.useServer(madeBy);
        } else {
            older.setDBPath(folder.path());
            older.setDBType(QStringLiteral("ACCESS"));
        }
        struct Stopped {};
        const schema::StepTable previous = stepsUpTo(schema::kSystemDBVersion - 1);
        setSchemaCheck([&previous](clsData& data) {
            CheckDatabaseVersion(data, previous);
            data.dbData()->Execute(QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, OrderStatusID, "
                                                  "OrderDate, LastName, FirstName) "
                                                  "VALUES (1, 1, 815, 10, #2025-11-03#, 'Older', 'Ida')"),
                                   dao::dbFailOnError);
            throw Stopped{};
        });
        const auto restore = qScopeGuard([] { setSchemaCheck({}); });
        EXPECT_THROW(onServer() ? older.dbOpenODBC() : older.dbOpenAccess(), Stopped)
            << (said.shown().isEmpty() ? std::string() : said.last().text.toStdString());
    }
    ASSERT_EQ(openShopDatabase(GetParam(), folder.path(), madeBy, dao::server::ShopDatabase::System)
                  ->firstValue(QStringLiteral("SELECT DBVersion FROM DBVersion"))
                  .value_or(QVariant())
                  .toInt(),
              schema::kSystemDBVersion - 1);

    const WorkstationAccount::Run run = account.run(QStringLiteral("WEEK"), QStringLiteral("open+exit"), place(), kRoleSecret);
    expectCleanEnd(run);
    EXPECT_TRUE(run.said(QStringLiteral("MAIN WINDOW"))) << run.output.toStdString();
    EXPECT_EQ(run.lines(QStringLiteral("ORDER OPENED ")), QStringList{QStringLiteral("815 Older")}) << run.output.toStdString();
    EXPECT_FALSE(run.said(QStringLiteral("Make a new shop's data there now?"))) << run.output.toStdString();
    // On the server the manager's login brings it forward as the shop's owner, whose password is asked.
    EXPECT_EQ(run.said(QStringLiteral("OWNER PASSWORD ASKED")), onServer()) << run.output.toStdString();
    for (const auto which : {dao::server::ShopDatabase::Data, dao::server::ShopDatabase::System,
                             dao::server::ShopDatabase::Contracts}) {
        const auto db = openShopDatabase(GetParam(), folder.path(), madeBy, which);
        EXPECT_EQ(schema::markedVersion(*db), std::optional<int>(schema::kSystemDBVersion)) << shopFileName(which).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ProgramEnd, everyStore(), storeName);

// A shop's data folder moved to its server from Database Maintenance's "Move
// to the Shop's Server" of the program, the workstation switched there: its
// next start logs in on the server and shows what the folder held. A move
// from one store to the other, named for the store it ends on.
class FolderMovedToServer : public ::testing::TestWithParam<Store> {};

TEST_P(FolderMovedToServer, TheNextStartLogsInOnTheServerAndOpensTheFolderOrder)
{
    WorkstationAccount account;
    dao::server::Settings server;
    ASSERT_NO_FATAL_FAILURE(makeReadmeShopDatabase(QStringLiteral("moved"), kRoleSecret, server));
    const QStringList values = WorkstationAccount::serverValues(server);

    // A first run that takes the folder offered, and an order the folder holds.
    const WorkstationAccount::Run first = account.run(QStringLiteral("WEEK"), QStringLiteral("exit"));
    ASSERT_TRUE(first.endedCleanly()) << first.output.toStdString();
    const QString folder = account.file(QStringLiteral(".local/share/VessamarConsulting/Quenzar/data/"));
    {
        const auto data = dao::Database::open(folder + QStringLiteral("DATA.MDB"));
        data->Execute(QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, OrderStatusID, OrderDate, "
                                     "LastName, FirstName) VALUES (1, 1, 4711, 10, #2026-03-02#, 'Moss', 'Ada')"),
                      dao::dbFailOnError);
    }

    const WorkstationAccount::Run moving = account.run(QStringLiteral("WEEK"), QStringLiteral("move+exit"), values, kRoleSecret);
    EXPECT_TRUE(moving.endedCleanly()) << moving.output.toStdString();
    EXPECT_TRUE(moving.said(QStringLiteral("LOGIN ASKED"))) << moving.output.toStdString();
    EXPECT_TRUE(moving.said(QStringLiteral("MOVED"))) << moving.output.toStdString();
    // The mover chose his password on the server, which the next start's login takes.
    EXPECT_TRUE(moving.said(QStringLiteral("SERVER PASSWORD ASKED"))) << moving.output.toStdString();
    EXPECT_TRUE(moving.said(QStringLiteral("BOX Move to the Shop's Server:: The data of the folder is on the shop's server now")))
        << moving.output.toStdString();
    {
        QSettings settings(account.settingsFile(), QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("DBType")).toString(), QStringLiteral("ODBC"));
    }

    const WorkstationAccount::Run next = account.run(QStringLiteral("WEEK"), QStringLiteral("orders+open+end"));
    EXPECT_TRUE(next.endedCleanly()) << next.output.toStdString();
    EXPECT_TRUE(next.said(QStringLiteral("LOGIN ASKED"))) << next.output.toStdString();
    const QStringList listed = next.lines(QStringLiteral("ORDER "));
    ASSERT_FALSE(listed.isEmpty()) << next.output.toStdString();
    EXPECT_TRUE(listed.first().contains(QStringLiteral("4711")) && listed.first().contains(QStringLiteral("Moss")))
        << listed.first().toStdString();
    EXPECT_EQ(next.lines(QStringLiteral("ORDER OPENED ")), QStringList{QStringLiteral("4711 Moss")}) << next.output.toStdString();
    EXPECT_EQ(next.lines(QStringLiteral("BOX ")), QStringList()) << next.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, FolderMovedToServer, ::testing::Values(Store::Server), storeName);

} // namespace
