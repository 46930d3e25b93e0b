// The version check and upgrade driver over a new data folder, and over a new
// shop's base schemas on its server, with test steps in place of the real
// ones: which steps run for each stored version, what is written, and what a
// failing step leaves behind.

#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Workspace.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"
#include "schema/FolderState.h"
#include "schema/NewShop.h"
#include "schema/SchemaTools.h"
#include "schema/UpgradeSteps.h"
#include "tests/schema/UpgradeFolder.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QSettings>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace schema;

namespace {

const QString kFailedText = QStringLiteral(
    "A New Executable has been installed, the Database needs to be updated.\n\n"
    "Please have all users exit the system, then Retype your login attempt\n\n"
    "Once you have successfully logged in, the Database will be updated.");

QVariant scalar(dao::Database& db, const QString& sql)
{
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    rs->Close();
    return value;
}

// What the driver's tests add to the base files or schemas: the location
// settings that start-up reads, which come with later versions, so that the
// base can be opened as it is, and a table on which each step logs itself.
void addDriverTables(dao::Database& system, dao::Database& data)
{
    for (const char* column : {"GeneratePayoutsAfterIncomeIn BOOLEAN", "CheckOutInInvScan SMALLINT",
                               "DefaultProvider SMALLINT", "PrintInvoicesToScreen SMALLINT",
                               "PrintErrorReportsToScreen BOOLEAN", "UseShipToAddress BOOLEAN",
                               "AccountingSystem SMALLINT", "UseSameNameonBackup BOOLEAN",
                               "ReplicationServer TEXT(100)", "MatchOnID SMALLINT"}) {
        system.Execute(QStringLiteral("ALTER TABLE DEFAULTS ADD COLUMN ") + QLatin1String(column), dao::dbFailOnError);
    }
    system.Execute(QStringLiteral("UPDATE DEFAULTS SET GeneratePayoutsAfterIncomeIn = 0, CheckOutInInvScan = 0, "
                                  "DefaultProvider = 0, PrintInvoicesToScreen = 0, "
                                  "PrintErrorReportsToScreen = 0, UseShipToAddress = 0, AccountingSystem = 0, "
                                  "UseSameNameonBackup = 0, MatchOnID = 0"),
                   dao::dbFailOnError);
    system.Execute(QStringLiteral("CREATE TABLE StepLog (Step SMALLINT)"), dao::dbFailOnError);
    data.Execute(QStringLiteral("CREATE TABLE StepLog (Step SMALLINT)"), dao::dbFailOnError);
}

// The base schemas on the server with those additions, made once per build
// and copied for each case.
const QString kDriverShop = [] {
    const QString name = QStringLiteral("drivershop");
    PgCluster::addBuiltDatabase({name, [] { return QStringLiteral("base schemas with the driver's tables"); },
                                 [](const dao::server::Settings& settings) {
                                     dao::server::PostgresConnection::prepareShopDatabase(settings);
                                     shopServer::makeBaseSchemas(settings);
                                     auto system = dao::Database::openServer(settings, dao::server::ShopDatabase::System);
                                     auto data = dao::Database::openServer(settings, dao::server::ShopDatabase::Data);
                                     addDriverTables(*system, *data);
                                 }});
    return name;
}();

// A new data folder, or a new shop's base schemas on the server, opened by a
// global data object without the schema check, so that each test calls the
// check itself with its own steps.
class SchemaDriverTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        setSchemaCheck({});
        if (onServer()) {
            copyTemplateShop(kDriverShop, m_server);
            if (HasFatalFailure()) { return; }
        } else {
            // Made once for all the test processes and copied: each case runs
            // the driver on a folder of its own.
            copySharedFolder(QStringLiteral("driver-test"), [](const QString& folder) {
                createNewDataFolder(folder, QStringLiteral("driver-test"));
                auto system = dao::Database::open(folder + QStringLiteral("System.MDB"));
                auto data = dao::Database::open(folder + QStringLiteral("DATA.MDB"));
                addDriverTables(*system, *data);
                system->Close();
                data->Close();
            }, m_folder.path());
        }
        m_data = std::make_shared<clsData>();
        openDataObject(*m_data);
        ASSERT_TRUE(m_data->dbSystem());

