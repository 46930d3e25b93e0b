#pragma once
// What statements may do on a database, told by SQLite itself: its
// authorizer is asked for every action of every statement prepared on the
// database's connection (and of the statements a statement's own work
// prepares, such as a VACUUM's copy). A person's statement text can so be
// weighed before it runs and held to what it was let do while it runs,
// whatever its words.
//
// Weighing a statement runs none of it. What SQLite would carry out while it
// prepares a statement (a pragma takes effect as it is prepared) is refused
// by the statement's words before anything of it is prepared, and the
// authorizer refuses, while a plan prepares, every action that is never let
// through, so that no refused action reaches the connection.
//
// Some actions are never let through, whatever kinds a guard allows: they
// reach beyond the one database file (attaching or detaching a database,
// which a VACUUM INTO also does, any database but the connection's main one
// and its temporary objects), change the file's settings or the schema's
// internals (a pragma that sets a value or acts on the file, a virtual
// table, a write into the engine's own tables: SQLite's catalogue and the
// engine layer's metadata), or load code into the program.
//
// On the shop's server there is no authorizer: the statements' words alone
// tell what they would do, and only the forms the data manager knows are let
// through (SELECT, INSERT, UPDATE, DELETE, and CREATE, DROP or ALTER of a
// table, an index or a view). Never let through there either: the server's
// settings (SET, set_config), its own catalogue (pg_catalog,
// information_schema), another schema than the database's own, and writes
// into the engine layer's metadata. The server's own grants hold the person
// to what the role may do.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace dao {

class Database;
namespace store {
class ActionGuard;
}

namespace Err {
constexpr long NoPermission = 3033;  // the person's rights do not cover the statement
}

// The kinds of action a statement is made of.
enum ActionKind : unsigned {
    ReadRows = 0x1,      // reading rows, and the pragmas that only read
    ChangeRows = 0x2,    // INSERT, UPDATE, DELETE
    ChangeTables = 0x4,  // CREATE, DROP, ALTER of tables, indexes, views and triggers; ANALYZE, REINDEX
    Transactions = 0x8,  // BEGIN, COMMIT, ROLLBACK, SAVEPOINT, RELEASE
};

// What the statements of a text would do, as SQLite reports it when it
// prepares them.
struct StatementActions {
    unsigned kinds = 0;
    // Tables whose rows are written, in the order met, each once.
    QStringList changedTables;
    // Schema changes in words, in the order met: "table tblX will be dropped".
    QStringList schemaChanges;
    // What is never let through, in words ("it reaches another database
    // file '/tmp/x.db'"); empty when nothing is.
    QString refused;
    // A statement of which SQLite reported no action at all (VACUUM,
    // REINDEX of everything): nothing tells what it touches.
    bool unknownStatement = false;
};

// What the words of the statements of `sql` (the engine's dialect, or the
// name of a stored query) show is never let through, found before anything
// of them is prepared or asked of the store: a pragma that sets a value or
// acts on the file, a write into the engine's own tables; on the server also
// what the data manager does not run there. In words ("it writes into the
// engine's own table sqlite_master"); empty when nothing is.
QString refusedByWords(Database& db, const QString& sql);

// Tells what the statements of `sql` (the engine's dialect, or the name of a
// stored query, as Execute takes it) would do, without running one: on a
// file, what their words refuse, else what SQLite reports as it prepares
// every statement (an action never let through is refused then, so that
// nothing of it is carried out); on the server, what their words tell. A
// text SQLite cannot prepare raises the engine's error for it; a refused
// action does not raise, it is told.
StatementActions planStatements(Database& db, const QString& sql);

// While it stands, every action on the database's connection outside
// `allowedKinds`, and every action never let through, is refused: the
// statement fails as SQLite's "not authorized", and refused() tells what it
// was. One guard on a connection at a time. On the shop's server it holds
// nothing: the plan has told what runs there.
class StatementGuard {
public:
    StatementGuard(Database& db, unsigned allowedKinds);
    ~StatementGuard();
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;

    // The first action refused while the guard stood, in words ("it
    // changes the rows of tblX"); empty when none was.
    QString refused() const;

private:
    // The store's own guard (a file's authorizer); none where the store
    // tells no actions.
    std::unique_ptr<store::ActionGuard> m_guard;
};

// Whether a table is the engine's own (SQLite's catalogue and statistics, or
// the engine layer's metadata of properties, relations and stored queries).
bool isEngineTable(const QString& name);

// Whether a pragma only tells about the database (with an argument, or
// without one), and so only reads.
bool isReadingPragma(const QString& name, bool hasArgument);

} // namespace dao
