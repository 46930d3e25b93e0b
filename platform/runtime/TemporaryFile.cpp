#include "platform/runtime/TemporaryFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes what the system holds of a file or folder to the disk; 0 or errno.
int syncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) { return errno; }
    // A folder on a file system that cannot sync one answers EINVAL: nothing to do.
    const int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    ::close(fd);
    return error;
}

} // namespace

TemporaryFile::TemporaryFile(const QString& target) : TemporaryFile(target, QString()) {}

TemporaryFile::TemporaryFile(const QString& target, const QString& infix) : m_target(target)
{
    QByteArray name = QFile::encodeName(target + infix) + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        m_error = errno;
        return;
    }
    ::close(fd);
    m_path = QFile::decodeName(name);
}

TemporaryFile::~TemporaryFile()
{
    if (isValid() && !m_kept) { ::unlink(QFile::encodeName(m_path).constData()); }
}

bool TemporaryFile::replaceTarget()
{
    if (!isValid()) { return false; }
    if ((m_error = syncToDisk(m_path)) != 0) { return false; }
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
        m_error = errno;
        return false;
    }
    m_kept = true;
    m_error = syncToDisk(QFileInfo(m_target).absolutePath());
    return m_error == 0;
}
