// The global data object: opening a store's data (a data folder, or the shop's
// server), the settings of DEFAULTS, the failures of the open path, the modes,
// and the workgroup and mail-merge services.

#include "core/DataAdministration.h"
#include "core/Globals.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Engine.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/Windows1252.h"
#include "tests/core/DataFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

namespace {

const QString kOpenProcedure = QStringLiteral("Error Occurred in Procedure:  clsData.dbOpenAccess");

class ClsDataBase : public ::testing::Test {
protected:
    void TearDown() override
    {
        gclsData.reset();
        setSchemaCheck({});
        setRepairWindow({});
        dao::engine().setSystemDB(QString());
    }

    // Opens the folder and expects the program to end.
    void openExpectingEnd(const QString& folder)
    {
        EXPECT_THROW(openGlobalData(folder), ProgramEnded);
        EXPECT_EQ(gclsData, nullptr);
    }

    ScopedScriptedMessages messages;
    ScopedEndProgramThrows endThrows;
};

// The cases over a store's data, on the data folder and on the shop's server.
class ClsDataTest : public ClsDataBase, public ::testing::WithParamInterface<Store> {
protected:
    bool onServer() const { return GetParam() == Store::Server; }

    // Opens the store's data and expects the open to fail with this error: a
    // folder's open shows it in the error box and ends the program; the
    // server's raises it to the start-up, which names it and offers the
    // preferences again.
    void openExpectingFailure(const DataFolder& folder, int number, const QString& description)
    {
        if (!onServer()) {
            openExpectingEnd(folder.path());
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_TRUE(messages.last().text.startsWith(kOpenProcedure + QStringLiteral("\rError Number:  %1\r").arg(number)))
                << messages.last().text.toStdString();
            EXPECT_TRUE(messages.last().text.endsWith(description)) << messages.last().text.toStdString();
            EXPECT_EQ(messages.last().buttons, 0);
            return;
        }
        try {
            folder.open();
            ADD_FAILURE() << "the server's data opened";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), number);
            EXPECT_TRUE(error.description().endsWith(description)) << error.description().toStdString();
        }
        EXPECT_TRUE(messages.shown().isEmpty());
        // Nothing of the server stays open.
        ASSERT_NE(gclsData, nullptr);
        EXPECT_EQ(gclsData->dbData(), nullptr);
        EXPECT_EQ(gclsData->dbSystem(), nullptr);
        gclsData.reset();
    }
};
INSTANTIATE_TEST_SUITE_P(Stores, ClsDataTest, everyStore(), storeName);

TEST_P(ClsDataTest, OpensTheThreeFilesAndReadsTheFirstDefaultsRow)
{
    DataFolder folder(GetParam());
    folder.execute(QStringLiteral("System.MDB"),
                   QStringLiteral("UPDATE DEFAULTS SET GeneratePayoutsAfterIncomeIn = -1, CheckOutInInvScan = 2, "
                                  "DefaultProvider = 3, PrintInvoicesToScreen = 1, PrintErrorReportsToScreen = -1, "
                                  "UseShipToAddress = -1, AccountingSystem = 2, UseSameNameonBackup = -1, "
                                  "DefaultModule = 7, MatchOnID = 1"));
    // A second row is never read.
    folder.execute(QStringLiteral("System.MDB"),
                   QStringLiteral("INSERT INTO DEFAULTS (DefaultModule, MatchOnID, DefaultProvider) VALUES (9, 0, 1)"));

    folder.open();
    ASSERT_NE(gclsData, nullptr);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(gclsData->dbData()->isOpen());
    EXPECT_TRUE(gclsData->dbSystem()->isOpen());
    EXPECT_TRUE(gclsData->dbContracts()->isOpen());
    EXPECT_EQ(gclsData->wsKVR()->Name(), QStringLiteral("New"));
    if (onServer()) {
        // The server's three schemas, reached with the location's logon.
        for (const auto& db : {gclsData->dbData(), gclsData->dbSystem(), gclsData->dbContracts()}) {
            EXPECT_TRUE(db->onServer());
        }
    } else {
        EXPECT_EQ(gclsData->dbData()->Name(), folder.path() + QStringLiteral("DATA.MDB"));
        EXPECT_EQ(gclsData->dbSystem()->Name(), folder.path() + QStringLiteral("System.MDB"));
        EXPECT_EQ(gclsData->dbContracts()->Name(), folder.path() + QStringLiteral("Contracts.MDB"));
        EXPECT_EQ(gclsData->wsKVR()->UserName(), DataFolder::UserID);
        EXPECT_EQ(dao::engine().SystemDB(), folder.path() + QStringLiteral("SECURE.MDW"));
    }

    EXPECT_TRUE(gclsData->GeneratePayoutsAfterIncomeIn());
    EXPECT_EQ(gclsData->CheckOutInInvScan(), 2);
    EXPECT_EQ(gclsData->DefaultProvider(), 3);
    EXPECT_EQ(gclsData->PrintInvoicesToScreen(), 1);
    EXPECT_TRUE(gclsData->PrintErrorReportsToScreen());
    EXPECT_TRUE(gclsData->UseShipToAddress());
    EXPECT_EQ(gclsData->AccountingSystem(), 2);
    EXPECT_TRUE(gclsData->UseSameNameonBackup());
    EXPECT_EQ(gclsData->LocationNum(), 7);
    EXPECT_EQ(gclsData->MatchOnID(), 1);
    EXPECT_EQ(gclsData->openLabel(), QStringLiteral("CONTRACTS.MDB"));
    EXPECT_FALSE(gclsData->DeleteAccess());
}

