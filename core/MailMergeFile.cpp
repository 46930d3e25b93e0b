#include "core/MailMergeFile.h"

#include "core/DataAdministration.h"
#include "core/Globals.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>

QString mailMergeDataFile()
{
    const QString set = QSettings().value(QStringLiteral("Documents/MailMergeDataFile")).toString();
    if (!set.trimmed().isEmpty()) { return set; }
    // Not in a data folder, though the documents lie there: the shop's
    // accounts share that folder and a backup takes it whole, and the file
    // is the user's own.
    QString folder = gsMailMergeFolder;
    if (folder.trimmed().isEmpty()) { folder = currentAdministration()->sharedFilesFolder().value_or(QString()); }
    if (folder.trimmed().isEmpty()) { folder = QDir::homePath() + QLatin1Char('/'); }
    return QDir::cleanPath(folder + QLatin1Char('/') + QStringLiteral("SlsDocs.txt"));
}
