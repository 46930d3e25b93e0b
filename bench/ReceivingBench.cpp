// Receiving 500 and 5,000 scanned units (serial and card number, one in
// twenty already in stock) into a store of 200,000 units: the accept pass,
// beside the bare SQLite statements that do the same stock test and INSERT
// through the C API on the same connection in one transaction. The received
// units are removed again between runs, so each run starts from the same
// store. CPU-time medians of five repetitions; the pass should grow with the
// grid as the bare statements do (ten times the rows, ten times the time).
//
// Run: build/bench/quenzar_inventory_bench --benchmark_filter=Receiving

#include "bench/LargeStore.h"
#include "bench/RunBenchmarks.h"
#include "inventory/ReceivingPass.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// 20,000 when brief: still every stored unit the grids of 500 name.
const int kStoreUnits = bench::sized(200000, 20000);

std::shared_ptr<dao::Database> receivingStore()
{
    static QTemporaryDir dir;
    static std::shared_ptr<dao::Database> db;
    if (!db) {
        db = dao::Database::open(dir.filePath(QStringLiteral("RECEIVING.MDB")), false, true);
        createCatalogueTables(*db, {QStringLiteral("tblInventory"), QStringLiteral("tblUniqueID"),
                                    QStringLiteral("tblInventoryBulk"), QStringLiteral("tblInvCheckOut"),
                                    QStringLiteral("tlkpInstaller")});
        bench::addInventoryUnits(*db, kStoreUnits, kStoreUnits * 3 / 10);
        db->Execute(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('ItemNum', %1)").arg(kStoreUnits),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("ANALYZE"));
    }
    return db;
}

// The grid: new numbers, every twentieth the numbers of a stored unit.
QList<inventory::ScanRow> scannedRows(int count)
{
    QList<inventory::ScanRow> rows;
    for (int i = 1; i <= count; ++i) {
        inventory::ScanRow row;
        if (i % 20 == 0) {
            row.insert(inventory::kSerialNumberColumn, QStringLiteral("R%1").arg(7000000 + i * 37));
            row.insert(inventory::kCardNumberColumn, QStringLiteral("C%1").arg(9000000 + i * 37));
        } else {
            row.insert(inventory::kSerialNumberColumn, QStringLiteral("N%1").arg(5000000 + i));
            row.insert(inventory::kCardNumberColumn, QStringLiteral("K%1").arg(8000000 + i));
        }
        rows.append(row);
    }
    return rows;
}

void removeReceived(dao::Database& db)
{
    db.Execute(QStringLiteral("DELETE FROM tblInventory WHERE ItemNum > %1").arg(kStoreUnits), dao::dbFailOnError);
    db.Execute(QStringLiteral("UPDATE tblUniqueID SET LastID = %1 WHERE UniqueIDCode = 'ItemNum'").arg(kStoreUnits),
               dao::dbFailOnError);
}

void BM_Receiving_AcceptPass(benchmark::State& state)
{
    const std::shared_ptr<dao::Database> db = receivingStore();
    const QList<inventory::ScanRow> rows = scannedRows(static_cast<int>(state.range(0)));
    inventory::ReceivingOrder order;
    order.purchaseOrderNum = 9001;
    order.dateReceived = QDate(2024, 3, 3);
    order.invoiceNum = QStringLiteral("INV-9");
    order.productLineID = 1;
    order.locationNum = 2;
    const inventory::ReceivingModel model{QStringLiteral("RX-300"), QStringLiteral("REC"), 2, QStringLiteral("Serialized")};
    long saved = 0;
    for (auto _ : state) {
        const inventory::ReceivingOutcome outcome = inventory::receiveScannedRows(*db, order, model, 2, rows, QDate(2024, 3, 4));
        saved = outcome.saved;
        state.PauseTiming();
        removeReceived(*db);
        state.ResumeTiming();
    }
    state.counters["stored"] = static_cast<double>(saved);
    state.SetItemsProcessed(state.iterations() * rows.size());
}

// The same stock test and INSERT as prepared statements, the item numbers
// counted in the program rather than drawn from the counter table.
void BM_Receiving_BareSqlite(benchmark::State& state)
{
    const std::shared_ptr<dao::Database> db = receivingStore();
    const QList<inventory::ScanRow> rows = scannedRows(static_cast<int>(state.range(0)));
    sqlite3* h = dao::bare::handle(*db);
    sqlite3_stmt* test = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(h, "SELECT 1 FROM tblInventory WHERE SerialNumber = ?1 AND CardNumber = ?2", -1, &test, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO tblInventory (LocationNum, ItemNum, ProductLineID, ProductTypeCode, ModelNumber, "
                       "SerialNumber, CardNumber, PurchaseOrderNum, DateReceived, InvoiceNum, Quantity, OrderNum, "
                       "AssignedToCustomer, CheckedIn, CheckedOutToInstaller) VALUES (2, ?1, 1, 'REC', 'RX-300', ?2, ?3, "
                       "9001, '2024-03-03', 'INV-9', 1, 0, 0, 0, 0)",
                       -1, &insert, nullptr);
    long saved = 0;
    for (auto _ : state) {
        saved = 0;
        int item = kStoreUnits;
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const inventory::ScanRow& row : rows) {
            const QByteArray serial = row.value(inventory::kSerialNumberColumn).toUtf8();
            const QByteArray card = row.value(inventory::kCardNumberColumn).toUtf8();
            sqlite3_bind_text(test, 1, serial.constData(), static_cast<int>(serial.size()), SQLITE_STATIC);
            sqlite3_bind_text(test, 2, card.constData(), static_cast<int>(card.size()), SQLITE_STATIC);
            const bool stored = sqlite3_step(test) == SQLITE_ROW;
            sqlite3_reset(test);
            if (stored) { continue; }
            sqlite3_bind_int(insert, 1, ++item);
            sqlite3_bind_text(insert, 2, serial.constData(), static_cast<int>(serial.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, card.constData(), static_cast<int>(card.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            ++saved;
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        removeReceived(*db);
        state.ResumeTiming();
    }
    sqlite3_finalize(test);
    sqlite3_finalize(insert);
    state.counters["stored"] = static_cast<double>(saved);
    state.SetItemsProcessed(state.iterations() * rows.size());
}

} // namespace

BENCHMARK(BM_Receiving_AcceptPass)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5))
    ->Repetitions(bench::runs(5))->ReportAggregatesOnly(true);
BENCHMARK(BM_Receiving_BareSqlite)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5))
    ->Repetitions(bench::runs(5))->ReportAggregatesOnly(true);
