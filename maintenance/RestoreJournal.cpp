#include "maintenance/RestoreJournal.h"

#include "core/DataFolderSettling.h"
#include "core/FileFunctions.h"
#include "core/FileLock.h"
#include "core/PrivateFiles.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/TemporaryFile.h"
#include "platform/zip/ZipArchive.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace maintenance {

namespace {

const QString kJournalSource = QStringLiteral("Quenzar");
constexpr long kFolderInUse = 3045;
constexpr long kJournalAccessError = 75;
// How long a start waits for a restore that another program is carrying out.
constexpr int kRunningRestoreWaitMs = 30000;

// The folders backups wrote archives to, the latest first, and how many are kept.
const QString kArchiveFolders = QStringLiteral("BackUp Files/Archive Folders");
constexpr qsizetype kRememberedArchiveFolders = 10;

const QString kPlacing = QStringLiteral("placing");
const QString kInPlace = QStringLiteral("in place");

std::function<void(const QString&)> g_stepHook;

QString controlFolder(const QString& folder)
{
    return folder + QStringLiteral("/.restore");
}

QString lockPath(const QString& folder)
{
    return controlFolder(folder) + QStringLiteral("/lock");
}

QString journalPath(const QString& folder)
{
    return controlFolder(folder) + QStringLiteral("/journal");
}

QString inFolder(const QString& folder, const QString& relative)
{
    return folder + QLatin1Char('/') + relative;
}

bool entryExists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

[[noreturn]] void raiseJournalError(const QString& what)
{
    throw AppError(kJournalAccessError, kJournalSource,
                   QStringLiteral("Path/File access error: %1 (%2).").arg(what, QString::fromLocal8Bit(std::strerror(errno))));
}

void renameIn(const QString& folder, const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(inFolder(folder, from)).constData(), QFile::encodeName(inFolder(folder, to)).constData())
        != 0) {
        raiseJournalError(QStringLiteral("'%1' could not be moved to '%2' in '%3'").arg(from, to, folder));
    }
}

// A path the journal names: inside the folder, never leaving it.
QString checkedRelative(const QJsonValue& value)
{
    const QString path = value.toString();
    if (!ziparchive::isSafeEntryName(path)) {
        throw AppError(kJournalAccessError, kJournalSource,
                       QStringLiteral("The restore journal names '%1', which is not inside the data folder.").arg(path));
    }
    return path;
}

QJsonObject toJson(const RestorePlan& plan, const QString& state)
{
    QJsonArray entries;
    for (const RestoreEntry& entry : plan.entries) {
        QJsonArray olds;
        for (const FolderMove& old : entry.olds) {
            olds.append(QJsonObject{{QStringLiteral("from"), old.from}, {QStringLiteral("to"), old.to}});
        }
        entries.append(QJsonObject{{QStringLiteral("target"), entry.target},
                                   {QStringLiteral("staged"), entry.staged},
                                   {QStringLiteral("olds"), olds}});
    }
    return {{QStringLiteral("state"), state},
            {QStringLiteral("staging"), plan.staging},
            {QStringLiteral("aside"), plan.aside},
            {QStringLiteral("entries"), entries}};
}

RestorePlan fromJson(const QJsonObject& object)
{
    RestorePlan plan;
    plan.staging = checkedRelative(object.value(QStringLiteral("staging")));
    plan.aside = checkedRelative(object.value(QStringLiteral("aside")));
    for (const QJsonValue& value : object.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject e = value.toObject();
        RestoreEntry entry;
        entry.target = checkedRelative(e.value(QStringLiteral("target")));
        entry.staged = checkedRelative(e.value(QStringLiteral("staged")));
        for (const QJsonValue& old : e.value(QStringLiteral("olds")).toArray()) {
            entry.olds.append({checkedRelative(old.toObject().value(QStringLiteral("from"))),
                               checkedRelative(old.toObject().value(QStringLiteral("to")))});
        }
        plan.entries.append(entry);
    }
    return plan;
}

// Written whole or not at all, readable by the shop's other accounts, which
// may be the ones to settle it.
void writeJournal(const QString& folder, const RestorePlan& plan, const QString& state)
{
    const QString path = journalPath(folder);
    TemporaryFile temporary(path);
    if (!temporary.isValid()) {
        errno = temporary.error();
        raiseJournalError(QStringLiteral("the restore journal '%1' could not be made").arg(path));
    }
    QFile file(temporary.path());
    const QByteArray bytes = QJsonDocument(toJson(plan, state)).toJson();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        raiseJournalError(QStringLiteral("the restore journal '%1' could not be written").arg(path));
    }
    file.close();
    PrivateFiles::makePrivateFile(temporary.path(), PrivateFiles::groupOf(folder));
    if (!temporary.replaceTarget()) {
        errno = temporary.error();
        raiseJournalError(QStringLiteral("the restore journal '%1' could not be written").arg(path));
    }
}

void removeJournal(const QString& folder)
{
    if (!QFile::remove(journalPath(folder)) && QFileInfo::exists(journalPath(folder))) {
        raiseJournalError(QStringLiteral("the restore journal of '%1' could not be removed").arg(folder));
    }
    funcFile::SyncToDisk(controlFolder(folder));
}

void removeFolder(const QString& path)
{
    if (entryExists(path) && !QDir(path).removeRecursively()) {
        raiseJournalError(QStringLiteral("the work folder '%1' could not be removed").arg(path));
    }
}

// Every rename of the plan that was done, taken back, last first; what is
// where it should be already is left.
void undo(const QString& folder, const RestorePlan& plan)
{
    for (auto entry = plan.entries.crbegin(); entry != plan.entries.crend(); ++entry) {
        if (!entryExists(inFolder(folder, entry->staged)) && entryExists(inFolder(folder, entry->target))) {
            renameIn(folder, entry->target, entry->staged);
            archiveStep(QStringLiteral("taken back"));
        }
        for (auto old = entry->olds.crbegin(); old != entry->olds.crend(); ++old) {
            if (entryExists(inFolder(folder, old->to)) && !entryExists(inFolder(folder, old->from))) {
                renameIn(folder, old->to, old->from);
                archiveStep(QStringLiteral("put back"));
            }
        }
    }
    funcFile::SyncToDisk(folder);
}

// With every new file in place: the old ones go, and the journal with them.
void finish(const QString& folder, const RestorePlan& plan)
{
    removeFolder(inFolder(folder, plan.aside));
    archiveStep(QStringLiteral("old files removed"));
    removeFolder(inFolder(folder, plan.staging));
    removeJournal(folder);
    archiveStep(QStringLiteral("journal removed"));
}

bool matchesWorkPattern(const QString& name, const QString& pattern)
{
    // ".restore-" and six letters or digits, as the work folders are named.
    const QString prefix = pattern.left(pattern.indexOf(QLatin1Char('X')));
    if (!name.startsWith(prefix) || name.size() != prefix.size() + 6) { return false; }
    for (const QChar c : QStringView(name).mid(prefix.size())) {
        if (!c.isLetterOrNumber() || c.unicode() > 127) { return false; }
    }
    return true;
}

// A work folder of a backup that no program holds any more.
bool backupFolderIsLeft(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) { return false; }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// `restoresToo`: the caller holds the restore lock alone, so no restore runs.
void removeLeftovers(const QString& folder, bool restoresToo)
{
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString path = inFolder(folder, name);
        const bool restoreLeft = restoresToo
            && (matchesWorkPattern(name, restoreWorkPattern()) || matchesWorkPattern(name, replacedWorkPattern()));
        if (restoreLeft || (matchesWorkPattern(name, backupWorkPattern()) && backupFolderIsLeft(path))) {
            removeFolder(path);
        }
    }
}

std::unique_ptr<FileLock> lockFolder(const QString& folder, int waitMs, FileLock::Kind kind)
{
    if (!QFileInfo(controlFolder(folder)).isDir()) {
        PrivateFiles::makePrivateFolder(controlFolder(folder), PrivateFiles::groupOf(folder));
    }
    auto lock = FileLock::lock(lockPath(folder), waitMs, kind);
    if (!lock) {
        throw AppError(kFolderInUse, QStringLiteral("DAO.DBEngine"),
                       QStringLiteral("Could not use '%1'; a restore or a backup of this data folder is running.")
                           .arg(folder));
    }
    return lock;
}

} // namespace

QString backupWorkPattern() { return QStringLiteral(".backup-XXXXXX"); }
QString restoreWorkPattern() { return QStringLiteral(".restore-XXXXXX"); }
QString replacedWorkPattern() { return QStringLiteral(".replaced-XXXXXX"); }

void setArchiveStepHook(std::function<void(const QString& step)> hook)
{
    g_stepHook = std::move(hook);
}

void archiveStep(const QString& step)
{
    if (g_stepHook) { g_stepHook(step); }
}

std::unique_ptr<FileLock> lockFolderForRestore(const QString& folder, int waitMs)
{
    return lockFolder(QDir::cleanPath(folder), waitMs, FileLock::Kind::Exclusive);
}

std::unique_ptr<FileLock> lockFolderForBackup(const QString& folderIn, int waitMs)
{
    const QString folder = QDir::cleanPath(folderIn);
    // A folder left mid-restore is settled before anything of it is read.
    if (!QFileInfo(controlFolder(folder)).isDir()) {
        PrivateFiles::makePrivateFolder(controlFolder(folder), PrivateFiles::groupOf(folder));
    }
    if (const auto alone = FileLock::tryLock(lockPath(folder), FileLock::Kind::Exclusive)) { settleLockedFolder(folder); }
    auto shared = lockFolder(folder, waitMs, FileLock::Kind::Shared);
    if (QFileInfo::exists(journalPath(folder))) {
        throw AppError(kFolderInUse, QStringLiteral("DAO.DBEngine"),
                       QStringLiteral("Could not use '%1'; a restore of this data folder is not finished.").arg(folder));
    }
    return shared;
}

void installDataFolderSettling()
{
    setDataFolderSettler([](const QString& dataPath) { maintenance::settleDataFolder(dataPath); });
}

void settleLockedFolder(const QString& folderIn)
{
    const QString folder = QDir::cleanPath(folderIn);
    QFile journal(journalPath(folder));
    if (journal.exists()) {
        if (!journal.open(QIODevice::ReadOnly)) {
            raiseJournalError(QStringLiteral("the restore journal of '%1' could not be read").arg(folder));
        }
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(journal.readAll(), &error).object();
        journal.close();
        if (error.error != QJsonParseError::NoError) {
            throw AppError(kJournalAccessError, kJournalSource,
                           QStringLiteral("The restore journal of '%1' cannot be read: %2.").arg(folder, error.errorString()));
        }
        const RestorePlan plan = fromJson(object);
        if (object.value(QStringLiteral("state")).toString() == kInPlace) {
            finish(folder, plan);
        } else {
            undo(folder, plan);
            removeJournal(folder);
        }
    }
    // A journal being written when the program was killed.
    const QDir control(controlFolder(folder));
    for (const QString& name : control.entryList({QStringLiteral("journal.*")}, QDir::Files | QDir::Hidden)) {
        QFile::remove(control.filePath(name));
    }
    removeLeftovers(folder, true);
}

void rememberArchiveFolder(const QString& archivePath)
{
    const QString folder = QFileInfo(archivePath).absolutePath();
    QSettings settings;
    QStringList folders = settings.value(kArchiveFolders).toStringList();
    folders.removeAll(folder);
    folders.prepend(folder);
    settings.setValue(kArchiveFolders, QStringList(folders.mid(0, kRememberedArchiveFolders)));
}

void settleDataFolder(const QString& folderIn)
{
    // Half-written archives: a start is the first moment nothing of this
    // program writes one, whatever the store.
    for (const QString& archives : QSettings().value(kArchiveFolders).toStringList()) {
        ziparchive::removeLeftParts(archives);
    }
    const QString folder = QDir::cleanPath(folderIn);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) { return; }
    if (!QFileInfo(controlFolder(folder)).isDir()) {
        // No restore ever began here; a killed backup may have left its work folder.
        removeLeftovers(folder, false);
        return;
    }
    if (auto alone = FileLock::tryLock(lockPath(folder), FileLock::Kind::Exclusive)) {
        settleLockedFolder(folder);
        return;
    }
    // A backup or a restore runs in another program. Only a restore leaves
    // the folder unfinished while it runs: wait for it, then settle.
    if (!QFileInfo::exists(journalPath(folder))) { return; }
    const auto lock = lockFolder(folder, kRunningRestoreWaitMs, FileLock::Kind::Exclusive);
    settleLockedFolder(folder);
}

void carryOutRestore(const QString& folderIn, const RestorePlan& plan, const std::function<void()>& check)
{
    const QString folder = QDir::cleanPath(folderIn);
    writeJournal(folder, plan, kPlacing);
    archiveStep(QStringLiteral("journal written"));
    try {
        for (const RestoreEntry& entry : plan.entries) {
            for (const FolderMove& old : entry.olds) {
                renameIn(folder, old.from, old.to);
                archiveStep(QStringLiteral("moved aside"));
            }
            renameIn(folder, entry.staged, entry.target);
            archiveStep(QStringLiteral("placed"));
        }
        funcFile::SyncToDisk(folder);
        if (check) { check(); }
    } catch (...) {
        undo(folder, plan);
        removeJournal(folder);
        throw;
    }
    writeJournal(folder, plan, kInPlace);
    archiveStep(QStringLiteral("in place"));
    finish(folder, plan);
}

} // namespace maintenance
