// The automated reconciliation of a Dish Network payment batch of 100,000
// statement rows against a store of 1,000,000 receiver lines (500,000 orders
// of two receivers, every line a candidate of the category): the candidate
// lines read, the statement rows matched by serial and card number, the
// 100,000 matched lines stamped and the income payment row written with its
// totals, in one transaction; and the same ten times smaller (10,000 rows
// against 100,000 lines) for the growth. Beside hand-written SQL doing the
// same matching and stamping through the SQLite C API on the same connection.
//
// Run: build/bench/quenzar_autorex_bench

#include "bench/RunBenchmarks.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "reconciliation/clsAutoRex.h"
#include "tests/orders/CatalogueTables.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>

namespace {

// One statement row for every tenth line.
constexpr int kLinesPerStatementRow = 10;

void runSql(sqlite3* h, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        fprintf(stderr, "%s\n%s\n", error, sql);
        sqlite3_free(error);
        std::abort();
    }
}

long scalarOf(sqlite3* h, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    long value = sqlite3_step(st) == SQLITE_ROW ? long(sqlite3_column_int64(st, 0)) : -1;
    sqlite3_finalize(st);
    return value;
}

// The store of `lines` receiver lines, made once for every benchmark of that size.
std::shared_ptr<dao::Database> rexStore(int lines)
{
    static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, std::shared_ptr<dao::Database>>> stores;
    auto& [dir, db] = stores[lines];
    if (db) { return db; }
    dir = std::make_unique<QTemporaryDir>();
    db = dao::Database::open(dir->filePath(QStringLiteral("DATA.MDB")), false, true);
    createCatalogueTables(*db, {QStringLiteral("tblOrderHeader"), QStringLiteral("tblOrderDetail"),
                                QStringLiteral("tblPayments"), QStringLiteral("tblPaymentsDishNetwork"),
                                QStringLiteral("tlkpIncomeInCategoryCodes"),
                                QStringLiteral("tblIncomePayments"), QStringLiteral("tblUniqueID"),
                                QStringLiteral("tblPromotion"), QStringLiteral("tblPromotionDetail")});
    sqlite3* h = dao::bare::handle(*db);
    runSql(h, "INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('IncomePaymentNum', 0)");
    runSql(h, "INSERT INTO tlkpIncomeInCategoryCodes (ProgrammingProviderID, IncomeInPaymentTypeID, CategoryCode, NumField,"
              " PaidField, AmountField, FieldCaption, PaysField, SortOrderNum, ReceiverCount, OverRideReceiverLineNumber,"
              " ReceiverCountLevel) VALUES (1, 5, 'QFPI', 'dIncomeInstallationNum', 'dIncomeInstallationPaid',"
              " 'dIncomeInstallationAmount', 'QFPI', 'PaysInstallation', 1, 1, 0, 0)");
    // The batch the statement rows came in, as an import enters it.
    const QByteArray batch = QStringLiteral("INSERT INTO tblPayments (BatchPaymentNum, ProgrammingProviderID,"
                                            " ProgrammingProviderDescription, StartDate, EndDate, NumberofPayments,"
                                            " PaymentTotal, DateEntered, Enteredby, Reconciled) VALUES (1, 1,"
                                            " 'Dish Network', '2026-11-01', '2026-11-30', %1, %2, '2026-12-05', 'BENCH', 0)")
                                 .arg(lines / kLinesPerStatementRow)
                                 .arg(25 * (lines / kLinesPerStatementRow))
                                 .toUtf8();
    runSql(h, batch.constData());
    runSql(h, "BEGIN");
    const QByteArray orders = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName, CommissionPayingOrder,"
        " InstallationCompleted, ActivationCompleted, ActivationDate, Receivers, IncomeCommissionsCalculated,"
        " PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber) "
        "SELECT 1, i, i, 'LAST' || (i * 7919 % 5000), 'FIRST' || (i % 300), -1, -1, -1,"
        " date('2024-01-01', '+' || (i % 1000) || ' days'), 2, -1, 'R' || (2 * i - 1), 'C' || (2 * i - 1) FROM n")
                                  .arg(lines / 2)
                                  .toUtf8();
    runSql(h, orders.constData());
    const QByteArray lineRows = QStringLiteral(
        "WITH RECURSIVE n(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM n WHERE j < %1) "
        "INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, PrimaryReceiver,"
        " ProductTypeCode, SerialNumber, CardNumber, Activated, PaysInstallation, dIncomeInstallationAmount,"
        " dIncomeInstallationPaid) "
        "SELECT 1, (j + 1) / 2, (j + 1) / 2, 2 - j % 2, 2 - j % 2, CASE WHEN j % 2 = 1 THEN -1 ELSE 0 END, 'REC',"
        " 'R' || j, 'C' || j, -1, -1, 25, 0 FROM n")
                                 .arg(lines)
                                 .toUtf8();
    runSql(h, lineRows.constData());
    // Every tenth line is paid by the statement, its amount as expected.
    const QByteArray statements = QStringLiteral(
        "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %1) "
        "INSERT INTO tblPaymentsDishNetwork (UniqueID, BatchPaymentNum, ForPeriodEnding, PaymentType, ReceiverSerialNum,"
        " CANum, TotalPaid, PaymentDate) "
        "SELECT k, 1, '2026-11-30', 'QFPI', 'R' || (k * 10), 'C' || (k * 10), 25, '2026-12-05' FROM n")
                                      .arg(lines / kLinesPerStatementRow)
                                      .toUtf8();
    runSql(h, statements.constData());
    runSql(h, "COMMIT");
    runSql(h, "ANALYZE");
    return db;
}

