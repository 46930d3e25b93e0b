#include "core/DataFileCheck.h"

#include "core/FileFunctions.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/SqliteFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <algorithm>

namespace DataFileCheck {

namespace {

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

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
    dao::SqliteFile db(path, dao::SqliteFile::Mode::ReadOnly, dao::engine().busyTimeout(), pathIn);
    if (whole && db.column(QStringLiteral("PRAGMA quick_check")) != QStringList{QStringLiteral("ok")}) {
        dao::raise(dao::Err::DamagedFile, pathIn);
    }
    QSet<QString> tables;
    for (const QString& name : db.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        tables.insert(name.toLower());
    }
    // A file with none of the tables of this program's file is another
    // program's. One that lacks only some of them is ours with a table gone
    // (dropped, say): not damaged; the schema check names what it lacks.
    if (!requiredTables.isEmpty()
        && std::none_of(requiredTables.cbegin(), requiredTables.cend(),
                        [&tables](const QString& table) { return tables.contains(table.toLower()); })) {
        dao::raise(dao::Err::DamagedFile, pathIn);
    }
}

} // namespace DataFileCheck
