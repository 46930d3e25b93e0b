// Recordsets over a 100,000-row table against the same statements run through
// the bare SQLite C API on the same connection. The walks run over 100,000 and
// 1,000,000 rows, beside a bare loop that converts the same values to Qt's
// types as a field's value does. A brief run has 1,000 rows, its loops a tenth
// of them at most.

#include "bench/RunBenchmarks.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Properties.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Transaction.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <vector>
#include <sqlite3.h>

namespace {

// 1,000 when brief.
const int kRows = bench::sized(100000, 1000);
// A name near the end of the shared table ("Name99990"), and the rows of its
// list with a row added (the first half).
const QString kNameNearEnd = QStringLiteral("Name%1").arg(kRows - 10);
const int kListRows = kRows / 2;

// A table of `rows` customers, made once per size.
std::shared_ptr<dao::Database> customers(int rows)
{
    static QTemporaryDir dir;
    static std::map<int, std::shared_ptr<dao::Database>> made;
    std::shared_ptr<dao::Database>& db = made[rows];
    if (!db) {
        db = dao::Database::open(dir.filePath(QStringLiteral("DATA%1.MDB").arg(rows)), false, true);
        db->Execute(QStringLiteral("CREATE TABLE Customers (CustNum INTEGER PRIMARY KEY, LastName TEXT(30) COLLATE NOCASE,"
                                   " Active BOOLEAN, Balance CURRENCY, Since DATETIME)"));
        db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "INSERT INTO Customers SELECT i, 'Name' || i, -(i % 2), i * 1.25, '2004-02-29' FROM n")
                        .arg(rows),
                    dao::dbFailOnError);
    }
    return db;
}

std::shared_ptr<dao::Database> sharedDatabase() { return customers(kRows); }

