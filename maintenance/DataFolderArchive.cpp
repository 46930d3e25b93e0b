#include "maintenance/DataFolderArchive.h"

#include "core/DataFileCheck.h"
#include "core/DataFolderRoster.h"
#include "core/FileFunctions.h"
#include "core/FileLock.h"
#include "core/Globals.h"
#include "core/PrivateFiles.h"
#include "core/clsData.h"
#include "maintenance/RestoreJournal.h"
#include "maintenance/FileInUse.h"
#include "platform/dao/sqlite/DatabaseFile.h"
#include "platform/dao/sqlite/SqliteFile.h"
#include "platform/runtime/AppError.h"
#include "schema/FolderState.h"
#include "schema/UpgradeSteps.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace maintenance {

namespace {

const QString kSource = QStringLiteral("Quenzar");
// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) { ::close(m_fd); }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

[[noreturn]] void raiseSystem(long number, const QString& what)
{
    throw AppError(number, kSource, QStringLiteral("%1 (%2).").arg(what, QString::fromLocal8Bit(std::strerror(errno))));
}

// A database of the folder held at one moment. While the moment is held, no
// other program's writes reach the file itself, only its log. When the file
// already holds every write up to that moment, it is archived as it is,
// through a descriptor opened while the moment is held (closed only after
// it); otherwise the moment's pages are copied into the work folder.
struct HeldDatabase {
    QString name;
    QString path;
    std::unique_ptr<dao::file::HeldMoment> moment;
};

} // namespace

void BackupDataFolder(const QString& dataPath, const QString& archivePath, const ArchiveProgress& progress)
{
    const QDir folder(dataPath);
    if (!folder.exists()) {
        throw AppError(RuntimeError::PathNotFound, kSource, QStringLiteral("Path not found: '%1'.").arg(dataPath));
    }
    // A folder a restore left unfinished is settled first, and no restore
    // puts files in place while these are read.
    const auto restoreLock = lockFolderForBackup(dataPath, kLockWaitMs);
    rememberArchiveFolder(archivePath);
    QStringList names;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!dao::file::isCompanion(name)) { names << name; }
    }
    if (names.isEmpty()) {
        throw AppError(RuntimeError::FileNotFound, kSource,
                       QStringLiteral("The data folder '%1' holds no file to back up.").arg(dataPath));
    }

    // On the roster while the files are read.
    const auto registration = DataFolderRoster::registerProgram(dataPath, gsUserID);

    // Declared first, so closed last: a descriptor of a held database may
    // only be closed once no connection of this program holds the file.
    std::vector<std::unique_ptr<Descriptor>> descriptors;
    std::vector<HeldDatabase> held;
    std::unique_ptr<QTemporaryDir> work;
    QList<ziparchive::Source> sources;

    // Every database held first, so that all of them show one moment.
    QList<int> heldIndex;
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        // A file the engine cannot read as a database is archived as it is.
        std::unique_ptr<dao::file::HeldMoment> moment =
            dao::file::isDatabase(path) ? dao::file::HeldMoment::hold(path, kLockWaitMs) : nullptr;
        if (!moment) {
            heldIndex << -1;
            continue;
        }
        heldIndex << int(held.size());
        held.push_back(HeldDatabase{name, path, std::move(moment)});
    }
    for (int i = 0; i < names.size(); ++i) {
        const QString path = folder.filePath(names[i]);
        if (heldIndex[i] < 0) {
            sources.append({names[i], path});
            continue;
        }
        HeldDatabase& db = held[size_t(heldIndex[i])];
        if (db.moment->fileIsWhole()) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) { raiseSystem(RuntimeError::PermissionDenied, QStringLiteral("The file '%1' cannot be read").arg(path)); }
            descriptors.push_back(std::make_unique<Descriptor>(fd));
            sources.append({names[i], path, fd});
        } else {
            if (!work) {
                // Private to this user, inside the folder: the copies are the shop's data.
                work = std::make_unique<QTemporaryDir>(folder.filePath(backupWorkPattern()));
                if (!work->isValid()) {
                    throw AppError(RuntimeError::PermissionDenied, kSource,
                                   QStringLiteral("The work folder in '%1' cannot be made: %2")
                                       .arg(dataPath, work->errorString()));
                }
                // Held while the backup runs: one nobody holds was left by a backup that was killed.
                const int fd = ::open(QFile::encodeName(work->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
                    if (fd >= 0) { ::close(fd); }
                    raiseSystem(RuntimeError::PermissionDenied,
                                QStringLiteral("The work folder '%1' cannot be held").arg(work->path()));
                }
                descriptors.push_back(std::make_unique<Descriptor>(fd));
            }
            const QString copy = work->filePath(names[i]);
            db.moment->copyTo(copy);
            archiveStep(QStringLiteral("database copied"));
            sources.append({names[i], copy});
        }
    }

    const unsigned group = PrivateFiles::groupOf(dataPath);
    ziparchive::WriteOptions options;
    options.progress = [&progress](qint64 done, qint64 total) {
        archiveStep(QStringLiteral("archive written"));
        if (progress) { progress(done, total); }
    };
    options.prepareFile = [group](const QString& file) { PrivateFiles::makePrivateFile(file, group, true); };
    ziparchive::writeArchive(archivePath, sources, options);
}

