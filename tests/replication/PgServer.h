#pragma once
// The test program's own PostgreSQL server (tests/support/PgCluster.h) as the
// stores' master: databases with the master's schemas and tables, and the
// settings that log on to them.

#include "replication/MasterLink.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QString>

class PgServer {
public:
    // The running server, or null when none could be started (`failure()` says why).
    static PgServer* instance();
    static QString failure();

    int port() const;
    QString socketFolder() const;
    // The owner of the cluster, who logs on without a password from the loopback address.
    static QString owner() { return PgCluster::owner(); }

    // A new empty database with the master's schemas and tables; its name.
    QString createMasterDatabase();
    // A new database with nothing in it yet; its name.
    QString createEmptyDatabase();
    // Settings that log on to `database` as the owner.
    replication::MasterSettings ownerSettings(const QString& database) const;
    // Settings of a login role (password logon, TLS preferred).
    replication::MasterSettings roleSettings(const QString& database, const QString& role,
                                             const QString& password) const;

    void stop();

private:
    PgServer() = default;
};
