#include "core/MailMergeFile.h"

#include "core/Globals.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>

QString mailMergeDataFile()
{
    const QString set = QSettings().value(QStringLiteral("Documents/MailMergeDataFile")).toString();
    if (!set.trimmed().isEmpty()) { return set; }
    const QString folder = gsMailMergeFolder.trimmed().isEmpty() ? QDir::homePath() + QLatin1Char('/') : gsMailMergeFolder;
    return QDir::cleanPath(folder + QLatin1Char('/') + QStringLiteral("SlsDocs.txt"));
}
