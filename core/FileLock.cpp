#include "core/FileLock.h"

#include "platform/runtime/AppError.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr long kCannotOpen = 3051;

int openForLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Close-on-exec: a program started from here must not keep the lock alive
    // after this process has ended.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
    if (fd < 0 && errno == EACCES) { fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC); }
    if (fd < 0) {
        throw AppError(kCannotOpen, QStringLiteral("Quenzar"),
                       QStringLiteral("The lock file '%1' could not be opened: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return fd;
}

bool lockNow(int fd, FileLock::Kind kind)
{
    const int operation = (kind == FileLock::Kind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int rc;
    do { rc = ::flock(fd, operation); } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

} // namespace

FileLock::~FileLock()
{
    if (m_fd >= 0) { ::close(m_fd); }
}

std::unique_ptr<FileLock> FileLock::tryLock(const QString& path, Kind kind)
{
    const int fd = openForLock(path);
    if (!lockNow(fd, kind)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(path, fd));
}

std::unique_ptr<FileLock> FileLock::lock(const QString& path, int timeoutMs, Kind kind)
{
    const int fd = openForLock(path);
    QElapsedTimer waited;
    waited.start();
    while (!lockNow(fd, kind)) {
        if (waited.elapsed() >= timeoutMs) {
            ::close(fd);
            return nullptr;
        }
        QThread::msleep(50);
    }
    return std::unique_ptr<FileLock>(new FileLock(path, fd));
}

bool FileLock::isHeld(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) { return false; }
    const bool free = lockNow(fd, Kind::Shared);
    ::close(fd);
    return !free;
}
