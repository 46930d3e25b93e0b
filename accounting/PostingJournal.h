#pragma once
// The journal of the checks posted for payouts (tblQBPostJournal of the data
// database): one row per payout that a posting claimed, keyed by the posting
// key that the check carries into the book, so that the check is found again
// there whatever became of its answer.
//
// A row goes claimed -> sent -> confirmed. The claim is written in the same
// transaction as the payout's batch number (which keeps any other posting
// from it); "sent" before the check goes to the book; "confirmed", with the
// payout's posted mark in the same transaction, once the book's file holds
// the check: a payout whose check the book has not been seen to hold is
// never marked posted. A claim whose check the book refused is released: the
// payout's batch number cleared and its tick set again, its row gone. A row
// left claimed or sent (a posting that stopped half-way: the program or the
// bridge ended, the answer was lost) is settled against the book: confirmed
// where the book holds its check, released where it does not. Settling runs
// at the start of every posting, when the posting listing and the posting
// window open, and before a batch is deleted, always while the posting holds
// the book's lock, so no other posting is on its way with the same rows.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

class clsQuickBooks;

namespace dao {
class Database;
}

namespace payouts {
struct PayoutKind;
}

namespace accounting {

// The kind of payout a batch type posts ("SALESREP" without regard to case:
// sales reps; anything else installers), and the batch type of a kind.
const payouts::PayoutKind& payoutKindOf(const QString& batchType);
QString batchTypeOf(const payouts::PayoutKind& kind);

enum class PostingState { Claimed = 1, Sent = 2, Confirmed = 3 };

// The condition of a payout that no posting holds: not posted and carrying
// no batch number (`alias` the payout table's name in the statement, or
// empty).
QString unclaimedCondition(const QString& alias);

struct JournalRow {
    QString key;
    QString batchType;  // "INSTALLER" or "SALESREP"
    qint32 location = 0;
    qint32 payout = 0;
    qint32 batch = 0;
    PostingState state = PostingState::Claimed;
    QString book;   // the book the check went to
    QString txnId;  // its transaction, once known
};

class PostingJournal {
public:
    explicit PostingJournal(dao::Database& data);

    // Claims the payout for the batch (the batch's number, its tick cleared,
    // only while it is unposted and unclaimed) and journals the claim, in one
    // transaction; answers the new posting key, or nothing when the payout
    // is posted or claimed already.
    std::optional<QString> claim(const payouts::PayoutKind& kind, qint32 location, qint32 payout, qint32 batch,
                                 const QString& book, const QString& claimedBy);
    // Claimed -> sent; false when the row is no longer claimed (a settlement
    // took it meanwhile): then no check may go out for it.
    bool markSent(const QString& key);
    // The book holds the check: the row confirmed with its transaction and
    // the payout marked posted, in one transaction. False when the row is
    // confirmed already or gone.
    bool confirm(const QString& key, const QString& txnId);
    // No check in the book: the payout's claim taken off, its tick set again,
    // and the row gone, in one transaction; with `dropEmptyBatch` also the batch row when
    // no payout carries its number any more. False when the row is confirmed
    // or gone.
    bool release(const QString& key, bool dropEmptyBatch);

    // The rows left claimed or sent.
    QList<JournalRow> unsettled() const;
    std::optional<JournalRow> row(const QString& key) const;
    // The journal row of a payout, whatever its state.
    std::optional<JournalRow> ofPayout(const QString& batchType, qint32 location, qint32 payout) const;

private:
    QList<JournalRow> rows(const QString& where, const QVariantMap& values) const;

    dao::Database& m_data;
};

// What settling the unsettled rows came to.
struct Settlement {
    QList<JournalRow> posted;    // the book holds the check: confirmed
    QList<JournalRow> released;  // no check in the book: unposted and ticked again
    QList<JournalRow> elsewhere; // sent to another book than the one open: left as they are
    bool any() const { return !posted.isEmpty() || !released.isEmpty(); }
};

// Settles every row left claimed or sent against the book of `link`, whose
// session is open; batch rows left without payouts go. Errors raise, and a
// row is changed only once the book said whether it holds its check.
Settlement settlePostings(dao::Database& data, clsQuickBooks& link);

// The number of rows left claimed or sent.
int unsettledPostings(dao::Database& data);

// A payout as the person reads it: "Installer Payout 12", "Sales Rep Payout 7".
QString payoutName(const QString& batchType, qint32 payout);

// What settling changed, in words for the person; empty when it changed nothing.
QString settlementText(const Settlement& settlement);

} // namespace accounting
