// A provider payment reconciliation over a store of 300,000 orders with
// 600,000 receiver lines, 5,000 of them open activation commissions of
// provider 9 (a receiver-category provider) by the period's end: opening the
// reconciliation window's candidates (provider, category and period picked,
// every candidate line listed with its order's columns), and Select All with
// Save Payments of all 5,000 (the number drawn, the payment row written, the
// lines stamped, in one transaction). Each beside hand-written SQL doing the
// same reads and writes through the SQLite C API on the same connection.
//
// Run: build/bench/quenzar_reconciliation_bench

#include "bench/RunBenchmarks.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/runtime/MessageService.h"
#include "reconciliation/frmPaymentsAdd.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QDate>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPushButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// 6,000 orders and 100 candidates when brief: every 60th order is one.
const int kOrders = bench::sized(300000, 6000);
const int kCandidates = kOrders / 60;
const QDate kPeriodEnd(2026, 12, 12);

void run(sqlite3* h, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        fprintf(stderr, "%s\n%s\n", error, sql);
        sqlite3_free(error);
        std::abort();
    }
}

std::shared_ptr<dao::Database> store()
{
    static QTemporaryDir dir;
    // Kept open to the end: closed by a destructor at exit it would reach
    // Qt's connection registry after it is gone.
    static std::shared_ptr<dao::Database>& db = *new std::shared_ptr<dao::Database>;
    if (db) { return db; }
    db = dao::Database::open(dir.filePath(QStringLiteral("DATA.MDB")), false, true);
    createCatalogueTables(*db, {QStringLiteral("tblOrderHeader"), QStringLiteral("tblOrderDetail"),
                                QStringLiteral("tlkpProgrammingProviders"), QStringLiteral("tblPromotion"),
                                QStringLiteral("tblPromotionDetail"), QStringLiteral("tlkpIncomeInCategoryCodes"),
                                QStringLiteral("tlkpIncomeInPaymentType"), QStringLiteral("tblIncomePayments"),
                                QStringLiteral("tblUniqueID")});
    sqlite3* h = dao::bare::handle(*db);
    run(h, "INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('IncomePaymentNum', 900)");
    run(h, "INSERT INTO tlkpIncomeInPaymentType (IncomeInPaymentTypeID, Description, DisplayPaymentTypeCBO)"
           " VALUES (5, 'Receiver Category', -1)");
    run(h, "INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription, StartofWeekID,"
           " IncomeInPaymentType, OverRidePayments) VALUES (9, 'Dishnet', 1, 5, 0)");
    run(h, "INSERT INTO tlkpIncomeInCategoryCodes (ProgrammingProviderID, IncomeInPaymentTypeID, CategoryCode, NumField,"
           " PaidField, AmountField, FieldCaption, PaysField, SortOrderNum, ReceiverCount, ReceiverCountLevel) VALUES"
           " (9, 5, 'ACT', 'dIncomeActivationCommissionNum', 'dIncomeActivationCommissionPaid',"
           " 'dIncomeActivationCommissionAmount', 'Activation', 'PaysActivation', 1, 0, 0)");
    // Every 60th order is provider 9's; the others belong to eight other
    // providers. Income is calculated for every order.
    const QByteArray orders = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName, ProgrammingProviderID, "
        "PromoID, CommissionPayingOrder, ActivationCompleted, ActivationDate, InstallationCompleted, InstallationDate, "
        "Receivers, IncomeCommissionsCalculated, IncomePaymentPaid, PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber) "
        "SELECT 1 + i % 3, i, i, 'LAST' || (i * 7919 % 5000), 'FIRST' || (i % 300), "
        "CASE WHEN i % 60 = 0 THEN 9 ELSE 1 + i % 8 END, 1, -1, -1, date('2024-01-01', '+' || (i % 1000) || ' days'), "
        "-1, date('2024-01-01', '+' || (i % 1000) || ' days'), 2, -1, 0, 'R' || i, 'C' || i FROM n")
                                  .arg(kOrders)
                                  .toUtf8();
    run(h, orders.constData());
    // Two receiver lines an order; only the first line of provider 9's orders
    // pays activation, and the lines of the other providers were paid long ago.
    run(h, "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber,"
           " ProductTypeCode, SerialNumber, CardNumber, ModelNumber, PrimaryReceiver, Activated, PaysActivation,"
           " dIncomeActivationCommissionAmount, dIncomeActivationCommissionPaid, dIncomeActivationCommissionNum)"
           " SELECT LocationNum, CustNum, OrderNum, l.n, l.n, 'REC', 'R' || OrderNum || '-' || l.n, 'C' || OrderNum || '-'"
           " || l.n, 'DP301', CASE WHEN l.n = 1 THEN -1 ELSE 0 END, -1,"
           " CASE WHEN ProgrammingProviderID = 9 AND l.n = 2 THEN 0 ELSE -1 END, 25,"
           " CASE WHEN ProgrammingProviderID = 9 THEN 0 ELSE -1 END,"
           " CASE WHEN ProgrammingProviderID = 9 THEN NULL ELSE 1000 + OrderNum / 1000 END"
           " FROM tblOrderHeader, (SELECT 1 AS n UNION ALL SELECT 2) l");
    run(h, "ANALYZE");
    return db;
}

