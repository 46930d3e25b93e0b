// The order window over a store of 300,000 orders: opening a stored order
// with eight lines (the header, its lines and every list of the window) and
// recomputing its totals, beside the bare SQLite statements that read the same
// rows through the C API on the same connection.
//
// Run: build/bench/quenzar_order_window_bench

#include "core/controls/NumericEdit.h"
#include "orders/frmOrderNew.h"
#include "platform/dao/Database.h"
#include "platform/runtime/Currency.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kOrders = 300000;
// The order opened: location 2, with eight lines.
constexpr int kOrder = 150001;

void exec(dao::Database& db, const QString& sql) { db.Execute(sql, dao::dbFailOnError); }

std::shared_ptr<dao::Database> store()
{
    static QTemporaryDir dir;
    static std::shared_ptr<dao::Database> db = [] {
        auto made = dao::Database::open(dir.filePath(QStringLiteral("DATA.MDB")), false, true);
        createCatalogueTables(*made,
                              {QStringLiteral("tblOrderHeader"), QStringLiteral("tblOrderDetail"),
                               QStringLiteral("tlkpOrderStatusCodes"), QStringLiteral("tlkpDepartments"),
                               QStringLiteral("tlkpSalesman"), QStringLiteral("tlkpAdTracker"),
                               QStringLiteral("tlkpInstallTime"), QStringLiteral("tlkpInstaller"),
                               QStringLiteral("tlkpState"), QStringLiteral("tlkpCounty"),
                               QStringLiteral("tlkpTypeofDwelling"), QStringLiteral("tlkpProgrammingProviders"),
                               QStringLiteral("tlkpPymtType"), QStringLiteral("tlkpCreditCardType"),
                               QStringLiteral("tlkpInstallCode"), QStringLiteral("tlkpTaxGroup"),
                               QStringLiteral("tlkpTaxCodes")});
        exec(*made, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName, Address1, City, "
            "StateCode, ZipCode, CountyID, HomePhoneNumber, SalesmanCode, InstallerID, EnteredBy, PromoID, PromoName, "
            "OrderStatusID, OrderDate, CallDate, CallTime, TaxCode, TaxGroupCode, TaxRate, DueFromCustomerInstallation, "
            "DueFromCustomerSystem, IncomeInstallationPrimary, PayoutInstallationPrimary, CreditCardNumber) "
            "SELECT 1 + i % 3, i, i, 'LAST' || (i * 7919 % 5000), 'FIRST' || (i % 300), i || ' MAIN ST', "
            "'CITY' || (i % 60), 'NY', substr('00000' || (i % 99999), -5), 1 + i % 60, '(212) 555-0100', "
            "'S' || (i % 40), 1 + i % 100, 'CLERK', 1 + i % 25, 'PROMO' || (i % 25), (i * 37) % 100, "
            "date('2019-01-01', '+' || (i % 2000) || ' days'), date('2019-01-01', '+' || (i % 2000) || ' days'), "
            "'1899-12-30 10:30:00', 'T', 'NYC', 8.25, 99.99, 49.5, 75, 60, '4111' || substr('000000000000' || i, -12) "
            "FROM n").arg(kOrders));
        // Two lines for every order, eight for the one opened.
        exec(*made, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
            "ProductTypeCode, ModelNumber, SerialNumber, CardNumber, ReceiverNumber, PrimaryReceiver) "
            "SELECT 1 + (i / 2) % 3, i / 2, i / 2, 1 + i % 2, 1 + i % 2, 'REC', 'M' || (i % 30), 'S' || i, 'C' || i, "
            "'R' || i, CASE WHEN i % 2 = 0 THEN -1 ELSE 0 END FROM n WHERE i / 2 <> %2").arg(2 * kOrders + 1).arg(kOrder));
        exec(*made, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8) "
            "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
            "ProductTypeCode, ModelNumber, SerialNumber, CardNumber, ReceiverNumber, PrimaryReceiver) "
            "SELECT 2, %1, %1, i, 9 - i, 'REC', 'M' || i, 'SX' || i, 'CX' || i, 'RX' || i, 0 FROM n").arg(kOrder));
        const auto rows = [&made](const char* table, const char* columns, const char* select, int count) {
            exec(*made, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "INSERT INTO %2 (%3) SELECT %4 FROM n")
                            .arg(count)
                            .arg(QLatin1String(table), QLatin1String(columns), QLatin1String(select)));
        };
        rows("tlkpOrderStatusCodes", "OrderStatusID, Description", "i, 'Status ' || i", 20);
        rows("tlkpDepartments", "DepartmentID, Description", "i, 'Department ' || i", 10);
        rows("tlkpSalesman", "LocationNum, SalesmanCode, SalesmanFullName, Active",
             "1 + i % 3, 'S' || i, 'Rep ' || i, CASE WHEN i % 5 = 0 THEN 0 ELSE -1 END", 40);
        rows("tlkpAdTracker", "AdTrackerID, AdTrackerDescription, SaleType", "i, 'Ad ' || i, 1 + i % 2", 30);
        rows("tlkpInstallTime", "InstallTimeID, InstallDesc", "i, 'Slot ' || i", 6);
        rows("tlkpInstaller", "LocationNum, InstallerID, Installer, Active, StateCode",
             "1 + i % 3, i, 'Installer ' || i, CASE WHEN i % 4 = 0 THEN 0 ELSE -1 END, 'NY'", 100);
        rows("tlkpState", "StateCode, Name", "char(65 + i / 26, 65 + i % 26), 'State ' || i", 60);
        exec(*made, QStringLiteral("INSERT INTO tlkpState (StateCode, Name) VALUES ('NY', 'New York')"));
        rows("tlkpCounty", "CountyID, CountyDesc, StateCode", "i, 'County ' || i, CASE WHEN i <= 60 THEN 'NY' ELSE char(65 + (i % 60) / 26, 65 + i % 26) END",
             3000);
        rows("tlkpTypeofDwelling", "TypeofDwellingID, Description", "i, 'Dwelling ' || i", 6);
        rows("tlkpProgrammingProviders", "ProgrammingProviderID, ProgrammingProviderDescription", "i, 'Provider ' || i", 4);
        rows("tlkpPymtType", "PaymentTypeID, Description, CreditCardValidation", "i, 'Payment ' || i, -(i % 2)", 8);
        rows("tlkpCreditCardType", "CCTypeID, Description", "i, 'Card ' || i", 5);
        rows("tlkpInstallCode", "InstallationCode, Description", "'I' || i, 'Code ' || i", 12);
        rows("tlkpTaxGroup", "TaxGroupCode, Description, TotalTaxRate", "CASE WHEN i = 1 THEN 'NYC' ELSE 'G' || i END, "
             "'Group ' || i, 4 + i / 4.0", 15);
        rows("tlkpTaxCodes", "TaxCode, Description, Taxable", "CASE WHEN i = 1 THEN 'T' ELSE 'X' || i END, 'Tax ' || i, -(i % 2)", 6);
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
BENCHMARK(BM_OpenOrderWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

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
    sqlite3* h = store()->handle();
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
BENCHMARK(BM_BareOrderQueries)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
