#pragma once
// The automated reconciliation of one downloaded payment batch, without a
// window: for every period of the batch and every income-in category of the
// provider, the candidate orders or receiver lines are read, their missing
// income is computed, the statement rows of the category and period are
// matched against them under the batch rules, and the totals are kept in the
// income payment row of the provider, period and category (made when missing).
//
// Each category of each period is one transaction, written whole or not at
// all; a run over the same batch again finds the same income payment rows and
// stamps the same lines, so nothing is added twice. The window that runs it
// shows its progress, may stop it between passes, and prints what a pass
// could not match, through AutoRexWatch.

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "reconciliation/StatementMatcher.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace dao {
class Database;
class Recordset;
}

namespace reconciliation {

class StatementSource;

// What one category pass of a run did.
struct AutoRexPass {
    QVariant periodEnding;
    QString categoryCode;        // the category's FieldCaption
    qint32 incomePaymentNum = 0;
    qint32 installations = 0;
    Currency commission;
    Currency chargeBack;
    // Of the installations, those paid already before the run, and their sum.
    qint32 installationsPaidBefore = 0;
    Currency commissionPaidBefore;
    int exceptionRows = 0;
    int statementRows = 0;    // the statement rows of the category and period read
    int unmatchedRows = 0;    // of them, the rows that found no order or line
    int chargeBackRows = 0;   // the charge-backs written on their lines
};

// A category pass that another workstation stood in the way of: it was
// reconciling the same provider, period and category (or, on a data folder,
// writing anything) for longer than the wait, or changed the rows the pass
// writes while it read them. Nothing of the pass was written and the passes
// before it stay; the batch can simply be run again. Its description says so
// in the person's terms.
class AutoRexHeldElsewhere : public AppError {
public:
    using AppError::AppError;
};

// A line of the payment batch that the run did not pay, and why.
struct AutoRexUnpaidLine {
    QVariant uniqueId;
    QString paymentType;
    QString reason;
};

// Where a report of the run went: to the printer, or into the file the
// person named when asked (none: the person declined to save it).
struct AutoRexReportPlace {
    bool askedForFile = false;
    std::optional<QString> file;
};

// What the run asks of the window it runs from; each may be left empty.
struct AutoRexWatch {
    // Told the category passes done and the passes of the run, before each
    // pass and once at the end; false stops the run before the next pass
    // (the passes done stay).
    std::function<bool(int done, int total)> progress;
    // A pass left statement rows unmatched (or charge-backs): its exception
    // report, under the payment batch the person ran and the pass's period
    // (MM/dd/yyyy); answers where the report went.
    std::function<AutoRexReportPlace(const StatementSource& source, const QList<ExceptionRow>& exceptions,
                                     const AutoRexPass& pass, const QString& periodText, double batchPaymentNum)>
        exceptionsFound;
    // The batch's payment types that no category knows, with the recordset
    // that lists them (for a store's own report file); told at the end of
    // every run that finished, also when there are none.
    std::function<void(const StatementSource& source, const std::shared_ptr<dao::Recordset>& rows,
                       const QStringList& types, double batchPaymentNum)>
        missingPaymentTypes;
};

class AutoRexRun {
public:
    AutoRexRun(std::shared_ptr<dao::Database> dbData, AutoRexWatch watch);

    // Reconciles the batch by the provider's IncomeInPaymentType: 2 Pegasus,
    // 3 DirecTV, 5 Dish Network; any other type (none included) writes and
    // prints nothing, and tells every line of the batch unpaid. Answers false
    // when the window stopped it; a failure is raised (the category that
    // failed wrote nothing). Two runs of the same provider, period and
    // category on two workstations pass by pass one after the other: the
    // later reads the statements and the income payment row as the earlier
    // committed them (AutoRexHeldElsewhere when it waited too long).
    // A run that finished tells the person what it did (summary()), then
    // prints the batch's payment types that no category knows. A run over a
    // batch reconciled already says so, and that it paid nothing now.
    bool run(qint32 providerId, const QVariant& endingDate, double batchPaymentNum, const QString& providerDescription,
             qint32 incomeInPaymentType);

    const QList<AutoRexPass>& passes() const { return m_passes; }
    const QStringList& missingPaymentTypes() const { return m_missingPaymentTypes; }
    // The lines of the batch that the last run left unpaid, in the batch's
    // order, each with its reason; the batch is reconciled only without any.
    const QList<AutoRexUnpaidLine>& unpaidLines() const { return m_unpaid; }
    // What the last run did, as it tells the person at its end: the statement
    // lines read, paid now, paid already and charged back, and the lines of the
    // batch it did not pay, counted by reason. Empty when it read no line and
    // the batch has none.
    QString summary() const;

private:
    struct Category;
    bool reconcile(const StatementSource& source, const QList<Category>& categories, const QVariantList& periods,
                   double batchPaymentNum, qint32 providerId, const QString& providerDescription);
    // Every line of the batch, left unpaid because the provider's type is
    // none that Auto Rex reconciles.
    void findLinesOfNoSource(qint32 incomeInPaymentType, double batchPaymentNum);
    // Tells the person what the run did, when it did anything.
    void tellSummary() const;
    // Where the exception reports went, the Missing Equipment Report's or the
    // charge-backs'.
    QString exceptionReportsText(bool missingEquipment) const;
    // The lines of the batch that no pass settled, each with the reason it was not paid.
    void findUnpaidLines(const StatementSource& source, const QList<Category>& categories, const QVariantList& periods,
                         double batchPaymentNum);
    // Why a statement line of the category found no candidate: what the
    // orders carrying its numbers lack.
    QString unmatchedReason(const StatementSource& source, dao::Recordset& line, const Category& category,
                            const QVariant& periodEnding);
    // Computes the income of the candidate orders that never had it computed.
    void calcPendingIncome(const StatementSource& source, const QString& paysField, const QVariant& periodEnding);
    // The FROM and WHERE of a category's candidates (":Period" their period's end).
    static QString candidateConditions(const StatementSource& source, const QString& paysField);
    // One candidate line by its key, with every column of a candidate line, to be moved.
    std::shared_ptr<dao::Recordset> openLine(const QVariantMap& key);
    // The candidates that the category's statement rows (`statements`, left
    // on their first row) may find.
    std::shared_ptr<dao::Recordset> openCandidates(const StatementSource& source, const MatchSettings& category,
                                                   const QString& paysField, const QVariant& periodEnding,
                                                   dao::Recordset& statements);
    void listMissingPaymentTypes(const StatementSource& source, double batchPaymentNum);

    std::shared_ptr<dao::Database> m_db;
    AutoRexWatch m_watch;
    QList<AutoRexPass> m_passes;
    QStringList m_missingPaymentTypes;
    // The statement rows (UniqueID) the passes settled, and those that found
    // their line but were not paid for another amount.
    QSet<qint64> m_settled;
    QSet<qint64> m_differing;
    double m_batchPaymentNum = 0;
    // The batch was marked reconciled before the run.
    bool m_reconciledBefore = false;
    int m_batchLines = 0;
    QList<AutoRexUnpaidLine> m_unpaid;
    QList<AutoRexReportPlace> m_reportPlaces;
};

} // namespace reconciliation
