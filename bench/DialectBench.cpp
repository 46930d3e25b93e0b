// The translation of the engine's SQL dialect, and the exact sum of money over
// 100,000 rows (1,000 when brief) against SQLite's own sum on a bare
// connection to the same file.

#include "bench/RunBenchmarks.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/dao/SqlDialect.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const int kSumRows = bench::sized(100000, 1000);

// A listing's statement as the reconciliation writes it.
const QString kStatement = QStringLiteral(
    "SELECT [tblOrderHeader].[LocationNum], [CustNum], [OrderNum], [LastName] & ', ' & [FirstName] AS Customer,"
    " [ActivationDate], [ActivationDate] + 30 AS Due FROM [tblOrderHeader] WHERE [CommissionPayingOrder] = True"
    " AND [ActivationCompleted] = TRUE AND ([IncomePaymentNum] < 1 or isnull([IncomePaymentNum]))"
    " AND [ActivationDate] <= #12/31/2026# AND [ProgrammingProviderID] = 2 AND [LastName] Like 'SM*'"
    " ORDER BY [LastName], [FirstName]");

void BM_TranslateStatement(benchmark::State& state)
{
    for (auto _ : state) { benchmark::DoNotOptimize(dao::dialect::toSqlite(kStatement)); }
}
BENCHMARK(BM_TranslateStatement)->Unit(benchmark::kMicrosecond);

void BM_TranslateCriterion(benchmark::State& state)
{
    const QString criterion = QStringLiteral("[LastName] Like 'SM*' AND [Active] = True AND [Since] > #1/1/2026#");
    for (auto _ : state) { benchmark::DoNotOptimize(dao::dialect::conditionToSqlite(criterion)); }
}
BENCHMARK(BM_TranslateCriterion)->Unit(benchmark::kMicrosecond);

struct Ledger {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    sqlite3* bare = nullptr;
};

Ledger& ledger()
{
    static Ledger made = [] {
        Ledger l;
        const QString file = l.dir.filePath(QStringLiteral("DATA.MDB"));
        l.db = dao::Database::open(file, false, true);
        l.db->Execute(QStringLiteral("CREATE TABLE Ledger (Entry INTEGER PRIMARY KEY, Amount CURRENCY)"));
        l.db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO Ledger SELECT i, round(i * 0.0137, 4) FROM n")
                          .arg(kSumRows),
                      dao::dbFailOnError);
        sqlite3_open_v2(file.toUtf8().constData(), &l.bare, SQLITE_OPEN_READONLY, nullptr);
        return l;
    }();
    return made;
}

double sumOn(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT sum(Amount) FROM Ledger", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const double sum = sqlite3_column_double(stmt, 0);
    sqlite3_finalize(stmt);
    return sum;
}

// The sum registered on the engine layer's connections.
void BM_ExactSum(benchmark::State& state)
{
    sqlite3* db = dao::bare::handle(*ledger().db);
    for (auto _ : state) { benchmark::DoNotOptimize(sumOn(db)); }
}
BENCHMARK(BM_ExactSum)->Unit(benchmark::kMillisecond);

// SQLite's built-in sum on a connection without the engine's functions.
void BM_BuiltInSum(benchmark::State& state)
{
    sqlite3* db = ledger().bare;
    for (auto _ : state) { benchmark::DoNotOptimize(sumOn(db)); }
}
BENCHMARK(BM_BuiltInSum)->Unit(benchmark::kMillisecond);

} // namespace
