#include "maintenance/DataFolderArchive.h"

#include "core/DataFolderRoster.h"
#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/PrivateFiles.h"
#include "maintenance/FileInUse.h"
#include "platform/dao/DatabaseFile.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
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
                work = std::make_unique<QTemporaryDir>(folder.filePath(QStringLiteral(".backup-XXXXXX")));
                if (!work->isValid()) {
                    throw AppError(RuntimeError::PermissionDenied, kSource,
                                   QStringLiteral("The work folder in '%1' cannot be made: %2")
                                       .arg(dataPath, work->errorString()));
                }
            }
            const QString copy = work->filePath(names[i]);
            db.moment->copyTo(copy);
            sources.append({names[i], copy});
        }
    }

    const unsigned group = PrivateFiles::groupOf(dataPath);
    ziparchive::WriteOptions options;
    options.progress = progress;
    options.prepareFile = [group](const QString& file) { PrivateFiles::makePrivateFile(file, group, true); };
    ziparchive::writeArchive(archivePath, sources, options);
}

namespace {

// The file of `relative` in `root` as the data folder finds it: each part
// without regard to case.
QString findInFolder(const QString& root, const QString& relative)
{
    QString path = root;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        path = funcFile::ResolvedPath(path + QLatin1Char('/') + parts[i], !last);
        if (path.endsWith(QLatin1Char('/'))) { path.chop(1); }
    }
    return path;
}

bool existsAsEntry(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Moves files into the folder, keeping what it takes the place of aside, so
// that all of it can be undone until it is kept.
class FolderSwap {
public:
    FolderSwap(QString folder, QString aside) : m_folder(std::move(folder)), m_aside(std::move(aside)) {}
    ~FolderSwap()
    {
        if (!m_kept) { undo(); }
    }
    FolderSwap(const FolderSwap&) = delete;
    FolderSwap& operator=(const FolderSwap&) = delete;

    // Puts the new file `staged` at `relative` of the folder, after moving a
    // file of that name (any case) and its database logs aside.
    void place(const QString& staged, const QString& relative)
    {
        makeFolders(QFileInfo(relative).path());
        const QString existing = findInFolder(m_folder, relative);
        for (const QString& suffix : QStringList{QString()} + dao::file::companionSuffixes()) {
            const QString old = suffix.isEmpty() ? existing : funcFile::ResolvedPath(existing + suffix);
            if (existsAsEntry(old)) {
                move(old, m_aside + QLatin1Char('/') + QString::number(m_moves.size()));
            }
        }
        move(staged, m_folder + QLatin1Char('/') + relative);
    }

    void keep()
    {
        m_kept = true;
        for (const QString& made : m_madeFolders) { funcFile::SyncToDisk(made); }
        funcFile::SyncToDisk(m_folder);
    }

private:
    void move(const QString& from, const QString& to)
    {
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
            raiseSystem(75, QStringLiteral("Path/File access error: '%1' could not be moved to '%2'").arg(from, to));
        }
        m_moves.append({from, to});
    }

    void makeFolders(const QString& relative)
    {
        if (relative.isEmpty() || relative == QLatin1String(".")) { return; }
        QString path = m_folder;
        for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            const QString found = funcFile::ResolvedPath(path + QLatin1Char('/') + part, true);
            path = found.endsWith(QLatin1Char('/')) ? found.chopped(1) : found;
            if (!QFileInfo(path).isDir()) {
                PrivateFiles::makePrivateFolder(path, PrivateFiles::groupOf(m_folder));
                m_madeFolders.prepend(path);
            }
        }
    }

    void undo()
    {
        for (auto it = m_moves.crbegin(); it != m_moves.crend(); ++it) {
            ::rename(QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData());
        }
        for (const QString& made : m_madeFolders) { QDir().rmdir(made); }
    }

    QString m_folder;
    QString m_aside;
    QList<std::pair<QString, QString>> m_moves;
    QStringList m_madeFolders;
    bool m_kept = false;
};

// A work folder inside the data folder, private to this user, removed with
// everything in it when it goes.
std::unique_ptr<QTemporaryDir> workFolder(const QString& folder, const char* pattern)
{
    auto work = std::make_unique<QTemporaryDir>(folder + QLatin1Char('/') + QLatin1String(pattern));
    if (!work->isValid()) {
        throw AppError(RuntimeError::PermissionDenied, kSource,
                       QStringLiteral("The work folder in '%1' cannot be made: %2").arg(folder, work->errorString()));
    }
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

    // The whole archive first, beside the files it replaces.
    const auto staging = workFolder(folder, ".restore-XXXXXX");
    const QString stagingPath = QDir::cleanPath(staging->path());
    m_reader.extractTo(stagingPath, progress, [&](const QString& file) {
        const QString relative = QDir(stagingPath).relativeFilePath(file);
        const QString existing = findInFolder(folder, relative);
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
    });
    QStringList staged;
    QDirIterator it(stagingPath, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) { staged << QDir(stagingPath).relativeFilePath(it.next()); }
    staged.sort();

    // Nothing is replaced under another program; this one is on the roster
    // from here on, so that none starts its own maintenance meanwhile.
    refuseWhileOnRoster(folder + QLatin1Char('/'), folder + QLatin1Char('/'));
    const auto registration = DataFolderRoster::registerProgram(folder + QLatin1Char('/'), gsUserID);

    const auto aside = workFolder(folder, ".replaced-XXXXXX");
    FolderSwap swap(folder, QDir::cleanPath(aside->path()));
    for (const QString& relative : staged) { swap.place(stagingPath + QLatin1Char('/') + relative, relative); }
    swap.keep();
}

} // namespace maintenance
