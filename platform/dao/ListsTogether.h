#pragma once
// The look-up lists a window fills one after the other as it opens, read from
// the shop's server in one wait for its answer rather than one wait each (at a
// few milliseconds between workstation and server, a window's sixteen lists
// would otherwise be sixteen waits). On a file nothing changes: each list is
// read as it opens.

#include <QtCore/QStringList>
#include <memory>

namespace dao {

class Database;

class ListsTogether {
public:
    // Reads `statements` (SELECTs in the engine's dialect, without
    // parameters) from the server now, with the look for other workstations'
    // changes. While this lives, the first recordset (or reading) of each
    // statement on `db` takes its rows from that reading instead of asking
    // the server; anything else sent on the database's connection first drops
    // them, as does a change by another workstation seen meanwhile. Inside a
    // transaction nothing is read ahead. A statement the server refuses fails
    // where its list opens, as it always did.
    ListsTogether(const std::shared_ptr<Database>& db, const QStringList& statements);
    ~ListsTogether();
    ListsTogether(const ListsTogether&) = delete;
    ListsTogether& operator=(const ListsTogether&) = delete;

private:
    std::shared_ptr<Database> m_db;
};

} // namespace dao
