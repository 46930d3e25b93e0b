#pragma once
// The automated reconciliation of one downloaded payment batch, with no
// window: for every period of the batch and every income-in category of the
// provider, the candidate orders or receiver lines are read, their missing
// income is computed, the statement rows of the category and period are
// matched against them under the batch rules, and the totals are kept in the
// income payment row of the provider, period and category (made when missing).
// The statement rows that found nothing, and the charge-backs, are printed as
// the category's exception report; the batch's payment types that no category
// knows are printed at the end.
//
// Each category of each period is one transaction, written whole or not at
// all; a run over the same batch again finds the same income payment rows and
// stamps the same lines, so nothing is added twice.

#include "platform/runtime/Currency.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>
#include <memory>

namespace dao {
class Database;
class Recordset;
}

namespace reconciliation {

class StatementSource;
struct MatchSettings;

class clsAutoRex {
public:
    explicit clsAutoRex(std::shared_ptr<dao::Database> dbData);

    // Told the category passes done and the passes of the run, after each pass;
    // answering false stops the run before the next pass (the passes done stay).
    void setProgress(std::function<bool(int done, int total)> progress) { m_progress = std::move(progress); }

    // Reconciles the batch by the provider's IncomeInPaymentType: 2 Pegasus,
    // 3 DirecTV, 5 Dish Network; any other type does nothing. Failures are
    // shown in the standard error box naming "frmPaymentsAdd.AutomatedRex".
    // Answers whether the run finished (false after an error or a stop), so
    // that only a finished run marks the batch reconciled.
    bool AutomatedRex(qint32 iProgrammingProviderID, const QVariant& datEndingDate, double BatchPaymentNum,
                      const QString& sProviderDescription, qint32 iIncomeInPaymentType);

    // What one category pass of the last run did.
    struct CategoryPass {
        QVariant periodEnding;
        QString categoryCode;        // the category's FieldCaption
        qint32 incomePaymentNum = 0;
        qint32 installations = 0;
        Currency commission;
        Currency chargeBack;
        int exceptionRows = 0;
        int statementRows = 0;    // the statement rows of the category and period read
        int unmatchedRows = 0;    // of them, the rows that found no order or line
        int chargeBackRows = 0;   // the charge-backs written on their lines
    };
    // What the last run did, as it tells the person at its end; empty when
    // it read no statement row.
    QString Summary() const;
    const QList<CategoryPass>& passes() const { return m_passes; }
    // The batch's payment types that no category knows, as the last run printed them.
    const QStringList& missingPaymentTypes() const { return m_missingPaymentTypes; }

private:
    void Reconcile(const StatementSource& source, const QVariantList& periods, double batchPaymentNum,
                   qint32 providerId, const QString& providerDescription);
    // Computes the income of the candidate orders that never had it computed;
    // answers whether there was any.
    bool CalcPendingIncome(const StatementSource& source, const QString& paysField, const QVariant& periodEnding);
    // The FROM and WHERE of a category's candidates (":Period" their period's end).
    static QString CandidateConditions(const StatementSource& source, const QString& paysField);
    // One candidate line by its key, with every column of a candidate line, to be moved.
    std::shared_ptr<dao::Recordset> OpenLine(const QVariantMap& key);
    std::shared_ptr<dao::Recordset> OpenCandidates(const StatementSource& source, const MatchSettings& category,
                                                   const QString& paysField, const QVariant& periodEnding);
    void PrintMissingPaymentTypes(const StatementSource& source, double batchPaymentNum);

    std::shared_ptr<dao::Database> m_db;
    std::function<bool(int, int)> m_progress;
    QList<CategoryPass> m_passes;
    QStringList m_missingPaymentTypes;
    bool m_stopped = false;
};

// Installs the automated reconciliation as the payment batch window's Auto Rex.
void installAutoRex();

} // namespace reconciliation
