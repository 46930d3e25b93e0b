#pragma once
// Whether a file of the data folder is a whole database of this
// program, told before the engine opens it: the engine's open already writes
// to a file (it turns an empty file into an empty database), so a file that
// is refused here is left exactly as it was.
//
// The integrity check reads the whole file, which on a large folder is most of
// a start. It runs when the file may have been left damaged: when this user's
// program did not see it closed cleanly, or when it changed since (its size or
// time is not what they were then, or it has a write-ahead log with content:
// another program has it open, or one ended without closing it). Otherwise
// the header and the schema are checked.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace DataFileCheck {

// Raises 3049 (damaged or not a database) naming `path` when the file is
// empty, is not a SQLite database, fails the quick integrity check, or has
// none of `requiredTables` (a database of another program). A file that
// lacks only some of them is not refused: a missing table is no damage.
// A missing file is left to the engine's open, which reports it.
void check(const QString& path, const QStringList& requiredTables);

// Notes that the file was closed cleanly by this program after it passed the
// check: the next check may then be the short one. A file that another
// connection still has open is not noted.
void recordClose(const QString& path);

// Forgets that note (a file of the folder was found damaged).
void forgetClose(const QString& path);

// Whether the file stands as it was when recordClose noted it.
bool closedCleanly(const QString& path);

} // namespace DataFileCheck