namespace {

const QStringList kDatabaseFiles = {QStringLiteral("DATA.MDB"), QStringLiteral("System.MDB"),
                                    QStringLiteral("Contracts.MDB")};
const QString kWorkgroupFile = QStringLiteral("SECURE.MDW");

[[noreturn]] void refuseArchive(const QString& reason)
{
    throw AppError(ziparchive::ArchiveDamaged, kSource, reason);
}

bool isLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isRealFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `name` in `folder` as the data folder finds names: the same
// letters first, else without regard to case; empty when there is none.
// Links are entries like any other: found, never followed.
QString entryIn(const QString& folder, const QString& name)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (names.contains(name)) { return name; }
    for (const QString& entry : names) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) { return entry; }
    }
    return QString();
}

// The folders of the programs at work on a data folder: the roster, the
// restore's lock and journal, and the work folders of backups and restores.
bool isProgramsEntry(const QString& name)
{
    for (const char* prefix : {".roster", ".restore", ".replaced-", ".backup-"}) {
        if (name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) { return true; }
    }
    return false;
}

QString joined(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

// One database of the archive, as extracted: a whole database of this
// program, at a version the program can read.
void checkArchivedDatabase(const QString& path, const QString& name)
{
    const QStringList required = requiredTables(name);
    try {
        DataFileCheck::check(path, required);
    } catch (const AppError& error) {
        refuseArchive(QStringLiteral("The archive's %1 is not a whole database of this program: %2")
                          .arg(name, error.description()));
    }
    dao::SqliteFile file(path, dao::SqliteFile::Mode::ReadOnly, kLockWaitMs, name);
    const qlonglong application = file.firstValue(QStringLiteral("PRAGMA application_id"))->toLongLong();
    if (application == schema::kApplicationId) {
        const int version = file.firstValue(QStringLiteral("PRAGMA user_version"))->toInt();
        if (version > schema::kSystemDBVersion) {
            refuseArchive(QStringLiteral("The archive's %1 was made by a newer program (schema version %2); this "
                                         "program reads up to version %3.")
                              .arg(name).arg(version).arg(schema::kSystemDBVersion));
        }
    } else if (application != 0) {
        refuseArchive(QStringLiteral("The archive's %1 is a database of another program.").arg(name));
    } else {
        // Made before the files were marked: then it has every table a file of ours has.
        const QStringList tables = file.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        for (const QString& table : required) {
            if (!tables.contains(table, Qt::CaseInsensitive)) {
                refuseArchive(QStringLiteral("The archive's %1 is not a database of this program: it has no table %2.")
                                  .arg(name, table));
            }
        }
    }
    if (name.compare(QLatin1String("System.MDB"), Qt::CaseInsensitive) == 0) {
        std::optional<QVariant> stored;
        try {
            stored = file.firstValue(QStringLiteral("SELECT DBVersion FROM DBVersion LIMIT 1"));
        } catch (const AppError&) {
            // A version table made again at the next start.
        }
        if (stored && !stored->isNull() && stored->toInt() > schema::kSystemDBVersion) {
            refuseArchive(QStringLiteral("The archive's data folder was made by a newer program (schema version %1); "
                                         "this program reads up to version %2.")
                              .arg(stored->toInt())
                              .arg(schema::kSystemDBVersion));
        }
    }
}

// Every database of the archive checked before any file of the folder moves:
// the three of a data folder, each whole, ours and readable, and the
// workgroup file whole when the archive has one.
void checkArchivedDatabases(const QString& staging, const QStringList& staged)
{
    const auto find = [&](const QString& name) {
        for (const QString& relative : staged) {
            if (relative.compare(name, Qt::CaseInsensitive) == 0) { return relative; }
        }
        return QString();
    };
    for (const QString& name : kDatabaseFiles) {
        const QString relative = find(name);
        if (relative.isEmpty()) {
            refuseArchive(QStringLiteral("The archive holds no %1: restoring the other databases alone would leave the "
                                         "data folder a mix of two times.")
                              .arg(name));
        }
        checkArchivedDatabase(staging + QLatin1Char('/') + relative, name);
    }
    const QString workgroup = find(kWorkgroupFile);
    if (!workgroup.isEmpty()) {
        try {
            DataFileCheck::check(staging + QLatin1Char('/') + workgroup, {});
        } catch (const AppError& error) {
            refuseArchive(QStringLiteral("The archive's %1 is not whole: %2").arg(kWorkgroupFile, error.description()));
        }
    }
}

// Where each extracted file goes, and what it takes the place of: a folder
// the data folder lacks goes in as one; a file takes the place of the file
// of its name (in any letters) and that file's database logs. Refuses,
// before anything moves, a link or a file where the archive has a folder:
// nothing is ever written through a link.
RestorePlan planPlacement(const QString& folder, const QString& staging, const QString& aside, const QStringList& staged)
{
    RestorePlan plan;
    plan.staging = staging;
    plan.aside = aside;
    QStringList placedFolders;
    int moved = 0;
    for (const QString& relative : staged) {
        const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (isProgramsEntry(parts.first())) {
            refuseArchive(QStringLiteral("The archive holds '%1', which belongs to the programs at work on a data "
                                         "folder, not to its data.")
                              .arg(relative));
        }
        QString target;   // relative to the data folder, as found there
        QString source;   // relative to the data folder, in the work folder
        bool whole = false;
        for (int i = 0; i < parts.size() && !whole; ++i) {
            const bool last = i == parts.size() - 1;
            source = joined(source.isEmpty() ? staging : source, parts[i]);
            const QString found = entryIn(joined(folder, target), parts[i]);
            if (found.isEmpty()) {
                target = joined(target, parts[i]);
                if (!last) {
                    // A folder the data folder does not have: it goes in whole, once.
                    whole = true;
                    if (!placedFolders.contains(target)) {
                        placedFolders << target;
                        plan.entries.append({target, source, {}});
                    }
                }
                continue;
            }
            const QString path = folder + QLatin1Char('/') + joined(target, found);
            if (!last) {
                if (isLink(path)) {
                    refuseArchive(QStringLiteral("'%1' in the data folder is a link: a restore never writes through one.")
                                      .arg(joined(target, found)));
                }
                if (!isRealFolder(path)) {
                    refuseArchive(QStringLiteral("'%1' in the data folder is a file where the archive has a folder.")
                                      .arg(joined(target, found)));
                }
                target = joined(target, found);
                continue;
            }
            target = joined(target, found);
        }
        if (whole) { continue; }
        RestoreEntry entry;
        // The archive's name: a file found in other letters goes aside.
        const QString parent = QFileInfo(target).path() == QLatin1String(".") ? QString() : QFileInfo(target).path();
        entry.target = joined(parent, parts.last());
        entry.staged = source;
        const QString existing = entryIn(joined(folder, parent), parts.last());
        const QString base = existing.isEmpty() ? parts.last() : existing;
        for (const QString& suffix : QStringList{QString()} + dao::file::companionSuffixes()) {
            const QString old = suffix.isEmpty() ? existing : entryIn(joined(folder, parent), base + suffix);
            if (old.isEmpty()) { continue; }
            entry.olds.append({joined(parent, old), aside + QLatin1Char('/') + QString::number(moved++)});
        }
        plan.entries.append(entry);
    }
    return plan;
}

// A work folder inside the data folder, shared with the folder's group (an
// account of the shop may be the one to settle a restore cut short), removed
// with everything in it when it goes.
std::unique_ptr<QTemporaryDir> workFolder(const QString& folder, const QString& pattern, unsigned group)
{
    auto work = std::make_unique<QTemporaryDir>(folder + QLatin1Char('/') + pattern);
    if (!work->isValid()) {
        throw AppError(RuntimeError::PermissionDenied, kSource,
                       QStringLiteral("The work folder in '%1' cannot be made: %2").arg(folder, work->errorString()));
    }
    PrivateFiles::makePrivateFolder(QDir::cleanPath(work->path()), group);
    return work;
}

} // namespace

