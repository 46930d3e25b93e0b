#pragma once
// The roster of a shop whose data is on its PostgreSQL server: the
// connections the server has open to the shop's database, read from the
// server's own list of them (pg_stat_activity). Each connection of the
// program names itself "Quenzar <computer> <login>" (dao::server::
// connectionName), so that an entry names the workstation and its user as an
// entry of a data folder's roster does. A connection of another program is
// named by its address (or "server" for the server's own computer), its role
// and the name the program gave it.

#include "core/DataFolderRoster.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

struct pg_conn;

namespace dao::server {
struct Settings;
}

// One connection of the program's maintenance work to the shop's server,
// closed when it goes. Every failure raises 3146 naming the server, never
// the secret. A check (what the server holds, who is connected) is named so
// that no roster lists it: the server lets a closed connection go a moment
// later, and meanwhile it would name this workstation. Other work is named
// "Quenzar <computer> <login> <purpose>".
class ServerCall {
public:
    explicit ServerCall(const dao::server::Settings& settings, const QString& purpose = QString());
    ~ServerCall();
    ServerCall(const ServerCall&) = delete;
    ServerCall& operator=(const ServerCall&) = delete;

    // Runs one statement on its own (outside any transaction, as VACUUM
    // must run), `values` bound to $1, $2, ...; its rows, each its columns
    // as text.
    QList<QStringList> rows(const QByteArray& sql, const QList<QByteArray>& values = {});
    // The first column of each row.
    QStringList column(const QByteArray& sql, const QList<QByteArray>& values = {});
    // Runs `copyStatement` (a COPY ... FROM STDIN of the caller's own) and
    // sends the rows `next` gives, a piece at a time, until it answers false;
    // the rows the server took. A failure of the server or of `next` ends
    // the copy as failed (the caller's transaction then rolls back).
    qint64 copyIn(const QByteArray& copyStatement, const std::function<bool(QByteArray& piece)>& next);
    // A name as the server quotes it.
    QByteArray identifier(const QString& name);
    // The server's major version, such as 15.
    int serverMajor() const;
    // The shop's database it is connected to.
    const QString& database() const { return m_database; }

private:
    [[noreturn]] void fail(const QString& what) const;
    QString m_where;
    QString m_database;
    pg_conn* m_conn = nullptr;
};

class ServerRoster {
public:
    // The connections to the shop's database other than the one that asks,
    // oldest first (when the server tells their start), one entry for all
    // the connections of one workstation, login and program user. A
    // connection of the program logged on as a person of the shop names that
    // person's user ID as its program user. With
    // `waitMs`, asks again for up to that long while the list is not empty:
    // a connection this program has just closed is gone a moment later.
    // Raises 3146 naming the server (never the secret) when it cannot be
    // reached.
    static QList<RosterEntry> entries(const dao::server::Settings& settings, int waitMs = 0);
    static QList<RosterEntry> entries(ServerCall& server);

    // The statement that lists them (pid, name, address, role, start), for
    // a check inside other work.
    static const char* connectionsQuery();
    // The name of a connection that no roster lists: a check's (see
    // ServerCall), or one that only holds a lock for the listed connections
    // of the same work.
    static const char* unlistedName();

    // An entry from the name a connection gave itself, its address and its
    // role: the program's own name read back, any other as it stands.
    static RosterEntry fromConnectionName(const QString& applicationName, const QString& address, const QString& role);
};
