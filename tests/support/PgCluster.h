#pragma once
// A PostgreSQL server of the test program's own: a cluster made once (initdb)
// for every test program of the build and copied into a temporary folder, started on a free port
// of the loopback address with its socket in that folder, run as an
// unprivileged user when the tests run as root, and stopped (its folder
// taken away) when the program ends, however it ends. One server per test program; `instance()` starts it on first use.
// A test that stops and starts its server, or runs it with other settings,
// starts one of its own with `startOwn()`.
//
// A database that is slow to make and that many tests copy (a new shop made
// as the program makes one) is made once per build for every test program
// that asks for it (`addBuiltDatabase`): the first program to start its
// server makes a cluster holding it, under a lock so that programs starting
// at once make it once, and `instance()` of every program starts from a copy
// of that cluster. The cluster is known by a hash of what the database is
// made of and of every library of the build, so that a build that changed any
// of them makes it again.

#include "platform/dao/postgres/PostgresStore.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

class QTemporaryDir;

class PgCluster {
public:
    // The running server, or null when none could be started (`failure()` says why).
    static PgCluster* instance();
    static QString failure();
    // A server of the caller's own, apart from the program's: `options` are
    // more of the server's settings ("-c max_connections=12"). Null with why
    // when it cannot be started.
    static std::unique_ptr<PgCluster> startOwn(const QString& options, QString* why);

    // A database every server `instance()` starts holds from its start, made
    // once per build. Added before that server starts (at the program's
    // start, by a variable of namespace scope), so that the first program of
    // the build makes it and the others copy it.
    struct BuiltDatabase {
        // Its name on every copy: letters, digits and "_".
        QString name;
        // What it is made of besides the build's libraries (the settings and
        // rows of the process that its making reads), told when the server
        // starts: a database made from another recipe is made again.
        std::function<QString()> recipe;
        // Makes it, its schemas and rows, on a server of its own (raising on
        // failure).
        std::function<void(const dao::server::Settings& database)> make;
    };
    static void addBuiltDatabase(BuiltDatabase database);
    // Whether this server holds the built database `name`; when not, why.
    bool holdsBuiltDatabase(const QString& name, QString* why) const;

    int port() const { return m_port; }
    // The server's certificate, which is its own root (made for the name
    // 127.0.0.1): what a workstation checks the server by with "verify-full".
    // Empty when the server offers no TLS.
    QString rootCertificate() const;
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

    // While one lives, the server starts none of its own background work and
    // none of it is running: autovacuum's analyses take transaction numbers,
    // which a workstation's look for other workstations' writes sees as a
    // change, so that a test counting a window's exchanges would count what
    // the server did meanwhile besides.
    class QuietWhile {
    public:
        explicit QuietWhile(PgCluster* cluster);
        ~QuietWhile();
        QuietWhile(const QuietWhile&) = delete;
        QuietWhile& operator=(const QuietWhile&) = delete;

    private:
        PgCluster* m_cluster;
    };

    // Stops the server at once (as a power cut would: no waiting for the
    // sessions to end); `resume()` starts it again on the same port and data.
    void stop();
    bool resume(QString* why = nullptr);
    bool isRunning() const { return m_running; }
    ~PgCluster();

private:
    PgCluster();
    bool start(const QString& options, QString* why, bool withBuiltDatabases = false);
    bool launch(QString* why);
    // Stops the server after its last checkpoint, so that a copy of its
    // folder starts without recovering anything.
    void stopCleanly();
    // pg_ctl's stop in `mode` ("immediate", "fast").
    void halt(const char* mode);
    // The folder of a cluster that holds every built database, made first
    // when no program of this build made it; empty with why when it could
    // not be made.
    static QString builtCluster(QString* why);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    QString m_bin;
    QString m_options;
    int m_port = 0;
    bool m_running = false;
    int m_databases = 0;
    bool m_withBuilt = false;
    // The end of the pipe that the watcher of the server reads (-1: none).
    int m_watched = -1;
};