TEST_P(ClsDataTest, CaptionsFollowTheDefaultProvider)
{
    struct Case {
        QVariant provider;
        const char* serial;
        const char* card;
        const char* receiver;
    };
    const Case cases[] = {
        {1, "Rcvr Serial Number", "R00/CAID Number", "Smart Card Number"},
        {2, "Serial Number", "Card Number", "Not Used"},
        {3, "Rcvr/Serial Num", "R00/Card Num", "Dish Smart Card"},
        {4, "Serial/Rcvr Num", "Card/R00 Num", "Dish Smart Card"},
        {0, "", "", ""},
        {5, "", "", ""},
        {QVariant(QMetaType::fromType<int>()), "", "", ""},
    };
    DataFolder folder(GetParam());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider.toString().toStdString());
        folder.setDefault(QStringLiteral("DefaultProvider"), c.provider);
        folder.open();
        ASSERT_NE(gclsData, nullptr);
        EXPECT_EQ(gclsData->DefaultProvider(), c.provider.isNull() ? 0 : c.provider.toInt());
        EXPECT_EQ(gclsData->SerialNumberCaption(), QLatin1String(c.serial));
        EXPECT_EQ(gclsData->CardNumberCaption(), QLatin1String(c.card));
        EXPECT_EQ(gclsData->ReceiverNumberCaption(), QLatin1String(c.receiver));
        gclsData.reset();
    }
}

TEST_P(ClsDataTest, EmptyDefaultsKeepTheInitialSettings)
{
    DataFolder folder(GetParam(), false);
    folder.open();
    ASSERT_NE(gclsData, nullptr);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(gclsData->LocationNum(), 0);
    EXPECT_EQ(gclsData->MatchOnID(), 0);
    EXPECT_EQ(gclsData->DefaultProvider(), 0);
    EXPECT_EQ(gclsData->AccountingSystem(), 0);
    EXPECT_FALSE(gclsData->UseShipToAddress());
    EXPECT_TRUE(gclsData->SerialNumberCaption().isEmpty());
    EXPECT_TRUE(gclsData->CardNumberCaption().isEmpty());
    EXPECT_TRUE(gclsData->ReceiverNumberCaption().isEmpty());
}

TEST_P(ClsDataTest, NullCountsAsZeroOnlyWhereTheReadTestsForIt)
{
    DataFolder folder(GetParam());
    const QVariant null(QMetaType::fromType<int>());
    for (const char* column : {"AccountingSystem", "CheckOutInInvScan", "PrintInvoicesToScreen"}) {
        folder.setDefault(QLatin1String(column), null);
    }
    folder.open();
    ASSERT_NE(gclsData, nullptr);
    EXPECT_EQ(gclsData->AccountingSystem(), 0);
    EXPECT_EQ(gclsData->CheckOutInInvScan(), 0);
    EXPECT_EQ(gclsData->PrintInvoicesToScreen(), 0);
    gclsData.reset();

    for (const char* column : {"MatchOnID", "DefaultModule"}) {
        SCOPED_TRACE(column);
        folder.setDefault(QStringLiteral("MatchOnID"), 0);
        folder.setDefault(QStringLiteral("DefaultModule"), 1);
        folder.setDefault(QLatin1String(column), null);
        messages.clear();
        openExpectingFailure(folder, 94, QStringLiteral("Invalid use of Null"));
    }
}

