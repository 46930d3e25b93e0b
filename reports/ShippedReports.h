#pragma once
// The report files the program ships: one for every report and label row of
// the report catalogue (the daily reports, the installer's payout summary,
// the invoice and work order, the label sheets) and those the windows print
// themselves (the installation listing, outstanding equipment, the report
// list, ...). They are kept in the program and written into a data folder
// when it is made and whenever it is opened without one of them, under the
// names the windows and the catalogue use.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace reports {

QStringList shippedReportNames();
// The file's contents; empty for a name the program does not ship.
QByteArray shippedReport(const QString& name);
// Writes every shipped report that the folder (ending in '/') does not hold
// (under any letter case) into it; files already there stay as they are.
// Raises 75 naming the file when one cannot be written.
void copyShippedReports(const QString& folder);

} // namespace reports