        // Every step records that it ran, in memory and in both files (so a
        // rollback shows), and returns what the test asks of it.
        for (int n = 1; n <= kLastStepNumber; ++n) {
            m_steps.steps[static_cast<std::size_t>(n)] = [this, n](clsData& data) {
                m_ran.append(n);
                const QString sql = QStringLiteral("INSERT INTO StepLog (Step) VALUES (%1)").arg(n);
                data.dbData()->Execute(sql, dao::dbFailOnError);
                data.dbSystem()->Execute(sql, dao::dbFailOnError);
                if (n == m_throwingStep) { throw AppError(3265, QStringLiteral("DAO.Fields"), QStringLiteral("Item not found in this collection.")); }
                return n != m_failingStep;
            };
        }
    }

    void TearDown() override
    {
        m_data.reset();
        QSettings().remove(QStringLiteral("Database"));
    }

    bool onServer() const { return GetParam() == Store::Server; }
    // Opens a data object on the test's store as start-up does.
    void openDataObject(clsData& data) const
    {
        if (onServer()) {
            data.useServer(m_server);
            data.dbOpenODBC();
            return;
        }
        data.setDBPath(m_folder.path());
        data.setDBType(QStringLiteral("ACCESS"));
        data.dbOpenAccess();
    }
    // Another connection to the data database: another workstation.
    std::shared_ptr<dao::Database> openData() const
    {
        return openShopDatabase(GetParam(), m_folder.path(), m_server, dao::server::ShopDatabase::Data);
    }

    dao::Database& system() { return *m_data->dbSystem(); }
    dao::Database& data() { return *m_data->dbData(); }

    // Files at `version`: the version row says it, and so does each file's mark
    // (a Null row leaves the marks as they are).
    void setStoredVersion(const QVariant& version)
    {
        system().Execute(QStringLiteral("UPDATE DBVersion SET DBVersion = ") +
                             (version.isNull() ? QStringLiteral("NULL") : version.toString()),
                         dao::dbFailOnError);
        if (version.isNull()) { return; }
        for (const auto& db : {m_data->dbData(), m_data->dbSystem(), m_data->dbContracts()}) {
            markVersion(*db, version.toInt());
        }
    }
    QVariant storedVersion() { return scalar(system(), QStringLiteral("SELECT DBVersion FROM DBVersion")); }
    int loggedSteps(dao::Database& db, const QString& where = QString())
    {
        return scalar(db, QStringLiteral("SELECT COUNT(*) FROM StepLog ") + where).toInt();
    }

    static QList<int> range(int from, int to)
    {
        QList<int> list;
        for (int n = from; n <= to; ++n) { list.append(n); }
        return list;
    }

    TempFolder m_folder;
    // On the server: the test's own copy of the base schemas.
    dao::server::Settings m_server;
    std::shared_ptr<clsData> m_data;
    StepTable m_steps;
    QList<int> m_ran;
    int m_failingStep = 0;
    int m_throwingStep = 0;
};

INSTANTIATE_TEST_SUITE_P(, SchemaDriverTest, everyStore(), storeName);

