#include "maintenance/CompactDatabase.h"

#include "core/DataFileCheck.h"
#include "core/clsData.h"
#include "core/FileFunctions.h"
#include "core/PrivateFiles.h"
#include "maintenance/SqliteFile.h"
#include "platform/dao/DaoError.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace maintenance {

namespace {

std::function<void(const QString&)> g_hook;

void removeCopy(const QString& copy)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) { QFile::remove(copy + QLatin1String(suffix)); }
}

// Writes the whole copy into the held file through the engine's backup: one
// transaction of the file, so the file holds either its old pages or all of
// the copy's.
void writeBack(SqliteFile& copy, SqliteFile& source)
{
    source.copyFrom(copy);
    // The pages go from the log into the file, which shrinks to the copy's size.
    source.text(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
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
    refuseWhileOnRoster(dataPath, source);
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
        SqliteFile held(source, SqliteFile::Mode::ReadWrite, kLockWaitMs);
        held.each(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        try {
            held.each(QStringLiteral("BEGIN EXCLUSIVE"));
            held.each(QStringLiteral("COMMIT"));
        } catch (const AppError& error) {
            if (error.number() == dao::Err::RecordLocked) { raiseInUse(source); }
            throw;
        }
        held.each(QStringLiteral("VACUUM INTO ?1"), {copy});
        {
            SqliteFile check(copy, SqliteFile::Mode::ReadWrite, kLockWaitMs);
            if (check.text(QStringLiteral("PRAGMA integrity_check")) != QLatin1String("ok")) { dao::raise(dao::Err::DamagedFile, copy); }
            if (g_hook) { g_hook(source); }
            writeBack(check, held);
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
