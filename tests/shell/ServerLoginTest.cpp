// The login on a shop whose data is on its server: the user made there, its
// workgroup account kept in the system schema, and the session's row written
// to the server's login log.

#include "core/Globals.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/PostgresStore.h"
#include "platform/dao/Workgroup.h"
#include "platform/runtime/MessageService.h"
#include "schema/SchemaTools.h"
#include "shell/LoginSession.h"
#include "shell/PasswordHash.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

namespace {

TEST(ServerLogin, AUserMadeOnTheServerLogsInThereAndItsSessionIsLogged)
{
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    const dao::server::Settings server = pg->ownerSettings(pg->createShopDatabase(QStringLiteral("login")));
    ASSERT_FALSE(server.database.isEmpty());

    // The tables the login reads and writes, made plainly (the schema's own
    // check does not run here).
    dao::server::PostgresConnection::prepareShopDatabase(server);
    auto system = dao::Database::openServer(server, dao::server::ShopDatabase::System);
    for (const char* sql : {
             // A keyed recordset over a table on the server needs a whole-number key of its own.
             "CREATE TABLE Users (UserKey COUNTER PRIMARY KEY, LocationNum SHORT NOT NULL, UserID TEXT(20) NOT NULL, Password TEXT(255), "
             "modSales YESNO, modInventory YESNO, modCommissions YESNO, modReporting YESNO, modUtilities YESNO, "
             "modSystemAccess YESNO, modUserSetup YESNO, modDeleteAuthority YESNO, modIncomePayout YESNO, "
             "modCanChangeLocations YESNO, modAccessviaAccess YESNO)",
             "CREATE TABLE DEFAULTS (DefaultModule SHORT PRIMARY KEY, GeneratePayoutsAfterIncomeIn YESNO, "
             "CheckOutInInvScan SHORT, DefaultProvider SHORT, PrintInvoicesToScreen SHORT, "
             "PrintErrorReportsToScreen YESNO, UseShipToAddress YESNO, AccountingSystem SHORT, "
             "UseSameNameonBackup YESNO, ReplicationServer TEXT(50), MatchOnID SHORT, AreaCode TEXT(3), "
             "StateCode TEXT(2), ZipCode TEXT(10))",
             "INSERT INTO DEFAULTS (DefaultModule, MatchOnID, AreaCode, StateCode, ZipCode) VALUES (1, 0, '512', 'TX', '78701')",
             "CREATE TABLE Company_Info (RecordNum SHORT PRIMARY KEY, UseIntegratedCrystalReports YESNO)",
             "INSERT INTO Company_Info (RecordNum, UseIntegratedCrystalReports) VALUES (1, 0)"}) {
        system->Execute(QLatin1String(sql), dao::dbFailOnError);
    }
    auto data = dao::Database::openServer(server, dao::server::ShopDatabase::Data);
    for (const char* sql : {"CREATE TABLE tblUniqueID (UniqueIDCode TEXT(50) PRIMARY KEY, LastID LONG)",
                            "INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('SessionNum', 0)",
                            "CREATE TABLE tblLoginLog (SessionNum LONG PRIMARY KEY, UserName TEXT(20), InTime DATETIME, "
                            "OutTime DATETIME, OSUserName TEXT(50), WorkstationName TEXT(50), LocationNum SHORT)"}) {
        data->Execute(QLatin1String(sql), dao::dbFailOnError);
    }
    auto contracts = dao::Database::openServer(server, dao::server::ShopDatabase::Contracts);
    contracts->Execute(QStringLiteral("CREATE TABLE tblContracts (ContractNum LONG PRIMARY KEY)"), dao::dbFailOnError);
    system->Close();
    data->Close();
    contracts->Close();

    setSchemaCheck({});
    setRequiredTables({{QStringLiteral("DATA.MDB"), {QStringLiteral("tblLoginLog")}},
                       {QStringLiteral("System.MDB"), {QStringLiteral("Users"), QStringLiteral("DEFAULTS")}},
                       {QStringLiteral("Contracts.MDB"), {QStringLiteral("tblContracts")}}});
    const auto restore = qScopeGuard([] {
        gclsData.reset();
        QSettings().remove(QStringLiteral("Server"));
        schema::installSchemaCheck();
    });
    {
        QSettings stored;
        server.save(stored);
    }
    ScopedScriptedMessages messages;
    passwordHash::ScopedCheapHashing cheap;
    dao::ScopedCheapWorkgroupHashing cheapWorkgroup;
    gclsData = std::make_shared<clsData>();
    gclsData->setDBType(QStringLiteral("ODBC"));
    gclsData->dbOpenODBC();
    ASSERT_EQ(gclsData->LocationNum(), 1);

    // The first user of the location, with the workgroup account the user maintenance makes.
    ASSERT_FALSE(users::locationHasUsers(*gclsData->dbSystem(), 1));
    users::createFirstUser(*gclsData->dbSystem(), 1, QStringLiteral("MGR'PASS"));
    ASSERT_TRUE(gclsData->sCreateUser(users::firstUserID(), users::firstUserID(), QStringLiteral("MGR'PASS")));
    EXPECT_TRUE(dao::checkWorkgroupAccount(dao::WorkgroupPlace::onServer(server), users::firstUserID(),
                                           QStringLiteral("MGR'PASS")));

    LoginSession login(*gclsData);
    EXPECT_EQ(login.OkButtonClick(QStringLiteral("MANAGER"), QStringLiteral("mgr'pass")), LoginSession::Outcome::Denied);
    ASSERT_EQ(login.OkButtonClick(QStringLiteral("MANAGER"), QStringLiteral("MGR'PASS")), LoginSession::Outcome::LoggedIn);
    EXPECT_EQ(gsUserID, QStringLiteral("MANAGER"));
    EXPECT_EQ(glSessionNum, 1);
    EXPECT_EQ(gsDefaultStateCode, QStringLiteral("TX"));
    ASSERT_TRUE(login.rights());
    EXPECT_TRUE(login.rights()->rights().systemAccess);
    const auto logged = gclsData->dbData()->firstValue(
        QStringLiteral("SELECT UserName FROM tblLoginLog WHERE SessionNum = 1"), {});
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->toString(), QStringLiteral("MANAGER"));
}

} // namespace
