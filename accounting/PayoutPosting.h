#pragma once
// Posting a batch of installer or sales-rep payouts into the accounting
// package as checks, one check per ticked payout of a period that is not yet
// posted. Before anything is sent every candidate payout's payee must be
// linked to a vendor of the book; otherwise the unlinked payouts are the
// only outcome and no batch number is taken.
//
// Several workstations share the payouts and the book. A posting holds the
// book's lock from its start to its end, so two postings never run at once;
// the first thing it does is settle what earlier postings left half-way
// (PostingJournal.h). The batch row is written next; then each ticked payout
// is claimed for the batch, journaled with the posting key its check will
// carry, marked sent and sent. Only a check the book's file holds confirms
// its payout and marks it posted; a check the book refused releases it
// (unclaimed and ticked as before); a check whose answer was lost (the
// bridge ended, the program ended) stays sent, not posted, and is settled
// against the book later, never released on a guess. A batch that kept no
// payout loses its row again.

#include "accounting/PostingJournal.h"
#include "accounting/clsQuickBooks.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>

namespace dao {
class Database;
}

namespace payouts {
struct PayoutKind;
}

namespace accounting {

// One candidate payout of a batch, with its payee's vendor link.
struct PayoutCandidate {
    qint32 location = 0;
    qint32 number = 0;        // PayoutInstallerNum / PayoutSalesRepNum
    QVariant payee;           // InstallerID / SalesmanCode
    QString name;             // the installer's name / the sales rep's full name
    QDate periodEnding;
    Currency amount;          // payout plus charge-back
    QString vendor;           // the payee's QBListID, trimmed
    bool ticked = false;
};

// What a batch posting came to.
struct PayoutBatchResult {
    enum class Outcome {
        NothingToPost,  // the period has no unposted payout
        Unlinked,       // payouts whose payee has no vendor link: nothing sent
        NothingTicked,  // no candidate is ticked
        NotOpened,      // the session did not open: nothing sent
        NoneAccepted,   // no check reached the book: nothing marked, no batch row
        Posted,         // at least one check in the book, its payout marked, the batch row written
    };
    bool postedAny() const { return outcome == Outcome::Posted; }
    Outcome outcome = Outcome::NothingToPost;
    qint32 batch = 0;                    // the batch number, when one was taken
    QList<PayoutCandidate> unlinked;     // for the exception report
    QList<PayoutCandidate> posted;       // accepted and marked
    QList<PayoutCandidate> refused;      // sent and refused by the book
    QList<PayoutCandidate> postedElsewhere;  // claimed meanwhile by another posting: no check sent
    // Sent, but the book's answer was lost: left claimed (not posted), and
    // settled against the book at the next posting or when a posting window
    // opens.
    QList<PayoutCandidate> unsettled;
    QStringList messages;                // the book's status texts of the refused checks
    Settlement settled;                  // what settling before the posting came to
    // The error that stopped the posting part-way (the bridge ended, say).
    std::optional<AppError> failure;
};

// The accounts the checks of a batch use: the book's list identifiers.
struct CheckAccounts {
    QString bank;
    QString expense;
};

class PayoutPosting {
public:
    PayoutPosting(dao::Database& data, const payouts::PayoutKind& kind);
    virtual ~PayoutPosting() = default;
    PayoutPosting(const PayoutPosting&) = default;

    // "INSTALLER" or "SALESREP".
    QString batchType() const;

    // The payouts of the period neither posted nor held by a posting, whose
    // payee row exists, by number; what a posting reads before it sends
    // anything. Another workstation may claim any of them from then on.
    virtual QList<PayoutCandidate> candidates(const QDate& periodEnding) const;

    // The memo of a payout's check: "INSTALLER PAY: Batch # 000123  -  for
    // Period Ending: 03/31/2004".
    QString memo(qint32 payoutNumber, const QDate& periodEnding) const;

    // What stops the period's batch before anything is sent (nothing to
    // post, payees without a vendor link, nothing ticked); nothing when it
    // may go out.
    std::optional<PayoutBatchResult> stopBeforeSending(const QDate& periodEnding) const;

