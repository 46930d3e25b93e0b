#pragma once
// The export of a result to a spreadsheet workbook (.xlsx): a header row of
// field names, then one row per record, each value in a cell of its kind
// (numbers and money as numbers, dates as dates, Yes/No as logical values,
// text as text, never as a formula). The workbook is written under a
// temporary name beside the chosen file and takes its name only when whole,
// so a file that was there stays until the new one replaces it. It holds the
// shop's data: like the data folder's files it is for the user and the
// shop's group alone.

#include <QtCore/QString>
#include <exception>

namespace dao {
class Recordset;
}

namespace maintenance {

// Whether a field of this type number is written: false for 8 (the date
// type, written by its own rule), 128, 204 and 205 (left out), true for
// every other type. The number's text, padded to three characters with
// "X" in front, is looked for in "XX8/128/204/205".
bool IsFldTypeOKEdit(qint32 inType);

// The text of the database error box: `MMSG`, a line break, five spaces, the
// error's description, five spaces and its number, a line break; when the
// error came from the database engine, also five spaces, its source and a
// line break.
QString DBErrMsgText(const QString& MMSG, const std::exception& error);
// Shows that box (OK only, no title of its own).
void DBErrMsgProc(const QString& MMSG, const std::exception& error);

// The most rows a worksheet takes, the header row included.
constexpr long kMaxSheetRows = 1048576;

// Writes every record of the recordset from its first, with the header row,
// into a new workbook at `path`, leaving the recordset on its first record.
// Raises an AppError when a value or the file cannot be written: the file
// that was at `path` is then as it was.
void writeWorkbook(dao::Recordset& result, const QString& path);

} // namespace maintenance
