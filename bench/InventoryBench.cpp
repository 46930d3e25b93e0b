// The inventory listing over a store of 20,000 or 200,000 units (the argument)
// with 30 orders for every 100 units: opening it on every unit, choosing a status (its first screen of rows and
// its row count), narrowing it to a location, and a unit found by its serial
// number, each beside the bare SQLite statements that give the same rows
// through the C API on the same connection.
//
// Run: build/bench/quenzar_inventory_bench

#include "bench/LargeStore.h"
#include "bench/RunBenchmarks.h"
#include "core/ListingWindows.h"
#include "core/controls/GridCombo.h"
#include "inventory/UnitStatus.h"
#include "inventory/frmInventoryLst.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "schema/QueryIndexes.h"
#include "schema/StoredQueries.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

namespace {

constexpr int kScreenRows = 30;
// The small store has 2,000 units when brief.
const int kSmall = bench::sized(20000, 2000);
constexpr int kLarge = 200000;

int ordersFor(int units) { return units * 3 / 10; }

std::shared_ptr<dao::Database> store(int units)
{
    static QTemporaryDir dir;
    static std::map<int, std::shared_ptr<dao::Database>> stores;
    std::shared_ptr<dao::Database>& db = stores[units];
    if (!db) {
        const int orders = ordersFor(units);
        auto made = dao::Database::open(dir.filePath(QStringLiteral("DATA%1.MDB").arg(units)), false, true);
        createCatalogueTables(*made, {QStringLiteral("tblInventory"), QStringLiteral("tblOrderHeader"),
                                      QStringLiteral("tlkpInstaller"), QStringLiteral("tlkpLocations"),
                                      QStringLiteral("tlkpSearchBy")});
        for (const char* name : {"sysQuery_InventoryStatus", "sysQuery_InventoryStatus_Installer"}) {
            made->CreateQueryDef(QLatin1String(name), schema::storedQuerySql(QLatin1String(name), 16));
        }
        made->Execute(QStringLiteral("INSERT INTO tlkpLocations (LocationNum, Description) VALUES (1, 'Main'), "
                                     "(2, 'North'), (3, 'South')"),
                      dao::dbFailOnError);
        made->Execute(QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName) "
                          "SELECT 1 + i % 3, i, i, 'LAST' || (i * 7919 % 5000), 'FIRST' || (i % 300) FROM n")
                          .arg(orders),
                      dao::dbFailOnError);
        // A fifth of the units assigned to an order, a tenth out with an
        // installer, the rest in store.
        bench::addInventoryUnits(*made, units, orders);
        // The indexes every opened folder has.
        schema::makeStoredQueryIndexes(*made);
        made->Execute(QStringLiteral("ANALYZE"));
        db = made;
    }
    return db;
}

int unitsOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void readScreen(ListingWindow& w)
{
    dao::RecordsetModel* model = w.model();
    for (int r = 0; r < std::min(kScreenRows, model->rowCount()); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) { benchmark::DoNotOptimize(model->index(r, c).data()); }
    }
}

std::unique_ptr<frmInventoryLst> openListing(int units)
{
    auto w = std::make_unique<frmInventoryLst>();
    w->setDataDatabase(store(units));
    w->Load();
    readScreen(*w);
    return w;
}

void bareScreen(sqlite3* h, const char* sql, const char* count)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    for (int r = 0; r < kScreenRows && sqlite3_step(st) == SQLITE_ROW; ++r) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) { benchmark::DoNotOptimize(sqlite3_column_text(st, c)); }
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h, count, -1, &st, nullptr);
    sqlite3_step(st);
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
}

// The stored query's rows as SQLite gives them, with a condition.
QByteArray bareStatus(const char* where)
{
    return QByteArray("SELECT tblOrderHeader.LastName, tblOrderHeader.FirstName, tblInventory.* FROM tblInventory "
                      "LEFT JOIN tblOrderHeader ON tblInventory.OrderNum = tblOrderHeader.OrderNum "
                      "AND tblInventory.LocationNum = tblOrderHeader.LocationNum ")
        + where;
}

