#pragma once
// A shop's data on its own PostgreSQL server: whether the server the person
// chose holds a shop's data, and the secret of its role kept in the user's
// libpq password file rather than in the settings.

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <optional>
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

// What asks the password of the shop's owner `ownerRole` (of the database
// `database`) when work needs it: none when the person cancelled. The
// program installs a dialog at its start; a test answers for it. Without
// one, the password is not given.
using OwnerPasswordPrompt = std::function<std::optional<QString>(const QString& ownerRole, const QString& database)>;
void setOwnerPasswordPrompt(OwnerPasswordPrompt prompt);

// The settings by which work that makes or changes the shop's definitions
// (an upgrade, a restore) reaches the shop's server as its owner, when the
// person's own login (`person`, whose connection `system` is) may not: the
// owner's password asked (setOwnerPasswordPrompt), kept in these settings
// alone, never in a file or a log. The person's settings when they may;
// none when the person cancelled or typed nothing. A password the server
// refuses for the owner raises 3146 saying so.
std::optional<dao::server::Settings> ownerLogin(const dao::server::Settings& person, dao::Database& system);

} // namespace shopServer
