#pragma once
// Posting a batch of installer or sales-rep payouts into the accounting
// package as checks, one check per ticked payout of a period that is not yet
// posted. Before anything is sent every candidate payout's payee must be
// linked to a vendor of the book; otherwise the unlinked payouts are the
// only outcome and no batch number is taken. A payout is marked posted (with
// the batch number, its tick cleared) only once the book accepted its check,
// and each mark is one transaction together with, for the first accepted
// check, the batch row itself: a refused check leaves its payout as it was,
// and an interruption leaves no mark without its batch row and no batch row
// without a posted payout.

#include "platform/runtime/Currency.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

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
    Outcome outcome = Outcome::NothingToPost;
    qint32 batch = 0;                    // the batch number, when one was taken
    QList<PayoutCandidate> unlinked;     // for the exception report
    QList<PayoutCandidate> posted;       // accepted and marked
    QList<PayoutCandidate> refused;      // sent and refused, or posted meanwhile elsewhere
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

    // "INSTALLER" or "SALESREP".
    QString batchType() const;

    // The unposted payouts of the period whose payee row exists, by number.
    QList<PayoutCandidate> candidates(const QDate& periodEnding) const;

    // The memo of a payout's check: "INSTALLER PAY: Batch # 000123  -  for
    // Period Ending: 03/31/2004".
    QString memo(qint32 payoutNumber, const QDate& periodEnding) const;

    // Posts the ticked candidates of the period through `link`, whose session
    // it opens and always closes again.
    PayoutBatchResult post(clsQuickBooks& link, const QDate& periodEnding, const QDate& datePaid,
                           const QString& postedBy, const CheckAccounts& accounts);

private:
    // In one transaction: the batch row when `firstMark`, and the payout's
    // mark if it is still unposted. False when another posting marked it.
    bool mark(const PayoutCandidate& payout, qint32 batch, bool firstMark, const QDate& periodEnding,
              const QDate& datePaid, const QString& postedBy);
    bool stillUnposted(const PayoutCandidate& payout) const;

    dao::Database& m_data;
    const payouts::PayoutKind& m_kind;
};

} // namespace accounting
