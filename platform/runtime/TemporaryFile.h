#pragma once
// A new file made beside the file it is to replace, named after it with a
// random ending, and removed when it goes unless it took that name. What is
// written into it replaces the target only whole: written to the disk, then
// renamed over the target in one step, so the target is either the old file
// or the new one, never a part of either.

#include <QtCore/QString>

class TemporaryFile {
public:
    explicit TemporaryFile(const QString& target);
    // Named after the target, then `infix`, then the random ending, so that
    // one left by a program that was killed can be told by its name.
    TemporaryFile(const QString& target, const QString& infix);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // False when the file could not be made; error() then gives the reason.
    bool isValid() const { return !m_path.isEmpty(); }
    // The system's error number of the last failed step, 0 without one.
    int error() const { return m_error; }
    QString path() const { return m_path; }

    // Writes the file to the disk, renames it over the target and writes the
    // folder's entry; false (with error()) when a step failed, and the target
    // is then as it was.
    bool replaceTarget();

private:
    QString m_target;
    QString m_path;
    int m_error = 0;
    bool m_kept = false;
};
