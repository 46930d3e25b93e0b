#include "core/ReportsFolder.h"

#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/clsData.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

namespace {

QString asFolder(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(u'/')) { return trimmed; }
    return trimmed + u'/';
}

// Whether the shop's data is on its server: the global data object's type,
// or before there is one, the type the settings were read with.
bool onServer()
{
    const QString type = gclsData ? gclsData->DBType() : gsDBType;
    return type.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString sharedReportsFolder()
{
    return asFolder(QSettings().value(kReportsFolderSetting).toString());
}

void setSharedReportsFolder(const QString& folder)
{
    QSettings settings;
    if (folder.trimmed().isEmpty()) {
        settings.remove(kReportsFolderSetting);
    } else {
        settings.setValue(kReportsFolderSetting, asFolder(folder));
    }
}

QString reportsFolder(const clsData& data)
{
    if (data.DBType().compare(QLatin1String("ODBC"), Qt::CaseInsensitive) != 0) { return data.DBPath(); }
    const QString shared = sharedReportsFolder();
    return shared.isEmpty() ? workstationReportsFolder() : shared;
}

QString workstationReportsFolder()
{
    return asFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)) + QStringLiteral("reports/");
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
    if (!gsMailMergeFolder.trimmed().isEmpty() || !onServer()) { return gsMailMergeFolder; }
    return sharedReportsFolder();
}

QString holidayFilePath(const QString& name)
{
    if (!onServer() || name.trimmed().isEmpty() || name.contains(u'/') || name.contains(u'\\')) { return name; }
    const QString folder = sharedReportsFolder();
    return folder.isEmpty() ? name : funcFile::ResolvedPath(folder + name);
}
