// The order and customer listings over a store of 20,000 or 200,000 customers
// (the argument) with 3 orders for every 2 customers: opening each listing
// (its first screen of rows and its row count), a search and a filter, each
// beside the bare SQLite statements that give the same rows through the C API
// on the same connection. The bare statements run on the same tables, so they
// read the order listing's index once a listing has made it.
//
// Run: build/bench/quenzar_orders_bench

#include "bench/RunBenchmarks.h"
#include "core/ListingWindows.h"
#include "core/controls/GridCombo.h"
#include "core/search/SearchCriterion.h"
#include "core/search/frmSearch.h"
#include "orders/frmCustomerLst.h"
#include "orders/frmOrderLst.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

namespace {

// The rows a listing shows on its first screen.
constexpr int kScreenRows = 30;
// 5,000 when brief: still every last name the searches look for.
const int kSmall = bench::sized(20000, 5000);
constexpr int kLarge = 200000;

int customersOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

std::shared_ptr<dao::Database> store(int customers)
{
    static QTemporaryDir dir;
    static std::map<int, std::shared_ptr<dao::Database>> stores;
    std::shared_ptr<dao::Database>& db = stores[customers];
    if (!db) {
        const int orders = customers * 3 / 2;
        auto made = dao::Database::open(dir.filePath(QStringLiteral("DATA%1.MDB").arg(customers)), false, true);
        createCatalogueTables(*made, {QStringLiteral("tblCustomers"), QStringLiteral("tblOrderHeader"),
                                      QStringLiteral("tlkpSearchBy")});
        made->Execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO tblCustomers (LocationNum, CustNum, LastName, FirstName, Address1, City, StateCode, ZipCode, "
            "HomePhoneNumber, SalesmanCode, EnteredBy, SocialSecurityNumber, DriversLicenseNumber) "
            "SELECT 1 + i % 3, i, 'LAST' || (i * 7919 % 5000), 'FIRST' || (i % 300), i || ' MAIN ST', "
            "'CITY' || (i % 60), 'NY', substr('00000' || (i % 99999), -5), '(212) 555-' || substr('0000' || (i % 10000), -4), "
            "'S' || (i % 40), 'CLERK', substr('000000000' || i, -9), 'D' || i FROM n").arg(customers),
            dao::dbFailOnError);
        made->Execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName, Address1, City, "
            "StateCode, ZipCode, HomePhoneNumber, SalesmanCode, EnteredBy, PromoName, OrderStatusID, OrderDate, "
            "CreditCardNumber, PrimaryReceiverCardNumber, Comments) "
            "SELECT 1 + i % 3, 1 + i % %2, i, 'LAST' || (i * 7919 % 5000), 'FIRST' || (i % 300), i || ' MAIN ST', "
            "'CITY' || (i % 60), 'NY', substr('00000' || (i % 99999), -5), '(212) 555-' || substr('0000' || (i % 10000), -4), "
            "'S' || (i % 40), 'CLERK', 'PROMO' || (i % 25), (i * 37) % 100, date('2019-01-01', '+' || (i % 2000) || "
            "' days'), '4111' || substr('000000000000' || i, -12), 'R' || i, 'Order comment ' || i FROM n")
                          .arg(orders)
                          .arg(customers),
                      dao::dbFailOnError);
        made->Execute(QStringLiteral("INSERT INTO tlkpSearchBy ([Table], SearchBy, SearchTypeID, OrderBy) VALUES "
                                     "('Customer', 'LastName', 1, 1), ('Customer', 'City', 1, 2), "
                                     "('OrderHeader', 'LastName', 1, 1), ('OrderHeader', 'City', 1, 2)"),
                      dao::dbFailOnError);
        made->Execute(QStringLiteral("ANALYZE"));
        db = made;
    }
    return db;
}

// What a listing shows first: every column of the first screen of rows.
void readScreen(ListingWindow& w)
{
    dao::RecordsetModel* model = w.model();
    for (int r = 0; r < std::min(kScreenRows, model->rowCount()); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) { benchmark::DoNotOptimize(model->index(r, c).data()); }
    }
}

