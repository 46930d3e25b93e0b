// Checking 2,000 scanned units (serial and card number) out to a batch and
// back in, in a store of 200,000 units, through the check-out and check-in
// passes, beside bare SQLite statements that do the same lookup and the same
// guarded UPDATE (the unit's flags tested as it is written) through the C API
// on the same connection, one transaction per pass, and again on a plain
// connection of its own to the same file. Each run leaves the units
// checked in, which qualifies them for the next run's check-out.
//
// And the on-hand count of a model with 2,000 and one with 20,000 units in
// store against as many scanned rows (a hundred of them unknown, a hundred
// units not scanned), beside a bare SELECT of the model's in-store units, the
// same two-way comparison of case-folded numbers in plain C++ and, for each
// scanned row not in store, the indexed look for the installer who has it
// out; CPU-time medians of five repetitions.
//
// Run: build/bench/quenzar_inventory_bench --benchmark_filter='CheckOut|OnHand'

#include "bench/LargeStore.h"
#include "bench/RunBenchmarks.h"
#include "inventory/CheckScanPass.h"
#include "inventory/OnHandCount.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <unordered_set>

namespace {

// 5,000 when brief: still every unit the scanned rows name.
const int kCheckStoreUnits = bench::sized(200000, 5000);
constexpr int kCheckScanned = 2000;
// The models counted: their units follow the store's, numbered on from
// 300,001, the larger model first.
constexpr int kModelFirstItem = 300001;
constexpr int kLargeModelUnits = 20000;
constexpr int kSmallModelUnits = 2000;

QString countedModel(int units) { return QStringLiteral("OH-%1").arg(units); }
int firstItemOf(int units) { return units == kLargeModelUnits ? kModelFirstItem : kModelFirstItem + kLargeModelUnits; }

std::shared_ptr<dao::Database> checkOutStore()
{
    static QTemporaryDir dir;
    static std::shared_ptr<dao::Database> db;
    if (!db) {
        db = dao::Database::open(dir.filePath(QStringLiteral("CHECKOUT.MDB")), false, true);
        createCatalogueTables(*db, {QStringLiteral("tblInventory"), QStringLiteral("tblUniqueID"), QStringLiteral("tlkpInstaller")});
        bench::addInventoryUnits(*db, kCheckStoreUnits, kCheckStoreUnits * 3 / 10);
        // Two models with 20,000 and 2,000 units in store, for the on-hand count.
        for (const int units : {kLargeModelUnits, kSmallModelUnits}) {
            db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                       "INSERT INTO tblInventory (LocationNum, ItemNum, ProductLineID, ProductTypeCode, "
                                       "ModelNumber, SerialNumber, CardNumber, AssignedToCustomer, "
                                       "CheckedOutToInstaller, CheckedIn, OrderNum) SELECT 1 + i % 3, i, 1, 'REC', "
                                       "'%3', 'H' || i, 'K' || i, 0, 0, 0, 0 FROM n")
                            .arg(firstItemOf(units))
                            .arg(firstItemOf(units) + units - 1)
                            .arg(countedModel(units)),
                        dao::dbFailOnError);
        }
        db->Execute(QStringLiteral("ANALYZE"));
    }
    return db;
}

// The size of the store's write-ahead log, in megabytes: a log that keeps
// growing (nothing checkpoints it) slows every later read and write.
double walMegabytes(const dao::Database& db)
{
    return static_cast<double>(QFileInfo(db.Name() + QStringLiteral("-wal")).size()) / (1024.0 * 1024.0);
}

// 2,000 units in store (neither assigned nor out with an installer).
QList<inventory::ScanRow> checkOutRows()
{
    QList<inventory::ScanRow> rows;
    for (int i = 1000; rows.size() < kCheckScanned; ++i) {
        if (i % 5 == 0 || i % 10 == 1) { continue; }
        inventory::ScanRow row;
        row.insert(inventory::kSerialNumberColumn, QStringLiteral("R%1").arg(7000000 + i));
        row.insert(inventory::kCardNumberColumn, QStringLiteral("C%1").arg(9000000 + i));
        rows.append(row);
    }
    return rows;
}

void BM_CheckOut_ScanPasses(benchmark::State& state)
{
    const std::shared_ptr<dao::Database> db = checkOutStore();
    const QList<inventory::ScanRow> rows = checkOutRows();
    const inventory::CheckOutBatch batch{901, 12, QDate(2024, 3, 5)};
    long out = 0;
    long in = 0;
    for (auto _ : state) {
        out = inventory::checkOutScannedRows(*db, 2, batch, rows).moved;
        in = inventory::checkInScannedRows(*db, 2, QDate(2024, 3, 6), rows).moved;
    }
    state.counters["out"] = static_cast<double>(out);
    state.counters["in"] = static_cast<double>(in);
    state.counters["wal_MB"] = walMegabytes(*db);
    state.SetItemsProcessed(state.iterations() * kCheckScanned * 2);
}

