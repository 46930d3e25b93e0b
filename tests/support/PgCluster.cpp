#include "tests/support/PgCluster.h"
#include "tests/support/TestPlaces.h"

#include "tests/support/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

QString g_failure;

const char* const kRunAs = "nobody";

QString binFolder()
{
    const QByteArray fromEnv = qgetenv("QUENZAR_PG_BIN");
    if (!fromEnv.isEmpty()) { return QString::fromLocal8Bit(fromEnv); }
    return QStringLiteral("/usr/lib/postgresql/15/bin");
}

// Runs a server program, as the unprivileged user when the tests run as root.
bool runPg(const QString& program, const QStringList& args, QString* output)
{
    QProcess p;
    if (geteuid() == 0) {
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QString::fromLatin1(kRunAs), QStringLiteral("--"), program} + args);
    } else {
        p.start(program, args);
    }
    if (!p.waitForFinished(60000)) {
        *output = QStringLiteral("%1 did not finish").arg(program);
        p.kill();
        return false;
    }
    *output = QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void handOver(const QString& path)
{
    if (geteuid() != 0) { return; }
    const passwd* pw = getpwnam(kRunAs);
    if (!pw) { return; }
    QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(pw->pw_uid).arg(pw->pw_gid), path});
}

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

std::unique_ptr<PgCluster>& slot()
{
    static std::unique_ptr<PgCluster> server;
    return server;
}

std::vector<PgCluster::BuiltDatabase>& builtDatabases()
{
    static std::vector<PgCluster::BuiltDatabase> databases;
    return databases;
}

// Why the program's server holds no built database, when it could not be made.
QString g_builtFailure;

// The folder of the clusters made once per build, beside the build's test
// programs.
QString builtClustersFolder()
{
    return inBuild("tests/built-clusters/");
}

// The size and time of every library of the build: a library built again
// changes them, and with them the name of the clusters made from it.
QByteArray libraryStamps()
{
    QStringList files;
    const QString root = inBuild("");
    QStringList folders;
    for (const QString& sub : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) { folders << root + sub; }
    for (const QString& sub : QDir(root + QStringLiteral("platform")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        folders << root + QStringLiteral("platform/") + sub;
    }
    for (const QString& folder : std::as_const(folders)) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("libqz_*.so")}, QDir::Files)) {
            files << folder + u'/' + name;
        }
    }
    files.sort();
    QByteArray stamps;
    for (const QString& file : std::as_const(files)) {
        const QFileInfo info(file);
        stamps += QStringLiteral("%1 %2 %3\n").arg(file).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch()).toUtf8();
    }
    return stamps;
}

// An exclusive lock of a file among the processes of the machine, held while
// it lives; the system lets it go when its holder ends, however it ends.
class FileLock {
public:
    explicit FileLock(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0666))
    {
        if (m_fd >= 0) { ::flock(m_fd, LOCK_EX); }
    }
    ~FileLock()
    {
        if (m_fd >= 0) { ::close(m_fd); }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

// Stops the server of `folder` and takes the folder away once this program
// has ended, however it ended: an uncaught error, an abort, a signal or a
// kill leave no server running and no cluster behind, as the destructor does
// on an ordinary end. The watcher reads a pipe whose other end this program
// alone holds (no program it starts inherits it), so that it sees the end the
// moment the system closes that end, and stands outside this program's
// process tree, so that what kills the tree (a test run's time limit) does
// not end it first. Answers that end (closed by the destructor, after which
// the watcher finds nothing left to do), or -1 when no watcher started.
int watchOver(const QString& bin, const QString& folder)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) { return -1; }
    const QString asServerUser =
        geteuid() == 0 ? QStringLiteral("runuser -u %1 -- ").arg(QString::fromLatin1(kRunAs)) : QString();
    QProcess watcher;
    watcher.setProgram(QStringLiteral("sh"));
    watcher.setArguments({QStringLiteral("-c"),
                          QStringLiteral("cat >/dev/null; ") + asServerUser
                              + QStringLiteral("\"$1/pg_ctl\" -D \"$2/data\" -m immediate -w stop; rm -rf \"$2\""),
                          QStringLiteral("pgwatch"), bin, folder});
    // Opened in the watcher's own process, which has the pipe's ends as this
    // one has them until it starts the shell.
    watcher.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(ends[0]));
    watcher.setStandardOutputFile(QProcess::nullDevice());
    watcher.setStandardErrorFile(QProcess::nullDevice());
    const bool started = watcher.startDetached();
    ::close(ends[0]);
    if (!started) {
        ::close(ends[1]);
        return -1;
    }
    return ends[1];
}

