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

// The automated reconciliation, installed by the reconciliation when it is
// built: runs one batch, shows its own errors, answers whether it finished.
// Without one the batch window's Auto Rex is not available.
using AutoRexRunner = std::function<bool(dao::Database& db, const AutoRexRequest& request)>;
void setAutoRexRunner(AutoRexRunner runner);
bool autoRexAvailable();

// The request of a stored batch, its provider read from the providers.
AutoRexRequest autoRexRequest(dao::Database& db, long batchPaymentNum);

// Runs the automated reconciliation of the batch; only when it finished is
// the batch marked reconciled. Answers whether it finished.
bool runAutoRex(dao::Database& db, long batchPaymentNum);

} // namespace downloads
