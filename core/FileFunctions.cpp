#include "core/FileFunctions.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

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

} // namespace funcFile