// Every candidate unpaid and unticked, its order's income not paid, no payment written.
void resetCandidates(sqlite3* h)
{
    run(h, "UPDATE tblOrderDetail SET dIncomeActivationCommissionPaid = 0, dIncomeActivationCommissionNum = NULL"
           " WHERE OrderNum % 60 = 0");
    // Their orders open again, so that every save's reopening closes them.
    run(h, "UPDATE tblOrderHeader SET IncomePaymentPaid = 0 WHERE OrderNum % 60 = 0");
    run(h, "DELETE FROM tblIncomePayments");
}

frmPaymentsAdd* newPayment(const std::shared_ptr<dao::Database>& db)
{
    auto* w = new frmPaymentsAdd;
    w->setKeyValue(QStringLiteral("IncomePaymentNum"), -1);
    w->setPushedButton(0);
    w->setDataDatabase(db);
    w->Display();
    return w;
}

void openCandidates(frmPaymentsAdd& w)
{
    w.cboProgrammingProviderID->setValue(9);
    w.cboPaymentType->setValue(QStringLiteral("ACT"));
    w.datPeriodEndingDate->setDate(kPeriodEnd);
    if (w.candidates().size() != kCandidates) {
        fprintf(stderr, "%d candidates\n", w.candidates().size());
        std::abort();
    }
}

void BM_OpenReconciliationCandidates(benchmark::State& state)
{
    const auto db = store();
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(dao::bare::handle(*db));
        auto* w = newPayment(db);
        state.ResumeTiming();
        openCandidates(*w);
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenReconciliationCandidates)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(3));

// The same by hand: the candidate lines read with their orders' columns.
void BM_BareReconciliationCandidates(benchmark::State& state)
{
    const auto db = store();
    sqlite3* h = dao::bare::handle(*db);
    const char* list =
        "SELECT h.LocationNum, h.CustNum, h.OrderNum, d.OrderLineItem, h.PromoID, h.LastName, h.FirstName,"
        " h.InstallationDate, h.ActivationDate, h.Receivers, h.IncomeCommissionsCalculated, h.IncomeInstallationPrimary,"
        " h.IncomeInstallationSecondary, h.PrimaryReceiverSerialNumber, h.PrimaryReceiverCardNumber, d.ModelNumber,"
        " d.ReceiverLineNumber, d.SerialNumber, d.CardNumber, d.ReceiverNumber, d.PrimaryReceiver,"
        " d.dIncomeActivationCommissionNum, d.dIncomeActivationCommissionPaid, d.dIncomeActivationCommissionAmount"
        " FROM tblOrderHeader h LEFT JOIN tblOrderDetail d ON h.LocationNum = d.LocationNum AND h.CustNum = d.CustNum"
        " AND h.OrderNum = d.OrderNum WHERE h.CommissionPayingOrder = -1 AND h.ActivationCompleted = -1"
        " AND d.PaysActivation = -1 AND (d.dIncomeActivationCommissionNum < 1 OR d.dIncomeActivationCommissionNum IS NULL)"
        " AND h.ActivationDate < '2026-12-13' AND h.ProgrammingProviderID = 9 AND d.ProductTypeCode = 'REC'";
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(h);
        state.ResumeTiming();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, list, -1, &st, nullptr);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c) { benchmark::DoNotOptimize(sqlite3_column_text(st, c)); }
        }
        sqlite3_finalize(st);
        if (rows != kCandidates) { std::abort(); }
    }
}
BENCHMARK(BM_BareReconciliationCandidates)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(3));

