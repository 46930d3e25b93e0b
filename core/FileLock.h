#pragma once
// An advisory lock (flock) on one file, held for as long as the object lives
// and released by the system when the process ends in any way, so that a
// program that was killed never leaves a lock behind. Locks of two objects
// conflict even inside one process.

#include <QtCore/QString>
#include <memory>

class FileLock {
public:
    enum class Kind { Shared, Exclusive };

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens the file (made when missing, readable and writable by owner and
    // group) and locks it at once; null when another holder keeps it.
    // Raises an AppError when the file cannot be opened.
    static std::unique_ptr<FileLock> tryLock(const QString& path, Kind kind = Kind::Exclusive);
    // As tryLock, but waits up to `timeoutMs` for the other holder to let go.
    static std::unique_ptr<FileLock> lock(const QString& path, int timeoutMs, Kind kind = Kind::Exclusive);
    // True when another holder keeps an exclusive lock on the existing file;
    // false for a missing file.
    static bool isHeld(const QString& path);

    QString path() const { return m_path; }
    // The open descriptor of the locked file.
    int descriptor() const { return m_fd; }

private:
    FileLock(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    QString m_path;
    int m_fd = -1;
};
