#pragma once
// A PostgreSQL server of the test program's own: a cluster made once per
// build (initdb) and copied into a temporary folder, started on a free port
// of the loopback address with its socket in that folder, run as an
// unprivileged user when the tests run as root, and stopped when the program
// ends. One server per test program; `instance()` starts it on first use.

#include "replication/MasterLink.h"

#include <QtCore/QString>

class PgServer {
public:
    // The running server, or null when none could be started (`failure()` says why).
    static PgServer* instance();
    static QString failure();

    int port() const { return m_port; }
    QString socketFolder() const { return m_folder; }
    // The owner of the cluster, who logs on without a password from the loopback address.
    static QString owner() { return QStringLiteral("qzowner"); }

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
    ~PgServer();

private:
    PgServer() = default;
    bool start(QString* why);
    QString m_folder;
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
    int m_databases = 0;
};
