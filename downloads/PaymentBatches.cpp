#include "downloads/PaymentBatches.h"

#include "downloads/StatementTables.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

namespace downloads {

namespace {

AutoRexRunner& installedAutoRex()
{
    static AutoRexRunner runner;
    return runner;
}

QVariantMap batchKey(long batchPaymentNum)
{
    return {{QStringLiteral("Batch"), static_cast<qlonglong>(batchPaymentNum)}};
}

} // namespace

const StatementTable* batchStatementTable(dao::Database& db, long batchPaymentNum)
{
    for (const StatementTable& t : statementTables()) {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT TOP 1 [UniqueID] FROM [") + t.table
                                       + QStringLiteral("] WHERE [BatchPaymentNum] = :Batch"),
                                   dao::dbOpenSnapshot, 0, batchKey(batchPaymentNum));
        if (!rs->EOF_()) { return &t; }
    }
    auto provider = db.OpenRecordset(
        QStringLiteral("SELECT [IncomeInPaymentType] FROM [tlkpProgrammingProviders] INNER JOIN [tblPayments] ON "
                       "[tlkpProgrammingProviders].[ProgrammingProviderID] = [tblPayments].[ProgrammingProviderID] "
                       "WHERE [tblPayments].[BatchPaymentNum] = :Batch"),
        dao::dbOpenSnapshot, 0, batchKey(batchPaymentNum));
    if (provider->EOF_() || provider->Fields(0).Value().isNull()) { return nullptr; }
    return statementTableOfPaymentType(vb::CLng(provider->Fields(0).Value()));
}

bool deleteBatch(dao::Database& db, long batchPaymentNum)
{
    dao::Transaction transaction(db);
    auto batch = db.OpenRecordset(QStringLiteral("SELECT [Reconciled] FROM [tblPayments] WHERE [BatchPaymentNum] = :Batch"),
                                  dao::dbOpenSnapshot, 0, batchKey(batchPaymentNum));
    if (!batch->EOF_() && !batch->Fields(0).Value().isNull() && vb::CBool(batch->Fields(0).Value())) { return false; }
    for (const StatementTable& t : statementTables()) {
        db.Execute(QStringLiteral("DELETE FROM [") + t.table + QStringLiteral("] WHERE [BatchPaymentNum] = :Batch"),
                     batchKey(batchPaymentNum));
    }
    db.Execute(QStringLiteral("DELETE FROM [tblPayments] WHERE [BatchPaymentNum] = :Batch"),
                 batchKey(batchPaymentNum));
    transaction.commit();
    return true;
}

void setAutoRexRunner(AutoRexRunner runner) { installedAutoRex() = std::move(runner); }

bool autoRexAvailable() { return static_cast<bool>(installedAutoRex()); }

AutoRexRequest autoRexRequest(dao::Database& db, long batchPaymentNum)
{
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT [tblPayments].[ProgrammingProviderID], [EndDate], "
                       "[tlkpProgrammingProviders].[ProgrammingProviderDescription], [IncomeInPaymentType] "
                       "FROM [tblPayments] LEFT JOIN [tlkpProgrammingProviders] ON "
                       "[tblPayments].[ProgrammingProviderID] = [tlkpProgrammingProviders].[ProgrammingProviderID] "
                       "WHERE [BatchPaymentNum] = :Batch"),
        dao::dbOpenSnapshot, 0, batchKey(batchPaymentNum));
    if (rs->EOF_()) { throw AppError(3021, QStringLiteral("Auto Rex"), QStringLiteral("No current record.")); }
    const auto whole = [](const QVariant& v) { return v.isNull() ? 0 : vb::CLng(v); };
    AutoRexRequest r;
    r.programmingProviderId = whole(rs->Fields(0).Value());
    r.endDate = rs->Fields(1).Value();
    r.batchPaymentNum = static_cast<double>(batchPaymentNum);
    r.providerDescription = rs->Fields(2).Value().toString();
    r.incomeInPaymentType = whole(rs->Fields(3).Value());
    return r;
}

AutoRexOutcome runAutoRex(dao::Database& db, long batchPaymentNum)
{
    const AutoRexRunner& runner = installedAutoRex();
    if (!runner) { return AutoRexOutcome::Stopped; }
    const AutoRexOutcome outcome = runner(db, autoRexRequest(db, batchPaymentNum));
    // A batch with lines left unpaid is not reconciled, however far the run got.
    if (outcome != AutoRexOutcome::AllPaid) { return outcome; }
    db.Execute(QStringLiteral("UPDATE [tblPayments] SET [Reconciled] = True WHERE [BatchPaymentNum] = :Batch"),
                 batchKey(batchPaymentNum));
    return outcome;
}

} // namespace downloads