void BM_SelectAllAndSavePayments(benchmark::State& state)
{
    const auto db = store();
    ScopedScriptedMessages messages;
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(dao::bare::handle(*db));
        auto* w = newPayment(db);
        openCandidates(*w);
        state.ResumeTiming();
        w->cmdSelectAll->click();
        w->cmdPay->click();
        state.PauseTiming();
        if (w->PushedButton() != 1 || w->candidates().size() != kCandidates) {
            fprintf(stderr, "not saved: mode %d, %d rows listed\n", w->PushedButton(), w->candidates().size());
            for (const ShownMessage& m : messages.shown()) { fprintf(stderr, "%s\n", qPrintable(m.text)); }
            std::abort();
        }
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAllAndSavePayments)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(3));

// The same by hand: the number drawn, the payment row written with its count
// and sum, and the candidate lines stamped, in one transaction; then the
// saved payment's lines read back as the window shows them again.
void BM_BareSelectAllAndSavePayments(benchmark::State& state)
{
    const auto db = store();
    sqlite3* h = dao::bare::handle(*db);
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(h);
        state.ResumeTiming();
        run(h, "BEGIN IMMEDIATE");
        run(h, "UPDATE tblUniqueID SET LastID = LastID + 1 WHERE UniqueIDCode = 'IncomePaymentNum'");
        run(h, "UPDATE tblOrderDetail SET dIncomeActivationCommissionPaid = -1, dIncomeActivationCommissionNum ="
               " (SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'IncomePaymentNum') WHERE PaysActivation = -1"
               " AND ProductTypeCode = 'REC' AND (dIncomeActivationCommissionNum < 1 OR dIncomeActivationCommissionNum"
               " IS NULL) AND EXISTS (SELECT 1 FROM tblOrderHeader h WHERE h.LocationNum = tblOrderDetail.LocationNum"
               " AND h.CustNum = tblOrderDetail.CustNum AND h.OrderNum = tblOrderDetail.OrderNum AND"
               " h.ProgrammingProviderID = 9 AND h.CommissionPayingOrder = -1 AND h.ActivationCompleted = -1 AND"
               " h.ActivationDate < '2026-12-13')");
        run(h, "INSERT INTO tblIncomePayments (IncomePaymentNum, ProgrammingProviderID, ProgrammingProviderDescription,"
               " CategoryCode, PeriodEndingDate, DatePaid, NumberofInstallations, Commission, ChargeBack, NetAmount,"
               " ReconciliationCompleted) SELECT u.LastID, 9, 'Dishnet', 'ACT', '2026-12-12', '2026-12-14', COUNT(*),"
               " SUM(d.dIncomeActivationCommissionAmount), 0, SUM(d.dIncomeActivationCommissionAmount), 0 FROM"
               " tblUniqueID u, tblOrderDetail d WHERE u.UniqueIDCode = 'IncomePaymentNum' AND"
               " d.dIncomeActivationCommissionNum = u.LastID");
        run(h, "COMMIT");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT h.*, d.* FROM tblOrderHeader h LEFT JOIN tblOrderDetail d ON h.LocationNum ="
                           " d.LocationNum AND h.CustNum = d.CustNum AND h.OrderNum = d.OrderNum WHERE"
                           " d.dIncomeActivationCommissionNum = (SELECT LastID FROM tblUniqueID WHERE UniqueIDCode ="
                           " 'IncomePaymentNum')",
                           -1, &st, nullptr);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) { ++rows; }
        sqlite3_finalize(st);
        if (rows != kCandidates) { std::abort(); }
    }
}
BENCHMARK(BM_BareSelectAllAndSavePayments)->Unit(benchmark::kMillisecond)->Iterations(bench::runs(3));

} // namespace