// The lookup and the guarded UPDATE of each row as prepared statements on
// the connection `h`.
void checkOutBare(benchmark::State& state, const dao::Database& db, sqlite3* h)
{
    const QList<inventory::ScanRow> rows = checkOutRows();
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* out = nullptr;
    sqlite3_stmt* in = nullptr;
    sqlite3_prepare_v2(h, "SELECT LocationNum, ItemNum FROM tblInventory WHERE SerialNumber = ?1 AND CardNumber = ?2 LIMIT 1",
                       -1, &find, nullptr);
    sqlite3_prepare_v2(h,
                       "UPDATE tblInventory SET CheckedOutToInstaller = -1, InvCheckOutNum = 901, InstallerID = 12, "
                       "DateCheckedOut = '2024-03-05', CheckedIn = 0 WHERE LocationNum = ?1 AND ItemNum = ?2 "
                       "AND CheckedOutToInstaller = 0 AND AssignedToCustomer = 0",
                       -1, &out, nullptr);
    sqlite3_prepare_v2(h,
                       "UPDATE tblInventory SET CheckedOutToInstaller = 0, CheckedIn = -1, DateCheckedIn = '2024-03-06' "
                       "WHERE LocationNum = ?1 AND ItemNum = ?2 AND CheckedOutToInstaller <> 0 AND AssignedToCustomer = 0",
                       -1, &in, nullptr);
    std::vector<std::pair<QByteArray, QByteArray>> numbers;
    for (const inventory::ScanRow& row : rows) {
        numbers.emplace_back(row.value(inventory::kSerialNumberColumn).toUtf8(), row.value(inventory::kCardNumberColumn).toUtf8());
    }
    const auto pass = [&](sqlite3_stmt* move) {
        long moved = 0;
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& [serial, card] : numbers) {
            sqlite3_bind_text(find, 1, serial.constData(), static_cast<int>(serial.size()), SQLITE_STATIC);
            sqlite3_bind_text(find, 2, card.constData(), static_cast<int>(card.size()), SQLITE_STATIC);
            if (sqlite3_step(find) == SQLITE_ROW) {
                sqlite3_bind_int(move, 1, sqlite3_column_int(find, 0));
                sqlite3_bind_int(move, 2, sqlite3_column_int(find, 1));
                sqlite3_step(move);
                moved += sqlite3_changes(h);
                sqlite3_reset(move);
            }
            sqlite3_reset(find);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        return moved;
    };
    long movedOut = 0;
    long movedIn = 0;
    for (auto _ : state) {
        movedOut = pass(out);
        movedIn = pass(in);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(out);
    sqlite3_finalize(in);
    state.counters["out"] = static_cast<double>(movedOut);
    state.counters["in"] = static_cast<double>(movedIn);
    state.counters["wal_MB"] = walMegabytes(db);
    state.SetItemsProcessed(state.iterations() * kCheckScanned * 2);
}

// On the program's own connection to the store, as the passes run.
void BM_CheckOut_BareSqlite(benchmark::State& state)
{
    const std::shared_ptr<dao::Database> db = checkOutStore();
    checkOutBare(state, *db, dao::bare::handle(*db));
}

// On a plain connection of its own to the same file, with none of the
// functions and collations the engine layer registers on its connections.
void BM_CheckOut_BarePlainConnection(benchmark::State& state)
{
    const std::shared_ptr<dao::Database> db = checkOutStore();
    sqlite3* plain = nullptr;
    if (sqlite3_open_v2(db->Name().toUtf8().constData(), &plain, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("the store does not open");
        sqlite3_close(plain);
        return;
    }
    sqlite3_busy_timeout(plain, 5000);
    checkOutBare(state, *db, plain);
    sqlite3_close(plain);
}

// The shelf: every unit of the model but the last hundred, and a hundred unknown.
QList<inventory::ScanRow> shelfRows(int units)
{
    QList<inventory::ScanRow> rows;
    for (int i = firstItemOf(units); i < firstItemOf(units) + units - 100; ++i) {
        inventory::ScanRow row;
        row.insert(inventory::kSerialNumberColumn, QStringLiteral("H%1").arg(i));
        row.insert(inventory::kCardNumberColumn, QStringLiteral("K%1").arg(i));
        rows.append(row);
    }
    for (int i = 0; i < 100; ++i) {
        inventory::ScanRow row;
        row.insert(inventory::kSerialNumberColumn, QStringLiteral("X%1").arg(i));
        row.insert(inventory::kCardNumberColumn, QStringLiteral("Y%1").arg(i));
        rows.append(row);
    }
    return rows;
}

void BM_OnHand_Count(benchmark::State& state)
{
    const std::shared_ptr<dao::Database> db = checkOutStore();
    const int units = static_cast<int>(state.range(0));
    const QList<inventory::ScanRow> rows = shelfRows(units);
    const QString model = countedModel(units);
    qsizetype lines = 0;
    for (auto _ : state) {
        lines = inventory::countOnHand(*db, model, rows).lines.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * units);
}

void BM_OnHand_BareSqlite(benchmark::State& state)
{
    const std::shared_ptr<dao::Database> db = checkOutStore();
    const int units = static_cast<int>(state.range(0));
    const QList<inventory::ScanRow> rows = shelfRows(units);
    const QByteArray model = countedModel(units).toUtf8();
    sqlite3* h = dao::bare::handle(*db);
    sqlite3_stmt* stored = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT SerialNumber, CardNumber FROM tblInventory WHERE AssignedToCustomer = 0 AND "
                       "CheckedOutToInstaller = 0 AND ModelNumber = ?1 ORDER BY ItemNum, LocationNum",
                       -1, &stored, nullptr);
    sqlite3_stmt* outWith = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT i.InstallerID, t.Installer FROM tblInventory i LEFT JOIN tlkpInstaller t ON "
                       "t.LocationNum = i.LocationNum AND t.InstallerID = i.InstallerID WHERE i.CheckedOutToInstaller <> 0 "
                       "AND i.AssignedToCustomer = 0 AND i.SerialNumber = ?1 AND i.CardNumber = ?2",
                       -1, &outWith, nullptr);
    const auto key = [](const QString& serial, const QString& card) {
        return (serial.toCaseFolded() + QChar(0x1f) + card.toCaseFolded()).toStdString();
    };
    size_t lines = 0;
    for (auto _ : state) {
        std::vector<std::string> units;
        sqlite3_bind_text(stored, 1, model.constData(), static_cast<int>(model.size()), SQLITE_STATIC);
        while (sqlite3_step(stored) == SQLITE_ROW) {
            const auto text = [&](int c) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stored, c)),
                                         sqlite3_column_bytes(stored, c));
            };
            units.push_back(key(text(0), text(1)));
        }
        sqlite3_reset(stored);
        std::unordered_set<std::string> scanned;
        std::vector<std::string> scannedKeys;
        for (const inventory::ScanRow& row : rows) {
            scannedKeys.push_back(key(row.value(inventory::kSerialNumberColumn), row.value(inventory::kCardNumberColumn)));
            scanned.insert(scannedKeys.back());
        }
        const std::unordered_set<std::string> inStore(units.begin(), units.end());
        lines = 0;
        for (const std::string& unit : units) { lines += scanned.count(unit) ? 0 : 1; }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (inStore.count(scannedKeys[static_cast<std::size_t>(i)])) { continue; }
            ++lines;
            // A scanned unit not in store: the installer who has it out, if any.
            const QByteArray serial = rows[i].value(inventory::kSerialNumberColumn).toUtf8();
            const QByteArray card = rows[i].value(inventory::kCardNumberColumn).toUtf8();
            sqlite3_bind_text(outWith, 1, serial.constData(), static_cast<int>(serial.size()), SQLITE_STATIC);
            sqlite3_bind_text(outWith, 2, card.constData(), static_cast<int>(card.size()), SQLITE_STATIC);
            if (sqlite3_step(outWith) == SQLITE_ROW) { benchmark::DoNotOptimize(sqlite3_column_text(outWith, 1)); }
            sqlite3_reset(outWith);
        }
    }
    sqlite3_finalize(stored);
    sqlite3_finalize(outWith);
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * units);
}

} // namespace

BENCHMARK(BM_CheckOut_ScanPasses)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5));
BENCHMARK(BM_CheckOut_BareSqlite)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5));
BENCHMARK(BM_CheckOut_BarePlainConnection)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5));
BENCHMARK(BM_OnHand_Count)->Arg(kSmallModelUnits)->Arg(kLargeModelUnits)->Unit(benchmark::kMillisecond)
    ->Iterations(bench::runs(10))->Repetitions(bench::runs(5))->ReportAggregatesOnly(true);
BENCHMARK(BM_OnHand_BareSqlite)->Arg(kSmallModelUnits)->Arg(kLargeModelUnits)->Unit(benchmark::kMillisecond)
    ->Iterations(bench::runs(10))->Repetitions(bench::runs(5))->ReportAggregatesOnly(true);