    // Posts the ticked candidates of the period through `link`, whose session
    // it opens and always closes again; settles what earlier postings left
    // half-way first (before it tells that the period has nothing to post:
    // its last payout may be one of them). An error of the book or the bridge part-way ends the
    // posting with what was done so far and the error in `failure`.
    PayoutBatchResult post(clsQuickBooks& link, const QDate& periodEnding, const QDate& datePaid,
                           const QString& postedBy, const CheckAccounts& accounts);

    // Claims the payout for the batch and journals the claim for the book
    // (PostingJournal::claim): its posting key, or nothing when another
    // posting holds the payout.
    std::optional<QString> claim(const PayoutCandidate& payout, qint32 batch, const QString& book,
                                 const QString& claimedBy);

    // The candidate grid's statement: the payouts of the period neither
    // posted nor held by a posting (":day", ":dayAfter"), or with `batch`
    // those a batch posted (":batch"), its payouts whose checks are not
    // confirmed left out; columns LocationNum, the payout's number, the payee's key
    // and name, PeriodEndingDate, Selected, Amount and QBListID.
    QString gridSql(bool batch) const;
    // Turns the payout's tick over; and sets or clears the ticks of the
    // period's unposted payouts.
    void toggleTick(qint32 location, qint32 number);
    void setTicks(const QDate& periodEnding, bool ticked);

    // The payout report of the kind and its selection of a batch's payouts.
    QString reportFile() const;
    QString batchSelection(qint32 batch) const;

    // Where a posting stands with a payout: claimed, marked sent (its check
    // about to go), the book's answer received (not yet recorded).
    enum class Stage { Claimed, Sent, Answered };

protected:
    // Called at each stage; a test's posting ends its program there.
    virtual void reached(Stage, const PayoutCandidate&) {}

private:
    std::optional<PayoutBatchResult> stopBeforeSending(const QList<PayoutCandidate>& all) const;
    // Sends the claimed payout's check and records what the book answered.
    void send(clsQuickBooks& link, const PayoutCandidate& payout, const QString& key, const QDate& periodEnding,
              const QDate& datePaid, const CheckAccounts& accounts, PayoutBatchResult& result,
              QList<std::pair<PayoutCandidate, QString>>& notYetInFile);
    // The batch row of a new batch.
    void insertBatch(qint32 batch, const QDate& periodEnding, const QDate& datePaid, const QString& postedBy);
    // Drops the batch row while no payout carries its number.
    void dropEmptyBatch(qint32 batch);

    dao::Database& m_data;
    const payouts::PayoutKind& m_kind;
};

// The accounts of the location's checks for the kind of payout, from its
// DEFAULTS row in the system database; nothing when the location has no row.
std::optional<CheckAccounts> checkAccounts(dao::Database& system, int location, const payouts::PayoutKind& kind);


// A payout of a batch whose check is still in the book.
struct StayingCheck {
    qint32 location = 0;
    qint32 payout = 0;
    BookCheck check;
};

// What deleting a batch came to.
struct BatchDeletion {
    Settlement settled;
    QList<std::pair<qint32, qint32>> unposted;  // location and payout number
    QList<StayingCheck> staying;  // posted still: their checks are in the book
    bool batchDeleted = false;
};

// Deletes a batch as far as the book allows: settles first, then asks the
// book (of `link`, whose session is open) for each payout's check, by its
// posting key or, for a payout posted before postings were journaled, by
// its memo. A payout whose check is gone from the book (deleted or voided
// there) is unposted; one whose check stays keeps its mark and is named, to
// be voided in the book first. The batch row goes when no payout keeps its
// number. Payouts of every location of the batch type's table; the writes in
// one transaction.
BatchDeletion deleteBatch(dao::Database& data, clsQuickBooks& link, qint32 batch, const QString& batchType);

// Takes the posted mark off the payouts (location, number) of the batch, with
// their journal rows, and deletes the batch row when no payout keeps its
// number, in one transaction.
void unpostPayouts(dao::Database& data, qint32 batch, const QString& batchType,
                   const QList<std::pair<qint32, qint32>>& payouts);

} // namespace accounting
