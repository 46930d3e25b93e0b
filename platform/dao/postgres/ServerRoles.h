#pragma once
// The shop's server enforces who may do what: each user of the program is a
// login role of the server, each right of the program a role without login
// whose members the server lets read and write what that right's windows
// do, and every person logged in is a member of the shop's role "everyone",
// which reads what the daily work needs. Definitions (CREATE, ALTER, DROP)
// stay with the role that owns the shop's database.
//
// Roles are the server's, shared by every database of it: their names carry
// the shop's database so that several shops of one server keep apart. The
// names are made here alone (shopRoleName); any text goes to the server
// quoted, and a password only as its verifier (PostgresConnection::
// passwordVerifier), never as text.
//
// The user maintenance changes the roles through functions of the shop's
// system schema that run as the shop's owner and first check that the
// person calling holds the rights that manage users; so the manager's own
// login is enough, and nobody changes the roles, the registry of the shop's
// logins or another person's rights by writing to tables.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace dao {
class Database;
}

namespace dao::server {

struct Settings;
class PostgresConnection;
enum class ShopDatabase;

enum class RoleKind {
    Login,      // a person: the program's user ID
    Right,      // one of the program's rights, by its field name ("modSales")
    Everyone,   // every person of the shop
};

// The server's name of a role of the shop in `database`: the database's name
// and the user ID in lower case joined by "." for a login ("quenzar.anna"),
// by "#" for a right ("quenzar#modSales") and "quenzar#everyone". A name
// longer than the server keeps (63 bytes) is cut and ends in a hash of the
// whole, so that two long names stay two.
QString shopRoleName(const QString& database, RoleKind kind, const QString& name = QString());

// What each right may write, and the rights that manage users.
struct ShopGrants {
    struct TableWriters {
        ShopDatabase db;
        QString table;
        QStringList rights;   // each gets INSERT and UPDATE (DELETE, as a deleter)
    };
    // `writers` may name a view too (a stored query that windows write
    // through): its rights get INSERT and UPDATE on it.
    // Every right, by its field name.
    QStringList rights;
    QList<TableWriters> writers;
    // Tables every person writes (INSERT and UPDATE): the login log, the counters.
    QList<std::pair<ShopDatabase, QString>> everyoneWrites;
    // Rows that a right's windows delete as part of their work, without
    // the right that deletes rows (DELETE for those rights).
    QList<TableWriters> deleters;
    // The right that deletes rows (DELETE on every table of the shop but the users').
    QString deleteRight;
    // Rights a person must hold, all of them, to change the users and their logins.
    QStringList userSetupRights;
    // The users' table of the system schema: its key columns and those a
    // person may change of his own row.
    QString usersTable;
    QString usersIdColumn;
    QStringList ownRowColumns;
    // Its column of the program's password hashes: on the server the logins
    // check passwords, and a hash everyone may read is one to guess at
    // leisure, so it is emptied.
    QString usersHashColumn;
    // Card and identity numbers: read whole only by who holds `clearRight`;
    // anyone else reads "****" and the last four characters of a
    // `lastFourColumns` value, "****" for a `hiddenColumns` one (an empty
    // value stays as it is), from views of the server's own (see
    // maskedSchemaOf), through which the program's sessions of such a
    // person read and write the tables.
    QStringList lastFourColumns;
    QStringList hiddenColumns;
    QString clearRight;
};

// Makes the shop's roles and grants as the settings' role, which owns the
// shop's database and may make roles (CREATEROLE): the roles of the rights
// and "everyone", each schema's privileges as `grants` says (anything given
// before taken back first), the users' table opened to its own row for each
// person, the workgroup's tables closed, and the functions the user
// maintenance calls. Run again (an upgrade, a copied database), it brings
// everything to what `grants` says. Raises the server's refusal.
void establishShopRoles(const Settings& owner, const ShopGrants& grants);
// The same inside the caller's transaction on `conn`, a connection of the
// owner's to the shop's system schema: a failure leaves the transaction to
// the caller to roll back, with whatever else it changed.
void establishShopRoles(PostgresConnection& conn, const Settings& owner, const ShopGrants& grants);

// Inside the caller's transaction on `conn` (the owner's): the shop's data
// in the schemas `to` names is to take the place of the shop's in those
// `from` names (the same database), and with it the logins the shop has
// made: each stays its person's, with its password, rather than being
// refused as a role the new data did not make; the login of a user that
// the users' table of `to` lacks goes. establishShopRoles then gives each
// login the rights of the new rows.
void carryShopLogins(PostgresConnection& conn, const Settings& from, const Settings& to, const ShopGrants& grants);

// The table of the shop's system schema that registers its logins.
const char* shopLoginsTable();
// The functions establishShopRoles makes in the shop's schemas, by name.
QStringList shopFunctionNames();

// The user maintenance, inside the caller's transaction on the system
// schema `system` (so that the user's row and the login change together):
// makes the login of `userID` when it has none, gives it `password` when one
// is given (none: the login keeps the one it has; a new login without one
// cannot log on until it gets one), lets it log on or not, and makes it a
// member of exactly the rights in `rights`. The server refuses a person
// without the user setup rights (the engine's 3146 with its reason).
void setShopLogin(Database& system, const QString& userID, const QString& password, const QStringList& rights,
                  bool canLogOn = true);
// Removes the login of `userID`, when it has one: it can no longer log on,
// and the sessions it still has end first (what they had not saved is
// lost). Raises the server's refusal, saying that the person is logged in
// when a session would not end.
void dropShopLogin(Database& system, const QString& userID);
// The workstations (or other programs) where the login of `userID` has a
// session now, besides the caller's own; empty when there are none.
QStringList loginSessions(Database& system, const QString& userID);

// The role that owns the shop's database `system` is a schema of, and
// whether the session's role may make definitions there as that owner (is
// it, a member of it, or a superuser).
struct ShopOwner {
    QString role;
    bool isSession = false;
};
ShopOwner shopOwner(Database& system);

// The settings by which the person `userID` logs on with `password`: the
// shop's server `shop` names, as that person's login.
Settings personalSettings(const Settings& shop, const QString& userID, const QString& password);

} // namespace dao::server
