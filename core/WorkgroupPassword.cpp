#include "core/WorkgroupPassword.h"

#include "core/FileFunctions.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WorkgroupPassword {

namespace {
constexpr long kPermissionDenied = 70;
const QString kPasswordKey = QStringLiteral("Database/DBPassword");

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason)
{
    throw AppError(kPermissionDenied, QStringLiteral("Quenzar"), QStringLiteral("%1 '%2': %3").arg(what, path, reason));
}
} // namespace

QString keyFile(const QString& dataPath)
{
    return funcFile::ResolvedPath(dataPath + QStringLiteral("SECURE.KEY"));
}

QString forFolder(const QString& dataPath)
{
    QFile file(keyFile(dataPath));
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("The workgroup key cannot be read from"), file.fileName(), file.errorString());
        }
        return QString::fromUtf8(file.readAll()).trimmed();
    }
    return QSettings().value(kPasswordKey).toString();
}

void writeKeyFile(const QString& dataPath, const QString& password, unsigned groupId)
{
    const QString path = keyFile(dataPath);
    const QString pending = path + QStringLiteral(".new");
    const QByteArray pendingName = QFile::encodeName(pending);
    ::unlink(pendingName.constData());
    // Made readable by the owner alone, then given to the group, before the
    // password is written into it.
    const int fd = ::open(pendingName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) { fail(QStringLiteral("The workgroup key cannot be written to"), pending, systemError()); }
    QByteArray bytes = password.toUtf8();
    bytes.append('\n');
    bool written = ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(groupId)) == 0
        && ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP) == 0
        && ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    const QString reason = written ? QString() : systemError();
    ::close(fd);
    written = written && ::rename(pendingName.constData(), QFile::encodeName(path).constData()) == 0;
    if (!written) {
        const QString why = reason.isEmpty() ? systemError() : reason;
        ::unlink(pendingName.constData());
        fail(QStringLiteral("The workgroup key cannot be written to"), path, why);
    }
}

} // namespace WorkgroupPassword
