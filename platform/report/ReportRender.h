#pragma once
// Lays a report out on pages: reads its rows, keeps those its selection
// formula selects, sorts them by its groups and sort fields, and prints its
// sections with their items in the page operations of platform/print.
//
// Page layout: the report header on the first page, then on every page the
// page header at the top margin and the page footer above the bottom margin;
// group headers before a group's first row, details for every row (side by
// side for a section of several columns, across and then down), group
// footers after a group's last row, the report footer after the last (every
// section of a kind, in the order of the file). A
// section that does not fit in what is left of the page starts the next one.
// Subreport items print their linked rows below the other items of their
// section, at their left edge; a subreport without linked rows prints nothing.

#include "platform/print/PrintDocument.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

namespace print {
class TextMetrics;
}

namespace report {

class FunctionRegistry;

struct RunInputs {
    // Rows the caller handed over for a table, by its index in the report (from 0).
    std::vector<std::pair<int, std::shared_ptr<dao::Recordset>>> callerRows;
    DatabaseResolver resolver;
    // The functions of the run; a new registry of the registered libraries when none.
    std::shared_ptr<FunctionRegistry> functions;
    // When the report is printed (PrintDate, CurrentDate); now when invalid.
    QDateTime printTime;
};

// Lays the report out on pages of `format`, texts measured with `metrics`.
// Raises the engine's errors: 20515 for a formula, 20534 for the data.
print::PrintDocument renderReport(const ReportDefinition& report, const RunInputs& inputs,
                                  const print::PageFormat& format, const print::TextMetrics& metrics);

// The rows of a report as a table rather than pages: one row per row the
// report prints (selected and in its order), one column per field item of its
// details, left to right. A column is headed by the text of the page header
// standing over it, else by the item's name, else by its formula.
struct ReportRows {
    QStringList headings;
    std::vector<std::vector<Value>> rows;
};
ReportRows reportRows(const ReportDefinition& report, const RunInputs& inputs);

// Checks that every table, field and join the report (and its subreports)
// names is in its database (20534) and that every formula reads (20515),
// without reading rows. Tables the caller feeds are not checked.
void verifyReport(const ReportDefinition& report, const DatabaseResolver& resolver);

// The statement a report's rows were read with in the last run on this
// thread (empty for rows from the caller); for tests.
QString lastReportSql();

} // namespace report
