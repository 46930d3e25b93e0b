#pragma once
// The mark that tells replication a row changed at this store. A table with
// the replication fields (InMaster, DateLastChanged, UniqueGUID) has its rows
// marked by the database itself whenever anything adds or changes one: an
// entry window's save, a recordset's Update, a statement, another
// workstation. The mark: DateLastChanged the time of the change, InMaster
// false (the master does not hold the row as it now stands), and a new row
// without a UniqueGUID gets one. A replication run's own writes are not
// changes of this store and are made unmarked (UnmarkedWrites).
//
// A file marks its rows by SQLite triggers; a schema of the shop's server by
// a trigger function of its own (BEFORE each row is written), giving the same
// values: the change's time to the second as the engine reads a date back,
// the GUID in the program's braced form.

namespace dao {

class Database;
class SqliteFile;

// Makes the marks on every table of the database that has the three fields;
// safe to run again, and cheap when they are there. Nothing for a database
// opened read-only.
void ensureChangeMarks(Database& db);

// Inside a transaction of `db`: the writes of this connection are not marked
// until end() (or the transaction's end). Other connections, other
// workstations included, go on marking theirs and never see the switch: on a
// file it is a row of the transaction, undone before the commit; on the
// server a setting of the transaction alone.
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

// The same switch for a connection of a file outside a Database (a replica
// file's own): on inside its transaction, off before it commits.
void setUnmarkedWrites(SqliteFile& file, bool on);

// The same switch for a connection to the shop's server outside a Database
// (a move's copy of a folder's rows, which keep their marks as they are): the
// statement that makes the rest of its transaction's writes unmarked.
const char* serverUnmarkedWritesStatement();

} // namespace dao
