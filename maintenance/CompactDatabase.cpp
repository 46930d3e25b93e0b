#include "maintenance/CompactDatabase.h"

#include "core/DataFileCheck.h"
#include "core/DataFolderRoster.h"
#include "core/clsData.h"
#include "core/FileFunctions.h"
#include "core/PrivateFiles.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/SqliteError.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <sqlite3.h>

namespace maintenance {

namespace {

const QString kSource = QStringLiteral("DAO.DBEngine");
constexpr long kFileInUse = 3045;

[[noreturn]] void raiseEngine(long number, const QString& description)
{
    throw AppError(number, kSource, description);
}

// One SQLite connection of the compaction, closed when it goes.
class Connection {
public:
    Connection(const QString& path, int flags, int busyMs)
    {
        const QByteArray name = QFile::encodeName(path);
        const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
            const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            close();
            dao::raiseSqliteError(code, message, path);
        }
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, busyMs);
        m_path = path;
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void close()
    {
        if (m_db) { sqlite3_close_v2(m_db); }
        m_db = nullptr;
    }

    // Runs one statement with an optional text parameter and answers the first
    // column of its first row.
    QString run(const char* sql, const QString& parameter = QString())
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) { fail(stmt); }
        const QByteArray bound = parameter.toUtf8();
        if (!parameter.isNull()) {
            sqlite3_bind_text(stmt, 1, bound.constData(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
        }
        QString first;
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
        }
        if (rc != SQLITE_DONE) { fail(stmt); }
        sqlite3_finalize(stmt);
        return first;
    }

    sqlite3* handle() const { return m_db; }

    [[noreturn]] void fail(sqlite3_stmt* stmt = nullptr)
    {
        const int code = sqlite3_extended_errcode(m_db);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        dao::raiseSqliteError(code, message, m_path);
    }

private:
    sqlite3* m_db = nullptr;
    QString m_path;
};

std::function<void(const QString&)> g_hook;

// How long the compaction waits for a connection of another program to let
// go of the file before it tells that the file is in use.
constexpr int kLockWaitMs = 2000;

[[noreturn]] void raiseInUse(const QString& source, const QString& who = QString())
{
    QString text = QStringLiteral("Could not use '%1'; file already in use.").arg(source);
    if (!who.isEmpty()) { text += QStringLiteral("\nIt is open in:\n") + who; }
    raiseEngine(kFileInUse, text);
}

void removeCopy(const QString& copy)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) { QFile::remove(copy + QLatin1String(suffix)); }
}

// Writes the whole copy into the held file through the engine's backup: one
// transaction of the file, so the file holds either its old pages or all of
// the copy's.
void writeBack(Connection& copy, Connection& source, const QString& sourcePath)
{
    sqlite3_backup* backup = sqlite3_backup_init(source.handle(), "main", copy.handle(), "main");
    if (!backup) { source.fail(); }
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) { dao::raiseSqliteError(rc, QString::fromUtf8(sqlite3_errstr(rc)), sourcePath); }
    // The pages go from the log into the file, which shrinks to the copy's size.
    source.run("PRAGMA wal_checkpoint(TRUNCATE)");
}

} // namespace

void setCompactionHook(std::function<void(const QString& file)> hook)
{
    g_hook = std::move(hook);
}

QString compactFolder(const QString& dataPath)
{
    const QString folder = funcFile::ResolvedPath(dataPath + QStringLiteral("compact/"), true);
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void CompactDatabaseFile(const QString& dataPath, const QString& database)
{
    const QString source = funcFile::ResolvedPath(dataPath + database);
    if (!QFileInfo(source).isFile()) { dao::raise(dao::Err::FileNotFound, dataPath + database); }

    // Every program that has the folder open is on its roster.
    const QList<RosterEntry> users = DataFolderRoster::entries(dataPath);
    if (!users.isEmpty()) { raiseInUse(source, DataFolderRoster::describe(users)); }
    // A file that is empty, damaged or not a database of this program is not
    // rewritten: its compaction would make it neither whole nor ours.
    DataFileCheck::check(source, requiredTables(QFileInfo(source).fileName()));

    const QString workFolder = compactFolder(dataPath);
    if (!QFileInfo(workFolder).isDir()) { PrivateFiles::makePrivateFolder(workFolder, PrivateFiles::groupOf(dataPath)); }
    // A copy left by a run that was cut short is of no use.
    removeCopy(funcFile::ResolvedPath(workFolder + QFileInfo(source).fileName()));
    const QString copy = workFolder + QFileInfo(source).fileName();

    try {
        // Held alone from here to the end: the exclusive locking mode keeps
        // the lock once taken, and taking it fails while any other
        // connection has the file open.
        Connection held(source, SQLITE_OPEN_READWRITE, kLockWaitMs);
        held.run("PRAGMA locking_mode = EXCLUSIVE");
        try {
            held.run("BEGIN EXCLUSIVE");
            held.run("COMMIT");
        } catch (const AppError& error) {
            if (error.number() == dao::Err::RecordLocked) { raiseInUse(source); }
            throw;
        }
        held.run("VACUUM INTO ?1", copy);
        {
            Connection check(copy, SQLITE_OPEN_READWRITE, kLockWaitMs);
            if (check.run("PRAGMA integrity_check") != QLatin1String("ok")) { dao::raise(dao::Err::DamagedFile, copy); }
            if (g_hook) { g_hook(source); }
            writeBack(check, held, source);
        }
        held.close();
    } catch (...) {
        removeCopy(copy);
        throw;
    }
    removeCopy(copy);
    funcFile::SyncToDisk(workFolder);
}

} // namespace maintenance
