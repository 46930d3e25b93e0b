#pragma once
// The store's own connection beneath an open Database, for the benchmarks'
// bare figures (the same work on the same connection without the engine
// layer) and for the engine layer's own tests that look beneath it. The
// program reaches the store only through the engine layer's objects.

class QSqlDatabase;
struct sqlite3;

namespace dao {

class Database;

namespace bare {

sqlite3* handle(const Database& db);
QSqlDatabase connection(const Database& db);
// The file's second connection that only reads (SqliteConnection::readerHandle).
sqlite3* readerHandle(const Database& db);

} // namespace bare
} // namespace dao