QString hashText(const QByteArray& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

PgCluster* PgCluster::instance()
{
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::unique_ptr<PgCluster> s(new PgCluster);
        if (s->start(QString(), &g_failure, true)) {
            slot() = std::move(s);
            std::atexit([] { slot().reset(); });
        }
    }
    return slot().get();
}

QString PgCluster::failure()
{
    return g_failure;
}

std::unique_ptr<PgCluster> PgCluster::startOwn(const QString& options, QString* why)
{
    std::unique_ptr<PgCluster> s(new PgCluster);
    if (!s->start(options, why)) { return nullptr; }
    return s;
}

void PgCluster::addBuiltDatabase(BuiltDatabase database)
{
    builtDatabases().push_back(std::move(database));
}

bool PgCluster::holdsBuiltDatabase(const QString& name, QString* why) const
{
    if (!m_withBuilt) {
        *why = g_builtFailure.isEmpty() ? QStringLiteral("the server was started without its built databases")
                                        : QStringLiteral("the built databases were not made: ") + g_builtFailure;
        return false;
    }
    for (const BuiltDatabase& database : builtDatabases()) {
        if (database.name == name) { return true; }
    }
    *why = QStringLiteral("the database %1 was not added before the server started").arg(name);
    return false;
}

namespace {

// A cluster kept under the build's clusters folder as `name`, made by `make`
// in the folder it is given (raising nothing; false with why when it could
// not be made). Programs that start at once make it once: the first makes it
// under a lock and the others wait for it; it is made under a name of its own
// and renamed into place, so that a program that finds it finds it whole.
// The kept clusters of the same `kind` under other names (of an earlier
// build, or of other server programs) go.
QString keptCluster(const QString& kind, const QString& name,
                    const std::function<bool(const QString& making, QString* why)>& make, QString* why)
{
    const QString root = builtClustersFolder();
    const QString folder = root + name + u'/';
    const auto made = [&folder] { return QFileInfo::exists(folder + QStringLiteral("data/PG_VERSION")); };
    if (made()) { return folder; }
    QDir().mkpath(root);
    const FileLock lock(root + kind + QStringLiteral("lock"));
    if (made()) { return folder; }
    for (const QString& earlier : QDir(root).entryList({kind + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir(root + earlier).removeRecursively();
    }
    QTemporaryDir making(root + kind + QStringLiteral("making-XXXXXX"));
    if (!make(making.path() + u'/', why)) { return {}; }
    if (std::rename(QFile::encodeName(making.path()).constData(), QFile::encodeName(folder.chopped(1)).constData()) != 0) {
        *why = QStringLiteral("the cluster could not be kept in %1").arg(folder);
        return {};
    }
    making.setAutoRemove(false);
    return folder;
}

// What initdb makes the clusters with. The write-ahead log in segments of a
// megabyte, not sixteen: a copy of a cluster, which every server started
// makes, is then less than half the bytes.
QStringList initdbOptions()
{
    return {QStringLiteral("-U"), PgCluster::owner(), QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
            QStringLiteral("UTF8"), QStringLiteral("--no-locale"), QStringLiteral("-N"), QStringLiteral("--wal-segsize=1")};
}

// The empty cluster every server starts from, made by initdb once for every
// test program of the build (initdb is the slow part), again when the
// server's programs change.
QString initdbCluster(const QString& bin, QString* why)
{
    const QFileInfo server(bin + QStringLiteral("/postgres"));
    const QString recipe = QStringLiteral("%1 %2 %3\n%4")
                               .arg(server.canonicalFilePath())
                               .arg(server.size())
                               .arg(server.lastModified().toMSecsSinceEpoch())
                               .arg(initdbOptions().join(u' '));
    const QString kind = QStringLiteral("initdb-");
    return keptCluster(kind, kind + hashText(recipe.toUtf8()), [&](const QString& folder, QString* failed) {
        handOver(folder);
        QString out;
        if (!runPg(bin + QStringLiteral("/initdb"), QStringList{QStringLiteral("-D"), folder + QStringLiteral("data")} + initdbOptions(),
                   &out)) {
            *failed = QStringLiteral("initdb failed: ") + out;
            return false;
        }
        // A certificate of its own, so that the server offers TLS.
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                                  QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-subj"),
                                  QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), folder + QStringLiteral("data/server.key"),
                                  QStringLiteral("-out"), folder + QStringLiteral("data/server.crt")});
        openssl.waitForFinished(30000);
        QFile::setPermissions(folder + QStringLiteral("data/server.key"), QFile::ReadOwner | QFile::WriteOwner);
        handOver(folder);
        return true;
    }, why);
}

} // namespace

