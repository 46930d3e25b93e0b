#include "reconciliation/ExceptionReport.h"

#include "reconciliation/StatementSources.h"
#include "platform/runtime/VbValue.h"
#include "reports/cPrintColumnCollectionSWB.h"

namespace reconciliation {

void PrintExceptionReport(const StatementSource& source, const QList<ExceptionRow>& rows, const QString& subTitle,
                          const QString& batchText, const QString& periodText, bool skipPrintDialog)
{
    cPrintColumnCollectionSWB report;
    report.setReportTitle(QStringLiteral("Payment Reconciliation Exceptions"));
    report.setPaperOrientation(1);
    const auto first = source.FirstKey();
    const auto second = source.SecondKey();
    report.AddColumn(first.reportName, first.caption, 0, 18, 10);
    report.AddColumn(second.reportName, second.caption, 1, 18, 10);
    report.AddColumn(QStringLiteral("CustName"), QStringLiteral("Customer"), 2, 24, 10);
    report.AddColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 3, 12, 10);
    report.AddColumn(QStringLiteral("TransType"), QStringLiteral("T-Type"), 4, 15, 10);
    report.AddColumn(QStringLiteral("Matched"), QStringLiteral("Matched"), 5, 13, 10);
    int row = 1;
    for (const ExceptionRow& r : rows) {
        report.AddRow(first.reportName, row, r.firstKey);
        report.AddRow(second.reportName, row, r.secondKey);
        report.AddRow(QStringLiteral("CustName"), row, r.customer);
        // Money as money: the printer writes a bare value with no cents.
        report.AddRow(QStringLiteral("Amount"), row,
                      vb::Format(QVariant::fromValue(r.amount), QStringLiteral("$#,##0.00")));
        report.AddRow(QStringLiteral("TransType"), row, r.transType);
        report.AddRow(QStringLiteral("Matched"), row, r.matched);
        ++row;
    }
    report.setSkipPrintDialog(skipPrintDialog);
    report.setSubTitle(subTitle);
    report.PrintBatch(1, 1, batchText, periodText);
}

} // namespace reconciliation