// Walks every row reading two fields, as a listing does: the recordset type,
// then the rows.
void BM_RecordsetWalk(benchmark::State& state)
{
    auto db = customers(static_cast<int>(state.range(1)));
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
BENCHMARK(BM_RecordsetWalk)
    ->ArgsProduct({{dao::dbOpenDynaset, dao::dbOpenSnapshot}, {kRows, 1000000}})
    ->Unit(benchmark::kMillisecond);

void BM_BareSqliteWalk(benchmark::State& state)
{
    auto db = customers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(dao::bare::handle(*db), "SELECT * FROM Customers", -1, &stmt, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            sum += sqlite3_column_int(stmt, 0);
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BareSqliteWalk)->Arg(kRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The bare loop with the values made into Qt's types as a field gives them:
// the number as an integer variant, the text as a QString variant.
void BM_BareSqliteWalkConverting(benchmark::State& state)
{
    auto db = customers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(dao::bare::handle(*db), "SELECT * FROM Customers", -1, &stmt, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QVariant number(sqlite3_column_int(stmt, 0));
            sum += number.toInt();
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            benchmark::DoNotOptimize(QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, 1))));
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BareSqliteWalkConverting)->Arg(kRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Finds a row near the end by a text column without an index.
void BM_RecordsetFindFirst(benchmark::State& state)
{
    auto db = sharedDatabase();
    auto rs = db->OpenRecordset(QStringLiteral("Customers"));
    for (auto _ : state) {
        rs->FindFirst(QStringLiteral("LastName = '%1'").arg(kNameNearEnd));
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
        rs->FindFirst(QStringLiteral("LastName = '%1'").arg(kNameNearEnd));
        benchmark::DoNotOptimize(rs->Fields(0).Value());
    }
}
BENCHMARK(BM_RecordsetOpenAndFindFirst)->Unit(benchmark::kMillisecond);

void BM_BareSqliteFindFirst(benchmark::State& state)
{
    auto db = sharedDatabase();
    const QByteArray sql = QStringLiteral("SELECT * FROM Customers WHERE LastName = '%1' LIMIT 1").arg(kNameNearEnd).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(dao::bare::handle(*db), sql.constData(), -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) { benchmark::DoNotOptimize(sqlite3_column_int(stmt, 0)); }
        sqlite3_finalize(stmt);
    }
}
BENCHMARK(BM_BareSqliteFindFirst)->Unit(benchmark::kMillisecond);

// A search of the shared rows by a name typed in capitals: plain letters
// (range 0) compare by the column's NOCASE, an accented one (range 1) by the
// engine's own collation, which folds the rest of every name that starts as
// the text does ("NAMÉ" and every "Name..." row). Nothing has the accented
// name, so both read every row.
const QString kTypedNames[] = {kNameNearEnd.toUpper(), QStringLiteral("NAMÉ%1").arg(kRows - 10)};

void BM_RecordsetFindWithoutCase(benchmark::State& state)
{
    auto db = sharedDatabase();
    auto rs = db->OpenRecordset(QStringLiteral("Customers"));
    const QString criteria = QStringLiteral("LastName = '%1'").arg(kTypedNames[state.range(0)]);
    for (auto _ : state) {
        rs->FindFirst(criteria);
        benchmark::DoNotOptimize(rs->NoMatch());
    }
}
BENCHMARK(BM_RecordsetFindWithoutCase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same through the bare API: the column's NOCASE, and the engine's
// collation named in the statement.
void BM_BareSqliteFindWithoutCase(benchmark::State& state)
{
    auto db = sharedDatabase();
    const QString name = kTypedNames[state.range(0)];
    const QByteArray sql = (state.range(0) == 0
                                ? QStringLiteral("SELECT CustNum FROM Customers WHERE LastName = '%1' LIMIT 1").arg(name)
                                : QStringLiteral("SELECT CustNum FROM Customers WHERE LastName = '%1' COLLATE "
                                                 "qz_nocase LIMIT 1")
                                      .arg(name))
                               .toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(dao::bare::handle(*db), sql.constData(), -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) { benchmark::DoNotOptimize(sqlite3_column_int(stmt, 0)); }
        sqlite3_finalize(stmt);
    }
}
BENCHMARK(BM_BareSqliteFindWithoutCase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// A FindNext loop over every other row of the first range(0) rows: the time
// per find (items per second) stays the same whatever the number of rows.
void BM_RecordsetFindNextLoop(benchmark::State& state)
{
    auto db = sharedDatabase();
    const QString source = QStringLiteral("SELECT * FROM Customers WHERE CustNum <= %1 ORDER BY LastName").arg(state.range(0));
    const QString criteria = QStringLiteral("Active <> 0");
    qint64 finds = 0;
    for (auto _ : state) {
        auto rs = db->OpenRecordset(source);
        for (rs->FindFirst(criteria); !rs->NoMatch(); rs->FindNext(criteria)) { ++finds; }
    }
    state.SetItemsProcessed(finds);
}
BENCHMARK(BM_RecordsetFindNextLoop)->Arg(bench::sized(1000, 100))->Arg(4000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same rows through the bare API: one statement stepped through its matches.
void BM_BareSqliteFindNextLoop(benchmark::State& state)
{
    auto db = sharedDatabase();
    const QByteArray sql = QStringLiteral("SELECT * FROM Customers WHERE CustNum <= %1 AND Active <> 0 ORDER BY LastName")
                               .arg(state.range(0))
                               .toUtf8();
    qint64 finds = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(dao::bare::handle(*db), sql.constData(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(stmt, 0));
            ++finds;
        }
        sqlite3_finalize(stmt);
    }
    state.SetItemsProcessed(finds);
}
BENCHMARK(BM_BareSqliteFindNextLoop)->Arg(bench::sized(1000, 100))->Arg(4000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// What the FindNext loop of a dynaset cannot leave out, through the bare API:
// the list is navigable, so every row's key is listed in the list's order, as
// the engine compares text (its collation), with whether the row meets the
// criterion. (The loop above reads only the rows that meet it, in SQLite's
// own NOCASE order.)
void BM_BareSqliteFindNextLoopListingEvery(benchmark::State& state)
{
    auto db = sharedDatabase();
    const QByteArray sql = QStringLiteral("SELECT rowid, Active <> 0 FROM Customers WHERE CustNum <= %1 "
                                          "ORDER BY LastName COLLATE qz_nocase, rowid")
                               .arg(state.range(0))
                               .toUtf8();
    qint64 finds = 0;
    std::vector<qint64> keys;
    for (auto _ : state) {
        keys.clear();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(dao::bare::handle(*db), sql.constData(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            keys.push_back(sqlite3_column_int64(stmt, 0));
            if (sqlite3_column_int(stmt, 1) != 0) { ++finds; }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(finds);
}
BENCHMARK(BM_BareSqliteFindNextLoopListingEvery)->Arg(bench::sized(10000, 100))->Unit(benchmark::kMillisecond);

// A dynaset of the first half of the rows (50,000) with a row just added to it (the caller's transaction
// undoes the add).
std::shared_ptr<dao::Recordset> listWithRowAdded(dao::Database& db)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Customers WHERE CustNum <= %1 ORDER BY LastName").arg(kListRows));
    rs->AddNew();
    rs->Fields(0).setValue(kRows + 1);
    rs->Fields(1).setValue(QStringLiteral("Added"));
    rs->Update();
    return rs;
}

// Going to the row just added on the half-table dynaset of which only the first
// row was read (the add is undone after each run). The add and the undo around
// each timed step take a thousand times as long as the step: a fixed count of
// runs, rather than runs until half a second of the step was timed (some
// thousands, a quarter of an hour).
void BM_RecordsetBookmarkLastModified(benchmark::State& state)
{
    auto db = sharedDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        {
            dao::Transaction transaction(*db);
            auto rs = listWithRowAdded(*db);
            state.ResumeTiming();
            rs->setBookmark(rs->LastModified());
            benchmark::DoNotOptimize(rs->Fields(1).Value());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecordsetBookmarkLastModified)->Unit(benchmark::kMicrosecond)->Iterations(bench::runs(200));

void BM_BareSqliteRowByKey(benchmark::State& state)
{
    auto db = sharedDatabase();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(dao::bare::handle(*db), "SELECT * FROM Customers WHERE rowid = ?1", -1, &stmt, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int64(stmt, 1, kListRows - 1);
        if (sqlite3_step(stmt) == SQLITE_ROW) { benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1)); }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_BareSqliteRowByKey)->Unit(benchmark::kMicrosecond);

// What going to the row just added cannot leave out, through the bare API:
// around the same untimed add and undo on the same list (the loop above reads
// one row again and again, from caches the add and the undo leave cold for
// the recordset), the row read by its key and its text given as a QVariant,
// as a field's value is. The statement is kept from run to run, as the engine
// keeps its statements for the next list.
void BM_BareSqliteRowByKeyAfterAdd(benchmark::State& state)
{
    auto db = sharedDatabase();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(dao::bare::handle(*db), "SELECT * FROM Customers WHERE rowid = ?1", -1, &stmt, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        {
            dao::Transaction transaction(*db);
            auto rs = listWithRowAdded(*db);
            state.ResumeTiming();
            sqlite3_bind_int64(stmt, 1, kRows + 1);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                benchmark::DoNotOptimize(QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, 1))));
            }
            sqlite3_reset(stmt);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_BareSqliteRowByKeyAfterAdd)->Unit(benchmark::kMicrosecond)->Iterations(bench::runs(200));

// A table of 100 fields, each with a Format, as the catalogue's widest tables.
std::shared_ptr<dao::Database> wideDatabase()
{
    static QTemporaryDir dir;
    static std::shared_ptr<dao::Database> db = [] {
        auto made = dao::Database::open(dir.filePath(QStringLiteral("WIDE.MDB")), false, true);
        dao::TableDef wide = made->CreateTableDef(QStringLiteral("Wide"));
        for (int i = 0; i < 100; ++i) {
            dao::FieldDef field = wide.CreateField(QStringLiteral("Field%1").arg(i), i % 2 ? dao::dbText : dao::dbCurrency, 20);
            field.setRequired(i % 3 == 0);
            wide.Fields().Append(field);
            field.Properties().Append(field.CreateProperty(QStringLiteral("Format"), dao::dbText, QStringLiteral("General")));
        }
        made->TableDefs().Append(wide);
        made->Execute(QStringLiteral("INSERT INTO Wide (Field0) VALUES (1)"));
        return made;
    }();
    return db;
}

// Opening a 100-column recordset and reading each field's Type, Required,
// Size and Format.
void BM_WideRecordsetFieldProperties(benchmark::State& state)
{
    auto db = wideDatabase();
    for (auto _ : state) {
        auto rs = db->OpenRecordset(QStringLiteral("Wide"));
        for (int i = 0; i < rs->FieldCount(); ++i) {
            dao::Field& f = rs->Fields(i);
            benchmark::DoNotOptimize(f.Type());
            benchmark::DoNotOptimize(f.Required());
            benchmark::DoNotOptimize(f.Size());
            benchmark::DoNotOptimize(f.Properties(QStringLiteral("Format")));
        }
    }
}
BENCHMARK(BM_WideRecordsetFieldProperties)->Unit(benchmark::kMillisecond);

// The declared types of the 100 columns through the bare API.
void BM_BareSqliteWideColumnTypes(benchmark::State& state)
{
    auto db = wideDatabase();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(dao::bare::handle(*db), "SELECT * FROM Wide", -1, &stmt, nullptr);
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) { benchmark::DoNotOptimize(sqlite3_column_decltype(stmt, i)); }
        sqlite3_finalize(stmt);
    }
}
BENCHMARK(BM_BareSqliteWideColumnTypes)->Unit(benchmark::kMillisecond);

} // namespace
