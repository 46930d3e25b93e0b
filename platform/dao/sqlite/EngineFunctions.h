#pragma once
// The engine's SQL functions (IIf, Nz, Format, DateAdd, Val, Left, ...) with
// the original engine's semantics, registered on a SQLite connection so that
// statements and stored queries read as they did.

struct sqlite3;

namespace dao {

void registerEngineFunctions(sqlite3* db);

} // namespace dao
