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

#include <QtCore/QList>
#include <QtCore/QString>

struct pg_conn;

namespace dao::server {
struct Settings;
}

class ServerRoster {
public:
    // The connections to the shop's database other than the one that asks,
    // oldest first (when the server tells their start), one entry for all
    // the connections of one workstation, login and program user. With `waitMs`, asks
    // again for up to that long while the list is not empty: the server lets
    // a connection go a moment after its program closed it. Raises 3146
    // naming the server (never the secret) when it cannot be reached.
    static QList<RosterEntry> entries(const dao::server::Settings& settings, int waitMs = 0);
    // The same, asked over an open connection to the shop's database.
    static QList<RosterEntry> entries(pg_conn* conn);

    // Names a short connection of the program's own maintenance work as one
    // that no roster lists: one that asks who is connected, or what the
    // server holds, and is closed again at once. (The server lets a closed
    // connection go a moment later; meanwhile it would name this workstation.)
    static void markAsCheck(pg_conn* conn);

    // The statement that lists them (pid, name, address, role, start), for
    // a check inside other work.
    static const char* connectionsQuery();

    // An entry from the name a connection gave itself, its address and its
    // role: the program's own name read back, any other as it stands.
    static RosterEntry fromConnectionName(const QString& applicationName, const QString& address, const QString& role);
};

// The shop's server as the program's settings name it (group "Server").
dao::server::Settings shopServerSettings();
// Whether the global data object works on the shop's server ("ODBC").
bool dataOnServer();