QString PgCluster::builtCluster(QString* why)
{
    QByteArray recipe;
    for (const BuiltDatabase& database : builtDatabases()) {
        if (!dao::server::isPlainName(database.name)) {
            *why = QStringLiteral("%1 is no name of a database").arg(database.name);
            return {};
        }
        recipe += database.name.toUtf8() + '\n' + database.recipe().toUtf8() + '\n';
    }
    // The clusters of one recipe: the one of this build, and those of
    // earlier builds, which go.
    const QString kind = QStringLiteral("shops-") + hashText(recipe) + u'-';
    const QByteArray madeFrom = binFolder().toUtf8() + initdbOptions().join(u' ').toUtf8() + libraryStamps();
    return keptCluster(kind, kind + hashText(recipe + madeFrom), [](const QString& folder, QString* failed) {
        std::unique_ptr<PgCluster> server(new PgCluster);
        if (!server->start(QString(), failed)) { return false; }
        for (const BuiltDatabase& database : builtDatabases()) {
            const QString error = server->runAsOwner(
                QStringLiteral("postgres"),
                QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'und'")
                    .arg(database.name));
            if (!error.isEmpty()) {
                *failed = error;
                return false;
            }
            try {
                database.make(server->ownerSettings(database.name));
            } catch (const std::exception& e) {
                *failed = QStringLiteral("%1 was not made: %2").arg(database.name, QString::fromUtf8(e.what()));
                return false;
            }
        }
        server->stopCleanly();
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), server->m_folder + QStringLiteral("/data"),
                                                     folder + QStringLiteral("data")}) != 0) {
            *failed = QStringLiteral("the cluster could not be copied to %1").arg(folder);
            return false;
        }
        return true;
    }, why);
}

PgCluster::PgCluster() = default;

bool PgCluster::start(const QString& extraOptions, QString* why, bool withBuiltDatabases)
{
    m_bin = binFolder();
    if (!QFile::exists(m_bin + QStringLiteral("/initdb"))) {
        *why = QStringLiteral("no PostgreSQL server programs in %1 (scripts/install-deps.sh installs them)").arg(m_bin);
        return false;
    }
    const QString cluster = initdbCluster(m_bin, why);
    if (cluster.isEmpty()) { return false; }
    QString source = cluster;
    if (withBuiltDatabases && !builtDatabases().empty()) {
        const QString built = builtCluster(&g_builtFailure);
        m_withBuilt = !built.isEmpty();
        if (m_withBuilt) { source = built; }
    }
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qzpg-XXXXXX"));
    m_folder = m_dir->path();
    m_watched = watchOver(m_bin, m_folder);
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), source + QStringLiteral("data"), m_folder + QStringLiteral("/data")});
    // The owner logs on without a password from the loopback address; every
    // other role with its password.
    QFile hba(m_folder + QStringLiteral("/data/pg_hba.conf"));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *why = QStringLiteral("cannot write pg_hba.conf");
        return false;
    }
    hba.write(QStringLiteral("local all %1 trust\nhost all %1 127.0.0.1/32 trust\nhost all all 127.0.0.1/32 scram-sha-256\n")
                  .arg(owner())
                  .toUtf8());
    hba.close();
    const bool tls = QFile::exists(m_folder + QStringLiteral("/data/server.crt"));
    handOver(m_folder);
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = freePort();
        // Nothing is synced to disk, and the log keeps no used segments
        // for later: a copy of a cluster the tests made is the fewer bytes.
        m_options = QStringLiteral("-k %1 -h 127.0.0.1 -p %2 -F -c fsync=off -c full_page_writes=off "
                                   "-c synchronous_commit=off -c max_connections=40 -c min_wal_size=2MB -c wal_recycle=off")
                        .arg(m_folder)
                        .arg(m_port);
        if (tls) { m_options += QStringLiteral(" -c ssl=on"); }
        if (!extraOptions.isEmpty()) { m_options += u' ' + extraOptions; }
        // Options of the person running the tests (README), such as a log of
        // the statements that took long, to see where a case's time goes.
        if (!qEnvironmentVariableIsEmpty("QUENZAR_TEST_PG_OPTIONS")) {
            m_options += u' ' + qEnvironmentVariable("QUENZAR_TEST_PG_OPTIONS");
        }
        launch(why);
    }
    return m_running;
}

