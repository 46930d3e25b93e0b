#pragma once
// Whether a file of the data folder is a whole SQLite database of this
// program, told before the engine opens it: the engine's open already writes
// to a file (it turns an empty file into an empty database), so a file that
// is refused here is left exactly as it was.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace DataFileCheck {

// Raises 3049 (damaged or not a database) naming `path` when the file is
// empty, is not a SQLite database, fails the quick integrity check, or lacks
// one of `requiredTables` (a database of another program). A missing file is
// left to the engine's open, which reports it.
void check(const QString& path, const QStringList& requiredTables);

} // namespace DataFileCheck