TEST_P(ClsDataTest, AMissingDataFileEndsTheProgramThroughTheErrorBox)
{
    if (onServer()) {
        GTEST_SKIP() << "a shop's server keeps its data in schemas, not in files that can go missing";
    }
    DataFolder folder(GetParam());
    QFile::remove(folder.file(QStringLiteral("DATA.MDB")));
    bool repairShown = false;
    setRepairWindow([&](const QString&, const QString&) { repairShown = true; });

    openExpectingEnd(folder.path());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(kOpenProcedure + QStringLiteral("\rError Number:  3024\r")))
        << messages.last().text.toStdString();
    EXPECT_FALSE(repairShown);
}

TEST_P(ClsDataTest, ADamagedFileIsNamedAndHandedToTheRepairWindow)
{
    if (onServer()) { GTEST_SKIP() << "a damaged file and its repair are a data folder's; the server keeps its own data whole"; }
    struct Case {
        const char* fileName;
        const char* label;
    };
    for (const Case c : {Case{"DATA.MDB", "DATA.MDB"}, Case{"System.MDB", "SYSTEM.MDB"},
                         Case{"Contracts.MDB", "CONTRACTS.MDB"}}) {
        SCOPED_TRACE(c.fileName);
        DataFolder folder(GetParam());
        writeBytes(folder.file(QLatin1String(c.fileName)), QByteArray(4096, 'x'));
        QStringList repairs;
        bool filesClosed = false;
        setRepairWindow([&](const QString& database, const QString& dataPath) {
            repairs << database << dataPath;
            // The global object is still there, but lets go of the files the repair replaces.
            filesClosed = gclsData && !gclsData->dbData() && !gclsData->dbSystem() && !gclsData->dbContracts();
        });
        messages.clear();

        openExpectingEnd(folder.path());
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, QStringLiteral("Database ") + QLatin1String(c.label)
                                            + QStringLiteral(" is Corrupted.\nPlease have all users to exit program.\n"
                                                             "System will repair database"));
        EXPECT_EQ(messages.last().buttons, 0);
        EXPECT_EQ(messages.last().title, applicationTitle());
        EXPECT_EQ(repairs, (QStringList{QLatin1String(c.label), folder.path()}));
        EXPECT_TRUE(filesClosed);
    }
}

TEST_P(ClsDataTest, ADamagedFileFoundAfterTheOpensIsNamedByItsOwnLabel)
{
    if (onServer()) { GTEST_SKIP() << "a damaged file and its repair are a data folder's; the server keeps its own data whole"; }
    DataFolder folder(GetParam());
    QString repaired;
    setRepairWindow([&](const QString& database, const QString&) { repaired = database; });
    setSchemaCheck([](clsData& data) { dao::raise(dao::Err::DamagedFile, data.dbData()->Name()); });

    openExpectingEnd(folder.path());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Database DATA.MDB is Corrupted.")));
    EXPECT_EQ(repaired, QStringLiteral("DATA.MDB"));
}

TEST_P(ClsDataTest, TheSchemaCheckRunsOnTheGlobalObjectBeforeTheSettingsAreRead)
{
    DataFolder folder(GetParam());
    clsData* checked = nullptr;
    setSchemaCheck([&](clsData& data) {
        checked = &data;
        EXPECT_EQ(gclsData.get(), &data);
        EXPECT_TRUE(data.dbContracts()->isOpen());
        // What the check writes is what the settings read sees.
        data.dbSystem()->Execute(QStringLiteral("UPDATE DEFAULTS SET DefaultModule = 12"), dao::dbFailOnError);
    });
    folder.open();
    ASSERT_NE(gclsData, nullptr);
    EXPECT_EQ(checked, gclsData.get());
    EXPECT_EQ(gclsData->LocationNum(), 12);
}