bool PgCluster::launch(QString* why)
{
    QString out;
    m_running = runPg(m_bin + QStringLiteral("/pg_ctl"),
                      {QStringLiteral("-D"), m_folder + QStringLiteral("/data"), QStringLiteral("-o"), m_options,
                       QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-l"),
                       m_folder + QStringLiteral("/log"), QStringLiteral("start")},
                      &out);
    if (!m_running && why) {
        QFile log(m_folder + QStringLiteral("/log"));
        log.open(QIODevice::ReadOnly);
        *why = QStringLiteral("pg_ctl start failed: ") + out + QString::fromLocal8Bit(log.readAll());
    }
    return m_running;
}

bool PgCluster::resume(QString* why)
{
    if (m_running) { return true; }
    return launch(why);
}

void PgCluster::stop()
{
    halt("immediate");
}

void PgCluster::stopCleanly()
{
    halt("fast");
}

void PgCluster::halt(const char* mode)
{
    if (!m_running) { return; }
    QString out;
    runPg(m_bin + QStringLiteral("/pg_ctl"),
          {QStringLiteral("-D"), m_folder + QStringLiteral("/data"), QStringLiteral("-m"), QLatin1String(mode),
           QStringLiteral("-w"), QStringLiteral("stop")},
          &out);
    m_running = false;
}

PgCluster::~PgCluster()
{
    stop();
    // The folder gone first: the watcher, let go, removes nothing of it then.
    m_dir.reset();
    if (m_watched >= 0) { ::close(m_watched); }
}

QString PgCluster::runAsOwner(const QString& database, const QString& sql)
{
    const QByteArray port = QByteArray::number(m_port);
    const QByteArray db = database.toUtf8();
    const QByteArray user = owner().toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "sslmode", nullptr};
    const char* values[] = {"127.0.0.1", port.constData(), db.constData(), user.constData(), "disable", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    QString error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = QString::fromUtf8(PQerrorMessage(conn));
    } else {
        PGresult* result = PQexec(conn, sql.toUtf8().constData());
        if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK) {
            error = QString::fromUtf8(PQresultErrorMessage(result));
        }
        PQclear(result);
    }
    PQfinish(conn);
    return error.trimmed();
}

PgCluster::QuietWhile::QuietWhile(PgCluster* cluster) : m_cluster(cluster)
{
    if (!m_cluster) { return; }
    // ALTER SYSTEM runs outside a transaction: one statement to a call.
    m_cluster->runAsOwner(QStringLiteral("postgres"), QStringLiteral("ALTER SYSTEM SET autovacuum = off"));
    m_cluster->runAsOwner(QStringLiteral("postgres"), QStringLiteral("SELECT pg_reload_conf()"));
    // The workers already at work finish what they began.
    for (int waited = 0; waited < 100; ++waited) {
        const QString error = m_cluster->runAsOwner(
            QStringLiteral("postgres"),
            QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_stat_activity WHERE backend_type = 'autovacuum worker') "
                           "THEN RAISE EXCEPTION 'busy'; END IF; END $$"));
        if (error.isEmpty()) { break; }
        QThread::msleep(50);
    }
}

PgCluster::QuietWhile::~QuietWhile()
{
    if (!m_cluster) { return; }
    m_cluster->runAsOwner(QStringLiteral("postgres"), QStringLiteral("ALTER SYSTEM RESET autovacuum"));
    m_cluster->runAsOwner(QStringLiteral("postgres"), QStringLiteral("SELECT pg_reload_conf()"));
}

QString PgCluster::createShopDatabase(const QString& prefix)
{
    return createDatabase(prefix, QStringLiteral("TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'und'"));
}

int PgCluster::closedPort() { return freePort(); }

QString PgCluster::rootCertificate() const
{
    const QString certificate = m_folder + QStringLiteral("/data/server.crt");
    return QFile::exists(certificate) ? certificate : QString();
}

dao::server::Settings PgCluster::ownerSettings(const QString& database, const QString& schemaPrefix) const
{
    dao::server::Settings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port();
    settings.database = database;
    settings.role = owner();
    settings.sslMode = QStringLiteral("disable");
    if (!schemaPrefix.isNull()) {
        static int sets = 0;
        const QString suffix = QString::number(++sets);
        settings.dataSchema = schemaPrefix + QStringLiteral("data") + suffix;
        settings.systemSchema = schemaPrefix + QStringLiteral("system") + suffix;
        settings.contractsSchema = schemaPrefix + QStringLiteral("contracts") + suffix;
    }
    return settings;
}

QString PgCluster::createDatabase(const QString& prefix, const QString& clauses)
{
    const QString name = QStringLiteral("%1%2").arg(prefix).arg(++m_databases);
    const QString error = runAsOwner(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 %2").arg(name, clauses));
    return error.isEmpty() ? name : QString();
}