DataFolderRestore::DataFolderRestore(const QString& archivePath) : m_archivePath(archivePath), m_reader(archivePath) {}

DataFolderRestore::~DataFolderRestore() = default;

ziparchive::TestResult DataFolderRestore::test(const ArchiveProgress& progress)
{
    return m_reader.test(progress);
}

void DataFolderRestore::restoreInto(const QString& folderPath, const ArchiveProgress& progress)
{
    const QString folder = QDir::cleanPath(folderPath);
    if (!QFileInfo(folder).isDir()) { PrivateFiles::makePrivateFolder(folder, PrivateFiles::shopGroupId()); }
    const unsigned group = PrivateFiles::groupOf(folder);

    // One restore of a folder at a time, from here to the end; one that was
    // cut short is settled before this one begins.
    const auto restoreLock = lockFolderForRestore(folder, kLockWaitMs);
    settleLockedFolder(folder);

    // The whole archive first, beside the files it replaces.
    const auto staging = workFolder(folder, restoreWorkPattern(), group);
    const QString stagingPath = QDir::cleanPath(staging->path());
    QStringList staged;
    m_reader.extractTo(stagingPath, progress, [&](const QString& file) {
        const QString relative = QDir(stagingPath).relativeFilePath(file);
        const QString existing = QDir(folder).filePath(relative);
        struct stat st {};
        if (::lstat(QFile::encodeName(existing).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            const QByteArray name = QFile::encodeName(file);
            if (::chown(name.constData(), static_cast<uid_t>(-1), st.st_gid) != 0
                || ::chmod(name.constData(), st.st_mode & 07777) != 0) {
                raiseSystem(RuntimeError::PermissionDenied,
                            QStringLiteral("Permission denied: '%1' cannot take the mode of '%2'").arg(file, existing));
            }
        } else {
            PrivateFiles::makePrivateFile(file, group);
        }
        staged << relative;
        archiveStep(QStringLiteral("extracted"));
    });
    staged.sort();
    checkArchivedDatabases(stagingPath, staged);

    // Nothing is replaced under another program; this one is on the roster
    // from here on, so that none starts its own maintenance meanwhile.
    refuseWhileOnRoster(folder + QLatin1Char('/'), folder + QLatin1Char('/'));
    const auto registration = DataFolderRoster::registerProgram(folder + QLatin1Char('/'), gsUserID);

    const auto aside = workFolder(folder, replacedWorkPattern(), group);
    carryOutRestore(folder, planPlacement(folder, QDir(folder).relativeFilePath(stagingPath),
                                          QDir(folder).relativeFilePath(QDir::cleanPath(aside->path())), staged));
}

} // namespace maintenance
