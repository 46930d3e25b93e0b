// An installer payout over a store of 300,000 orders at three locations,
// 2,000 of them complete, unpaid orders of installer 7 of location 2 (and a
// store ten times smaller, 30,000 orders and 200 candidates, for the growth):
// opening
// the payout's candidates in the payout window (the payee and the period's
// end picked, the amounts of orders not yet worked out filled from the
// offered rates, the income-in state brought up to date, every candidate
// listed), and paying all 2,000 ticked orders with the Pay button (the
// number drawn, the payout row written, the orders stamped and the payout's
// totals written, in one transaction). Each beside hand-written SQL doing the
// same through the SQLite C API on the same connection.
//
// Run: build/bench/quenzar_payouts_bench

#include "bench/RunBenchmarks.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/entry/RecordGrid.h"
#include "payouts/frmPayInstallerAdd.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/dao/RecordsetModel.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPushButton>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

namespace {

// Every 150th order of the store is a candidate.
constexpr int kOrdersPerCandidate = 150;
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

frmPayInstallerAdd* newPayout(const std::shared_ptr<dao::Database>& db)
{
    auto* w = new frmPayInstallerAdd;
    w->setKeyValue(QStringLiteral("LocationNum"), 2);
    w->setKeyValue(QStringLiteral("PayoutInstallerNum"), -1);
    w->setPushedButton(0);
    w->setDataDatabase(db);
    w->Display();
    return w;
}

// The store of `orders` orders, made once for every benchmark of that size.
// With QUENZAR_BENCH_KEEP naming a folder, the store is kept there and taken
// again by the next run (a profile under an instruction counter then spends
// nothing on making it).
std::shared_ptr<dao::Database> store(int orders)
{
    static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, std::shared_ptr<dao::Database>>> stores;
    auto& [dir, db] = stores[orders];
    if (db) { return db; }
    const QString kept = qEnvironmentVariable("QUENZAR_BENCH_KEEP");
    QString file;
    if (kept.isEmpty()) {
        dir = std::make_unique<QTemporaryDir>();
        file = dir->filePath(QStringLiteral("DATA.MDB"));
    } else {
        const QString folder = QDir(kept).filePath(QStringLiteral("payouts-%1").arg(orders));
        file = QDir(folder).filePath(QStringLiteral("DATA.MDB"));
        if (QFileInfo::exists(file)) {
            db = dao::Database::open(file, false, true);
            return db;
        }
        QDir().mkpath(folder);
    }
    db = dao::Database::open(file, false, true);
    createCatalogueTables(*db, {QStringLiteral("tblOrderHeader"), QStringLiteral("tblOrderDetail"),
                                QStringLiteral("tlkpProgrammingProviders"), QStringLiteral("tblPromotion"),
                                QStringLiteral("tlkpInstaller"), QStringLiteral("tblPayoutInstaller"),
                                QStringLiteral("tblPayoutInstallerOther"), QStringLiteral("tlkpCommissionScale"),
                                QStringLiteral("tblUniqueID")});
    sqlite3* h = dao::bare::handle(*db);
    run(h, "INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('PayoutInstallerNum', 0)");
    run(h, "INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, ACTIVE, CommissionRate, OverridePromotion,"
           " UseCommissionScale) VALUES (2, 7, 'Ivan Installs', -1, 0, 0, 0)");
    run(h, "INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription) VALUES (1, 'Skyline')");
    // Every 150th order is installer 7's at location 2, complete and unpaid;
    // the others belong to 149 other installers and most were paid long ago.
    const QByteArray orderRows = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName, InstallerID, "
        "ProgrammingProviderID, PromoName, PromotionTypeID, ActivationCompleted, ActivationDate, InstallationCompleted, "
        "InstallationDate, Receivers, PayoutInstallationPossiblePrimary, PayoutInstallationPossibleSecondary, "
        "PayoutInstallationPossibleThird, PayoutInstallationPossibleFourth, PayoutInstallationPossibleAdditional, "
        "PayoutInstallationTripCharge, PayoutInstallationAdjustment, PayoutInstallationCalculated, PayoutInstallerPaid, "
        "PayoutInstallerNum, IncomePaymentPaid) "
        "SELECT CASE WHEN i % 150 = 0 THEN 2 ELSE 1 + i % 3 END, i, i, 'LAST' || (i * 7919 % 5000), 'FIRST' || (i % 300), "
        "CASE WHEN i % 150 = 0 THEN 7 ELSE 8 + i % 149 END, 1, 'PROMO' || (i % 25), 1 + i % 3, -1, "
        "date('2024-01-01', '+' || (i % 1000) || ' days'), -1, date('2024-01-01', '+' || (i % 1000) || ' days'), "
        "1 + i % 5, 50, 25, 15, 10, 20, 5, 0, 0, 0, "
        "CASE WHEN i % 150 = 0 THEN NULL ELSE 1 + i / 1000 END, -1 FROM n")
                                  .arg(orders)
                                  .toUtf8();
    run(h, orderRows.constData());
    // Installer 7's orders are all sales, so that each is a candidate.
    run(h, "UPDATE tblOrderHeader SET PromotionTypeID = 1 WHERE InstallerID = 7");
    // The folder's payout window opened once, as a shop's has been: the
    // indexes it makes are there for both sides.
    delete newPayout(db);
    run(h, "ANALYZE");
    return db;
}

