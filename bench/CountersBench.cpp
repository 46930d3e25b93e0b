// Drawing record numbers: 10,000 GetNextID calls on a database file against
// the same UPDATE ... RETURNING prepared once and run through the bare SQLite
// C API on the same connection. Each draw is its own write transaction, so
// both figures are bound by the commit of the write-ahead log.

#include "bench/RunBenchmarks.h"
#include "core/SqlLiterals.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// The draws of a run; a hundred when brief.
const int kDraws = bench::sized(10000, 100);

std::shared_ptr<dao::Database> countersDatabase()
{
    static QTemporaryDir dir;
    static std::shared_ptr<dao::Database> db = [] {
        auto made = dao::Database::open(dir.filePath(QStringLiteral("DATA.MDB")), false, true);
        made->Execute(QStringLiteral("CREATE TABLE tblUniqueID (UniqueIDCode TEXT(50) COLLATE NOCASE PRIMARY KEY, "
                                     "LastID INTEGER)"));
        made->Execute(QStringLiteral("INSERT INTO tblUniqueID VALUES ('OrderNum', 0), ('CustNum', 0), ('PromoID', 0)"),
                      dao::dbFailOnError);
        return made;
    }();
    return db;
}

void BM_GetNextID(benchmark::State& state)
{
    auto db = countersDatabase();
    const QString table = QStringLiteral("tblUniqueID");
    const QString code = QStringLiteral("OrderNum");
    for (auto _ : state) {
        long last = 0;
        for (int i = 0; i < kDraws; ++i) { last = GetNextID(*db, table, code); }
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_GetNextID)->Unit(benchmark::kMillisecond);

void BM_BareSqliteUpdateReturning(benchmark::State& state)
{
    auto db = countersDatabase();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(dao::bare::handle(*db),
                       "UPDATE tblUniqueID SET LastID = LastID + 1 WHERE UniqueIDCode = ?1 AND LastID IS NOT NULL "
                       "RETURNING LastID",
                       -1, &stmt, nullptr);
    for (auto _ : state) {
        sqlite3_int64 last = 0;
        for (int i = 0; i < kDraws; ++i) {
            sqlite3_bind_text(stmt, 1, "CustNum", -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) { last = sqlite3_column_int64(stmt, 0); }
            while (sqlite3_step(stmt) == SQLITE_ROW) {}
            sqlite3_reset(stmt);
        }
        benchmark::DoNotOptimize(last);
    }
    sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_BareSqliteUpdateReturning)->Unit(benchmark::kMillisecond);

} // namespace