TEST_P(ClsDataTest, AnErrorOfTheSchemaCheckEndsTheProgramThroughTheErrorBox)
{
    DataFolder folder(GetParam());
    setSchemaCheck([](clsData&) { throw AppError(3022, QStringLiteral("DAO.Database"), QStringLiteral("dup")); });
    openExpectingFailure(folder, 3022, QStringLiteral("dup"));
    if (!onServer()) {
        EXPECT_EQ(messages.last().text, kOpenProcedure + QStringLiteral("\rError Number:  3022\rError Source:  "
                                                                         "DAO.Database\rError Description:  dup"));
    }

    // A check that ends the program itself shows nothing more.
    messages.clear();
    setSchemaCheck([](clsData&) { EndProgram(3); });
    EXPECT_THROW(folder.open(), ProgramEnded);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(ClsDataTest, TheWorkgroupAccountComesFromTheSettings)
{
    if (onServer()) {
        GTEST_SKIP() << "the workgroup file's account is a data folder's; on the server the location logs on with "
                        "its role and its password file";
    }
    DataFolder folder(GetParam());
    {
        clsData data;
        EXPECT_EQ(data.DBUserID(), QStringLiteral("QuenzarAdmin"));
        EXPECT_EQ(data.DBPassword(), DataFolder::Password);
    }
    QSettings settings;
    settings.remove(QStringLiteral("Database/DBPassword"));
    {
        // No password is built in.
        clsData data;
        EXPECT_TRUE(data.DBPassword().isEmpty());
        data.setDBPath(folder.path());
        try {
            data.setDBType(QStringLiteral("ACCESS"));
            ADD_FAILURE() << "logged on without a password";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), dao::Err::WorkgroupLogon);
        }
        EXPECT_EQ(data.wsKVR(), nullptr);
    }
    settings.setValue(QStringLiteral("Database/DBUserID"), QStringLiteral("Clerk"));
    EXPECT_EQ(clsData().DBUserID(), QStringLiteral("Clerk"));
}

// The data object's types and modes, named before any store's data is open.
using ClsDataTypes = ClsDataBase;

TEST_F(ClsDataTypes, TypeOrderAndModes)
{
    // The type taken before the folder looks for the workgroup file without one.
    {
        clsData data;
        EXPECT_THROW(data.setDBType(QStringLiteral("ACCESS")), AppError);
        EXPECT_EQ(dao::engine().SystemDB(), QStringLiteral("SECURE.MDW"));
        EXPECT_EQ(data.DBType(), QStringLiteral("ACCESS"));
    }

    DataFolder folder;
    dao::engine().setSystemDB(QStringLiteral("unchanged"));
    std::weak_ptr<dao::Workspace> workspace;
    {
        clsData data;
        data.setDBPath(folder.path());
        data.setDBType(QStringLiteral("ODBC"));
        EXPECT_EQ(dao::engine().SystemDB(), QStringLiteral("unchanged"));
        ASSERT_NE(data.wsKVR(), nullptr);
        EXPECT_EQ(data.wsKVR()->UserName(), QStringLiteral("Admin"));
        // No server is set: the open says so and leaves the three empty.
        try {
            data.dbOpenODBC();
            ADD_FAILURE() << "a server that is not set opened";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), 3146);
            EXPECT_TRUE(error.description().contains(QStringLiteral("not set"))) << error.description().toStdString();
        }
        EXPECT_EQ(data.dbData(), nullptr);
        EXPECT_EQ(data.dbSystem(), nullptr);
        EXPECT_EQ(data.dbContracts(), nullptr);
        workspace = data.wsKVR();

        // Any other type keeps the workspace and gives no system database.
        data.setDBType(QStringLiteral("ODBCSocket"));
        EXPECT_EQ(data.wsKVR(), workspace.lock());
        EXPECT_EQ(data.dbSystem(), nullptr);
        EXPECT_TRUE(messages.shown().isEmpty());
    }
    EXPECT_TRUE(workspace.expired());

    // The comparison is exact.
    clsData lower;
    lower.setDBPath(folder.path());
    lower.setDBType(QStringLiteral("access"));
    EXPECT_EQ(lower.wsKVR(), nullptr);
}