template <class W>
std::unique_ptr<W> openListing(int customers)
{
    auto w = std::make_unique<W>();
    w->setDataDatabase(store(customers));
    w->Load();
    readScreen(*w);
    return w;
}

void search(ListingWindow& w, const QString& field, const QString& value, const char* button)
{
    ListingWindow::setSearchRunner([&](frmSearch& dialog) {
        dialog.cboSearchBy()->setValue(field);
        dialog.txtSearchValue()->setText(value);
        dialog.findChild<QPushButton*>(QLatin1String(button))->click();
    });
    w.cmdSearch_Click();
    ListingWindow::setSearchRunner({});
    readScreen(w);
}

// The bare statements: the first screen of a query, then the count of its rows.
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

const char* const kCustomerColumns =
    "LocationNum, CustNum, LastName, FirstName, MiddleInitial, Address1, Address2, City, StateCode, ZipCode, "
    "HomePhoneNumber, WorkPhoneNumber, SalesManCode, EnteredBy, '****' || substr(DriversLicenseNumber, -4), "
    "'****' || substr(SocialSecurityNumber, -4)";
const char* const kOrderColumns =
    "LocationNum, CustNum, OrderNum, LastName, FirstName, MiddleInitial, Address1, Address2, City, StateCode, "
    "ZipCode, HomePhoneNumber, WorkPhoneNumber, SalesManCode, EnteredBy, PromoName, ActivationDate, ClaimIDNum, "
    "PrimaryReceiverCardNumber, PrimaryReceiverSerialNumber, '****' || substr(CreditCardNumber, -4), Comments";

