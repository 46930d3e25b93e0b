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
#include <QtCore/QHash>

namespace accounting {

namespace {

bool isSalesRepKind(const payouts::PayoutKind& kind) { return batchTypeOf(kind) == QLatin1String("SALESREP"); }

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

QString PayoutPosting::batchType() const { return batchTypeOf(m_kind); }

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
                       "a.[PeriodEndingDate] < :dayAfter AND %8 ORDER BY a.[LocationNum], a.[%1]")
            .arg(m_kind.numberField, m_kind.payeeField, nameColumn, m_kind.payoutField, m_kind.otherTotalField,
                 m_kind.payoutTable, m_kind.payeeTable, unclaimedCondition(QStringLiteral("a")));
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
    // What stops the batch is told without a session, unless a posting left
    // payouts unsettled: the period's last payout may be among them, so they
    // are settled with the book first.
    if (unsettledPostings(m_data) == 0) {
        if (std::optional<PayoutBatchResult> stop = stopBeforeSending(candidates(periodEnding))) { return *stop; }
    }
    PayoutBatchResult result;

    SessionCloser closer(link);
    if (!link.OpenQuickBooks()) {
        result.outcome = PayoutBatchResult::Outcome::NotOpened;
        return result;
    }
    // What earlier postings left half-way is settled before anything is
    // claimed; a payout released there is a candidate again. The period is
    // read again: another workstation may have posted it meanwhile.
    result.settled = settlePostings(m_data, link);
    const QList<PayoutCandidate> all = candidates(periodEnding);
    if (std::optional<PayoutBatchResult> stop = stopBeforeSending(all)) {
        stop->settled = result.settled;
        return *stop;
    }

    // A counter that yields no number stops before any check is sent.
    const long batch = GetNextID(m_data, QStringLiteral("tblUniqueID"), QStringLiteral("QBBatchNum"));
    if (batch <= 0) {
        throw AppError(dao::Err::NoCurrentRecord, QStringLiteral("GetNextID"),
                       QStringLiteral("The counter QBBatchNum gave no batch number."));
    }
    result.batch = static_cast<qint32>(batch);
    insertBatch(result.batch, periodEnding, datePaid, postedBy);

    const QString book = link.companyFile();
    QList<std::pair<PayoutCandidate, QString>> notYetInFile;
    try {
        for (const PayoutCandidate& c : all) {
            if (!c.ticked || c.vendor.isEmpty()) { continue; }
            // Claimed first: a payout another workstation holds gets no check here.
            const std::optional<QString> key = claim(c, result.batch, book, postedBy);
            if (!key) {
                result.postedElsewhere.append(c);
                continue;
            }
            reached(Stage::Claimed, c);
            send(link, c, *key, periodEnding, datePaid, accounts, result, notYetInFile);
        }
        // An XML book holds its checks once saved: the query saves it and
        // says which checks the file holds.
        if (!notYetInFile.isEmpty()) {
            QStringList keys;
            for (const auto& [payout, key] : notYetInFile) { keys.append(key); }
            QHash<QString, QString> inFile;
            for (const BookCheck& check : link.FindChecks(keys)) { inFile.insert(check.postingKey, check.txnId); }
            PostingJournal journal(m_data);
            for (const auto& [payout, key] : std::as_const(notYetInFile)) {
                if (inFile.contains(key) && journal.confirm(key, inFile.value(key))) {
                    result.posted.append(payout);
                } else {
                    result.unsettled.append(payout);
                }
            }
            notYetInFile.clear();
        }
    } catch (const AppError& error) {
        // Whether the book took the checks still on their way is not known:
        // they are settled later by their keys, never released here.
        result.failure = error;
        for (const auto& [payout, key] : std::as_const(notYetInFile)) { result.unsettled.append(payout); }
    }
    dropEmptyBatch(result.batch);
    result.outcome = result.posted.isEmpty() ? PayoutBatchResult::Outcome::NoneAccepted : PayoutBatchResult::Outcome::Posted;
    return result;
}