// The type chooses the administration of its store, which outlives the data
// object for the work done while the databases are let go.
TEST_F(ClsDataTypes, EachTypeChoosesTheAdministrationOfItsStore)
{
    DataFolder folder;
    TempFolder other;
    clsData data;
    data.setDBPath(folder.path());
    data.setDBType(QStringLiteral("ACCESS"));
    const auto ofFolder = data.administration();
    ASSERT_NE(ofFolder, nullptr);
    EXPECT_EQ(ofFolder->dataFolder(), folder.path());
    EXPECT_EQ(ofFolder->rosterName(), folder.path() + QStringLiteral("DATA.MDB"));
    EXPECT_EQ(ofFolder->fixedPlace(), QString());
    EXPECT_EQ(ofFolder->reportsFolder(), folder.path());
    EXPECT_FALSE(ofFolder->sharedFilesFolder().has_value());
    EXPECT_TRUE(ofFolder->hasReplicaFiles());
    // Another folder is the one administered from then on; the one taken
    // before stays with its own.
    data.setDBPath(other.path());
    EXPECT_EQ(data.administration()->dataFolder(), other.path());
    EXPECT_EQ(ofFolder->dataFolder(), folder.path());
    // This program has no maintenance subsystem to back up, restore or compact with.
    try {
        ofFolder->compact(QStringLiteral("DATA.MDB"));
        ADD_FAILURE() << "a compaction ran without the maintenance subsystem";
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), 3251);
    }

    // The server of the settings, read again for each piece of work: what the
    // preferences name now is what is worked on.
    dao::server::Settings first;
    first.host = QStringLiteral("shop-a");
    first.database = QStringLiteral("quenzar");
    first.role = QStringLiteral("clerk");
    dao::server::Settings second = first;
    second.host = QStringLiteral("shop-b");
    {
        QSettings settings;
        first.save(settings);
    }
    data.setDBType(QStringLiteral("ODBC"));
    const auto ofServer = data.administration();
    ASSERT_NE(ofServer, nullptr);
    EXPECT_EQ(ofServer->dataFolder(), QString());
    EXPECT_EQ(ofServer->fixedPlace(), QStringLiteral("The shop's server ") + first.describe());
    EXPECT_FALSE(ofServer->hasReplicaFiles());
    {
        QSettings settings;
        second.save(settings);
    }
    EXPECT_EQ(ofServer->rosterName(), second.describe());
    // A server named apart from the settings (a shop being made) stays that one.
    data.useServer(first);
    EXPECT_EQ(data.administration()->describe(), first.describe());

    // Any other type has no store: a data folder's stands in, the default.
    data.setDBType(QStringLiteral("ODBCSocket"));
    EXPECT_EQ(data.administration(), nullptr);
    EXPECT_EQ(administrationOf(data)->dataFolder(), other.path());
    QSettings().remove(QStringLiteral("Server"));
}

TEST_P(ClsDataTest, ReleasingTheObjectClosesItsDatabases)
{
    DataFolder folder(GetParam());
    folder.open();
    ASSERT_NE(gclsData, nullptr);
    // A caller's reference does not keep a file open past the release.
    const auto data = gclsData->dbData();
    const auto system = gclsData->dbSystem();
    std::weak_ptr<dao::Workspace> workspace = gclsData->wsKVR();
    gclsData.reset();
    EXPECT_FALSE(data->isOpen());
    EXPECT_FALSE(system->isOpen());
    EXPECT_TRUE(workspace.expired());

    // Never opened: nothing to close, the workspace goes.
    auto unopened = std::make_unique<clsData>();
    unopened->setDBPath(folder.path());
    unopened->setDBType(onServer() ? QStringLiteral("ODBC") : QStringLiteral("ACCESS"));
    workspace = unopened->wsKVR();
    unopened.reset();
    EXPECT_TRUE(workspace.expired());
}

