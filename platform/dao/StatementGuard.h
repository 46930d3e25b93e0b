#pragma once
// What statements may do on a database, told by SQLite itself: its
// authorizer is asked for every action of every statement prepared on the
// database's connection (and of the statements a statement's own work
// prepares, such as a VACUUM's copy). A person's statement text can so be
// weighed before it runs and held to what it was let do while it runs,
// whatever its words.
//
// Some actions are never let through, whatever kinds a guard allows: they
// reach beyond the one database file (attaching or detaching a database,
// which a VACUUM INTO also does, any database but the connection's main one
// and its temporary objects), change the file's settings or the schema's
// internals (a pragma that sets a value, a virtual table, a write into the
// engine layer's own tables), or load code into the program.

#include <QtCore/QString>
#include <QtCore/QStringList>

struct sqlite3;

namespace dao {

class Database;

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

// Prepares every statement of `sql` (the engine's dialect, or the name of a
// stored query, as Execute takes it) on the database without running one,
// and tells what they would do. A text SQLite cannot prepare raises the
// engine's error for it; a refused action does not raise, it is told.
StatementActions planStatements(Database& db, const QString& sql);

// While it stands, every action on the database's connection outside
// `allowedKinds`, and every action never let through, is refused: the
// statement fails as SQLite's "not authorized", and refused() tells what it
// was. One guard on a connection at a time.
class StatementGuard {
public:
    StatementGuard(Database& db, unsigned allowedKinds);
    ~StatementGuard();
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;

    // The first action refused while the guard stood, in words ("it
    // changes the rows of tblX"); empty when none was.
    QString refused() const { return m_refused; }

    // Called by SQLite's authorizer.
    int authorize(int action, const char* a1, const char* a2, const char* database, const char* trigger);

private:
    sqlite3* m_handle = nullptr;
    unsigned m_allowed = 0;
    QString m_refused;
    QStringList m_droppedTables;  // whose triggers go with them
};

// Whether a table is the engine's own (SQLite's, or the engine layer's
// metadata of properties, relations and stored queries).
bool isEngineTable(const QString& name);

} // namespace dao
