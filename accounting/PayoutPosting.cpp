#include "accounting/PayoutPosting.h"

#include "accounting/clsQuickBooks.h"
#include "core/SqlLiterals.h"
#include "payouts/PayoutKind.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QDateTime>

namespace accounting {

namespace {

bool isSalesRepKind(const payouts::PayoutKind& kind)
{
    return kind.payoutTable.compare(QLatin1String("tblPayoutSalesRep"), Qt::CaseInsensitive) == 0;
}

// Closes the session however the posting ends.
class SessionCloser {
public:
    explicit SessionCloser(clsQuickBooks& link) : m_link(link) {}
    ~SessionCloser() { m_link.CloseQuickBooks(); }
    SessionCloser(const SessionCloser&) = delete;
    SessionCloser& operator=(const SessionCloser&) = delete;

private:
    clsQuickBooks& m_link;
};

} // namespace

PayoutPosting::PayoutPosting(dao::Database& data, const payouts::PayoutKind& kind) : m_data(data), m_kind(kind) {}

QString PayoutPosting::batchType() const
{
    return isSalesRepKind(m_kind) ? QStringLiteral("SALESREP") : QStringLiteral("INSTALLER");
}

QList<PayoutCandidate> PayoutPosting::candidates(const QDate& periodEnding) const
{
    // The payee's name is the one the payout keeps for installers and the
    // payee row's full name for sales reps.
    const QString nameColumn = isSalesRepKind(m_kind) ? QStringLiteral("b.[%1]").arg(m_kind.payeeTableName)
                                                      : QStringLiteral("a.[%1]").arg(m_kind.payeeNameField);
    const QString sql =
        QStringLiteral("SELECT a.[LocationNum], a.[%1], a.[%2], %3, a.[PeriodEndingDate], a.[%4], a.[%5], "
                       "b.[QBListID], a.[Selected] FROM [%6] AS a INNER JOIN [%7] AS b ON (a.[LocationNum] = "
                       "b.[LocationNum]) AND (a.[%2] = b.[%2]) WHERE a.[PeriodEndingDate] >= :day AND "
                       "a.[PeriodEndingDate] < :dayAfter AND (a.[PostedInQB] = 0 OR a.[PostedInQB] IS NULL) "
                       "ORDER BY a.[LocationNum], a.[%1]")
            .arg(m_kind.numberField, m_kind.payeeField, nameColumn, m_kind.payoutField, m_kind.otherTotalField,
                 m_kind.payoutTable, m_kind.payeeTable);
    QList<PayoutCandidate> out;
    auto rs = m_data.OpenRecordset(sql, dao::dbOpenSnapshot, 0,
                                   {{QStringLiteral("day"), periodEnding.startOfDay()},
                                    {QStringLiteral("dayAfter"), periodEnding.addDays(1).startOfDay()}});
    for (; !rs->EOF_(); rs->MoveNext()) {
        PayoutCandidate c;
        c.location = rs->Fields(0).Value().toInt();
        c.number = rs->Fields(1).Value().toInt();
        c.payee = rs->Fields(2).Value();
        c.name = rs->Fields(3).Value().toString();
        c.periodEnding = rs->Fields(4).Value().toDate();
        c.amount = Currency::fromVariant(rs->Fields(5).Value()) + Currency::fromVariant(rs->Fields(6).Value());
        c.vendor = rs->Fields(7).Value().toString().trimmed();
        c.ticked = rs->Fields(8).Value().toBool();
        out.append(c);
    }
    return out;
}

QString PayoutPosting::memo(qint32 payoutNumber, const QDate& periodEnding) const
{
    return batchType() + QStringLiteral(" PAY: Batch # ") + QStringLiteral("%1").arg(payoutNumber, 6, 10, QLatin1Char('0'))
         + QStringLiteral("  -  for Period Ending: ") + periodEnding.toString(QStringLiteral("MM/dd/yyyy"));
}

std::optional<PayoutBatchResult> PayoutPosting::stopBeforeSending(const QList<PayoutCandidate>& all) const
{
    PayoutBatchResult result;
    if (all.isEmpty()) { return result; }
    bool anyTicked = false;
    for (const PayoutCandidate& c : all) {
        // Every candidate counts, ticked or not: a batch goes out only when all
        // the period's payees are linked.
        if (c.vendor.isEmpty()) { result.unlinked.append(c); }
        anyTicked = anyTicked || c.ticked;
    }
    if (!result.unlinked.isEmpty()) {
        result.outcome = PayoutBatchResult::Outcome::Unlinked;
        return result;
    }
    if (!anyTicked) {
        result.outcome = PayoutBatchResult::Outcome::NothingTicked;
        return result;
    }
    return std::nullopt;
}

std::optional<PayoutBatchResult> PayoutPosting::stopBeforeSending(const QDate& periodEnding) const
{
    return stopBeforeSending(candidates(periodEnding));
}

PayoutBatchResult PayoutPosting::post(clsQuickBooks& link, const QDate& periodEnding, const QDate& datePaid,
                                      const QString& postedBy, const CheckAccounts& accounts)
{
    const QList<PayoutCandidate> all = candidates(periodEnding);
    if (std::optional<PayoutBatchResult> stop = stopBeforeSending(all)) { return *stop; }
    PayoutBatchResult result;

    SessionCloser closer(link);
    if (!link.OpenQuickBooks()) {
        result.outcome = PayoutBatchResult::Outcome::NotOpened;
        return result;
    }
    // A counter that yields no number stops before any check is sent.
    const long batch = GetNextID(m_data, QStringLiteral("tblUniqueID"), QStringLiteral("QBBatchNum"));
    if (batch <= 0) {
        throw AppError(dao::Err::NoCurrentRecord, QStringLiteral("GetNextID"),
                       QStringLiteral("The counter QBBatchNum gave no batch number."));
    }
    result.batch = static_cast<qint32>(batch);

    insertBatch(result.batch, periodEnding, datePaid, postedBy);

    const QDateTime checkDate(datePaid, QTime(0, 0));
    for (const PayoutCandidate& c : all) {
        if (!c.ticked) { continue; }
        // Claimed first: a payout another workstation holds gets no check here.
        if (!claim(c, result.batch)) {
            result.postedElsewhere.append(c);
            continue;
        }
        QString status;
        bool accepted = false;
        try {
            accepted = link.PostCheck(accounts.bank, checkDate, c.vendor, accounts.expense,
                                      memo(c.number, periodEnding), c.amount, status);
        } catch (...) {
            release(c, result.batch);
            throw;
        }
        if (!accepted) {
            release(c, result.batch);
            result.refused.append(c);
            result.messages.append(status);
            continue;
        }
        result.posted.append(c);
    }
    if (result.posted.isEmpty()) {
        dropEmptyBatch(result.batch);
        result.outcome = PayoutBatchResult::Outcome::NoneAccepted;
    } else {
        result.outcome = PayoutBatchResult::Outcome::Posted;
    }
    return result;
}

void PayoutPosting::insertBatch(qint32 batch, const QDate& periodEnding, const QDate& datePaid, const QString& postedBy)
{
    m_data.Execute(QStringLiteral("INSERT INTO [tblQBPostBatches] ([QBBatchNum], [BatchType], [PeriodEndingDate], "
                                  "[DatePaid], [Memo], [PostedBy]) VALUES (:batch, :type, :period, :paid, '', :by)"),
                   {{QStringLiteral("batch"), batch},
                    {QStringLiteral("type"), batchType()},
                    {QStringLiteral("period"), periodEnding.startOfDay()},
                    {QStringLiteral("paid"), datePaid.startOfDay()},
                    {QStringLiteral("by"), postedBy.left(30)}},
                   dao::dbFailOnError);
}

void PayoutPosting::dropEmptyBatch(qint32 batch)
{
    m_data.Execute(QStringLiteral("DELETE FROM [tblQBPostBatches] WHERE [QBBatchNum] = :batch AND NOT EXISTS "
                                  "(SELECT 1 FROM [%1] WHERE [QBBatchNum] = :batch)")
                       .arg(m_kind.payoutTable),
                   {{QStringLiteral("batch"), batch}}, dao::dbFailOnError);
}

bool PayoutPosting::claim(const PayoutCandidate& payout, qint32 batch)
{
    const long changed = m_data.Execute(
        QStringLiteral("UPDATE [%1] SET [PostedInQB] = -1, [QBBatchNum] = :batch, [Selected] = 0 WHERE "
                       "[LocationNum] = :location AND [%2] = :number AND ([PostedInQB] = 0 OR [PostedInQB] IS NULL)")
            .arg(m_kind.payoutTable, m_kind.numberField),
        {{QStringLiteral("batch"), batch},
         {QStringLiteral("location"), payout.location},
         {QStringLiteral("number"), payout.number}},
        dao::dbFailOnError);
    return changed == 1;
}

void PayoutPosting::release(const PayoutCandidate& payout, qint32 batch)
{
    m_data.Execute(QStringLiteral("UPDATE [%1] SET [PostedInQB] = 0, [QBBatchNum] = Null, [Selected] = -1 WHERE "
                                  "[LocationNum] = :location AND [%2] = :number AND [QBBatchNum] = :batch")
                       .arg(m_kind.payoutTable, m_kind.numberField),
                   {{QStringLiteral("batch"), batch},
                    {QStringLiteral("location"), payout.location},
                    {QStringLiteral("number"), payout.number}},
                   dao::dbFailOnError);
}

QString PayoutPosting::gridSql(bool batch) const
{
    // The grid shows the name the payout keeps.
    const QString nameColumn = QStringLiteral("a.[%1]").arg(m_kind.payeeNameField);
    const QString filter = batch ? QStringLiteral("a.[QBBatchNum] = :batch")
                                 : QStringLiteral("a.[PeriodEndingDate] >= :day AND a.[PeriodEndingDate] < :dayAfter "
                                                  "AND (a.[PostedInQB] = 0 OR a.[PostedInQB] IS NULL)");
    return QStringLiteral("SELECT a.[LocationNum], a.[%1], a.[%2], %3 AS [PayeeName], a.[PeriodEndingDate], "
                          "a.[Selected], a.[%4]+a.[%5] AS [Amount], b.[QBListID] FROM [%6] AS a INNER JOIN [%7] AS b "
                          "ON (a.[LocationNum] = b.[LocationNum]) AND (a.[%2] = b.[%2]) WHERE %8 "
                          "ORDER BY a.[LocationNum], a.[%1]")
        .arg(m_kind.numberField, m_kind.payeeField, nameColumn, m_kind.payoutField, m_kind.otherTotalField,
             m_kind.payoutTable, m_kind.payeeTable, filter);
}

void PayoutPosting::toggleTick(qint32 location, qint32 number)
{
    m_data.Execute(QStringLiteral("UPDATE [%1] SET [Selected] = IIf([Selected] = 0 OR [Selected] IS NULL, -1, 0) "
                                  "WHERE [LocationNum] = :location AND [%2] = :number")
                       .arg(m_kind.payoutTable, m_kind.numberField),
                   {{QStringLiteral("location"), location}, {QStringLiteral("number"), number}}, dao::dbFailOnError);
}

void PayoutPosting::setTicks(const QDate& periodEnding, bool ticked)
{
    m_data.Execute(QStringLiteral("UPDATE [%1] SET [Selected] = :ticked WHERE [PeriodEndingDate] >= :day AND "
                                  "[PeriodEndingDate] < :dayAfter AND ([PostedInQB] = 0 OR [PostedInQB] IS NULL) AND "
                                  "EXISTS (SELECT 1 FROM [%2] AS b WHERE b.[LocationNum] = [%1].[LocationNum] AND "
                                  "b.[%3] = [%1].[%3])")
                       .arg(m_kind.payoutTable, m_kind.payeeTable, m_kind.payeeField),
                   {{QStringLiteral("ticked"), ticked ? -1 : 0},
                    {QStringLiteral("day"), periodEnding.startOfDay()},
                    {QStringLiteral("dayAfter"), periodEnding.addDays(1).startOfDay()}},
                   dao::dbFailOnError);
}

QString PayoutPosting::reportFile() const { return m_kind.reportFile; }

QString PayoutPosting::batchSelection(qint32 batch) const
{
    return QStringLiteral("{%1.QBBatchNum} = %2").arg(m_kind.payoutTable).arg(batch);
}

std::optional<CheckAccounts> checkAccounts(dao::Database& system, int location, const payouts::PayoutKind& kind)
{
    auto rs = system.OpenRecordset(QStringLiteral("SELECT [BankAccount], [InstallerExpenseAccount], "
                                                  "[SalesRepExpenseAccount] FROM [DEFAULTS] WHERE [DefaultModule] = :location"),
                                   dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), location}});
    if (rs->EOF_()) { return std::nullopt; }
    return CheckAccounts{rs->Fields(0).Value().toString().trimmed(),
                         rs->Fields(isSalesRepKind(kind) ? 2 : 1).Value().toString().trimmed()};
}

const payouts::PayoutKind& payoutKindOf(const QString& batchType)
{
    return batchType.trimmed().compare(QLatin1String("SALESREP"), Qt::CaseInsensitive) == 0 ? payouts::salesRepPayouts()
                                                                                          : payouts::installerPayouts();
}

void unpostBatch(dao::Database& data, qint32 batch, const QString& batchType)
{
    const QString table = payoutKindOf(batchType).payoutTable;
    dao::Transaction transaction(data);
    data.Execute(QStringLiteral("UPDATE %1 SET %1.PostedInQB = FALSE, %1.QBBatchNum = Null WHERE (((%1.QBBatchNum)=:batch));")
                     .arg(table),
                 {{QStringLiteral("batch"), batch}}, dao::dbFailOnError);
    data.Execute(QStringLiteral("DELETE tblQBPostBatches.QBBatchNum From tblQBPostBatches WHERE "
                                "(((tblQBPostBatches.QBBatchNum)= :batch));"),
                 {{QStringLiteral("batch"), batch}}, dao::dbFailOnError);
    transaction.commit();
}

} // namespace accounting