TEST_P(SchemaDriverTest, StoredVersionDecidesWhichStepsRunAndWhatIsWritten)
{
    struct Case {
        const char* name;
        QVariant stored;
        QList<int> expectedSteps;
        QVariant expectedVersion;
    };
    const Case cases[] = {
        {"base files", 0, range(1, kSystemDBVersion), kSystemDBVersion},
        {"five", 5, range(6, kSystemDBVersion), kSystemDBVersion},
        {"one behind", kSystemDBVersion - 1, {kSystemDBVersion}, kSystemDBVersion},
        {"current", kSystemDBVersion, {}, kSystemDBVersion},
        // The files say the current version: that is written, and nothing runs.
        {"null", QVariant(), {}, kSystemDBVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStoredVersion(c.stored);
        m_ran.clear();
        ScopedScriptedMessages messages;
        CheckDatabaseVersion(*m_data, m_steps);
        EXPECT_EQ(m_ran, c.expectedSteps);
        EXPECT_EQ(storedVersion().isNull(), c.expectedVersion.isNull());
        if (!c.expectedVersion.isNull()) { EXPECT_EQ(storedVersion().toInt(), c.expectedVersion.toInt()); }
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}

// The check runs at every opening: on current files it reads the version row
// and does nothing else.
TEST_P(SchemaDriverTest, CurrentFilesCostOneStatement)
{
    setStoredVersion(kSystemDBVersion);
    // A file's statements are counted by its engine's trace; on the server,
    // the waits for its answer.
    int statements = 0;
    quint64 waits = 0;
    const auto count = [](unsigned, void* counter, void*, void*) {
        ++*static_cast<int*>(counter);
        return 0;
    };
    for (const auto& db : {m_data->dbData(), m_data->dbSystem(), m_data->dbContracts()}) {
        if (!onServer()) { sqlite3_trace_v2(dao::bare::handle(*db), SQLITE_TRACE_STMT, count, &statements); }
        waits -= db->serverRoundTrips();
    }
    CheckDatabaseVersion(*m_data, m_steps);
    for (const auto& db : {m_data->dbData(), m_data->dbSystem(), m_data->dbContracts()}) {
        if (!onServer()) { sqlite3_trace_v2(dao::bare::handle(*db), 0, nullptr, nullptr); }
        waits += db->serverRoundTrips();
    }
    EXPECT_EQ(onServer() ? int(waits) : statements, 1);
    EXPECT_TRUE(m_ran.isEmpty());
}

TEST_P(SchemaDriverTest, MissingVersionTableIsCreatedWithTheBaseRowAndEveryStepRuns)
{
    system().Execute(QStringLiteral("DROP TABLE DBVersion"), dao::dbFailOnError);
    CheckDatabaseVersion(*m_data, m_steps);
    EXPECT_EQ(m_ran, range(1, kSystemDBVersion));
    EXPECT_EQ(scalar(system(), QStringLiteral("SELECT COUNT(*) FROM DBVersion")).toInt(), 1);
    EXPECT_EQ(scalar(system(), QStringLiteral("SELECT RecordNum FROM DBVersion")).toInt(), 1);
    EXPECT_EQ(storedVersion().toInt(), kSystemDBVersion);
}

TEST_P(SchemaDriverTest, EmptyVersionTableGetsTheBaseRowAndEveryStepRuns)
{
    system().Execute(QStringLiteral("DELETE FROM DBVersion"), dao::dbFailOnError);
    CheckDatabaseVersion(*m_data, m_steps);
    EXPECT_EQ(m_ran, range(1, kSystemDBVersion));
    EXPECT_EQ(scalar(system(), QStringLiteral("SELECT COUNT(*) FROM DBVersion")).toInt(), 1);
    EXPECT_EQ(storedVersion().toInt(), kSystemDBVersion);
}

// Regression: a version table whose name differs only in letter case was not
// recognised, and creating it again failed at every start-up.
TEST_P(SchemaDriverTest, VersionTableIsFoundWhateverTheLetterCaseOfItsName)
{
    system().Execute(QStringLiteral("DROP TABLE DBVersion"), dao::dbFailOnError);
    system().Execute(QStringLiteral("CREATE TABLE dbversion (RecordNum SMALLINT, DBVersion SMALLINT)"),
                     dao::dbFailOnError);
    system().Execute(QStringLiteral("INSERT INTO dbversion VALUES (1, %1)").arg(kSystemDBVersion - 1),
                     dao::dbFailOnError);
    CheckDatabaseVersion(*m_data, m_steps);
    EXPECT_EQ(m_ran, QList<int>{kSystemDBVersion});
    EXPECT_EQ(storedVersion().toInt(), kSystemDBVersion);
    EXPECT_EQ(system().objectName(QStringLiteral("DBVersion")).value_or(QString()), QStringLiteral("dbversion"));
}

// Files that a newer program brought forward are not this program's to
// write: it says so and ends before it runs a step or writes a version,
// whether the version row or the files' own marks tell it.
TEST_P(SchemaDriverTest, NewerFilesShowTheNewExecutableBoxAndEndTheProgramUnwritten)
{
    struct Case {
        const char* name;
        QVariant row;
        int marks;
    };
    const int next = kSystemDBVersion + 1;
    const Case cases[] = {{"row and files one ahead", next, next},
                          {"row and files 30", 30, 30},
                          {"no row, files one ahead", QVariant(), next}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ran.clear();
        setStoredVersion(c.marks);
        setStoredVersion(c.row);
        ScopedScriptedMessages messages;
        ScopedEndProgramThrows ends;
        EXPECT_THROW(CheckDatabaseVersion(*m_data, m_steps), ProgramEnded);
        EXPECT_TRUE(m_ran.isEmpty());
        EXPECT_EQ(storedVersion().isNull() ? QVariant() : storedVersion(), c.row);
        EXPECT_EQ(loggedSteps(system()), 0);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text,
                  QStringLiteral("A New Executable has been released.\n\nPlease update this workstation with the New Executable"));
        EXPECT_EQ(messages.last().buttons, MsgButtons::Information);
        EXPECT_EQ(messages.last().title, QStringLiteral("New Executable Exists"));
    }

    // The program's own road: the data object that opens such a folder ends
    // the program rather than read on.
    setStoredVersion(next);
    setSchemaCheck([this](clsData& data) { CheckDatabaseVersion(data, m_steps); });
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    auto other = std::make_shared<clsData>();
    EXPECT_THROW(openDataObject(*other), ProgramEnded);
    setSchemaCheck({});
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(storedVersion().toInt(), next);
}

// Each step's version is written with it: the next start-up goes on with the
// step that gave up.
TEST_P(SchemaDriverTest, StepThatGivesUpKeepsTheStepsBeforeItEndsTheProgramAndRunsAgainNextTime)
{
    setStoredVersion(5);
    m_failingStep = 9;
    {
        ScopedScriptedMessages messages;
        ScopedEndProgramThrows ends;
        EXPECT_THROW(CheckDatabaseVersion(*m_data, m_steps), ProgramEnded);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, kFailedText);
        EXPECT_EQ(messages.last().buttons, MsgButtons::Information);
        EXPECT_EQ(messages.last().title, QStringLiteral("Update Attempt Failed!"));
    }
    EXPECT_EQ(m_ran, range(6, 9));
    EXPECT_EQ(storedVersion().toInt(), 8);
    // Steps 6 to 8 stay in both files; step 9 is gone from both.
    EXPECT_EQ(loggedSteps(data()), 3);
    EXPECT_EQ(loggedSteps(system()), 3);
    EXPECT_EQ(loggedSteps(data(), QStringLiteral("WHERE Step = 9")), 0);
    EXPECT_EQ(loggedSteps(system(), QStringLiteral("WHERE Step = 9")), 0);

    m_failingStep = 0;
    m_ran.clear();
    CheckDatabaseVersion(*m_data, m_steps);
    EXPECT_EQ(m_ran, range(9, kSystemDBVersion));
    EXPECT_EQ(storedVersion().toInt(), kSystemDBVersion);
}

