#pragma once
// A PostgreSQL server of the test program's own: a cluster made once per
// build (initdb) and copied into a temporary folder, started on a free port
// of the loopback address with its socket in that folder, run as an
// unprivileged user when the tests run as root, and stopped when the program
// ends. One server per test program; `instance()` starts it on first use.

#include "platform/dao/PostgresStore.h"

#include <QtCore/QString>

class PgCluster {
public:
    // The running server, or null when none could be started (`failure()` says why).
    static PgCluster* instance();
    static QString failure();

    int port() const { return m_port; }
    QString socketFolder() const { return m_folder; }
    // The owner of the cluster, who logs on without a password from the loopback address.
    static QString owner() { return QStringLiteral("qzowner"); }

    // Runs the owner's own statements (no values) on `database`; the
    // server's message when they fail, else nothing.
    QString runAsOwner(const QString& database, const QString& sql);
    // A new database named `prefix` and a number, made with `clauses`
    // (TEMPLATE, LOCALE_PROVIDER, ...); empty when it could not be made.
    QString createDatabase(const QString& prefix, const QString& clauses = QString());
    // A new database made as a shop's is: UTF-8 with ICU's root locale, so
    // that case folding covers accented letters. Empty when it could not be made.
    QString createShopDatabase(const QString& prefix);
    // A port of the loopback address that nothing listens on (a server that
    // cannot be reached).
    static int closedPort();
    // How a test reaches `database` of this server: as its owner, on the
    // loopback address, without TLS. With a `schemaPrefix`, the shop's three
    // schemas are a set of the call's own ("<prefix>data<n>", ...).
    dao::server::Settings ownerSettings(const QString& database, const QString& schemaPrefix = QString()) const;

    void stop();
    ~PgCluster();

private:
    PgCluster() = default;
    bool start(QString* why);
    QString m_folder;
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
    int m_databases = 0;
};
