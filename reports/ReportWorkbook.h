#pragma once
// A report's rows written as a spreadsheet workbook (.xlsx), for a report
// whose catalogue row promises them in a workbook: a bold heading row with
// the report's column headings, then one row per row the report prints, each
// value a cell of its kind (money and numbers as numbers, dates as dates,
// Yes/No as logical values, text as text, never a formula). The workbook is
// the user's alone (mode 600), written under a temporary name and renamed
// over `path` only when whole.

#include <QtCore/QString>

namespace report {
struct ReportRows;
}

namespace reports {

// Raises 75 naming the file when it cannot be written; `path` is then as it was.
void writeReportWorkbook(const report::ReportRows& rows, const QString& sheetName, const QString& path);

// Whether the catalogue row's description offers the report's rows as a
// workbook ("... (Export to Excel)").
bool exportsToWorkbook(const QString& description);

} // namespace reports
