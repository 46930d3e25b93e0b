// Recordsets over a 100,000-row table against the same statements run through
// the bare SQLite C API on the same connection.

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kRows = 100000;

std::shared_ptr<dao::Database> sharedDatabase()
{
    static QTemporaryDir dir;
    static std::shared_ptr<dao::Database> db = [] {
        auto made = dao::Database::open(dir.filePath(QStringLiteral("DATA.MDB")), false, true);
        made->Execute(QStringLiteral("CREATE TABLE Customers (CustNum INTEGER PRIMARY KEY, LastName TEXT(30) COLLATE NOCASE,"
                                     " Active BOOLEAN, Balance CURRENCY, Since DATETIME)"));
        made->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO Customers SELECT i, 'Name' || i, -(i % 2), i * 1.25, '2004-02-29' FROM n")
                          .arg(kRows),
                      dao::dbFailOnError);
        return made;
    }();
    return db;
}

// Walks every row reading two fields, as a listing does.
void BM_RecordsetWalk(benchmark::State& state)
{
    auto db = sharedDatabase();
    for (auto _ : state) {
        auto rs = db->OpenRecordset(QStringLiteral("Customers"), static_cast<int>(state.range(0)));
        qint64 sum = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            sum += rs->Fields(0).Value().toInt();
            benchmark::DoNotOptimize(rs->Fields(1).Value());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RecordsetWalk)->Arg(dao::dbOpenDynaset)->Arg(dao::dbOpenSnapshot)->Unit(benchmark::kMillisecond);

void BM_BareSqliteWalk(benchmark::State& state)
{
    auto db = sharedDatabase();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db->handle(), "SELECT * FROM Customers", -1, &stmt, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            sum += sqlite3_column_int(stmt, 0);
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BareSqliteWalk)->Unit(benchmark::kMillisecond);

// Finds a row near the end by a text column without an index.
void BM_RecordsetFindFirst(benchmark::State& state)
{
    auto db = sharedDatabase();
    auto rs = db->OpenRecordset(QStringLiteral("Customers"));
    for (auto _ : state) {
        rs->FindFirst(QStringLiteral("LastName = 'Name99990'"));
        benchmark::DoNotOptimize(rs->Fields(0).Value());
    }
}
BENCHMARK(BM_RecordsetFindFirst)->Unit(benchmark::kMillisecond);

// The same on a recordset just opened, which has read no row past the first.
void BM_RecordsetOpenAndFindFirst(benchmark::State& state)
{
    auto db = sharedDatabase();
    for (auto _ : state) {
        auto rs = db->OpenRecordset(QStringLiteral("Customers"));
        rs->FindFirst(QStringLiteral("LastName = 'Name99990'"));
        benchmark::DoNotOptimize(rs->Fields(0).Value());
    }
}
BENCHMARK(BM_RecordsetOpenAndFindFirst)->Unit(benchmark::kMillisecond);

void BM_BareSqliteFindFirst(benchmark::State& state)
{
    auto db = sharedDatabase();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db->handle(), "SELECT * FROM Customers WHERE LastName = 'Name99990' LIMIT 1", -1, &stmt,
                           nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) { benchmark::DoNotOptimize(sqlite3_column_int(stmt, 0)); }
        sqlite3_finalize(stmt);
    }
}
BENCHMARK(BM_BareSqliteFindFirst)->Unit(benchmark::kMillisecond);

// Opening alone: the first row only.
void BM_RecordsetOpen(benchmark::State& state)
{
    auto db = sharedDatabase();
    for (auto _ : state) {
        auto rs = db->OpenRecordset(QStringLiteral("Customers"));
        benchmark::DoNotOptimize(rs->Fields(1).Value());
    }
}
BENCHMARK(BM_RecordsetOpen)->Unit(benchmark::kMicrosecond);

} // namespace
