// The schema check at start-up: making a new data folder and upgrading it from
// version 0 to the highest version whose steps exist, and the check on a folder
// that is already current, which must cost one statement (beside the bare
// SELECT of the version row it is compared with).

#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/runtime/MessageService.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "schema/UpgradeSteps.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Start-up reads location settings that only later versions have; while steps
// are still missing, the bench gives the base files those columns so that the
// global data object can open them.
void addStartupColumnsWhileStepsAreMissing(const QString& folder)
{
    if (schema::highestContiguousStep() >= schema::kSystemDBVersion) { return; }
    auto system = dao::Database::open(folder + QStringLiteral("System.MDB"));
    for (const char* column : {"GeneratePayoutsAfterIncomeIn BOOLEAN", "CheckOutInInvScan SMALLINT",
                               "DefaultProvider SMALLINT", "PrintInvoicesToScreen SMALLINT",
                               "PrintErrorReportsToScreen BOOLEAN", "UseShipToAddress BOOLEAN",
                               "AccountingSystem SMALLINT", "UseSameNameonBackup BOOLEAN",
                               "ReplicationServer TEXT(100)", "MatchOnID SMALLINT"}) {
        try {
            system->Execute(QStringLiteral("ALTER TABLE DEFAULTS ADD COLUMN ") + QLatin1String(column));
        } catch (...) {
            // Present already.
        }
    }
    system->Execute(QStringLiteral("UPDATE DEFAULTS SET GeneratePayoutsAfterIncomeIn = 0, CheckOutInInvScan = 0, "
                                   "DefaultProvider = 0, PrintInvoicesToScreen = 0, PrintErrorReportsToScreen = 0, "
                                   "UseShipToAddress = 0, AccountingSystem = 0, UseSameNameonBackup = 0, MatchOnID = 0"));
    system->Close();
}

std::shared_ptr<clsData> openFolder(const QString& folder)
{
    auto data = std::make_shared<clsData>();
    data->setDBPath(folder);
    data->setDBType(QStringLiteral("ACCESS"));
    data->dbOpenAccess();
    return data;
}

// Keeps the workgroup password the bench's folders are made with out of the
// user's own settings.
void isolateSettings()
{
    static QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
}

struct Quiet {
    Quiet() { isolateSettings(); }
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
};

void BM_NewFolderAndUpgrade(benchmark::State& state)
{
    Quiet quiet;
    schema::installSchemaCheck();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        schema::createNewDataFolder(folder, QStringLiteral("bench"));
        addStartupColumnsWhileStepsAreMissing(folder);
        try {
            auto data = openFolder(folder);
            benchmark::DoNotOptimize(data->LocationNum());
        } catch (const ProgramEnded&) {
            state.SkipWithError("the upgrade did not finish");
            break;
        }
    }
    setSchemaCheck({});
    QSettings().remove(QStringLiteral("Database"));
    state.counters["to_version"] = schema::highestContiguousStep();
}
BENCHMARK(BM_NewFolderAndUpgrade)->Unit(benchmark::kMillisecond);

int countStatements(unsigned, void* counter, void*, void*)
{
    ++*static_cast<int*>(counter);
    return 0;
}

// The check alone on open files that are current, counting the statements it
// runs on the three connections.
void BM_CheckOnCurrentFolder(benchmark::State& state)
{
    Quiet quiet;
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    schema::createNewDataFolder(folder, QStringLiteral("bench"));
    addStartupColumnsWhileStepsAreMissing(folder);
    schema::installSchemaCheck();
    auto data = openFolder(folder);
    setSchemaCheck({});

    int statements = 0;
    for (const auto& db : {data->dbData(), data->dbSystem(), data->dbContracts()}) {
        sqlite3_trace_v2(dao::bare::handle(*db), SQLITE_TRACE_STMT, countStatements, &statements);
    }
    for (auto _ : state) { schema::CheckDatabaseVersion(*data); }
    for (const auto& db : {data->dbData(), data->dbSystem(), data->dbContracts()}) {
        sqlite3_trace_v2(dao::bare::handle(*db), 0, nullptr, nullptr);
    }
    state.counters["statements_per_check"] =
        benchmark::Counter(statements, benchmark::Counter::kAvgIterations);
    data.reset();
    QSettings().remove(QStringLiteral("Database"));
}
BENCHMARK(BM_CheckOnCurrentFolder)->Unit(benchmark::kMicrosecond);

void BM_BareVersionSelect(benchmark::State& state)
{
    isolateSettings();
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    schema::createNewDataFolder(folder, QStringLiteral("bench"));
    auto system = dao::Database::open(folder + QStringLiteral("System.MDB"));
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(dao::bare::handle(*system), "SELECT * FROM [DBVersion]", -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) { benchmark::DoNotOptimize(sqlite3_column_int(stmt, 1)); }
        sqlite3_finalize(stmt);
    }
    system->Close();
    QSettings().remove(QStringLiteral("Database"));
}
BENCHMARK(BM_BareVersionSelect)->Unit(benchmark::kMicrosecond);

} // namespace
