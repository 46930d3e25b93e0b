#include "accounting/PostingJournal.h"

#include "accounting/clsQuickBooks.h"
#include "core/FileVersion.h"
#include "payouts/PayoutKind.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>

namespace accounting {

const payouts::PayoutKind& payoutKindOf(const QString& batchType)
{
    return batchType.trimmed().compare(QLatin1String("SALESREP"), Qt::CaseInsensitive) == 0 ? payouts::salesRepPayouts()
                                                                                            : payouts::installerPayouts();
}

QString batchTypeOf(const payouts::PayoutKind& kind)
{
    return kind.payoutTable.compare(QLatin1String("tblPayoutSalesRep"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("SALESREP")
               : QStringLiteral("INSTALLER");
}

QString unclaimedCondition(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("(%1[PostedInQB] = 0 OR %1[PostedInQB] IS NULL) AND (%1[QBBatchNum] IS NULL OR %1[QBBatchNum] = 0)")
        .arg(a);
}

PostingJournal::PostingJournal(dao::Database& data) : m_data(data) {}

std::optional<QString> PostingJournal::claim(const payouts::PayoutKind& kind, qint32 location, qint32 payout,
                                             qint32 batch, const QString& book, const QString& claimedBy)
{
    const QString key = clsGUID().CreateGUID();
    dao::Transaction transaction(m_data);
    // The batch's number is the claim; the posted mark waits for the check.
    const long claimed = m_data.Execute(
        QStringLiteral("UPDATE [%1] SET [QBBatchNum] = :batch, [Selected] = 0 WHERE [LocationNum] = :location AND "
                       "[%2] = :number AND %3")
            .arg(kind.payoutTable, kind.numberField, unclaimedCondition(QString())),
        {{QStringLiteral("batch"), batch}, {QStringLiteral("location"), location}, {QStringLiteral("number"), payout}},
        dao::dbFailOnError);
    if (claimed != 1) { return std::nullopt; }
    m_data.Execute(QStringLiteral("INSERT INTO [tblQBPostJournal] ([PostingKey], [BatchType], [LocationNum], [PayoutNum], "
                                  "[QBBatchNum], [PostingState], [BookFile], [ClaimedBy], [DateClaimed]) VALUES (:key, "
                                  ":type, :location, :number, :batch, :state, :book, :by, :when)"),
                   {{QStringLiteral("key"), key},
                    {QStringLiteral("type"), batchTypeOf(kind)},
                    {QStringLiteral("location"), location},
                    {QStringLiteral("number"), payout},
                    {QStringLiteral("batch"), batch},
                    {QStringLiteral("state"), int(PostingState::Claimed)},
                    {QStringLiteral("book"), book.left(255)},
                    {QStringLiteral("by"), claimedBy.left(30)},
                    {QStringLiteral("when"), QDateTime::currentDateTime()}},
                   dao::dbFailOnError);
    transaction.commit();
    return key;
}

bool PostingJournal::markSent(const QString& key)
{
    return m_data.Execute(QStringLiteral("UPDATE [tblQBPostJournal] SET [PostingState] = :sent WHERE [PostingKey] = "
                                         ":key AND [PostingState] = :claimed"),
                          {{QStringLiteral("sent"), int(PostingState::Sent)},
                           {QStringLiteral("key"), key},
                           {QStringLiteral("claimed"), int(PostingState::Claimed)}},
                          dao::dbFailOnError)
           == 1;
}

bool PostingJournal::confirm(const QString& key, const QString& txnId)
{
    dao::Transaction transaction(m_data);
    const std::optional<JournalRow> found = row(key);
    if (!found || found->state == PostingState::Confirmed) { return false; }
    m_data.Execute(QStringLiteral("UPDATE [tblQBPostJournal] SET [PostingState] = :confirmed, [TxnID] = :txn WHERE "
                                  "[PostingKey] = :key"),
                   {{QStringLiteral("confirmed"), int(PostingState::Confirmed)},
                    {QStringLiteral("txn"), txnId.left(100)},
                    {QStringLiteral("key"), key}},
                   dao::dbFailOnError);
    const payouts::PayoutKind& kind = payoutKindOf(found->batchType);
    m_data.Execute(QStringLiteral("UPDATE [%1] SET [PostedInQB] = -1 WHERE [LocationNum] = :location AND [%2] = :number "
                                  "AND [QBBatchNum] = :batch")
                       .arg(kind.payoutTable, kind.numberField),
                   {{QStringLiteral("location"), found->location},
                    {QStringLiteral("number"), found->payout},
                    {QStringLiteral("batch"), found->batch}},
                   dao::dbFailOnError);
    transaction.commit();
    return true;
}

bool PostingJournal::release(const QString& key, bool dropEmptyBatch)
{
    dao::Transaction transaction(m_data);
    const std::optional<JournalRow> found = row(key);
    if (!found || found->state == PostingState::Confirmed) { return false; }
    const payouts::PayoutKind& kind = payoutKindOf(found->batchType);
    m_data.Execute(QStringLiteral("UPDATE [%1] SET [PostedInQB] = 0, [QBBatchNum] = Null, [Selected] = -1 WHERE "
                                  "[LocationNum] = :location AND [%2] = :number AND [QBBatchNum] = :batch")
                       .arg(kind.payoutTable, kind.numberField),
                   {{QStringLiteral("location"), found->location},
                    {QStringLiteral("number"), found->payout},
                    {QStringLiteral("batch"), found->batch}},
                   dao::dbFailOnError);
    m_data.Execute(QStringLiteral("DELETE FROM [tblQBPostJournal] WHERE [PostingKey] = :key"),
                   {{QStringLiteral("key"), key}}, dao::dbFailOnError);
    if (dropEmptyBatch) {
        m_data.Execute(QStringLiteral("DELETE FROM [tblQBPostBatches] WHERE [QBBatchNum] = :batch AND NOT EXISTS "
                                      "(SELECT 1 FROM [%1] WHERE [QBBatchNum] = :batch)")
                           .arg(kind.payoutTable),
                       {{QStringLiteral("batch"), found->batch}}, dao::dbFailOnError);
    }
    transaction.commit();
    return true;
}

QList<JournalRow> PostingJournal::rows(const QString& where, const QVariantMap& values) const
{
    QList<JournalRow> out;
    auto rs = m_data.OpenRecordset(QStringLiteral("SELECT [PostingKey], [BatchType], [LocationNum], [PayoutNum], "
                                                  "[QBBatchNum], [PostingState], [BookFile], [TxnID] FROM "
                                                  "[tblQBPostJournal] WHERE ")
                                       + where + QStringLiteral(" ORDER BY [DateClaimed], [PostingKey]"),
                                   dao::dbOpenSnapshot, 0, values);
    for (; !rs->EOF_(); rs->MoveNext()) {
        JournalRow r;
        r.key = rs->Fields(0).Value().toString();
        r.batchType = rs->Fields(1).Value().toString().toUpper();
        r.location = rs->Fields(2).Value().toInt();
        r.payout = rs->Fields(3).Value().toInt();
        r.batch = rs->Fields(4).Value().toInt();
        r.state = PostingState(rs->Fields(5).Value().toInt());
        r.book = rs->Fields(6).Value().toString();
        r.txnId = rs->Fields(7).Value().toString();
        out.append(r);
    }
    return out;
}

QList<JournalRow> PostingJournal::unsettled() const
{
    return rows(QStringLiteral("[PostingState] <> :confirmed"),
                {{QStringLiteral("confirmed"), int(PostingState::Confirmed)}});
}

std::optional<JournalRow> PostingJournal::row(const QString& key) const
{
    const QList<JournalRow> found = rows(QStringLiteral("[PostingKey] = :key"), {{QStringLiteral("key"), key}});
    if (found.isEmpty()) { return std::nullopt; }
    return found.first();
}

std::optional<JournalRow> PostingJournal::ofPayout(const QString& batchType, qint32 location, qint32 payout) const
{
    const QList<JournalRow> found =
        rows(QStringLiteral("[BatchType] = :type AND [LocationNum] = :location AND [PayoutNum] = :number"),
             {{QStringLiteral("type"), batchType}, {QStringLiteral("location"), location}, {QStringLiteral("number"), payout}});
    if (found.isEmpty()) { return std::nullopt; }
    return found.first();
}

Settlement settlePostings(dao::Database& data, clsQuickBooks& link)
{
    Settlement out;
    PostingJournal journal(data);
    const QString book = link.companyFile();
    QList<JournalRow> here;
    QStringList keys;
    for (const JournalRow& r : journal.unsettled()) {
        if (r.book != book) {
            out.elsewhere.append(r);
            continue;
        }
        here.append(r);
        keys.append(r.key);
    }
    if (here.isEmpty()) { return out; }
    QHash<QString, BookCheck> inBook;
    for (const BookCheck& check : link.FindChecks(keys)) {
        // A voided check pays nothing: its payout is paid again.
        if (!check.voided) { inBook.insert(check.postingKey, check); }
    }
    for (const JournalRow& r : here) {
        const auto check = inBook.constFind(r.key);
        if (check != inBook.constEnd()) {
            if (journal.confirm(r.key, check->txnId)) { out.posted.append(r); }
        } else if (journal.release(r.key, true)) {
            out.released.append(r);
        }
    }
    return out;
}

QString payoutName(const QString& batchType, qint32 payout)
{
    return (batchType.compare(QLatin1String("SALESREP"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Sales Rep Payout ")
                                                                                    : QStringLiteral("Installer Payout "))
           + QString::number(payout);
}

QString settlementText(const Settlement& settlement)
{
    const auto names = [](const QList<JournalRow>& rows) {
        QStringList out;
        for (const JournalRow& r : rows) { out.append(payoutName(r.batchType, r.payout)); }
        return out.join(QStringLiteral(", "));
    };
    if (!settlement.any()) { return QString(); }
    QString text = QStringLiteral("Postings left unfinished were settled with the GnuCash book.");
    if (!settlement.posted.isEmpty()) {
        text += QStringLiteral("\n\nPosted, their checks are in the book: ") + names(settlement.posted);
    }
    if (!settlement.released.isEmpty()) {
        text += QStringLiteral("\n\nNo longer posted, no check of theirs reached the book (they are ticked to be "
                               "posted again): ")
                + names(settlement.released);
    }
    return text;
}

int unsettledPostings(dao::Database& data)
{
    auto rs = data.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [tblQBPostJournal] WHERE [PostingState] <> :confirmed"),
                                 dao::dbOpenSnapshot, 0, {{QStringLiteral("confirmed"), int(PostingState::Confirmed)}});
    return rs->EOF_() ? 0 : rs->Fields(0).Value().toInt();
}

} // namespace accounting
