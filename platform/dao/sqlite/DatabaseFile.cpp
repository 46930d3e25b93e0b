#include "platform/dao/sqlite/DatabaseFile.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/sqlite/SqliteFile.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QFile>
#include <algorithm>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

namespace dao::file {

namespace {

const QByteArray kHeader("SQLite format 3\0", 16);
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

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

} // namespace

bool isDatabase(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) { return false; }
    return file.read(kHeader.size()) == kHeader;
}

QStringList companionSuffixes()
{
    QStringList suffixes;
    for (const char* suffix : kCompanionSuffixes) { suffixes << QLatin1String(suffix); }
    return suffixes;
}

bool isCompanion(const QString& name)
{
    for (const char* suffix : kCompanionSuffixes) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) { return true; }
    }
    return false;
}

bool hasPendingLog(const QString& path)
{
    const QFileInfo log(path + QStringLiteral("-wal"));
    return log.exists() && log.size() > 0;
}

void check(const QString& path, bool whole, const QStringList& requiredTables, const QString& reportedName)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) { return; }
    const QByteArray header = file.read(100);
    file.close();
    if (header.size() < 100 || !header.startsWith(kHeader)) { raise(Err::DamagedFile, reportedName); }
    if (!whole && !headerFitsFile(header, QFileInfo(path).size())) { raise(Err::DamagedFile, reportedName); }
    SqliteFile db(path, SqliteFile::Mode::ReadOnly, engine().busyTimeout(), reportedName);
    if (whole && db.column(QStringLiteral("PRAGMA quick_check")) != QStringList{QStringLiteral("ok")}) {
        raise(Err::DamagedFile, reportedName);
    }
    QSet<QString> tables;
    for (const QString& name : db.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        tables.insert(name.toLower());
    }
    // A file with none of the tables a file of the program has is another
    // program's. One that lacks only some of them is the program's with a
    // table gone (dropped, say): not damaged; the schema check names what it lacks.
    if (!requiredTables.isEmpty()
        && std::none_of(requiredTables.cbegin(), requiredTables.cend(),
                        [&tables](const QString& table) { return tables.contains(table.toLower()); })) {
        raise(Err::DamagedFile, reportedName);
    }
}

void compact(const QString& path, const QString& workCopy, int lockWaitMs, const std::function<void()>& beforeWriteBack)
{
    // Held alone from here to the end: the exclusive locking mode keeps the
    // lock once taken, and taking it fails while any other connection has
    // the file open.
    SqliteFile held(path, SqliteFile::Mode::ReadWrite, lockWaitMs);
    held.each(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    held.each(QStringLiteral("BEGIN EXCLUSIVE"));
    held.each(QStringLiteral("COMMIT"));
    held.each(QStringLiteral("VACUUM INTO ?1"), {workCopy});
    SqliteFile copy(workCopy, SqliteFile::Mode::ReadWrite, lockWaitMs);
    if (copy.text(QStringLiteral("PRAGMA integrity_check")) != QLatin1String("ok")) { raise(Err::DamagedFile, workCopy); }
    if (beforeWriteBack) { beforeWriteBack(); }
    // The whole copy into the held file through the store's backup: one
    // transaction of the file, so the file holds either its old pages or all
    // of the copy's. The pages then go from the log into the file, which
    // shrinks to the copy's size.
    held.copyFrom(copy);
    held.text(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    copy.close();
    held.close();
}

void snapshot(const QString& path, const QString& target, int lockWaitMs)
{
    SqliteFile source(path, SqliteFile::Mode::ReadWrite, lockWaitMs);
    source.each(QStringLiteral("VACUUM INTO ?1"), {target});
}

std::unique_ptr<HeldMoment> HeldMoment::hold(const QString& path, int lockWaitMs)
{
    std::unique_ptr<HeldMoment> moment(new HeldMoment);
    moment->m_path = path;
    moment->m_lockWaitMs = lockWaitMs;
    try {
        moment->m_connection = std::make_unique<SqliteFile>(path, SqliteFile::Mode::ReadWrite, lockWaitMs);
        // The read transaction keeps the moment: while it lasts, no other
        // connection's writes reach the file itself, only its log.
        moment->m_connection->each(QStringLiteral("BEGIN"));
        moment->m_connection->each(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    } catch (const AppError&) {
        const bool damaged = moment->m_connection && moment->m_connection->lastErrorIsDamagedFile();
        if (damaged) { return nullptr; }
        throw;
    }
    return moment;
}

HeldMoment::~HeldMoment() = default;

bool HeldMoment::fileIsWhole()
{
    if (m_connection->text(QStringLiteral("PRAGMA journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        return true;
    }
    SqliteFile checkpoint(m_path, SqliteFile::Mode::ReadWrite, m_lockWaitMs);
    const QVariantList result = checkpoint.firstRow(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return result.size() == 3 && result[1] == result[2];
}

void HeldMoment::copyTo(const QString& target)
{
    SqliteFile copy(target, SqliteFile::Mode::Create, m_lockWaitMs);
    copy.copyFrom(*m_connection);
}

} // namespace dao::file