TEST_P(ClsDataTest, WorkgroupUsersAreCreatedOnceAndDeleted)
{
    DataFolder folder(GetParam());
    folder.open();
    ASSERT_NE(gclsData, nullptr);
    auto ws = gclsData->wsKVR();

    EXPECT_TRUE(gclsData->sCreateUser(QStringLiteral("Clerk"), QStringLiteral("ClerkPID"), QStringLiteral("s3cret")));
    EXPECT_TRUE(ws->Users().contains(QStringLiteral("Clerk")));
    EXPECT_EQ(ws->Users().Item(QStringLiteral("Clerk")).PID(), QStringLiteral("ClerkPID"));
    EXPECT_TRUE(ws->Groups().Item(QStringLiteral("sysUsers")).Users().contains(QStringLiteral("Clerk")));
    EXPECT_TRUE(dao::checkWorkgroupAccount(folder.workgroup(), QStringLiteral("Clerk"),
                                           QStringLiteral("s3cret")));
    // An existing account (any case) is left as it is.
    EXPECT_FALSE(gclsData->sCreateUser(QStringLiteral("CLERK"), QStringLiteral("Other"), QStringLiteral("x")));
    EXPECT_EQ(ws->Users().Item(QStringLiteral("Clerk")).PID(), QStringLiteral("ClerkPID"));

    // Without a password argument the account has an empty one.
    EXPECT_TRUE(gclsData->sCreateUser(QStringLiteral("Temp"), QStringLiteral("TempPID")));
    EXPECT_TRUE(dao::checkWorkgroupAccount(folder.workgroup(), QStringLiteral("Temp"), QString()));

    EXPECT_FALSE(gclsData->sDeteleUser(QStringLiteral("clerk")));
    EXPECT_FALSE(ws->Users().contains(QStringLiteral("Clerk")));
    EXPECT_FALSE(ws->Groups().Item(QStringLiteral("sysUsers")).Users().contains(QStringLiteral("Clerk")));
    EXPECT_FALSE(gclsData->sDeteleUser(QStringLiteral("Ghost")));
    EXPECT_TRUE(ws->Users().contains(QStringLiteral("Temp")));
}

