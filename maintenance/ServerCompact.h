#pragma once
// Repair and compaction of one database of a shop whose data is on its
// PostgreSQL server, as the server does them: VACUUM (ANALYZE) of the tables
// of its schema gives back the room of deleted rows and renews the
// planner's figures, REINDEX SCHEMA rebuilds every index of it.

#include <QtCore/QString>

namespace dao::server {
struct Settings;
enum class ShopDatabase;
} // namespace dao::server

namespace maintenance {

// The shop database a name of the Databases table names ("DATA",
// "System.MDB", "contracts"), without regard to case and with or without
// ".MDB"; false when it names none.
bool shopDatabaseNamed(const QString& name, dao::server::ShopDatabase* which);

// Compacts and reindexes the schema of `database` (a name as above). Raises
// an AppError and changes nothing: 3024 for a name of no shop database,
// 3045 while other connections to the shop's database are open (naming
// their workstations and users), 3146 with the server's message when it
// cannot be reached or refuses.
void CompactServerDatabase(const dao::server::Settings& settings, const QString& database);

} // namespace maintenance
