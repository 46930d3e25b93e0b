#include "core/DataFileCheck.h"

#include "core/FileFunctions.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/SqliteError.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <sqlite3.h>

namespace DataFileCheck {

namespace {

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

// A read-only connection for the check, closed when it goes.
class ReadOnlyConnection {
public:
    ReadOnlyConnection(const QString& path, const QString& reportedName) : m_name(reportedName)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK) { fail(); }
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, dao::engine().busyTimeout());
    }
    ~ReadOnlyConnection() { sqlite3_close_v2(m_db); }
    ReadOnlyConnection(const ReadOnlyConnection&) = delete;
    ReadOnlyConnection& operator=(const ReadOnlyConnection&) = delete;

    // The first column of every row.
    QStringList column(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) { fail(); }
        QStringList values;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) { fail(); }
        return values;
    }

private:
    [[noreturn]] void fail()
    {
        const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        dao::raiseSqliteError(code, message, m_name);
    }

    sqlite3* m_db = nullptr;
    QString m_name;
};

quint32 bigEndian(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) { value = (value << 8) | static_cast<quint8>(bytes[at + i]); }
    return value;
}

// The header's page size and page count against the file's size: a file cut
// short is not whole.
bool headerFitsFile(const QByteArray& header, qint64 fileSize)
{
    const quint32 rawPageSize = (static_cast<quint8>(header[16]) << 8) | static_cast<quint8>(header[17]);
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) { return false; }
    // The page count is good while the change counter and the version it was written at agree.
    const quint32 pages = bigEndian(header, 28);
    if (pages == 0 || bigEndian(header, 24) != bigEndian(header, 92)) { return true; }
    return fileSize >= pageSize * pages;
}

// Where the file's state at its last clean close is kept in the user's settings.
QString closeKey(const QString& path)
{
    const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
    return QStringLiteral("Database/ClosedCleanly/")
        + QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex());
}

// The file's size and time of last change.
QString fileState(const QString& path)
{
    const QFileInfo info(path);
    return QString::number(info.size()) + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch());
}

// A write-ahead log with content: another connection has the file open, or
// one ended without closing it.
bool hasLog(const QString& path)
{
    const QFileInfo log(path + QStringLiteral("-wal"));
    return log.exists() && log.size() > 0;
}

} // namespace

void recordClose(const QString& pathIn)
{
    const QString path = funcFile::ResolvedPath(pathIn);
    QSettings settings;
    if (!QFileInfo(path).isFile() || hasLog(path)) {
        settings.remove(closeKey(path));
        return;
    }
    settings.setValue(closeKey(path), fileState(path));
}

void forgetClose(const QString& path)
{
    QSettings().remove(closeKey(funcFile::ResolvedPath(path)));
}

bool closedCleanly(const QString& pathIn)
{
    const QString path = funcFile::ResolvedPath(pathIn);
    if (hasLog(path)) { return false; }
    const QString recorded = QSettings().value(closeKey(path)).toString();
    return !recorded.isEmpty() && recorded == fileState(path);
}

void check(const QString& pathIn, const QStringList& requiredTables)
{
    const QString path = funcFile::ResolvedPath(pathIn);
    QFile file(path);
    // A missing or unreadable file is reported by the engine's open as always.
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) { return; }
    const QByteArray header = file.read(100);
    file.close();
    if (header.size() < 100 || !header.startsWith(kSqliteHeader)) { dao::raise(dao::Err::DamagedFile, pathIn); }

    const bool whole = !closedCleanly(path);
    if (!whole && !headerFitsFile(header, QFileInfo(path).size())) { dao::raise(dao::Err::DamagedFile, pathIn); }
    ReadOnlyConnection db(path, pathIn);
    if (whole && db.column("PRAGMA quick_check") != QStringList{QStringLiteral("ok")}) {
        dao::raise(dao::Err::DamagedFile, pathIn);
    }
    QSet<QString> tables;
    for (const QString& name : db.column("SELECT name FROM sqlite_master WHERE type = 'table'")) {
        tables.insert(name.toLower());
    }
    for (const QString& table : requiredTables) {
        if (!tables.contains(table.toLower())) { dao::raise(dao::Err::DamagedFile, pathIn); }
    }
}

} // namespace DataFileCheck
