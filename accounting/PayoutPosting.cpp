#include "accounting/PayoutPosting.h"

#include "accounting/clsQuickBooks.h"
#include "core/SqlLiterals.h"
#include "payouts/PayoutKind.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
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

PayoutBatchResult PayoutPosting::post(clsQuickBooks& link, const QDate& periodEnding, const QDate& datePaid,
                                      const QString& postedBy, const CheckAccounts& accounts)
{
    PayoutBatchResult result;
    const QList<PayoutCandidate> all = candidates(periodEnding);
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

    const QDateTime checkDate(datePaid, QTime(0, 0));
    for (const PayoutCandidate& c : all) {
        if (!c.ticked) { continue; }
        // Posted meanwhile by another workstation: no second check.
        if (!stillUnposted(c)) {
            result.refused.append(c);
            continue;
        }
        QString status;
        if (!link.PostCheck(accounts.bank, checkDate, c.vendor, accounts.expense, memo(c.number, periodEnding), c.amount,
                            status)) {
            result.refused.append(c);
            result.messages.append(status);
            continue;
        }
        if (mark(c, result.batch, result.posted.isEmpty(), periodEnding, datePaid, postedBy)) {
            result.posted.append(c);
        } else {
            result.refused.append(c);
        }
    }
    result.outcome = result.posted.isEmpty() ? PayoutBatchResult::Outcome::NoneAccepted
                                             : PayoutBatchResult::Outcome::Posted;
    return result;
}

bool PayoutPosting::stillUnposted(const PayoutCandidate& payout) const
{
    auto rs = m_data.OpenRecordset(
        QStringLiteral("SELECT [PostedInQB] FROM [%1] WHERE [LocationNum] = :location AND [%2] = :number")
            .arg(m_kind.payoutTable, m_kind.numberField),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), payout.location}, {QStringLiteral("number"), payout.number}});
    return !rs->EOF_() && !rs->Fields(0).Value().toBool();
}

bool PayoutPosting::mark(const PayoutCandidate& payout, qint32 batch, bool firstMark, const QDate& periodEnding,
                         const QDate& datePaid, const QString& postedBy)
{
    m_data.BeginTrans();
    try {
        if (firstMark) {
            m_data.Execute(QStringLiteral("INSERT INTO [tblQBPostBatches] ([QBBatchNum], [BatchType], "
                                          "[PeriodEndingDate], [DatePaid], [Memo], [PostedBy]) VALUES (:batch, :type, "
                                          ":period, :paid, '', :by)"),
                           {{QStringLiteral("batch"), batch},
                            {QStringLiteral("type"), batchType()},
                            {QStringLiteral("period"), periodEnding.startOfDay()},
                            {QStringLiteral("paid"), datePaid.startOfDay()},
                            {QStringLiteral("by"), postedBy.left(30)}});
        }
        const long changed = m_data.Execute(
            QStringLiteral("UPDATE [%1] SET [PostedInQB] = -1, [QBBatchNum] = :batch, [Selected] = 0 WHERE "
                           "[LocationNum] = :location AND [%2] = :number AND ([PostedInQB] = 0 OR [PostedInQB] IS NULL)")
                .arg(m_kind.payoutTable, m_kind.numberField),
            {{QStringLiteral("batch"), batch},
             {QStringLiteral("location"), payout.location},
             {QStringLiteral("number"), payout.number}});
        if (changed != 1) {
            m_data.Rollback();
            return false;
        }
        m_data.CommitTrans();
        return true;
    } catch (...) {
        m_data.Rollback();
        throw;
    }
}

} // namespace accounting