void BM_OpenInventoryListing(benchmark::State& state)
{
    store(unitsOf(state));
    for (auto _ : state) { benchmark::DoNotOptimize(openListing(unitsOf(state))); }
}
BENCHMARK(BM_OpenInventoryListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_BareInventoryListing(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(unitsOf(state)));
    const QByteArray sql = bareStatus("");
    for (auto _ : state) { bareScreen(h, sql.constData(), "SELECT count(*) FROM tblInventory"); }
}
BENCHMARK(BM_BareInventoryListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// The plainest window Qt makes of the same rows, filled by the bare
// statements: a heading, the status and location boxes (the locations read
// from their table), a table over a standard item model holding the first
// screen of rows with its columns fitted to them, and the buttons of a
// listing. What a window of these rows costs before any work of the program's
// own, beside the listing opened in its window above.
void BM_BareInventoryListingWindow(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(unitsOf(state)));
    const QByteArray sql = bareStatus("");
    for (auto _ : state) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* band = new QHBoxLayout;
        layout->addLayout(band);
        band->addWidget(new QLabel(QStringLiteral("Filter by:")));
        auto* status = new QComboBox;
        status->addItems({QStringLiteral("In Store"), QStringLiteral("Assigned"), QStringLiteral("Checked Out")});
        band->addWidget(status);
        auto* locations = new QComboBox;
        band->addWidget(locations);
        band->addWidget(new QLabel(QStringLiteral("Inventory Listing")), 1);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT LocationNum, Description FROM tlkpLocations", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            locations->addItem(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                               sqlite3_column_int(st, 0));
        }
        sqlite3_finalize(st);

        auto* model = new QStandardItemModel(&window);
        sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        const int columns = sqlite3_column_count(st);
        QStringList names;
        for (int c = 0; c < columns; ++c) { names << QString::fromUtf8(sqlite3_column_name(st, c)); }
        model->setHorizontalHeaderLabels(names);
        for (int r = 0; r < kScreenRows && sqlite3_step(st) == SQLITE_ROW; ++r) {
            QList<QStandardItem*> items;
            for (int c = 0; c < columns; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                items << new QStandardItem(text ? QString::fromUtf8(text, sqlite3_column_bytes(st, c)) : QString());
            }
            model->appendRow(items);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(h, "SELECT count(*) FROM tblInventory", -1, &st, nullptr);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);

        auto* table = new QTableView;
        table->setModel(model);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->resizeColumnsToContents();
        layout->addWidget(table, 1);
        auto* buttons = new QHBoxLayout;
        for (const char* caption : {"A&dd", "&Edit", "De&lete", "Search&/Filter", "&Print", "&Close"}) {
            buttons->addWidget(new QPushButton(QLatin1String(caption)));
        }
        layout->addLayout(buttons);
        table->selectRow(0);
        benchmark::DoNotOptimize(table->columnWidth(0));
    }
}
BENCHMARK(BM_BareInventoryListingWindow)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// The listing's rows without the window: the recordset the listing opens
// over the stored query, the rows a listing reads first (a few screens, of
// which the first is shown) and the count of every row.
void BM_InventoryListingRows(benchmark::State& state)
{
    auto db = store(unitsOf(state));
    for (auto _ : state) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [sysQuery_InventoryStatus]"), dao::dbOpenDynaset,
                                    dao::dbSeeChanges);
        dao::RecordsetModel model(rs);
        model.fetchFirst();
        for (int r = 0; r < std::min(kScreenRows, model.rowCount()); ++r) {
            for (int c = 0; c < model.columnCount(); ++c) { benchmark::DoNotOptimize(model.index(r, c).data()); }
        }
        benchmark::DoNotOptimize(rs->countRows());
    }
}
BENCHMARK(BM_InventoryListingRows)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// The in-store units: both flags off.
void BM_InStoreStatus(benchmark::State& state)
{
    auto w = openListing(unitsOf(state));
    for (auto _ : state) {
        w->cboFilterBy()->setCurrentText(QStringLiteral("In Store Equipment Inventory"));
        w->cboFilterBy_Click();
        readScreen(*w);
    }
}
BENCHMARK(BM_InStoreStatus)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5));

