#pragma once
// The engine's own catalogue tables that the data manager and the query
// builder read, over a database file of this program: MSysObjects lists the
// tables (type 1) and the stored queries (type 5), with flags 0; MSysQueries
// gives each stored query's output columns (attribute 6), by name. Neither
// is stored in the file: they are views of the connection, made when first
// asked for and gone with the connection. Times of creation and update,
// links and joins are not known to the file and read as Null (no type-4 or
// attribute-7 rows).

namespace dao {
class Database;
}

namespace maintenance {

// Makes the two catalogue views on the database's connection when missing.
void ensureEngineCatalogue(dao::Database& db);

} // namespace maintenance