// Every candidate worked out afresh, unticked and unpaid, no payout written.
void resetCandidates(sqlite3* h)
{
    run(h, "UPDATE tblOrderHeader SET PayoutInstallationCalculated = 0, PayoutInstallerPaid = 0,"
           " PayoutInstallerNum = NULL WHERE LocationNum = 2 AND InstallerID = 7");
    run(h, "DELETE FROM tblPayoutInstaller");
}

void openCandidates(frmPayInstallerAdd& w, int orders)
{
    w.cboPayee->setValue(7);
    w.datPeriodEndingDate->setDate(kPeriodEnd);
    if (w.gridTable()->rows()->rowCount() != orders / kOrdersPerCandidate) { std::abort(); }
}

// Two stores ten times apart (the smaller 1,500 orders and 10 candidates
// when brief); the median CPU time of five runs each.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(bench::sized(30000, 1500))->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::runs(5))->ReportAggregatesOnly(true);
}

void BM_OpenPayoutCandidates(benchmark::State& state)
{
    const int orders = int(state.range(0));
    const auto db = store(orders);
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(dao::bare::handle(*db));
        auto* w = newPayout(db);
        state.ResumeTiming();
        openCandidates(*w, orders);
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPayoutCandidates)->Apply(sizes);

// The same by hand: the slots of the orders not worked out yet, their totals
// and flags in one UPDATE, then the candidates read with the grid's columns.
void BM_BarePayoutCandidates(benchmark::State& state)
{
    const int orders = int(state.range(0));
    const auto db = store(orders);
    sqlite3* h = dao::bare::handle(*db);
    const char* fill =
        "UPDATE tblOrderHeader SET "
        "PayoutInstallationPrimary = CASE WHEN Receivers >= 1 THEN PayoutInstallationPossiblePrimary ELSE 0 END, "
        "PayoutInstallationSecondary = CASE WHEN Receivers >= 2 THEN PayoutInstallationPossibleSecondary ELSE 0 END, "
        "PayoutInstallationThird = CASE WHEN Receivers >= 3 THEN CASE WHEN PayoutInstallationPossibleThird = 0 THEN "
        "PayoutInstallationPossibleAdditional ELSE PayoutInstallationPossibleThird END ELSE 0 END, "
        "PayoutInstallationFourth = CASE WHEN Receivers >= 4 THEN CASE WHEN PayoutInstallationPossibleThird = 0 THEN "
        "PayoutInstallationPossibleAdditional ELSE PayoutInstallationPossibleFourth END ELSE 0 END, "
        "PayoutInstallationAdditional = CASE WHEN Receivers >= 5 THEN PayoutInstallationPossibleAdditional * (Receivers - 4) "
        "ELSE 0 END, PayoutInstallationCalculated = -1 "
        "WHERE LocationNum = 2 AND InstallerID = 7 AND (PayoutInstallerNum < 1 OR PayoutInstallerNum IS NULL) "
        "AND PayoutInstallationCalculated = 0 AND ActivationCompleted = -1 AND ActivationDate < '2026-12-13' "
        "AND PromotionTypeID IN (1)";
    const char* total =
        "UPDATE tblOrderHeader SET PayoutInstallationTotalPaid = PayoutInstallationPrimary + PayoutInstallationSecondary + "
        "PayoutInstallationThird + PayoutInstallationFourth + PayoutInstallationAdditional + PayoutInstallationTripCharge + "
        "PayoutInstallationAdjustment WHERE LocationNum = 2 AND InstallerID = 7 AND PayoutInstallerNum IS NULL";
    const char* list =
        "SELECT o.PayoutInstallerPaid, o.IncomePaymentPaid, o.CustNum, o.OrderNum, o.LastName, o.FirstName, "
        "o.ActivationDate, o.InstallationDate, o.PayoutInstallationTotalPaid, o.PromoName, "
        "p.ProgrammingProviderDescription, o.Receivers, o.LocationNum FROM tblOrderHeader o LEFT JOIN "
        "tlkpProgrammingProviders p ON o.ProgrammingProviderID = p.ProgrammingProviderID "
        "WHERE o.LocationNum = 2 AND o.InstallerID = 7 AND (o.PayoutInstallerNum < 1 OR o.PayoutInstallerNum IS NULL) "
        "AND ((o.ActivationCompleted = -1 AND o.ActivationDate < '2026-12-13' AND o.PromotionTypeID IN (1)) OR "
        "(o.InstallationCompleted = -1 AND o.InstallationDate < '2026-12-13' AND o.PromotionTypeID IN (2,3))) "
        "ORDER BY o.InstallationDate, o.OrderNum";
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(h);
        state.ResumeTiming();
        run(h, "BEGIN");
        run(h, fill);
        run(h, total);
        run(h, "COMMIT");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, list, -1, &st, nullptr);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c) { benchmark::DoNotOptimize(sqlite3_column_text(st, c)); }
        }
        sqlite3_finalize(st);
        if (rows != orders / kOrdersPerCandidate) { std::abort(); }
    }
}
BENCHMARK(BM_BarePayoutCandidates)->Apply(sizes);

