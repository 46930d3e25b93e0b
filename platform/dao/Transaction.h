#pragma once
// One user action's transaction, the one guard every transaction of the
// program is written with: begun when made, committed by commit(), rolled
// back when it goes out of scope without one. Works on one database or on
// every database of a workspace; guards made inside another's scope are its
// inner levels (savepoints).
//
// A rollback that fails is never passed over: rollback() raises it; a guard
// that rolls back as it goes (an error on its way, or a scope left without
// commit) cannot raise beside that, so it writes the failure to the program's
// failure log ("quenzar.failure") and the database rolls back the whole
// transaction, whose outer levels' commit then raises 3034 saying why.

#include <QtCore/QtGlobal>
#include <memory>

namespace dao {

class Database;
class SqliteFile;
class Workspace;
namespace detail {
class Levels;
}

class Transaction {
public:
    explicit Transaction(Database& db);
    explicit Transaction(Workspace& ws);
    // On a file connection outside an open Database (a replica's file).
    explicit Transaction(SqliteFile& file);
    // A level of a connection's transactions, for the engine layer's own use.
    explicit Transaction(std::shared_ptr<detail::Levels> levels);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Raises 3034 when the transaction is no longer there (an inner level's
    // rollback failed and took all of it).
    void commit();
    // Rolls back now; the guard then does nothing more. Raises when the
    // rollback fails.
    void rollback();
    bool active() const { return !m_done; }

private:
    // Whether the level this guard began is still the connection's.
    bool levelStands() const;

    std::shared_ptr<detail::Levels> m_levels;
    Workspace* m_ws = nullptr;
    int m_depth = 0;
    quint64 m_serial = 0;
    bool m_done = false;
};

} // namespace dao
