#include "core/ReportsFolder.h"

#include "core/DataAdministration.h"
#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/clsData.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

QString reportsFolder(const clsData& data)
{
    return administrationOf(data)->reportsFolder();
}

QString reachableReportsFolder(const clsData& data)
{
    const QString folder = reportsFolder(data);
    if (folder.isEmpty()) { return {}; }
    if (QFileInfo(folder).isDir()) { return folder; }
    if (folder == workstationReportsFolder() && QDir().mkpath(folder)) { return folder; }
    return {};
}

QString reportsFolder()
{
    return gclsData ? reportsFolder(*gclsData) : QString();
}

QString mailMergeFolder()
{
    if (!gsMailMergeFolder.trimmed().isEmpty()) { return gsMailMergeFolder; }
    return reportsFolder();
}

QString holidayFilePath(const QString& name)
{
    const std::optional<QString> shared = currentAdministration()->sharedFilesFolder();
    if (!shared || name.trimmed().isEmpty() || name.contains(u'/') || name.contains(u'\\')) { return name; }
    return shared->isEmpty() ? name : funcFile::ResolvedPath(*shared + name);
}
