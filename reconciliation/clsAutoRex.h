#pragma once
// The automated reconciliation of one downloaded payment batch as the payment
// batch window runs it (AutoRexRun holds the rules): failures shown in the
// standard error box naming "frmPaymentsAdd.AutomatedRex", the exception
// report of every category pass that left statement rows unmatched printed
// under the hourglass, and the batch's payment types that no category knows
// printed at the end of every run, an empty list too. Saved as PDF files,
// each of the run's reports asks where once, and the run tells where they went.

#include "platform/print/PrintDialogs.h"
#include "reconciliation/AutoRexRun.h"

#include <functional>
#include <memory>
#include <optional>

namespace reconciliation {

class clsAutoRex {
public:
    explicit clsAutoRex(std::shared_ptr<dao::Database> dbData);

    // Told the category passes done and the passes of the run, after each pass;
    // answering false stops the run before the next pass (the passes done stay).
    void setProgress(std::function<bool(int done, int total)> progress) { m_progress = std::move(progress); }

    // Reconciles the batch by the provider's IncomeInPaymentType: 2 Pegasus,
    // 3 DirecTV, 5 Dish Network; any other type does nothing. Answers whether
    // the run finished (false after an error or a stop), so that only a
    // finished run marks the batch reconciled.
    bool AutomatedRex(qint32 iProgrammingProviderID, const QVariant& datEndingDate, double BatchPaymentNum,
                      const QString& sProviderDescription, qint32 iIncomeInPaymentType);

    using CategoryPass = AutoRexPass;
    // What the last run did, as it tells the person at its end; empty when
    // it read no statement row and the batch has none.
    QString Summary() const { return m_run.summary(); }
    // The lines of the batch the last run left unpaid, each with its reason.
    const QList<AutoRexUnpaidLine>& unpaidLines() const { return m_run.unpaidLines(); }
    // What each category pass of the last run did.
    const QList<CategoryPass>& passes() const { return m_run.passes(); }
    // The batch's payment types that no category knows, as the last run printed them.
    const QStringList& missingPaymentTypes() const { return m_run.missingPaymentTypes(); }

private:
    AutoRexReportPlace printExceptions(const StatementSource& source, const QList<ExceptionRow>& exceptions,
                                       const AutoRexPass& pass, const QString& periodText, double batchPaymentNum);

    std::function<bool(int, int)> m_progress;
    // The file questions of the run going on.
    std::optional<print::OneRunOfReports> m_reports;
    AutoRexRun m_run;
};

// Installs the automated reconciliation as the payment batch window's Auto
// Rex, run under a progress window with a Cancel that stops it between passes.
void installAutoRex();

} // namespace reconciliation
