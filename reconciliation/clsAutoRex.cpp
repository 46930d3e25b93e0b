#include "reconciliation/clsAutoRex.h"

#include "core/MessageBoxes.h"
#include "core/ProgressWindow.h"
#include "core/ReportsFolder.h"
#include "core/WaitCursor.h"
#include "core/clsData.h"
#include "downloads/PaymentBatches.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "reconciliation/ExceptionReport.h"
#include "reconciliation/StatementSources.h"
#include "reports/cPrintColumnCollectionSWB.h"
#include "reports/clsCrystalReports.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>

namespace reconciliation {

namespace {

const QString kAutoRexProcedure = QStringLiteral("frmPaymentsAdd.AutomatedRex");

void printMissingPaymentTypes(const StatementSource&, const std::shared_ptr<dao::Recordset>& rs,
                              const QStringList& types, double batchPaymentNum)
{
    const QString description = QStringLiteral("Quenzar: Missing Payment Types");

    // A store's own report file, when its reports folder has one.
    const QString folder = reportsFolder();
    if (!folder.isEmpty()) {
        const QStringList found = QDir(folder).entryList({QStringLiteral("missingpaymenttypes.rpt")}, QDir::Files);
        if (!found.isEmpty()) {
            if (!rs->BOF() || !rs->EOF_()) { rs->MoveFirst(); }
            clsCrystalReports().PrintCDOReport(QDir(folder).filePath(found.first()), rs, description, 0);
            return;
        }
    }
    // Otherwise the list through the columnar printer.
    cPrintColumnCollectionSWB report;
    report.setReportTitle(description);
    report.setPaperOrientation(1);
    report.setSkipPrintDialog(true);
    report.AddColumn(QStringLiteral("PaymentType"), QStringLiteral("Payment Type"), 0, 100, 10);
    int row = 1;
    for (const QString& type : types) { report.AddRow(QStringLiteral("PaymentType"), row++, type); }
    report.PrintBatch(1, 2, QString::number(batchPaymentNum, 'f', 0), QString());
}

} // namespace

clsAutoRex::clsAutoRex(std::shared_ptr<dao::Database> dbData)
    : m_run(std::move(dbData),
            AutoRexWatch{[this](int done, int total) { return !m_progress || m_progress(done, total); },
                         [this](const StatementSource& source, const QList<ExceptionRow>& exceptions,
                                const AutoRexPass& pass, const QString& periodText, double batchPaymentNum) {
                             return printExceptions(source, exceptions, pass, periodText, batchPaymentNum);
                         },
                         printMissingPaymentTypes})
{
}

// The header names the payment batch the person ran, not the income payment
// the rows were counted into. The run tells what happened once at its end,
// so the printer adds no notice.
AutoRexReportPlace clsAutoRex::printExceptions(const StatementSource& source, const QList<ExceptionRow>& exceptions,
                                               const AutoRexPass& pass, const QString& periodText,
                                               double batchPaymentNum)
{
    const WaitCursor hourglass;
    const qsizetype asked = m_reports ? m_reports->documentFiles().size() : 0;
    PrintExceptionReport(source, exceptions, pass.categoryCode, QString::number(batchPaymentNum, 'f', 0), periodText,
                         true);
    if (!m_reports || m_reports->documentFiles().size() == asked) { return {}; }
    return {true, m_reports->documentFiles().last()};
}

bool clsAutoRex::AutomatedRex(qint32 iProgrammingProviderID, const QVariant& datEndingDate, double BatchPaymentNum,
                              const QString& sProviderDescription, qint32 iIncomeInPaymentType)
{
    m_reports.emplace();
    const auto runEnds = qScopeGuard([this] { m_reports.reset(); });
    try {
        return m_run.run(iProgrammingProviderID, datEndingDate, BatchPaymentNum, sProviderDescription,
                         iIncomeInPaymentType);
    } catch (const AutoRexHeldElsewhere& e) {
        // Not a fault of the program's: the person is told what happened and what to do.
        MsgBox(e.description(), MsgButtons::OKOnly | MsgButtons::Exclamation, QStringLiteral("Automatic Reconciliation:"));
    } catch (const AppError& e) {
        ShowErrorBox(kAutoRexProcedure, e);
    } catch (const std::exception& e) {
        ShowErrorBox(kAutoRexProcedure, e);
    }
    return false;
}

void installAutoRex()
{
    downloads::setAutoRexRunner([](dao::Database& db, const downloads::AutoRexRequest& request) {
        clsAutoRex rex(db.shared_from_this());
        std::optional<ProgressWindow> window;
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            window.emplace(QStringLiteral("Auto Rex"), nullptr, ProgressWindow::Stop::BetweenStages);
            rex.setProgress([&window](int done, int total) {
                window->show(QStringLiteral("Reconciling the payment batch..."), done, total);
                return !window->stopAsked();
            });
        }
        if (!rex.AutomatedRex(request.programmingProviderId, request.endDate, request.batchPaymentNum,
                              request.providerDescription, request.incomeInPaymentType)) {
            return downloads::AutoRexOutcome::Stopped;
        }
        return rex.unpaidLines().isEmpty() ? downloads::AutoRexOutcome::AllPaid : downloads::AutoRexOutcome::LinesUnpaid;
    });
}

} // namespace reconciliation
