#pragma once
// One user action's transaction: begun when made, rolled back when it goes out
// of scope without commit(). Works on one database or on every database of a
// workspace.

namespace dao {

class Database;
class Workspace;

class Transaction {
public:
    explicit Transaction(Database& db);
    explicit Transaction(Workspace& ws);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // Rolls back now; the guard then does nothing more.
    void rollback();
    bool active() const { return !m_done; }

private:
    Database* m_db = nullptr;
    Workspace* m_ws = nullptr;
    bool m_done = false;
};

} // namespace dao
