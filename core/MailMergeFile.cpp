#include "core/MailMergeFile.h"

#include "core/Globals.h"
#include "core/ReportsFolder.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>

QString mailMergeDataFile()
{
    const QString set = QSettings().value(QStringLiteral("Documents/MailMergeDataFile")).toString();
    if (!set.trimmed().isEmpty()) { return set; }
    const QString documents = mailMergeFolder();
    const QString folder = documents.trimmed().isEmpty() ? QDir::homePath() + QLatin1Char('/') : documents;
    return QDir::cleanPath(folder + QLatin1Char('/') + QStringLiteral("SlsDocs.txt"));
}
