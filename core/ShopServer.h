#pragma once
// A shop's data on its own PostgreSQL server: whether the server the person
// chose holds a shop's data, and the secret of its role kept in the user's
// libpq password file rather than in the settings.

#include <QtCore/QString>
#include <memory>
#include <vector>

namespace dao {
class Database;
namespace server {
struct Settings;
}
}

namespace shopServer {

// The three databases of a shop (data, system, contracts, in this order) are
// its schemas when each has some of the tables the program requires of its
// file (requiredTables of "DATA.MDB", "System.MDB", "Contracts.MDB"; where
// none are installed, at least one table), as a folder's file is the shop's:
// the tables one lacks are the schema check's to offer again. Otherwise
// raises 3146 naming the schemas to check and some of the tables they lack.
void requireShopSchemas(const dao::server::Settings& settings,
                        const std::vector<std::shared_ptr<dao::Database>>& databases);

// What opening the shop's server does before its data is read: the logon and
// the three schemas; raises as dbOpenODBC does and leaves nothing open.
void tryServer(const dao::server::Settings& settings);

// Whether the server's database the settings name holds none of a shop's
// data yet: none of the three schemas has a table (or is there), so that a
// new shop may be made there (schema/NewShop.h). Raises as tryServer does
// when the logon fails.
bool holdsNoShop(const dao::server::Settings& settings);

// Keeps `secret` in the user's password file for the settings' host, port,
// database and role (dao::server::passFileOf): the file readable by the user
// alone, its line for the same four replaced and every other line kept.
// Answers the file's path.
QString keepSecret(const dao::server::Settings& settings, const QString& secret);

} // namespace shopServer
