#pragma once
// The mark that tells replication a row changed at this store. A table with
// the replication fields (InMaster, DateLastChanged, UniqueGUID) has its rows
// marked by the database itself whenever anything adds or changes one: an
// entry window's save, a recordset's Update, a statement, another
// workstation. The mark: DateLastChanged the time of the change, InMaster
// false (the master does not hold the row as it now stands), and a new row
// without a UniqueGUID gets one. A replication run's own writes are not
// changes of this store and are made unmarked (UnmarkedWrites).

namespace dao {

class Database;

// Makes the marks on every table of the file that has the three fields;
// safe to run again, and cheap when they are there. Nothing for a database
// opened read-only, nor for a schema of the shop's server (whose rows are
// not replicated: the switch below is nothing there either).
void ensureChangeMarks(Database& db);

// Inside a transaction of `db`: the writes of this connection are not marked
// until end() (or the transaction's rollback). Other connections cannot write
// meanwhile, and never see the switch: it is undone before the commit.
class UnmarkedWrites {
public:
    explicit UnmarkedWrites(Database& db);
    ~UnmarkedWrites();
    UnmarkedWrites(const UnmarkedWrites&) = delete;
    UnmarkedWrites& operator=(const UnmarkedWrites&) = delete;
    // Marks again; call before the transaction commits.
    void end();

private:
    Database& m_db;
    bool m_on = false;
};

// The same switch for a connection of the file outside a Database (a replica
// file's own): run `on` inside its transaction and `off` before it commits.
extern const char* const kUnmarkedWritesOn;
extern const char* const kUnmarkedWritesOff;

} // namespace dao
