#include "maintenance/CompactDatabase.h"

#include "core/DataFileCheck.h"
#include "core/clsData.h"
#include "core/FileFunctions.h"
#include "core/PrivateFiles.h"
#include "maintenance/FileInUse.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/sqlite/DatabaseFile.h"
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
        dao::file::compact(source, copy, kLockWaitMs, [&] {
            if (g_hook) { g_hook(source); }
        });
    } catch (const AppError& error) {
        removeCopy(copy);
        // Another connection has the file open.
        if (error.number() == dao::Err::RecordLocked) { raiseInUse(source); }
        throw;
    } catch (...) {
        removeCopy(copy);
        throw;
    }
    removeCopy(copy);
    funcFile::SyncToDisk(workFolder);
}

} // namespace maintenance
