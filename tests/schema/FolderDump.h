#pragma once
// Everything a data folder holds, as text that two folders can be compared
// by: the schema of each database file, every row of every table (sorted, so
// that the order the rows were written in does not count), the files' version
// marks, and the workgroup's accounts and groups (password hashes are salted,
// so only who is there counts).

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace schematest {

QString folderDump(const QString& folder);

// The lines of one dump that are not in the other, each prefixed by "- " (only
// in `expected`) or "+ " (only in `actual`); empty when they are equal.
QStringList dumpDifferences(const QString& expected, const QString& actual);

} // namespace schematest
