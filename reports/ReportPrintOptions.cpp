#include "reports/ReportPrintOptions.h"

#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/report/ReportEngine.h"

#include <QtCore/QLocale>
#include <QtCore/QSettings>

namespace reports {

namespace {

QString usDate(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }

QString dateLiteral(const QDate& d)
{
    return QStringLiteral("Date(") + d.toString(QStringLiteral("yyyy")) + QStringLiteral(", ") +
           d.toString(QStringLiteral("MM")) + QStringLiteral(", ") + d.toString(QStringLiteral("dd")) + QLatin1Char(')');
}

// A formula text literal: the text between double quotes, a quote doubled.
QString textLiteral(QString text)
{
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString fieldText(dao::Recordset& rs, const char* name)
{
    const QVariant v = rs.Fields(QLatin1String(name)).Value();
    return v.isNull() ? QString() : v.toString();
}

bool flagOn(dao::Recordset& rs, const char* name)
{
    const QVariant v = rs.Fields(QLatin1String(name)).Value();
    return !v.isNull() && v.toInt() != 0;
}

} // namespace

QString reportingDateText(const ReportingDates& dates)
{
    if (dates.option == DateOption::SingleDate) {
        return QStringLiteral("Reporting Date:  ") + usDate(dates.single) + QStringLiteral("  -  ") +
               QLocale::c().dayName(dates.single.dayOfWeek(), QLocale::LongFormat);
    }
    return QStringLiteral("Reporting Date Range From:  ") + usDate(dates.begin) + QStringLiteral("  to  ") +
           usDate(dates.end);
}

QString dateClause(const QString& dateField, const ReportingDates& dates)
{
    if (dates.option == DateOption::SingleDate) { return dateField + QStringLiteral(" = ") + dateLiteral(dates.single); }
    return dateField + QStringLiteral(" in ") + dateLiteral(dates.begin) + QStringLiteral(" to ") + dateLiteral(dates.end);
}

QString installerClause(int installerId)
{
    return QStringLiteral("{tlkpInstaller.InstallerID} = ") + QString::number(installerId);
}

QString joinSelection(const QString& formula, const QString& clause)
{
    if (formula.trimmed().isEmpty()) { return clause; }
    return QLatin1Char('(') + formula + QStringLiteral(") and ") + clause;
}

Destination destinationOf(const QString& text)
{
    if (text.isEmpty()) { return Destination::None; }
    if (text == QLatin1String("Workbook")) { return Destination::Workbook; }
    return text == QLatin1String("Printer") ? Destination::Print : Destination::Preview;
}

namespace {
const QString kDestinationSetting = QStringLiteral("Reports/PrintDestination");
const QString kDisplay = QStringLiteral("Display");
const QString kPrinter = QStringLiteral("Printer");
} // namespace

QString openingDestination()
{
    return QSettings().value(kDestinationSetting).toString() == kPrinter ? kPrinter : kDisplay;
}

void rememberDestination(Destination destination)
{
    if (destination == Destination::Print || destination == Destination::Preview) {
        QSettings().setValue(kDestinationSetting, destination == Destination::Print ? kPrinter : kDisplay);
    }
}

int orientationOf(const QString& orientation)
{
    return orientation.toUpper() == QLatin1String("LANDSCAPE") ? 2 : 1;
}

QString profilePrinterNotice()
{
    return QStringLiteral("Printer not set in User's Profile") + QStringLiteral("\n\n") +
           QStringLiteral("You will not be able to Print Until the Profile has been Updated.");
}

ProfilePrinter profilePrinter(dao::Recordset* user, const QString& printerType)
{
    ProfilePrinter chosen;
    if (!user || user->BOF() || user->EOF_()) { return chosen; }
    const bool label = printerType == QLatin1String("LabelPrinter");
    if (!(label ? flagOn(*user, "LabelPrinterActive") : flagOn(*user, "DefaultPrinterActive"))) { return chosen; }
    for (const char* field : {"LabelPrinterName", "LabelPrinterDriver", "LabelPrinterPort", "LabelPrinterActive",
                              "ReportPrinterName", "ReportPrinterPort"}) {
        if (user->Fields(QLatin1String(field)).Value().isNull()) {
            chosen.notice = true;
            return chosen;
        }
    }
    chosen.selected = true;
    const QString prefix = label ? QStringLiteral("LabelPrinter") : QStringLiteral("ReportPrinter");
    chosen.driver = fieldText(*user, (prefix + QStringLiteral("Driver")).toLatin1().constData());
    chosen.name = fieldText(*user, (prefix + QStringLiteral("Name")).toLatin1().constData());
    chosen.port = fieldText(*user, (prefix + QStringLiteral("Port")).toLatin1().constData());
    return chosen;
}

void applyPrintRequest(report::Report& report, const PrintRequest& request)
{
    // A report without a date field prints every row whatever the dates
    // chosen: its heading names no date then.
    const bool dated = !request.dateField.trimmed().isEmpty();
    report::FormulaFieldList formulas = report.FormulaFields();
    for (int i = 1; i <= formulas.Count(); ++i) {
        report::FormulaFieldItem formula = formulas.Item(i);
        if (formula.Name() == QLatin1String("ReportingDate")) {
            formula.setText(textLiteral(dated ? reportingDateText(request.dates) : QString()));
        } else if (formula.Name() == QLatin1String("CompanyName")) {
            formula.setText(textLiteral(request.companyName));
        }
    }
    if (dated) {
        report.setRecordSelectionFormula(
            joinSelection(report.RecordSelectionFormula(), dateClause(request.dateField, request.dates)));
    }
    if (request.forInstaller) {
        report.setRecordSelectionFormula(
            joinSelection(report.RecordSelectionFormula(), installerClause(request.installerId)));
    }
}

} // namespace reports