void BM_BareInStoreStatus(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(unitsOf(state)));
    const QByteArray sql = bareStatus("WHERE CheckedOutToInstaller = 0 AND AssignedToCustomer = 0");
    for (auto _ : state) {
        bareScreen(h, sql.constData(),
                   "SELECT count(*) FROM tblInventory WHERE CheckedOutToInstaller = 0 AND AssignedToCustomer = 0");
    }
}
BENCHMARK(BM_BareInStoreStatus)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5));

// The assigned units, with the names of their orders.
void BM_AssignedStatus(benchmark::State& state)
{
    auto w = openListing(unitsOf(state));
    for (auto _ : state) {
        w->cboFilterBy()->setCurrentText(QStringLiteral("Assigned to Customer"));
        w->cboFilterBy_Click();
        readScreen(*w);
    }
}
BENCHMARK(BM_AssignedStatus)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5));

void BM_BareAssignedStatus(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(unitsOf(state)));
    const QByteArray sql = bareStatus("WHERE AssignedToCustomer = -1");
    for (auto _ : state) {
        bareScreen(h, sql.constData(), "SELECT count(*) FROM tblInventory WHERE AssignedToCustomer = -1");
    }
}
BENCHMARK(BM_BareAssignedStatus)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5));

// The in-store units of one location.
void BM_InStoreAtLocation(benchmark::State& state)
{
    auto w = openListing(unitsOf(state));
    w->cboFilterBy()->setCurrentText(QStringLiteral("In Store Equipment Inventory"));
    w->cboFilterBy_Click();
    for (auto _ : state) {
        w->cboLocations()->setValue(2);
        w->cboLocations_Click();
        readScreen(*w);
    }
}
BENCHMARK(BM_InStoreAtLocation)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5));

void BM_BareInStoreAtLocation(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(unitsOf(state)));
    const QByteArray sql = bareStatus("WHERE CheckedOutToInstaller = 0 AND AssignedToCustomer = 0 "
                                      "AND tblInventory.LocationNum = 2");
    for (auto _ : state) {
        bareScreen(h, sql.constData(),
                   "SELECT count(*) FROM tblInventory WHERE CheckedOutToInstaller = 0 AND AssignedToCustomer = 0 "
                   "AND LocationNum = 2");
    }
}
BENCHMARK(BM_BareInStoreAtLocation)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(5));

// A scanned serial number: the unit it names.
void BM_UnitBySerialNumber(benchmark::State& state)
{
    dao::Database& db = *store(unitsOf(state));
    int i = 0;
    for (auto _ : state) {
        const QString serial = QStringLiteral("R%1").arg(7000000 + 1 + (i++ * 7919) % unitsOf(state));
        benchmark::DoNotOptimize(inventory::findScannedUnit(db, {serial, std::nullopt}));
    }
}
BENCHMARK(BM_UnitBySerialNumber)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

void BM_BareUnitBySerialNumber(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(unitsOf(state)));
    sqlite3_stmt* st = nullptr;
    int i = 0;
    for (auto _ : state) {
        const QByteArray serial = QByteArray("R") + QByteArray::number(7000000 + 1 + (i++ * 7919) % unitsOf(state));
        sqlite3_prepare_v2(h, "SELECT LocationNum, ItemNum FROM tblInventory WHERE SerialNumber = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, serial.constData(), static_cast<int>(serial.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) { benchmark::DoNotOptimize(sqlite3_column_int(st, 1)); }
        sqlite3_finalize(st);
    }
}
BENCHMARK(BM_BareUnitBySerialNumber)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

} // namespace