TEST_P(SchemaDriverTest, EngineErrorInAStepUndoesThatStepAndLeavesTheVersionOfTheStepBefore)
{
    setStoredVersion(10);
    m_throwingStep = 12;
    expectAppError([&] { CheckDatabaseVersion(*m_data, m_steps); }, 3265, QStringLiteral("DAO.Fields"),
                   QStringLiteral("Item not found in this collection."));
    EXPECT_EQ(m_ran, range(11, 12));
    EXPECT_EQ(storedVersion().toInt(), 11);
    EXPECT_EQ(loggedSteps(data()), 1);
    EXPECT_EQ(loggedSteps(system()), 1);
    EXPECT_EQ(loggedSteps(data(), QStringLiteral("WHERE Step = 12")), 0);
    EXPECT_EQ(m_data->wsKVR()->transactionLevel(), 0);
}

TEST_P(SchemaDriverTest, OnlyStepsRegisteredWithoutAGapRunAndTheirVersionIsWritten)
{
    m_steps.steps[6] = nullptr;
    EXPECT_EQ(highestContiguousStep(m_steps), 5);
    CheckDatabaseVersion(*m_data, m_steps);
    EXPECT_EQ(m_ran, range(1, 5));
    EXPECT_EQ(storedVersion().toInt(), 5);

    // Files already past the steps that exist are left alone, without a box.
    setStoredVersion(12);
    m_ran.clear();
    ScopedScriptedMessages messages;
    CheckDatabaseVersion(*m_data, m_steps);
    EXPECT_TRUE(m_ran.isEmpty());
    EXPECT_EQ(storedVersion().toInt(), 12);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(SchemaDriverTest, UpdateDatabaseRunsEachStepOnceInOrderAndAdvancesTheVersion)
{
    int version = 3;
    EXPECT_TRUE(UpdateDatabase(*m_data, version, 7, m_steps));
    EXPECT_EQ(m_ran, range(4, 7));
    EXPECT_EQ(version, 7);

    m_ran.clear();
    EXPECT_TRUE(UpdateDatabase(*m_data, version, 7, m_steps));
    EXPECT_TRUE(m_ran.isEmpty());

    m_failingStep = 9;
    EXPECT_FALSE(UpdateDatabase(*m_data, version, 12, m_steps));
    EXPECT_EQ(m_ran, range(8, 9));
    EXPECT_EQ(version, 8);
}

// A stored query is text only while the steps run (so a step may drop or
// retype a column it reads) and a view again after the last one.
TEST_P(SchemaDriverTest, StoredQueriesAreTextWhileStepsRunAndViewsAfterwards)
{
    data().Execute(QStringLiteral("CREATE TABLE tblProbe (ProbeID INTEGER, Amount TEXT(10))"), dao::dbFailOnError);
    data().CreateQueryDef(QStringLiteral("qryProbe"), QStringLiteral("SELECT Amount FROM tblProbe"));
    ASSERT_TRUE(data().objectName(QStringLiteral("qryProbe")));

    setStoredVersion(20);
    bool viewDuringStep = true;
    m_steps.steps[21] = [&](clsData& d) {
        viewDuringStep = d.dbData()->objectName(QStringLiteral("qryProbe")).has_value();
        d.dbData()->Execute(QStringLiteral("ALTER TABLE tblProbe DROP COLUMN Amount"), dao::dbFailOnError);
        d.dbData()->Execute(QStringLiteral("ALTER TABLE tblProbe ADD COLUMN Amount CURRENCY"), dao::dbFailOnError);
        return true;
    };
    CheckDatabaseVersion(*m_data, m_steps);
    EXPECT_FALSE(viewDuringStep);
    bool isView = false;
    EXPECT_TRUE(data().objectName(QStringLiteral("qryProbe"), &isView));
    EXPECT_TRUE(isView);
}

TEST_P(SchemaDriverTest, CreateTableFieldAddsMissingFieldsAndLeavesPresentOnesAsTheyAre)
{
    dao::TableDef table = data().TableDefs().Item(QStringLiteral("tblUniqueID"));
    // Present under another letter case and another type: left unchanged, nothing raised.
    CreateTableField(table, QStringLiteral("lastid"), dao::dbText, 20, true);
    CreateTableField(table, QStringLiteral("Note"), dao::dbText, 30, false);
    CreateTableField(table, QStringLiteral("Active"), dao::dbBoolean, 0, false);
    CreateTableField(table, QStringLiteral("Amount"), dao::dbCurrency, 0, false);

    data().TableDefs().Refresh();
    const dao::FieldDefs fields = data().TableDefs().Item(QStringLiteral("tblUniqueID")).Fields();
    EXPECT_EQ(fields.Item(QStringLiteral("LastID")).Type(), dao::dbLong);
    EXPECT_EQ(fields.Item(QStringLiteral("LastID")).Name(), QStringLiteral("LastID"));
    EXPECT_EQ(fields.Item(QStringLiteral("Note")).Type(), dao::dbText);
    EXPECT_EQ(fields.Item(QStringLiteral("Note")).Size(), 30);
    EXPECT_FALSE(fields.Item(QStringLiteral("Note")).AllowZeroLength());
    EXPECT_EQ(fields.Item(QStringLiteral("Active")).Type(), dao::dbBoolean);
    EXPECT_EQ(fields.Item(QStringLiteral("Amount")).Type(), dao::dbCurrency);
}

// A field the stored table got after the definition was read (another
// connection added it) is there all the same: left as it is, nothing raised,
// and a field missing from both is still added beside it.
TEST_P(SchemaDriverTest, CreateTableFieldLeavesAFieldAddedSinceTheDefinitionWasRead)
{
    dao::TableDef table = data().TableDefs().Item(QStringLiteral("tblUniqueID"));
    ASSERT_FALSE(table.Fields().Contains(QStringLiteral("Behind")));
    {
        // Through its definition, which keeps the name's letter case on every store.
        auto other = openData();
        dao::TableDef behind = other->TableDefs().Item(QStringLiteral("tblUniqueID"));
        behind.Fields().Append(behind.CreateField(QStringLiteral("Behind"), dao::dbText, 10));
        other->Close();
    }
    EXPECT_NO_THROW(CreateTableField(table, QStringLiteral("behind"), dao::dbText, 30, true));
    EXPECT_NO_THROW(CreateTableField(table, QStringLiteral("Ahead"), dao::dbLong, 0, false));

    auto again = openData();
    const dao::FieldDefs fields = again->TableDefs().Item(QStringLiteral("tblUniqueID")).Fields();
    EXPECT_EQ(fields.Item(QStringLiteral("Behind")).Name(), QStringLiteral("Behind"));
    EXPECT_EQ(fields.Item(QStringLiteral("Behind")).Size(), 10);
    EXPECT_EQ(fields.Item(QStringLiteral("Ahead")).Type(), dao::dbLong);
    again->Close();
}

TEST_P(SchemaDriverTest, SetAccessPropertyCreatesAMissingPropertyAndReplacesAPresentOne)
{
    dao::TableDef table = data().TableDefs().Item(QStringLiteral("tblUniqueID"));
    CreateTableField(table, QStringLiteral("Stamp"), dao::dbDate, 0, false);
    data().TableDefs().Refresh();
    dao::FieldDef stamp = data().TableDefs().Item(QStringLiteral("tblUniqueID")).Fields().Item(QStringLiteral("Stamp"));
    ScopedScriptedMessages messages;
    EXPECT_TRUE(SetAccessProperty(stamp, QStringLiteral("Format"), dao::dbText, QStringLiteral("h:nn:ss ampm")));
    EXPECT_TRUE(SetAccessProperty(stamp, QStringLiteral("Format"), dao::dbText, QStringLiteral("mm/dd/yyyy hh:nn:ss")));
    EXPECT_TRUE(messages.shown().isEmpty());

    // Read back by a second connection.
    auto again = openData();
    const dao::FieldDef stored = again->TableDefs().Item(QStringLiteral("tblUniqueID")).Fields().Item(QStringLiteral("Stamp"));
    EXPECT_EQ(stored.Properties().Item(QStringLiteral("Format")).Value().toString(), QStringLiteral("mm/dd/yyyy hh:nn:ss"));
    again->Close();
}

} // namespace
