#pragma once
// Prepared statements kept per connection for the next use of the same text:
// a recordset opened again over the same query (a listing shown again, a
// search that reopens it) makes none of its statements afresh. A statement is
// kept while the connection's schema stays as it was; a change of any
// definition lets go of every statement kept for that connection. The
// connection's owner lets go of them before it closes (a statement left would
// keep the file open).

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace dao::detail {

// A statement made before on `handle` from exactly `sql`, reset and with no
// values bound; nullptr when none is kept. From now on `handle` keeps the
// statements given back on it.
sqlite3_stmt* takeKeptStatement(sqlite3* handle, const QByteArray& sql);
// The same for a text taken again and again: its hash worked out once (by
// keptTextHash), and the schema version its taker read itself (-1: none).
// Where the connection's statements were last found on that same version, it
// is not read again: a statement kept since then that the definitions changed
// under is made again by SQLite as it is stepped.
sqlite3_stmt* takeKeptStatement(sqlite3* handle, const QByteArray& sql, std::size_t hash, qint64 schemaSeen);
std::size_t keptTextHash(const QByteArray& sql);
// A statement no longer used: kept for the next taker where its connection
// keeps statements, finalized otherwise.
void giveBackStatement(sqlite3_stmt* statement);
// Finalizes every statement kept for `handle`; it keeps none after this
// (until takeKeptStatement is asked again).
void forgetKeptStatements(sqlite3* handle);
// The statement text in SQLite's terms that `source` was translated to on
// `handle` under the same definitions; nothing when not kept.
std::optional<QString> keptTranslation(sqlite3* handle, const QString& source);
void keepTranslation(sqlite3* handle, const QString& source, const QString& translated);
// The connection's schema version as it reads it now; -1 when it cannot be read.
qint64 schemaVersionOf(sqlite3* handle);

} // namespace dao::detail
