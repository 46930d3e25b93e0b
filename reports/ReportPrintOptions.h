#pragma once
// What the daily report print options dialog works out before a report runs:
// the reporting-date text and the date clause of the chosen date or range,
// the installer clause, how clauses join the report's saved selection, the
// destination, the orientation and the printer of the user's profile. Plain
// functions over values, so that each rule is tested without the window.

#include <QtCore/QDate>
#include <QtCore/QString>

namespace dao {
class Recordset;
}
namespace report {
class Report;
}

namespace reports {

enum class DateOption { SingleDate, DateRange };

struct ReportingDates {
    DateOption option = DateOption::SingleDate;
    QDate single;
    QDate begin;
    QDate end;
};

// "Reporting Date:  03/06/2004  -  Saturday" or
// "Reporting Date Range From:  03/01/2004  to  03/15/2004".
QString reportingDateText(const ReportingDates& dates);
// "{t.f} = Date(2004, 03, 06)" or "{t.f} in Date(2004, 03, 01) to Date(2004, 03, 15)".
QString dateClause(const QString& dateField, const ReportingDates& dates);
// "{tlkpInstaller.InstallerID} = 7".
QString installerClause(int installerId);
// The clause alone when the formula is blank; otherwise the formula in
// parentheses, " and ", the clause, so that a saved formula with "or" keeps
// its meaning under the clause.
QString joinSelection(const QString& formula, const QString& clause);

enum class Destination { None, Preview, Print, Workbook };
// "Printer" prints; "Workbook" writes the report's rows into a workbook;
// empty text chooses nothing; "Display" and any other text preview.
Destination destinationOf(const QString& text);
// The destination the dialog opens with: the one printed to last by this
// user ("Display" or "Printer"), else "Display".
QString openingDestination();
// Keeps a preview or print destination for the next opening.
void rememberDestination(Destination destination);
// 2 (landscape) for "landscape" in any letter case, else 1 (portrait).
int orientationOf(const QString& orientation);

// The printer of the user's profile for a report of a printer type.
struct ProfilePrinter {
    bool selected = false;
    // A profile printer is wanted but one of its settings is missing.
    bool notice = false;
    QString driver;
    QString name;
    QString port;
};
// `user`: the user's Users row (may be empty or at its end: no row).
ProfilePrinter profilePrinter(dao::Recordset* user, const QString& printerType);
QString profilePrinterNotice();

// What the dialog hands the report: the reporting-date text to a formula
// named "ReportingDate" (an empty text when no date field is named, since the
// report then takes every date) and the organisation's name to one named
// "CompanyName" (as text literals, where the report has them), the date
// clause (when a date field is named) and the installer clause (when one is
// given) joined to the saved selection.
struct PrintRequest {
    QString companyName;
    QString dateField;
    ReportingDates dates;
    bool forInstaller = false;
    int installerId = 0;
};
void applyPrintRequest(report::Report& report, const PrintRequest& request);

} // namespace reports