void BM_OpenCustomerListing(benchmark::State& state)
{
    store(customersOf(state));
    for (auto _ : state) { benchmark::DoNotOptimize(openListing<frmCustomerLst>(customersOf(state))); }
}
BENCHMARK(BM_OpenCustomerListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_BareCustomerListing(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(customersOf(state)));
    const QByteArray sql = QByteArray("SELECT rowid, ") + kCustomerColumns + " FROM tblCustomers";
    for (auto _ : state) { bareScreen(h, sql.constData(), "SELECT count(*) FROM tblCustomers"); }
}
BENCHMARK(BM_BareCustomerListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_OpenOrderListing(benchmark::State& state)
{
    // The first opening makes the index of the listing's order; the timing is
    // of the openings after it (BM_FirstOpenOrderListing times that one).
    openListing<frmOrderLst>(customersOf(state));
    for (auto _ : state) { benchmark::DoNotOptimize(openListing<frmOrderLst>(customersOf(state))); }
}
BENCHMARK(BM_OpenOrderListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_FirstOpenOrderListing(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        store(customersOf(state))->Execute(QStringLiteral("DROP INDEX IF EXISTS qz_listing_tblOrderHeader_OrderDate"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(openListing<frmOrderLst>(customersOf(state)));
    }
}
BENCHMARK(BM_FirstOpenOrderListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(2));

void BM_BareOrderListing(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(customersOf(state)));
    const QByteArray sql = QByteArray("SELECT rowid, ") + kOrderColumns
        + " FROM tblOrderHeader WHERE OrderStatusID < 90 ORDER BY OrderDate DESC";
    for (auto _ : state) {
        bareScreen(h, sql.constData(), "SELECT count(*) FROM tblOrderHeader WHERE OrderStatusID < 90");
    }
}
BENCHMARK(BM_BareOrderListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// Search: the listing moves to the first customer of that name.
void BM_SearchCustomerListing(benchmark::State& state)
{
    auto w = openListing<frmCustomerLst>(customersOf(state));
    for (auto _ : state) { search(*w, QStringLiteral("LastName"), QStringLiteral("LAST4321"), "cmdSearch"); }
}
BENCHMARK(BM_SearchCustomerListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_BareCustomerSearch(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(customersOf(state)));
    for (auto _ : state) {
        bareScreen(h, "SELECT rowid FROM tblCustomers WHERE LastName LIKE '%LAST4321%' LIMIT 1",
                   "SELECT count(*) FROM tblCustomers WHERE rowid <= (SELECT rowid FROM tblCustomers "
                   "WHERE LastName LIKE '%LAST4321%' LIMIT 1)");
    }
}
BENCHMARK(BM_BareCustomerSearch)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// Filter: the customers of one city, sorted by name.
void BM_FilterCustomerListing(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = openListing<frmCustomerLst>(customersOf(state));
        search(*w, QStringLiteral("City"), QStringLiteral("CITY17"), "cmdFilter");
    }
}
BENCHMARK(BM_FilterCustomerListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_BareCustomerFilter(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(customersOf(state)));
    const QByteArray sql = QByteArray("SELECT rowid, ") + kCustomerColumns
        + " FROM tblCustomers WHERE City LIKE 'CITY17%' ORDER BY LastName, FirstName";
    for (auto _ : state) {
        bareScreen(h, QByteArray("SELECT rowid, ") + kCustomerColumns + " FROM tblCustomers", "SELECT 1");
        bareScreen(h, sql.constData(), "SELECT count(*) FROM tblCustomers WHERE City LIKE 'CITY17%'");
    }
}
BENCHMARK(BM_BareCustomerFilter)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_SearchOrderListing(benchmark::State& state)
{
    auto w = openListing<frmOrderLst>(customersOf(state));
    for (auto _ : state) { search(*w, QStringLiteral("LastName"), QStringLiteral("LAST4321"), "cmdSearch"); }
}
BENCHMARK(BM_SearchOrderListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_BareOrderSearch(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(customersOf(state)));
    for (auto _ : state) {
        bareScreen(h,
                   "SELECT rowid FROM tblOrderHeader WHERE OrderStatusID < 90 AND LastName LIKE '%LAST4321%' "
                   "ORDER BY OrderDate DESC LIMIT 1",
                   "SELECT 1");
    }
}
BENCHMARK(BM_BareOrderSearch)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// The search itself, without its window: the listing's recordset moved to the
// first row the search finds and that row's position, beside the bare
// statements that find the row and count the rows before it in the listing's
// order.
void findInListing(ListingWindow& w)
{
    dao::Recordset& rs = *w.recordset();
    rs.FindFirst(SearchCriterion::build(QStringLiteral("LastName"), 1, QStringLiteral("LAST4321")));
    benchmark::DoNotOptimize(rs.AbsolutePosition());
    benchmark::DoNotOptimize(rs.Fields(0).Value());
}

void BM_FindInCustomerListing(benchmark::State& state)
{
    auto w = openListing<frmCustomerLst>(customersOf(state));
    for (auto _ : state) { findInListing(*w); }
}
BENCHMARK(BM_FindInCustomerListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// The bare count of the customers before a row, as a listing places a row found.
void countCustomersBefore(sqlite3* h, qint64 rowid)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT count(*) FROM tblCustomers WHERE rowid < ?1", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, rowid);
    sqlite3_step(st);
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
}

void BM_BareFindInCustomerListing(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(customersOf(state)));
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT rowid FROM tblCustomers WHERE LastName LIKE '%LAST4321%' ORDER BY rowid LIMIT 1",
                           -1, &st, nullptr);
        sqlite3_step(st);
        const qint64 rowid = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        countCustomersBefore(h, rowid);
    }
}
BENCHMARK(BM_BareFindInCustomerListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// A find far down the customers, then the screen of rows from the row found
// on, as a listing shows them after a search: the rows after the row found are
// read from where it stands, not by stepping past the rows before it.
void BM_NextScreenAfterFarFind(benchmark::State& state)
{
    auto db = store(customersOf(state));
    // Found through the key's index: LocationNum is 1 + CustNum % 3.
    const int wanted = customersOf(state) * 9 / 10;
    const QString criterion = QStringLiteral("LocationNum = %1 AND CustNum = %2").arg(1 + wanted % 3).arg(wanted);
    for (auto _ : state) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [tblCustomers]"), dao::dbOpenDynaset, dao::dbSeeChanges);
        rs->FindFirst(criterion);
        benchmark::DoNotOptimize(rs->AbsolutePosition());
        for (int r = 0; r < kScreenRows && !rs->EOF_(); ++r) {
            for (int c = 0; c < rs->FieldCount(); ++c) { benchmark::DoNotOptimize(rs->Fields(c).Value()); }
            rs->MoveNext();
        }
    }
}
BENCHMARK(BM_NextScreenAfterFarFind)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_BareNextScreenAfterFarFind(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(customersOf(state)));
    const int wanted = customersOf(state) * 9 / 10;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT rowid FROM tblCustomers WHERE LocationNum = ?2 AND CustNum = ?1 ORDER BY rowid LIMIT 1",
                           -1, &st, nullptr);
        sqlite3_bind_int(st, 1, wanted);
        sqlite3_bind_int(st, 2, 1 + wanted % 3);
        sqlite3_step(st);
        const qint64 rowid = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        countCustomersBefore(h, rowid);
        sqlite3_prepare_v2(h, "SELECT * FROM tblCustomers WHERE rowid >= ?1 ORDER BY rowid LIMIT 30", -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, rowid);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) { benchmark::DoNotOptimize(sqlite3_column_text(st, c)); }
        }
        sqlite3_finalize(st);
    }
}
BENCHMARK(BM_BareNextScreenAfterFarFind)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_FindInOrderListing(benchmark::State& state)
{
    auto w = openListing<frmOrderLst>(customersOf(state));
    for (auto _ : state) { findInListing(*w); }
}
BENCHMARK(BM_FindInOrderListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_BareFindInOrderListing(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(customersOf(state)));
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT rowid, OrderDate FROM tblOrderHeader WHERE OrderStatusID < 90 AND LastName LIKE "
                           "'%LAST4321%' ORDER BY OrderDate DESC, rowid DESC LIMIT 1",
                           -1, &st, nullptr);
        sqlite3_step(st);
        const qint64 rowid = sqlite3_column_int64(st, 0);
        const QByteArray date(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
        sqlite3_finalize(st);
        sqlite3_prepare_v2(h,
                           "SELECT count(*) FROM tblOrderHeader WHERE OrderStatusID < 90 AND (OrderDate > ?1 OR "
                           "(OrderDate = ?1 AND rowid > ?2))",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, date.constData(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, rowid);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
}
BENCHMARK(BM_BareFindInOrderListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// What a search costs beside the search itself: its window made and filled
// with the fields the listing offers, as Search/Filter opens it.
void BM_OpenSearchWindow(benchmark::State& state)
{
    auto w = openListing<frmCustomerLst>(kSmall);
    for (auto _ : state) {
        frmSearch dialog(w.get());
        dialog.setSql(QStringLiteral("SELECT [SearchBy], [SearchTypeID] FROM [tlkpSearchBy] WHERE [Table] = 'Customer' "
                                     "ORDER BY [OrderBy]"));
        dialog.setInputTable(QStringLiteral("Customer"));
        dialog.setRecordsetIn(w->recordset());
        dialog.setDatabase(store(kSmall));
        dialog.Load();
        benchmark::DoNotOptimize(dialog.cboSearchBy());
    }
}
BENCHMARK(BM_OpenSearchWindow)->Unit(benchmark::kMillisecond);

void BM_FilterOrderListing(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = openListing<frmOrderLst>(customersOf(state));
        search(*w, QStringLiteral("City"), QStringLiteral("CITY17"), "cmdFilter");
    }
}
BENCHMARK(BM_FilterOrderListing)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void BM_BareOrderFilter(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store(customersOf(state)));
    const QByteArray open = QByteArray("SELECT rowid, ") + kOrderColumns
        + " FROM tblOrderHeader WHERE OrderStatusID < 90 ORDER BY OrderDate DESC";
    const QByteArray filter = QByteArray("SELECT rowid, ") + kOrderColumns
        + " FROM tblOrderHeader WHERE OrderStatusID < 90 AND City LIKE 'CITY17%' ORDER BY LastName, FirstName";
    for (auto _ : state) {
        bareScreen(h, open.constData(), "SELECT count(*) FROM tblOrderHeader WHERE OrderStatusID < 90");
        bareScreen(h, filter.constData(),
                   "SELECT count(*) FROM tblOrderHeader WHERE OrderStatusID < 90 AND City LIKE 'CITY17%'");
    }
}
BENCHMARK(BM_BareOrderFilter)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

} // namespace
