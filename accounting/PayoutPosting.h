#pragma once
// Posting a batch of installer or sales-rep payouts into the accounting
// package as checks, one check per ticked payout of a period that is not yet
// posted. Before anything is sent every candidate payout's payee must be
// linked to a vendor of the book; otherwise the unlinked payouts are the
// only outcome and no batch number is taken.
//
// Several workstations share the payouts. The batch row is written first;
// then each ticked payout is claimed for the batch by one guarded UPDATE that
// succeeds only while the payout is unposted, and only a payout this posting
// claimed gets a check, so two workstations posting the same period never
// both send one. A claim whose check the book refused is released again (the
// payout unposted and ticked as before), and a batch that got no check at
// all loses its row again.

#include "platform/runtime/Currency.h"

#include <QtCore/QDate>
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
        NoneAccepted,   // every check was refused: nothing marked, no batch row
        Posted,         // at least one check accepted, its payout marked, the batch row written
    };
    bool postedAny() const { return outcome == Outcome::Posted; }
    Outcome outcome = Outcome::NothingToPost;
    qint32 batch = 0;                    // the batch number, when one was taken
    QList<PayoutCandidate> unlinked;     // for the exception report
    QList<PayoutCandidate> posted;       // accepted and marked
    QList<PayoutCandidate> refused;      // sent and refused by the book
    QList<PayoutCandidate> postedElsewhere;  // claimed meanwhile by another posting: no check sent
    QStringList messages;                // the book's status texts of the refused checks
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

    // The unposted payouts of the period whose payee row exists, by number;
    // what a posting reads before it sends anything. Another workstation may
    // claim any of them from then on.
    virtual QList<PayoutCandidate> candidates(const QDate& periodEnding) const;

    // The memo of a payout's check: "INSTALLER PAY: Batch # 000123  -  for
    // Period Ending: 03/31/2004".
    QString memo(qint32 payoutNumber, const QDate& periodEnding) const;

    // What stops the period's batch before anything is sent (nothing to
    // post, payees without a vendor link, nothing ticked); nothing when it
    // may go out.
    std::optional<PayoutBatchResult> stopBeforeSending(const QDate& periodEnding) const;

    // Posts the ticked candidates of the period through `link`, whose session
    // it opens and always closes again.
    PayoutBatchResult post(clsQuickBooks& link, const QDate& periodEnding, const QDate& datePaid,
                           const QString& postedBy, const CheckAccounts& accounts);

    // Claims the payout for the batch: posted, the batch's number, its tick
    // cleared, by one UPDATE that changes it only while it is unposted. True
    // when this call claimed it; false when another posting holds it.
    bool claim(const PayoutCandidate& payout, qint32 batch);
    // Gives back a claim of the batch: the payout unposted and ticked again.
    void release(const PayoutCandidate& payout, qint32 batch);

    // The candidate grid's statement: the payouts of the period not yet
    // posted (":day", ":dayAfter"), or with `batch` those of a posted batch
    // (":batch"); columns LocationNum, the payout's number, the payee's key
    // and name, PeriodEndingDate, Selected, Amount and QBListID.
    QString gridSql(bool batch) const;
    // Turns the payout's tick over; and sets or clears the ticks of the
    // period's unposted payouts.
    void toggleTick(qint32 location, qint32 number);
    void setTicks(const QDate& periodEnding, bool ticked);

    // The payout report of the kind and its selection of a batch's payouts.
    QString reportFile() const;
    QString batchSelection(qint32 batch) const;

private:
    std::optional<PayoutBatchResult> stopBeforeSending(const QList<PayoutCandidate>& all) const;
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

// The kind of payout a batch type posts ("SALESREP" without regard to case:
// sales reps; anything else installers).
const payouts::PayoutKind& payoutKindOf(const QString& batchType);

// Takes the posted mark off every payout of the batch (of the batch type's
// payout table, in every location) and deletes the batch row, in one
// transaction. The checks already written into the book stay there.
void unpostBatch(dao::Database& data, qint32 batch, const QString& batchType);

} // namespace accounting
