#pragma once
// Indexes that the stored queries' joins need on a large data folder and that
// no step of the data files makes: the inventory status queries find each
// unit's order by location and order number. Made, when missing, every time
// the databases are opened (after any upgrade), so new, upgraded and current
// folders all have them; named as the listings that first made them name
// them, so a folder that has one already is left as it is.

namespace dao {
class Database;
}

namespace schema {

// Makes the missing ones; a folder that cannot take one (read-only, or a
// table without those columns) is only slower. Harmless to run again.
void makeStoredQueryIndexes(dao::Database& data);

} // namespace schema
