#pragma once
// Payment batches (tblPayments): the statement table that holds a batch's
// lines, a batch's provider, the deletion of a batch with its lines, and the
// automated reconciliation of a batch.

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>

namespace dao {
class Database;
}

namespace downloads {

struct StatementTable;

// The statement table that holds the batch's lines; for a batch without
// lines, the table of its provider's IncomeInPaymentType. nullptr when
// neither tells.
const StatementTable* batchStatementTable(dao::Database& db, long batchPaymentNum);

// Deletes the batch and its lines in one transaction; answers false (and
// deletes nothing) for a batch that is reconciled.
bool deleteBatch(dao::Database& db, long batchPaymentNum);

// What the automated reconciliation of a batch is given: the batch's
// provider, ending date and number, and the provider's description and
// IncomeInPaymentType.
struct AutoRexRequest {
    qint32 programmingProviderId = 0;
    QVariant endDate;
    double batchPaymentNum = 0;
    QString providerDescription;
    qint32 incomeInPaymentType = 0;
};

// How a run of the automated reconciliation ended: stopped (after an error
// it showed, or by the person), finished with lines of the batch it did not
// pay, or finished having paid every line.
enum class AutoRexOutcome { Stopped, LinesUnpaid, AllPaid };

// The automated reconciliation, installed by the reconciliation when it is
// built: runs one batch, shows its own errors and what it did, answers how
// it ended. Without one the batch window's Auto Rex is not available.
using AutoRexRunner = std::function<AutoRexOutcome(dao::Database& db, const AutoRexRequest& request)>;
void setAutoRexRunner(AutoRexRunner runner);
bool autoRexAvailable();

// The request of a stored batch, its provider read from the providers.
AutoRexRequest autoRexRequest(dao::Database& db, long batchPaymentNum);

// Runs the automated reconciliation of the batch; only a run that finished
// having paid every line of the batch marks the batch reconciled. Answers
// how the run ended (Stopped when no reconciliation is installed).
AutoRexOutcome runAutoRex(dao::Database& db, long batchPaymentNum);

} // namespace downloads
