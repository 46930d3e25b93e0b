#pragma once
// What the data manager does with a database, without its window: the
// database named by a choice, the statements it runs and the catalogue
// statements of its buttons.

#include <QtCore/QString>
#include <memory>

class clsData;

namespace dao {
class Database;
class Recordset;
}

namespace maintenance {

// The database of the global data object whose property is "db" followed by
// `name`, looked up without regard to case ("DATA" gives dbData); null when
// that property holds none. Raises 438 for a name without such a property.
std::shared_ptr<dao::Database> databaseNamed(const clsData& data, const QString& name);

// The statement of the database list: the column `fieldName` of [Databases]
// except 'system', in order.
QString databaseListSql(const QString& fieldName);
// The catalogue of tables and stored queries.
QString objectsSql();
// The stored definition rows of the query named `queryName`.
QString queryFieldsSql(const QString& queryName);

// Whether a statement is run as a SELECT: its first six characters, in
// capitals, are "SELECT" (a leading blank makes it an action statement).
bool isSelectStatement(const QString& sql);

// What a person's statements in the data manager may change: rows with the
// Delete Authority right, tables (and anything of the system database, which
// holds the users and their rights) with the System Access right.
struct StatementRights {
    bool changeRows = false;
    bool changeTables = false;
    // The rights of the user logged in.
    static StatementRights ofUser();
};

// Runs a statement of the SQL box on `db` (`systemDatabase`: the system
// database is the one chosen). A SELECT opens its rows, as an updatable
// dynaset when `deleteAccess`, else as a read-only snapshot; any other
// statement runs as an action statement (option 512) and answers null.
//
// Every statement is first weighed by the engine's authorizer and refused
// with 3033, saying what was refused, when it reaches beyond the chosen
// database (ATTACH, DETACH, VACUUM INTO, a pragma that sets a value, the
// engine's own tables), is a transaction of its own, or changes what
// `rights` do not cover. A statement that changes rows or tables asks first,
// through the message service, how many rows will be changed and which
// tables will be made, changed or dropped (counted by running it in a
// transaction rolled back); on Yes it runs as one transaction and says how
// many rows it changed. An action statement that would return rows is
// refused with 3065, as the engine refuses it.
//
// On the shop's server a statement that makes, changes or drops tables,
// indexes or views runs as the shop's owner, whose password is asked first
// (shopServer::ownerLogin), and the tables it made are then given to the
// shop's people to read (schema::grantTablesMadeByHand); without the
// password it is refused, naming the owner.
std::shared_ptr<dao::Recordset> runStatement(dao::Database& db, const QString& sql, bool deleteAccess,
                                             const StatementRights& rights, bool systemDatabase = false);

// Runs a statement that may only read, as the query builder's statements are
// run: it opens as runStatement opens a SELECT, after the engine has found it
// to be one statement that changes nothing. Anything more is refused with
// 3142 before it runs, saying what it is (another kind of statement, a
// second statement, a change), so text typed into a criterion cannot write.
std::shared_ptr<dao::Recordset> runSelectOnly(dao::Database& db, const QString& sql, bool deleteAccess);

} // namespace maintenance
