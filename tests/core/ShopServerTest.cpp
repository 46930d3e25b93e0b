// The global data object on the shop's server: the three schemas opened with
// the location's settings, the workgroup kept beside them, each failure named
// by what to check with nothing left open, and the secret kept in the user's
// password file.

#include "core/ShopServer.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/Workgroup.h"
#include "platform/dao/Workspace.h"
#include "platform/runtime/AppError.h"
#include "tests/core/DataFolder.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ShopServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(PgCluster::instance(), nullptr) << PgCluster::failure().toStdString();
        ASSERT_FALSE(shopDatabase().isEmpty());
        ASSERT_EQ(PgCluster::instance()->runAsOwner(
                      shopDatabase(),
                      QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'counter') "
                                     "THEN CREATE ROLE counter LOGIN PASSWORD 'Counter-Secret'; END IF; END $$")),
                  QString());
        // A schema set of its own for each test.
        server = PgCluster::instance()->ownerSettings(shopDatabase(), QStringLiteral("shop_"));
    }
    void TearDown() override
    {
        gclsData.reset();
        QSettings().remove(QStringLiteral("Server"));
    }

    // The three schemas with a few of a shop's tables, made as plain tables.
    void makeShop(int location)
    {
        dao::server::PostgresConnection::prepareShopDatabase(server);
        auto data = dao::Database::openServer(server, dao::server::ShopDatabase::Data);
        data->Execute(QStringLiteral("CREATE TABLE Orders (OrderNum LONG PRIMARY KEY, CustName TEXT(40))"),
                      dao::dbFailOnError);
        auto system = dao::Database::openServer(server, dao::server::ShopDatabase::System);
        system->Execute(QStringLiteral("CREATE TABLE DEFAULTS (DefaultModule SHORT, GeneratePayoutsAfterIncomeIn YESNO, "
                                       "CheckOutInInvScan SHORT, DefaultProvider SHORT, PrintInvoicesToScreen SHORT, "
                                       "PrintErrorReportsToScreen YESNO, UseShipToAddress YESNO, AccountingSystem SHORT, "
                                       "UseSameNameonBackup YESNO, ReplicationServer TEXT(50), MatchOnID SHORT)"),
                        dao::dbFailOnError);
        system->Execute(QStringLiteral("INSERT INTO DEFAULTS (DefaultModule, GeneratePayoutsAfterIncomeIn, "
                                       "CheckOutInInvScan, DefaultProvider, PrintInvoicesToScreen, "
                                       "PrintErrorReportsToScreen, UseShipToAddress, AccountingSystem, "
                                       "UseSameNameonBackup, MatchOnID) VALUES (:location, -1, 2, 3, 1, 0, -1, 1, 0, 1)"),
                        {{QStringLiteral("location"), location}});
        auto contracts = dao::Database::openServer(server, dao::server::ShopDatabase::Contracts);
        contracts->Execute(QStringLiteral("CREATE TABLE ContractPages (PageNum LONG PRIMARY KEY)"), dao::dbFailOnError);
    }

    // Start-up's steps for the type "ODBC", with the server in the settings.
    static void openOnServer(const dao::server::Settings& settings) { openGlobalDataOnServer(settings); }

    dao::ScopedCheapWorkgroupHashing cheap;
    dao::server::Settings server;
};

TEST_F(ShopServerTest, TheDataObjectOpensTheServersThreeSchemasAndItsWorkgroup)
{
    makeShop(7);
    openOnServer(server);
    ASSERT_NE(gclsData->dbData(), nullptr);
    for (const auto& db : {gclsData->dbData(), gclsData->dbSystem(), gclsData->dbContracts()}) {
        ASSERT_NE(db, nullptr);
        EXPECT_TRUE(db->onServer());
    }
    EXPECT_TRUE(gclsData->dbData()->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("Orders")));
    EXPECT_TRUE(gclsData->dbSystem()->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("DEFAULTS")));
    EXPECT_TRUE(gclsData->dbContracts()->hasObject(dao::Database::ObjectKind::Table, QStringLiteral("ContractPages")));
    // The location's settings, as a folder gives them.
    EXPECT_EQ(gclsData->LocationNum(), 7);
    EXPECT_TRUE(gclsData->GeneratePayoutsAfterIncomeIn());
    EXPECT_EQ(gclsData->CheckOutInInvScan(), 2);
    EXPECT_EQ(gclsData->DefaultProvider(), 3);
    EXPECT_EQ(gclsData->AccountingSystem(), 1);
    EXPECT_TRUE(gclsData->UseShipToAddress());
    EXPECT_EQ(gclsData->SerialNumberCaption(), QStringLiteral("Rcvr/Serial Num"));

    // The workspace's transactions span the three schemas.
    gclsData->wsKVR()->BeginTrans();
    gclsData->dbData()->Execute(QStringLiteral("INSERT INTO Orders (OrderNum, CustName) VALUES (1, 'Abbot')"));
    gclsData->dbContracts()->Execute(QStringLiteral("INSERT INTO ContractPages (PageNum) VALUES (1)"));
    gclsData->wsKVR()->Rollback();
    EXPECT_EQ(gclsData->dbData()->firstValue(QStringLiteral("SELECT Count(*) FROM Orders"), {})->toInt(), 0);
    EXPECT_EQ(gclsData->dbContracts()->firstValue(QStringLiteral("SELECT Count(*) FROM ContractPages"), {})->toInt(), 0);

    // A user made through the data object, on the server's workgroup.
    EXPECT_TRUE(gclsData->sCreateUser(QStringLiteral("CLERK"), QStringLiteral("CLERK"), QStringLiteral("Clerk-Pass")));
    EXPECT_FALSE(gclsData->sCreateUser(QStringLiteral("clerk"), QStringLiteral("CLERK"), QStringLiteral("x")));
    const dao::WorkgroupPlace workgroup = dao::WorkgroupPlace::onServer(server);
    EXPECT_TRUE(dao::checkWorkgroupAccount(workgroup, QStringLiteral("Clerk"), QStringLiteral("Clerk-Pass")));
    EXPECT_TRUE(gclsData->wsKVR()->Groups().Item(clsData::SysUsersGroup()).Users().contains(QStringLiteral("clerk")));
    gclsData->wsKVR()->Users().setPassword(QStringLiteral("CLERK"), QStringLiteral("Changed"));
    EXPECT_TRUE(dao::checkWorkgroupAccount(workgroup, QStringLiteral("CLERK"), QStringLiteral("Changed")));

    // Another workstation opening the same server finds the account there.
    auto other = std::make_shared<clsData>();
    other->setDBType(QStringLiteral("ODBC"));
    other->dbOpenODBC();
    EXPECT_TRUE(other->wsKVR()->Users().contains(QStringLiteral("Clerk")));
    EXPECT_FALSE(gclsData->sDeteleUser(QStringLiteral("CLERK")));
    EXPECT_FALSE(other->wsKVR()->Users().contains(QStringLiteral("Clerk")));

    // Released, the data object leaves nothing open.
    std::weak_ptr<dao::Database> data = gclsData->dbData();
    gclsData.reset();
    other.reset();
    EXPECT_TRUE(data.expired() || !data.lock()->isOpen());
}

