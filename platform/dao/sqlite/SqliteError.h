#pragma once
// SQLite's errors in the engine's terms: a broken key is 3022, a Null in a
// required field 3314, a broken rule 3317, a missing table 3078, a damaged file
// 3049, a lock held past the busy timeout 3260. Any other error keeps SQLite's
// message under the engine's reserved number 3000.

#include <QtCore/QString>

struct sqlite3;
class QSqlError;

namespace dao {

// Raises the error of the last failed call on this connection. `fileName`
// names the database in the description of a damaged file.
[[noreturn]] void raiseSqliteError(sqlite3* db, const QString& fileName = QString());
// Raises the error for a SQLite result code and message.
[[noreturn]] void raiseSqliteError(int code, const QString& message, const QString& fileName = QString());
// The error of a statement SQLite would not prepare (`sql`, in SQLite's
// terms, the failing statement first), told as the engine tells it: a name
// that is no column is read as a parameter without a value (3061, with the
// number of such names); a syntax error is the statement's own (3144 UPDATE,
// 3134 INSERT, 3128 DELETE, 3141 SELECT). Anything else as raiseSqliteError.
[[noreturn]] void raisePrepareError(sqlite3* db, const QString& sql, const QString& fileName = QString());
// The same for an error that a QSqlQuery on an engine connection reported.
[[noreturn]] void raiseSqlError(const QSqlError& error, const QString& fileName = QString());

// Runs statements without values on the connection; raises their error.
void execOrRaise(sqlite3* db, const char* sql, const QString& fileName = QString());

// True for the codes of a row that breaks a key or rule (UNIQUE, NOT NULL, CHECK, ...).
bool isConstraintError(int code);

} // namespace dao