void BM_PayTickedOrders(benchmark::State& state)
{
    const int orders = int(state.range(0));
    const auto db = store(orders);
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(dao::bare::handle(*db));
        auto* w = newPayout(db);
        openCandidates(*w, orders);
        w->cmdSelectAll->click();
        state.ResumeTiming();
        w->cmdNew()->click();
        state.PauseTiming();
        if (w->PushedButton() != 1) { std::abort(); }
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PayTickedOrders)->Apply(sizes);

// The same by hand: the number drawn, the payout row written, the ticked
// orders stamped and the payout's count and sum written, in one transaction.
// A function of its own, so that a profile can take it alone.
[[gnu::noinline]] void payByHand(sqlite3* h)
{
    run(h, "BEGIN IMMEDIATE");
    run(h, "UPDATE tblUniqueID SET LastID = LastID + 1 WHERE UniqueIDCode = 'PayoutInstallerNum'");
    run(h, "INSERT INTO tblPayoutInstaller (LocationNum, PayoutInstallerNum, InstallerID, Installer, PeriodEndingDate,"
           " DatePaid, Paid) SELECT 2, LastID, 7, 'Ivan Installs', '2026-12-12', '2026-12-14', -1 FROM tblUniqueID"
           " WHERE UniqueIDCode = 'PayoutInstallerNum'");
    run(h, "UPDATE tblOrderHeader SET PayoutInstallerNum = (SELECT LastID FROM tblUniqueID WHERE UniqueIDCode ="
           " 'PayoutInstallerNum') WHERE LocationNum = 2 AND InstallerID = 7 AND PayoutInstallerPaid <> 0"
           " AND (PayoutInstallerNum IS NULL OR PayoutInstallerNum < 1)");
    run(h, "UPDATE tblPayoutInstaller SET (NumberofInstallations, InstallationPayout, InstallationChargeBack) ="
           " (SELECT COUNT(*), SUM(PayoutInstallationTotalPaid), 0 FROM tblOrderHeader WHERE LocationNum = 2"
           " AND PayoutInstallerNum = tblPayoutInstaller.PayoutInstallerNum)");
    run(h, "COMMIT");
}

void BM_BarePayTickedOrders(benchmark::State& state)
{
    const int orders = int(state.range(0));
    const auto db = store(orders);
    sqlite3* h = dao::bare::handle(*db);
    for (auto _ : state) {
        state.PauseTiming();
        resetCandidates(h);
        run(h, "UPDATE tblOrderHeader SET PayoutInstallerPaid = -1, PayoutInstallationTotalPaid = 80"
               " WHERE LocationNum = 2 AND InstallerID = 7");
        state.ResumeTiming();
        payByHand(h);
    }
}
BENCHMARK(BM_BarePayTickedOrders)->Apply(sizes);

} // namespace
