#pragma once
// The report files the program ships: the installation listing, outstanding
// equipment, the invoice and work order, the report list. They are kept in
// the program and written into a new data folder, under the names the
// windows and the report catalogue use.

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
