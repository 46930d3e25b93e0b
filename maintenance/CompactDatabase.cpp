#include "maintenance/CompactDatabase.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/SqliteError.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace maintenance {

namespace {

const QString kSource = QStringLiteral("DAO.DBEngine");
constexpr long kInvalidPath = 3044;
constexpr long kFileInUse = 3045;

// An entry of a folder by name without regard to case; the name as given when
// there is none.
QString findEntry(const QString& folder, const QString& name, QDir::Filters filters)
{
    const QDir dir(folder);
    if (dir.exists()) {
        const QStringList entries = dir.entryList(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) { return dir.filePath(entry); }
        }
    }
    return folder + name;
}

[[noreturn]] void raiseEngine(long number, const QString& description)
{
    throw AppError(number, kSource, description);
}

// One SQLite connection of the compaction, closed when it goes.
class Connection {
public:
    Connection(const QString& path, int flags)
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
        sqlite3_busy_timeout(m_db, dao::engine().busyTimeout());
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

private:
    [[noreturn]] void fail(sqlite3_stmt* stmt)
    {
        const int code = sqlite3_extended_errcode(m_db);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        dao::raiseSqliteError(code, message, m_path);
    }

    sqlite3* m_db = nullptr;
    QString m_path;
};

// Makes the compacted copy; a copy that is not whole is removed again.
void makeCopy(const QString& source, const QString& copy)
{
    try {
        Connection from(source, SQLITE_OPEN_READWRITE);
        from.run("VACUUM INTO ?1", copy);
        from.close();
        Connection check(copy, SQLITE_OPEN_READONLY);
        const QString verdict = check.run("PRAGMA integrity_check");
        if (verdict != QLatin1String("ok")) { dao::raise(dao::Err::DamagedFile, copy); }
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
}

} // namespace

QString compactFolder(const QString& dataPath)
{
    const QString folder = findEntry(dataPath, QStringLiteral("compact"), QDir::Dirs);
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void CompactDatabaseFile(const QString& dataPath, const QString& database)
{
    const QString source = findEntry(dataPath, database, QDir::Files);
    if (!QFileInfo(source).isFile()) { dao::raise(dao::Err::FileNotFound, dataPath + database); }

    const QString workFolder = compactFolder(dataPath);
    if (!QFileInfo(workFolder).isDir()) {
        raiseEngine(kInvalidPath, QStringLiteral("'%1' is not a valid path.  Make sure that the path name is spelled "
                                                 "correctly and that you are connected to the server on which the "
                                                 "file resides.")
                                      .arg(workFolder));
    }
    if (QFileInfo::exists(findEntry(workFolder, database, QDir::Files))) { dao::raise(dao::Err::DatabaseExists); }
    const QString copy = workFolder + QFileInfo(source).fileName();

    makeCopy(source, copy);

    // A write-ahead log left beside the file belongs to a session that still
    // has it open; the copy put in its place would be read through that log.
    if (QFileInfo::exists(source + QStringLiteral("-wal"))) {
        QFile::remove(copy);
        raiseEngine(kFileInUse, QStringLiteral("Could not use '%1'; file already in use.").arg(source));
    }

    // rename() replaces the file in one step: either the old file or the whole
    // copy is there, never neither.
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(source).constData()) != 0) {
        const int error = errno;
        raiseEngine(dao::Err::ReservedError, QStringLiteral("The compacted copy could not replace '%1': %2. It is "
                                                            "kept as '%3'.")
                                                 .arg(source, QString::fromLocal8Bit(std::strerror(error)), copy));
    }
}

} // namespace maintenance