TEST_F(ShopServerTest, EachFailureNamesWhatToCheckLeavesNothingOpenAndNeverShowsTheSecret)
{
    makeShop(1);
    const QString wrongSecret = QStringLiteral("Not-The-Counter-Secret");
    const int closed = PgCluster::closedPort();
    struct Case {
        const char* what;
        std::function<void(dao::server::Settings&)> change;
        QStringList named;
    };
    const Case cases[] = {
        {"unreachable", [&](dao::server::Settings& s) { s.port = closed; },
         {QStringLiteral("127.0.0.1:%1").arg(closed), QStringLiteral("address and port")}},
        {"a wrong secret",
         [&](dao::server::Settings& s) {
             s.role = QStringLiteral("counter");
             s.password = wrongSecret;
         },
         {QStringLiteral("\"counter\""), QStringLiteral("with the password typed")}},
        {"schemas that are not a shop's",
         [&](dao::server::Settings& s) {
             s.dataSchema = QStringLiteral("public");
             s.contractsSchema = QStringLiteral("no_contracts");
         },
         {QStringLiteral("\"no_contracts\" has no tables"), QStringLiteral("schemas (public, "),
          QStringLiteral("no_contracts)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dao::server::Settings settings = server;
        c.change(settings);
        try {
            openOnServer(settings);
            ADD_FAILURE() << "the server opened";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), dao::server::kLogonFailed);
            for (const QString& named : c.named) {
                EXPECT_TRUE(e.description().contains(named)) << e.description().toStdString();
            }
            EXPECT_FALSE(e.description().contains(wrongSecret));
        }
        EXPECT_EQ(gclsData->dbData(), nullptr);
        EXPECT_EQ(gclsData->dbSystem(), nullptr);
        EXPECT_EQ(gclsData->dbContracts(), nullptr);
        // The trial of the preferences says the same, and leaves the settings as they were.
        const QString before = QSettings().value(QStringLiteral("Server/Port")).toString();
        EXPECT_THROW(shopServer::tryServer(settings), AppError);
        EXPECT_EQ(QSettings().value(QStringLiteral("Server/Port")).toString(), before);
        gclsData.reset();
    }
}

TEST_F(ShopServerTest, TheSecretGoesIntoTheUsersPasswordFileAloneAndOtherLinesStay)
{
    makeShop(1);
    const QString passFile = QDir::homePath() + QStringLiteral("/.pgpass");
    QFile::remove(passFile);
    {
        QFile file(passFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# the stores' master\nmaster.example:5432:*:store1:Master-Secret\n");
        // A file others may read, as one left by hand might be.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    dao::server::Settings counter = server;
    counter.role = QStringLiteral("counter");
    EXPECT_EQ(shopServer::keepSecret(counter, QStringLiteral("Wrong-First")), passFile);
    EXPECT_EQ(shopServer::keepSecret(counter, QStringLiteral("Counter-Secret")), passFile);

    QFile file(passFile);
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther | QFileDevice::ExeOwner),
              QFileDevice::Permissions());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("# the stores' master\nmaster.example:5432:*:store1:Master-Secret\n"
                                         "127.0.0.1:%1:%2:counter:Counter-Secret\n")
                                  .replace("%1", QByteArray::number(server.port))
                                  .replace("%2", server.database.toUtf8()));
    file.close();

    // libpq finds it there: the role logs on with no secret in the settings.
    EXPECT_NO_THROW(dao::server::checkLogon(counter));
    QSettings stored;
    counter.passFile = passFile;
    counter.save(stored);
    EXPECT_FALSE(stored.contains(QStringLiteral("Server/Password")));
    QFile::remove(passFile);
}

} // namespace