TEST_P(ClsDataTest, WorkgroupFailuresAreRaisedAndLeaveNoHalfMadeAccount)
{
    DataFolder folder(GetParam());
    folder.open();
    ASSERT_NE(gclsData, nullptr);
    auto ws = gclsData->wsKVR();
    const dao::WorkgroupPlace workgroup = folder.workgroup();

    // A workgroup file made without the group "sysUsers" gets it with the first account.
    ws->Groups().Delete(QStringLiteral("sysUsers"));
    EXPECT_TRUE(gclsData->sCreateUser(QStringLiteral("CLERK"), QStringLiteral("CLERK"), QStringLiteral("PW")));
    EXPECT_TRUE(ws->Groups().Item(QStringLiteral("sysUsers")).Users().contains(QStringLiteral("CLERK")));

    // The program's own account is never removed by the user maintenance.
    EXPECT_FALSE(gclsData->sDeteleUser(DataFolder::UserID.toUpper()));
    EXPECT_TRUE(dao::checkWorkgroupAccount(workgroup, DataFolder::UserID, DataFolder::Password));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(ClsDataTest, AWorkgroupFileThatCannotBeReadIsReportedNotPassedOver)
{
    if (onServer()) {
        GTEST_SKIP() << "a workgroup file that cannot be read is a data folder's; the server keeps its accounts in "
                        "its system schema";
    }
    DataFolder folder(GetParam());
    folder.open();
    ASSERT_NE(gclsData, nullptr);
    auto ws = gclsData->wsKVR();
    const QString workgroup = folder.file(QStringLiteral("SECURE.MDW"));
    EXPECT_TRUE(gclsData->sCreateUser(QStringLiteral("CLERK"), QStringLiteral("CLERK"), QStringLiteral("PW")));

    ASSERT_TRUE(QFile::rename(workgroup, workgroup + QStringLiteral(".away")));
    for (const auto& action : std::initializer_list<std::function<void()>>{
             [] { gclsData->sCreateUser(QStringLiteral("TEMP"), QStringLiteral("TEMP"), QStringLiteral("PW")); },
             [] { gclsData->sDeteleUser(QStringLiteral("CLERK")); }}) {
        try {
            action();
            ADD_FAILURE() << "no error raised";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), dao::Err::FileNotFound);
        }
    }
    ASSERT_TRUE(QFile::rename(workgroup + QStringLiteral(".away"), workgroup));
    EXPECT_TRUE(ws->Users().contains(QStringLiteral("CLERK")));
    EXPECT_FALSE(ws->Users().contains(QStringLiteral("TEMP")));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(ClsDataTest, TheMailMergeFileIsTabSeparatedWindows1252)
{
    DataFolder folder(GetParam());
    folder.open();
    ASSERT_NE(gclsData, nullptr);
    auto db = gclsData->dbData();
    db->Execute(QStringLiteral("INSERT INTO tblOrderDetail VALUES (1, 1001, 7, 3, '  Dish \"Pro\" Café  ')"),
                dao::dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO tblOrderDetail VALUES (1, 1002, NULL, 2, NULL)"), dao::dbFailOnError);

    const QString fileName = folder.file(QStringLiteral("invoice.txt"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT CustNum, OrderNum, Description FROM tblOrderDetail ORDER BY CustNum"),
                                dao::dbOpenSnapshot);
    EXPECT_TRUE(gclsData->CreateWordInvoiceFile(*rs, fileName));
    const QByteArray expected = Windows1252::encode(
        QStringLiteral("\"CustNum\"\t\"OrderNum\"\t\"Description\"\t\"End\"\r\n"
                       "1001\t7\t\"Dish \"\"Pro\"\" Café\"\t\r\n"
                       "1002\t\t\t\r\n"));
    EXPECT_EQ(readBytes(fileName), expected);

    auto none = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderDetail WHERE CustNum = 0"), dao::dbOpenSnapshot);
    const QString noFile = folder.file(QStringLiteral("none.txt"));
    EXPECT_FALSE(gclsData->CreateWordInvoiceFile(*none, noFile));
    EXPECT_FALSE(QFile::exists(noFile));
    EXPECT_TRUE(messages.shown().isEmpty());

    // A file that cannot be written shows the error box and answers False.
    rs->MoveFirst();
    EXPECT_FALSE(gclsData->CreateWordInvoiceFile(*rs, folder.file(QStringLiteral("missing/invoice.txt"))));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  frmOrderNew.CreateWordInvoiceFile\rError Number:  76\r")))
        << messages.last().text.toStdString();
}

// The merge data file of an order: money keeps its cents and other numbers
// their decimals; card and identity numbers appear as the user's windows show
// them (in the clear only with the income and payout right); the file is the
// user's alone, replacing an older one readable by others, with no trace of
// its temporary name left.
TEST_P(ClsDataTest, TheMailMergeFileKeepsCentsMasksNumbersByTheRightAndIsTheUsersAlone)
{
    if (onServer()) {
        GTEST_SKIP() << "the engine's difference: on the server \"SELECT *\" over a table made by a CREATE TABLE "
                        "statement names its columns as the server folds them (lower case), not as written";
    }
    DataFolder folder(GetParam());
    folder.open();
    ASSERT_NE(gclsData, nullptr);
    auto db = gclsData->dbData();
    db->Execute(QStringLiteral("CREATE TABLE tblMerge (OrderNum INTEGER, Balance CURRENCY, TaxRate DOUBLE, Receivers SMALLINT, "
                               "ZipCode TEXT(10), CreditCardNumber TEXT(20), SocialSecurityNumber TEXT(11), "
                               "DriversLicenseNumber TEXT(20), CCSecurityCode TEXT(4))"),
                dao::dbFailOnError);
    db->Execute(QStringLiteral("INSERT INTO tblMerge VALUES (7, 12.5, 0.0825, 2, '02134', '4111111111111111', "
                               "'123-45-6789', 'D1234567', '987')"),
                dao::dbFailOnError);
    const QString fileName = folder.file(QStringLiteral("SlsDocs.txt"));
    {
        QFile older(fileName);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("an older merge file");
        older.close();
        ASSERT_TRUE(older.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const QString header = QStringLiteral("\"OrderNum\"\t\"Balance\"\t\"TaxRate\"\t\"Receivers\"\t\"ZipCode\"\t\"CreditCardNumber\"\t"
                                          "\"SocialSecurityNumber\"\t\"DriversLicenseNumber\"\t\"CCSecurityCode\"\t\"End\"\r\n");
    struct Case {
        bool right;
        const char* numbers;
    };
    const Case cases[] = {
        {false, "\"****1111\"\t\"****6789\"\t\"****4567\"\t\"****\"\t\r\n"},
        {true, "\"4111111111111111\"\t\"123-45-6789\"\t\"D1234567\"\t\"987\"\t\r\n"},
    };
    const bool before = gbIncomePayout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        gbIncomePayout = c.right;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblMerge"), dao::dbOpenSnapshot);
        EXPECT_TRUE(gclsData->CreateWordInvoiceFile(*rs, fileName));
        EXPECT_EQ(QString::fromLatin1(readBytes(fileName)),
                  header + QStringLiteral("7\t12.50\t0.0825\t2\t\"02134\"\t") + QLatin1String(c.numbers));
        EXPECT_EQ(QFile(fileName).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::ReadOwner | QFile::WriteOwner);
    }
    gbIncomePayout = before;
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("SlsDocs.txt*")}, QDir::Files), QStringList{"SlsDocs.txt"});
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace
