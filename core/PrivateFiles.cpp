#include "core/PrivateFiles.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/TemporaryFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

constexpr long kPermissionDenied = 70;
constexpr mode_t kFolderMode = S_IRWXU | S_IRWXG | S_ISGID;
constexpr mode_t kOthers = S_IRWXO;

[[noreturn]] void fail(const QString& what, const QString& path)
{
    throw AppError(kPermissionDenied, QStringLiteral("Quenzar"),
                   QStringLiteral("%1 '%2': %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
}

QByteArray nativeName(const QString& path)
{
    QString name = path;
    while (name.size() > 1 && name.endsWith(QLatin1Char('/'))) { name.chop(1); }
    return QFile::encodeName(name);
}

void setGroup(const QByteArray& name, const QString& path, unsigned groupId)
{
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) { fail(QStringLiteral("Cannot read the owner of"), path); }
    if (info.st_gid == groupId) { return; }
    if (::chown(name.constData(), static_cast<uid_t>(-1), static_cast<gid_t>(groupId)) != 0) {
        fail(QStringLiteral("Cannot give the shop's group to"), path);
    }
}

void setMode(const QByteArray& name, const QString& path, mode_t mode)
{
    if (::chmod(name.constData(), mode) != 0) { fail(QStringLiteral("Cannot restrict the access to"), path); }
}

} // namespace

unsigned shopGroupId()
{
    const QString name = QSettings().value(QStringLiteral("Database/ShopGroup")).toString().trimmed();
    if (name.isEmpty()) { return static_cast<unsigned>(::getegid()); }
    const QByteArray local = name.toLocal8Bit();
    if (const struct group* entry = ::getgrnam(local.constData())) { return static_cast<unsigned>(entry->gr_gid); }
    throw AppError(kPermissionDenied, QStringLiteral("Quenzar"),
                   QStringLiteral("The shop's group '%1' (setting Database/ShopGroup) is not known to this computer.")
                       .arg(name));
}

unsigned groupOf(const QString& path)
{
    struct stat info {};
    if (::stat(nativeName(path).constData(), &info) != 0) { fail(QStringLiteral("Cannot read the owner of"), path); }
    return static_cast<unsigned>(info.st_gid);
}

void makePrivateFolder(const QString& path, unsigned groupId)
{
    // Only the folder itself: a folder whose parent is missing is a wrong path.
    // Another program may make it at the same moment: a folder that is there afterwards is enough.
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path) && !QFileInfo(path).isDir()) {
        fail(QStringLiteral("Cannot make the folder"), path);
    }
    const QByteArray name = nativeName(path);
    setGroup(name, path, groupId);
    setMode(name, path, kFolderMode);
}

void makePrivateFile(const QString& path, unsigned groupId, bool groupReadOnly)
{
    const QByteArray name = nativeName(path);
    setGroup(name, path, groupId);
    setMode(name, path, S_IRUSR | S_IWUSR | S_IRGRP | (groupReadOnly ? 0 : S_IWGRP));
}

void removeOthersAccess(const QString& path)
{
    const QByteArray name = nativeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & kOthers) == 0) {
        return;
    }
    setMode(name, path, info.st_mode & ~kOthers & 07777);
}

void makeOwnerOnly(const QString& path, bool folderToo)
{
    if (folderToo) {
        const QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo(folder).isDir()) { setMode(nativeName(folder), folder, S_IRWXU); }
    }
    if (QFileInfo::exists(path)) { setMode(nativeName(path), path, S_IRUSR | S_IWUSR); }
}

void writeOwnerOnlyFile(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        throw AppError(76, QStringLiteral("Quenzar"), QStringLiteral("Path not found: '%1'").arg(folder));
    }
    // The temporary file is made with mode 600 under a name nobody else chose.
    TemporaryFile pending(path);
    if (!pending.isValid()) {
        errno = pending.error();
        fail(QStringLiteral("Cannot write"), path);
    }
    QFile file(pending.path());
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written) {
        throw AppError(kPermissionDenied, QStringLiteral("Quenzar"),
                       QStringLiteral("Cannot write '%1': %2").arg(path, file.errorString()));
    }
    if (!pending.replaceTarget()) {
        errno = pending.error();
        fail(QStringLiteral("Cannot write"), path);
    }
}

void makeSettingsPrivate()
{
    const QString path = QSettings().fileName();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) { fail(QStringLiteral("Cannot make the folder"), folder); }
    if (!QFileInfo::exists(path)) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) { fail(QStringLiteral("Cannot make the settings file"), path); }
        ::close(fd);
    }
    makeOwnerOnly(path, true);
}

} // namespace PrivateFiles
