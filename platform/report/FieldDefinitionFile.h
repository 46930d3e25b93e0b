#pragma once
// Field-definition files: the columns of a set of rows written to a text
// file, from which a report's table fed by the caller gets its fields. One
// line per column: its name, a tab, the database engine's field type code, a
// tab and its size.

#include "platform/report/ReportModel.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

namespace dao {
class Recordset;
}

namespace report {

// Writes the file for the recordset's columns; with `overwrite` a file of
// that name is replaced, without it an existing file raises 58. Raises 75
// when the file cannot be written.
void CreateFieldDefFile(dao::Recordset& rows, const QString& fileName, bool overwrite);
// The columns a field-definition file names; 53 when it is missing, 20599
// naming the line when a line is not a column.
std::vector<TableField> readFieldDefFile(const QString& fileName);

} // namespace report
