#include "core/FileFunctions.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <fcntl.h>
#include <unistd.h>

namespace funcFile {

namespace {

// Only '*' and '?' are wildcards in a listing; every other character, '[' included, stands for itself.
QRegularExpression listingPattern(const QString& name)
{
    QString pattern;
    for (const QChar c : name) {
        if (c == u'*')
            pattern += QStringLiteral(".*");
        else if (c == u'?')
            pattern += u'.';
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

bool FileExists(const QString& path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return false;
    const QFileInfo info(path);
    if (info.isFile() && !info.isHidden())
        return true;

    const QDir folder = info.dir();
    if (!folder.exists())
        return false;
    const QRegularExpression match = listingPattern(info.fileName());
    const QStringList names = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (match.match(name).hasMatch())
            return true;
    }
    return false;
}

QString ResolvedPath(const QString& path, bool folder)
{
    QString name = path;
    const bool trailingSlash = name.size() > 1 && name.endsWith(u'/');
    if (trailingSlash) { name.chop(1); }
    const QFileInfo info(name);
    if (folder ? info.isDir() : info.isFile()) { return path; }
    const QDir parent = info.dir();
    if (!parent.exists()) { return path; }
    const QStringList entries = parent.entryList((folder ? QDir::Dirs : QDir::Files) | QDir::Hidden | QDir::System
                                                 | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            return parent.filePath(entry) + (trailingSlash ? QStringLiteral("/") : QString());
        }
    }
    return path;
}

void SyncToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) { return; }
    ::fsync(fd);
    ::close(fd);
}

} // namespace funcFile