void PayoutPosting::send(clsQuickBooks& link, const PayoutCandidate& c, const QString& key, const QDate& periodEnding,
                         const QDate& datePaid, const CheckAccounts& accounts, PayoutBatchResult& result,
                         QList<std::pair<PayoutCandidate, QString>>& notYetInFile)
{
    PostingJournal journal(m_data);
    // A claim settled meanwhile gets no check.
    if (!journal.markSent(key)) { return; }
    reached(Stage::Sent, c);
    CheckAnswer answer;
    try {
        answer = link.AddCheck(accounts.bank, QDateTime(datePaid, QTime(0, 0)), c.vendor, accounts.expense,
                               memo(c.number, periodEnding), c.amount, key);
    } catch (const AppError&) {
        result.unsettled.append(c);
        throw;
    }
    reached(Stage::Answered, c);
    if (!answer.added) {
        // The book refused it: nothing was written.
        journal.release(key, false);
        result.refused.append(c);
        result.messages.append(answer.status);
    } else if (answer.inFile) {
        journal.confirm(key, answer.txnId);
        result.posted.append(c);
    } else {
        notYetInFile.append({c, key});
    }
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

std::optional<QString> PayoutPosting::claim(const PayoutCandidate& payout, qint32 batch, const QString& book,
                                            const QString& claimedBy)
{
    return PostingJournal(m_data).claim(m_kind, payout.location, payout.number, batch, book, claimedBy);
}

QString PayoutPosting::gridSql(bool batch) const
{
    // The grid shows the name the payout keeps.
    const QString nameColumn = QStringLiteral("a.[%1]").arg(m_kind.payeeNameField);
    // A batch shows the payouts it posted: a payout whose check the book has
    // not been seen to hold is not among them.
    const QString filter = batch ? QStringLiteral("a.[QBBatchNum] = :batch AND a.[PostedInQB] <> 0")
                                 : QStringLiteral("a.[PeriodEndingDate] >= :day AND a.[PeriodEndingDate] < :dayAfter AND ")
                                       + unclaimedCondition(QStringLiteral("a"));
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
                                  "[PeriodEndingDate] < :dayAfter AND %4 AND EXISTS (SELECT 1 FROM [%2] AS b WHERE "
                                  "b.[LocationNum] = [%1].[LocationNum] AND b.[%3] = [%1].[%3])")
                       .arg(m_kind.payoutTable, m_kind.payeeTable, m_kind.payeeField, unclaimedCondition(QString())),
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


BatchDeletion deleteBatch(dao::Database& data, clsQuickBooks& link, qint32 batch, const QString& batchType)
{
    BatchDeletion out;
    out.settled = settlePostings(data, link);
    const payouts::PayoutKind& kind = payoutKindOf(batchType);
    const QString type = batchTypeOf(kind);

    QDate period;
    {
        auto row = data.OpenRecordset(QStringLiteral("SELECT [PeriodEndingDate] FROM [tblQBPostBatches] WHERE "
                                                     "[QBBatchNum] = :batch"),
                                      dao::dbOpenSnapshot, 0, {{QStringLiteral("batch"), batch}});
        if (!row->EOF_()) { period = row->Fields(0).Value().toDate(); }
    }
    // Each payout of the batch and what finds its check: its posting key,
    // or the memo of a check posted before postings were journaled.
    struct Payout {
        qint32 location;
        qint32 number;
        QString key;
        QString memo;
    };
    QList<Payout> payouts;
    QStringList keys;
    QStringList memos;
    PostingJournal journal(data);
    auto rs = data.OpenRecordset(QStringLiteral("SELECT [LocationNum], [%1] FROM [%2] WHERE [QBBatchNum] = :batch "
                                                "ORDER BY [LocationNum], [%1]")
                                     .arg(kind.numberField, kind.payoutTable),
                                 dao::dbOpenSnapshot, 0, {{QStringLiteral("batch"), batch}});
    for (; !rs->EOF_(); rs->MoveNext()) {
        Payout p{rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toInt(), QString(), QString()};
        if (const std::optional<JournalRow> row = journal.ofPayout(type, p.location, p.number)) {
            p.key = row->key;
            keys.append(p.key);
        } else {
            p.memo = PayoutPosting(data, kind).memo(p.number, period);
            memos.append(p.memo);
        }
        payouts.append(p);
    }
    rs->Close();

    QHash<QString, BookCheck> byKey;
    QHash<QString, BookCheck> byMemo;
    for (const BookCheck& check : link.FindChecks(keys, memos)) {
        if (check.voided) { continue; }
        if (!check.postingKey.isEmpty()) {
            byKey.insert(check.postingKey, check);
        } else {
            byMemo.insert(check.memo, check);
        }
    }
    for (const Payout& p : std::as_const(payouts)) {
        const auto found = p.key.isEmpty() ? byMemo.constFind(p.memo) : byKey.constFind(p.key);
        if (found != (p.key.isEmpty() ? byMemo.constEnd() : byKey.constEnd())) {
            out.staying.append(StayingCheck{p.location, p.number, *found});
        } else {
            out.unposted.append({p.location, p.number});
        }
    }
    unpostPayouts(data, batch, batchType, out.unposted);
    out.batchDeleted = out.staying.isEmpty();
    return out;
}

void unpostPayouts(dao::Database& data, qint32 batch, const QString& batchType,
                   const QList<std::pair<qint32, qint32>>& payouts)
{
    const payouts::PayoutKind& kind = payoutKindOf(batchType);
    const QString type = batchTypeOf(kind);
    dao::Transaction transaction(data);
    for (const auto& [location, number] : payouts) {
        const QVariantMap key{{QStringLiteral("batch"), batch},
                              {QStringLiteral("location"), location},
                              {QStringLiteral("number"), number}};
        data.Execute(QStringLiteral("UPDATE [%1] SET [PostedInQB] = 0, [QBBatchNum] = Null WHERE [QBBatchNum] = :batch "
                                    "AND [LocationNum] = :location AND [%2] = :number")
                         .arg(kind.payoutTable, kind.numberField),
                     key, dao::dbFailOnError);
        data.Execute(QStringLiteral("DELETE FROM [tblQBPostJournal] WHERE [BatchType] = :type AND [LocationNum] = "
                                    ":location AND [PayoutNum] = :number"),
                     {{QStringLiteral("type"), type}, {QStringLiteral("location"), location}, {QStringLiteral("number"), number}},
                     dao::dbFailOnError);
    }
    data.Execute(QStringLiteral("DELETE FROM [tblQBPostBatches] WHERE [QBBatchNum] = :batch AND NOT EXISTS "
                                "(SELECT 1 FROM [%1] WHERE [QBBatchNum] = :batch)")
                     .arg(kind.payoutTable),
                 {{QStringLiteral("batch"), batch}}, dao::dbFailOnError);
    transaction.commit();
}

} // namespace accounting
