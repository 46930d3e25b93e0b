// The order window over a store of 300,000 orders: opening a stored order
// with eight lines (the header, its lines and every list of the window) and
// recomputing its totals, beside the bare SQLite statements that read the same
// rows through the C API on the same connection.
//
// Run: build/bench/quenzar_order_window_bench

#include "bench/LargeStore.h"
#include "bench/RunBenchmarks.h"
#include "core/controls/NumericEdit.h"
#include "orders/frmOrderNew.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/runtime/Currency.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// 3,000 when brief.
const int kOrders = bench::sized(300000, 3000);
// The order opened: location 2, with eight lines.
const int kOrder = kOrders / 2 + 1;

void exec(dao::Database& db, const QString& sql) { db.Execute(sql, dao::dbFailOnError); }

std::shared_ptr<dao::Database> store()
{
    static QTemporaryDir dir;
    static std::shared_ptr<dao::Database> db = [] {
        auto made = dao::Database::open(dir.filePath(QStringLiteral("DATA.MDB")), false, true);
        createCatalogueTables(*made, bench::orderWindowTables());
        bench::addOrders(*made, kOrders);
        // Two lines for every order, eight for the one opened.
        bench::addTwoLinesPerOrder(*made, kOrders, kOrder);
        exec(*made, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8) "
            "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
            "ProductTypeCode, ModelNumber, SerialNumber, CardNumber, ReceiverNumber, PrimaryReceiver) "
            "SELECT 2, %1, %1, i, 9 - i, 'REC', 'M' || i, 'SX' || i, 'CX' || i, 'RX' || i, 0 FROM n").arg(kOrder));
        bench::addOrderWindowLists(*made);
        exec(*made, QStringLiteral("ANALYZE"));
        return made;
    }();
    return db;
}

// The window as the order listing opens a stored order, then a change of
// each amount due, one income and one payout amount, with their totals.
void BM_OpenOrderWindow(benchmark::State& state)
{
    const std::shared_ptr<dao::Database> db = store();
    for (auto _ : state) {
        auto w = std::make_unique<frmOrderNew>();
        w->setDataDatabase(db);
        w->setLocationNum(2);
        w->setOrderNum(kOrder);
        w->setPushedButton(1);
        w->Display();
        if (w->orderLines()->rowCount() != 8) { state.SkipWithError("the order's lines were not read"); }
        for (const char* column : {"DueFromCustomerInstallation", "DueFromCustomerSystem", "DueFromCustomerProgramming",
                                   "DueFromCustomerOther", "DueFromCustomerTripCharge", "IncomeBestFlex",
                                   "PayoutInstallationAdditional", "PayoutSalesRepCommission"}) {
            w->amountBox(QLatin1String(column))->setValue(QVariant::fromValue(Currency::fromInteger(12)));
        }
        benchmark::DoNotOptimize(w->amountOf(QStringLiteral("PromoCost")));
    }
}
BENCHMARK(BM_OpenOrderWindow)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(20));

// Every row and column of one statement.
void readAll(sqlite3* h, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) { benchmark::DoNotOptimize(sqlite3_column_text(st, c)); }
    }
    sqlite3_finalize(st);
}

void BM_BareOrderQueries(benchmark::State& state)
{
    sqlite3* h = dao::bare::handle(*store());
    const QByteArray header = QStringLiteral("SELECT * FROM tblOrderHeader WHERE LocationNum = 2 AND OrderNum = %1")
                                  .arg(kOrder)
                                  .toUtf8();
    const QByteArray lines = QStringLiteral("SELECT * FROM tblOrderDetail WHERE LocationNum = 2 AND OrderNum = %1 "
                                            "ORDER BY ReceiverLineNumber")
                                 .arg(kOrder)
                                 .toUtf8();
    const char* const lists[] = {
        "SELECT OrderStatusID, Description FROM tlkpOrderStatusCodes",
        "SELECT DepartmentID, Description FROM tlkpDepartments",
        "SELECT SalesmanCode, SalesmanFullName FROM tlkpSalesman WHERE Active = -1 ORDER BY SalesmanFullName",
        "SELECT AdTrackerID, AdTrackerDescription, SaleType FROM tlkpAdTracker ORDER BY AdTrackerDescription",
        "SELECT InstallTimeID, InstallDesc FROM tlkpInstallTime ORDER BY InstallTimeID",
        "SELECT InstallerID, Installer FROM tlkpInstaller WHERE Active = -1 ORDER BY Installer",
        "SELECT StateCode, Name FROM tlkpState ORDER BY Name",
        "SELECT StateCode, Name FROM tlkpState ORDER BY Name",
        "SELECT StateCode, Name FROM tlkpState ORDER BY Name",
        "SELECT TypeofDwellingID, Description FROM tlkpTypeofDwelling ORDER BY Description",
        "SELECT ProgrammingProviderID, ProgrammingProviderDescription FROM tlkpProgrammingProviders "
        "ORDER BY ProgrammingProviderDescription",
        "SELECT PaymentTypeID, Description, CreditCardValidation FROM tlkpPymtType ORDER BY Description",
        "SELECT CCTypeID, Description FROM tlkpCreditCardType ORDER BY Description",
        "SELECT InstallationCode, Description FROM tlkpInstallCode ORDER BY Description",
        "SELECT TaxGroupCode, Description, TotalTaxRate FROM tlkpTaxGroup",
        "SELECT TaxCode, Description, Taxable FROM tlkpTaxCodes",
        "SELECT CountyID, CountyDesc FROM tlkpCounty WHERE StateCode = 'NY' ORDER BY CountyDesc",
    };
    for (auto _ : state) {
        readAll(h, header.constData());
        readAll(h, lines.constData());
        for (const char* list : lists) { readAll(h, list); }
    }
}
BENCHMARK(BM_BareOrderQueries)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(20));

} // namespace