// `what`, and what the last message box said.
std::string lastBoxText(const char* what)
{
    std::string text = what;
    if (const auto* boxes = dynamic_cast<const ScriptedMessageService*>(&messageService());
        boxes && !boxes->shown().isEmpty()) {
        text += ": " + boxes->last().text.toStdString();
    }
    return text;
}

// No line stamped, no income payment row.
void resetRex(sqlite3* h)
{
    runSql(h, "UPDATE tblOrderDetail SET dIncomeInstallationNum = NULL, dIncomeInstallationPaid = 0"
              " WHERE dIncomeInstallationNum IS NOT NULL");
    runSql(h, "DELETE FROM tblIncomePayments");
}

// Two stores ten times apart (the smaller 2,000 lines when brief); the
// median CPU time of three runs each.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(bench::sized(100000, 2000))->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::runs(3))->ReportAggregatesOnly(true);
}

void BM_AutoRexDishBatch(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const auto db = rexStore(lines);
    for (auto _ : state) {
        state.PauseTiming();
        resetRex(dao::bare::handle(*db));
        state.ResumeTiming();
        reconciliation::clsAutoRex rex(db);
        if (!rex.AutomatedRex(1, QVariant(), 1, QStringLiteral("Dish Network"), 5)) {
            return state.SkipWithError(lastBoxText("Auto Rex did not run to its end").c_str());
        }
        state.PauseTiming();
        if (rex.passes().size() != 1 || rex.passes().first().installations != lines / kLinesPerStatementRow
            || !rex.unpaidLines().isEmpty()) {
            return state.SkipWithError(
                ("Auto Rex did not pay every line of the batch: " + rex.Summary().toStdString()).c_str());
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutoRexDishBatch)->Apply(sizes);

// The same by hand: the number drawn, the income payment row written, the
// candidate lines whose serial and card numbers and amount a statement row of
// the category and period carries stamped, and the row's totals written.
void BM_BareAutoRexDishBatch(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const auto db = rexStore(lines);
    sqlite3* h = dao::bare::handle(*db);
    for (auto _ : state) {
        state.PauseTiming();
        resetRex(h);
        state.ResumeTiming();
        runSql(h, "BEGIN IMMEDIATE");
        runSql(h, "UPDATE tblUniqueID SET LastID = LastID + 1 WHERE UniqueIDCode = 'IncomePaymentNum'");
        runSql(h, "INSERT INTO tblIncomePayments (IncomePaymentNum, ProgrammingProviderID, ProgrammingProviderDescription,"
                  " CategoryCode, PeriodEndingDate, DatePaid) SELECT LastID, 1, 'Dish Network', 'QFPI', '2026-11-30',"
                  " '2026-12-05' FROM tblUniqueID WHERE UniqueIDCode = 'IncomePaymentNum'");
        runSql(h, "UPDATE tblOrderDetail SET dIncomeInstallationNum = (SELECT LastID FROM tblUniqueID WHERE UniqueIDCode ="
                  " 'IncomePaymentNum'), dIncomeInstallationPaid = -1 WHERE rowid IN (SELECT d.rowid FROM"
                  " tblPaymentsDishNetwork s JOIN tblOrderDetail d ON d.SerialNumber = s.ReceiverSerialNum AND"
                  " d.CardNumber = s.CANum JOIN tblOrderHeader o ON o.LocationNum = d.LocationNum AND o.CustNum ="
                  " d.CustNum AND o.OrderNum = d.OrderNum WHERE s.PaymentType = 'QFPI' AND s.ForPeriodEnding ="
                  " '2026-11-30' AND s.TotalPaid > 0 AND d.dIncomeInstallationAmount = s.TotalPaid AND"
                  " o.CommissionPayingOrder <> 0 AND d.PaysInstallation <> 0 AND o.InstallationCompleted <> 0 AND"
                  " o.ActivationCompleted <> 0 AND o.ActivationDate <= '2026-11-30')");
        runSql(h, "UPDATE tblIncomePayments SET (NumberofInstallations, Commission, ChargeBack, NetAmount,"
                  " ReconciliationCompleted) = (SELECT COUNT(*), SUM(dIncomeInstallationAmount), 0,"
                  " SUM(dIncomeInstallationAmount), -1 FROM tblOrderDetail WHERE dIncomeInstallationNum ="
                  " tblIncomePayments.IncomePaymentNum)");
        runSql(h, "COMMIT");
        state.PauseTiming();
        if (scalarOf(h, "SELECT NumberofInstallations FROM tblIncomePayments") != lines / kLinesPerStatementRow) {
            std::abort();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareAutoRexDishBatch)->Apply(sizes);

// What the run spends on reading its candidates alone: every candidate line
// read once through the engine layer as a snapshot, with the
// columns the matching keeps of each.
void BM_AutoRexCandidateRead(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const auto db = rexStore(lines);
    for (auto _ : state) {
        const auto rs = db->OpenRecordset(
            QStringLiteral("SELECT tblOrderHeader.LocationNum as LocationNum, tblOrderHeader.CustNum as CustNum,"
                           " tblOrderHeader.OrderNum as OrderNum, tblOrderDetail.OrderLineItem AS OrderLineItem, LastName,"
                           " FirstName, tblOrderHeader.ActivationDate as ActivationDate, ReceiverLineNumber,"
                           " SerialNumber AS SerialNum, CardNumber as CardNum, [dIncomeInstallationAmount],"
                           " [dIncomeInstallationNum], [dIncomeInstallationPaid] FROM tblOrderHeader LEFT JOIN tblOrderDetail"
                           " ON (tblOrderHeader.LocationNum = tblOrderDetail.LocationNum) AND (tblOrderHeader.CustNum ="
                           " tblOrderDetail.CustNum) AND (tblOrderHeader.OrderNum = tblOrderDetail.OrderNum) WHERE"
                           " [CommissionPayingOrder] = True AND [PaysInstallation] = TRUE AND"
                           " tblOrderHeader.InstallationCompleted = true and tblOrderHeader.ActivationCompleted = true and"
                           " not isnull(tblOrderDetail.SerialNumber) and  not isnull(tblOrderDetail.CardNumber) AND"
                           " tblOrderHeader.ActivationDate <= #11/30/2026#"),
            dao::dbOpenSnapshot);
        long rows = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            benchmark::DoNotOptimize(rs->Fields(QStringLiteral("SerialNum")).Value());
            benchmark::DoNotOptimize(rs->Fields(QStringLiteral("CardNum")).Value());
            benchmark::DoNotOptimize(rs->Fields(QStringLiteral("dIncomeInstallationAmount")).Value());
            ++rows;
        }
        if (rows != lines) { std::abort(); }
    }
}
BENCHMARK(BM_AutoRexCandidateRead)->Apply(sizes);

} // namespace
