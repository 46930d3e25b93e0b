#include "core/ReportsFolderSetting.h"

#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

namespace {

QString asFolder(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(u'/')) { return trimmed; }
    return trimmed + u'/';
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

QString workstationReportsFolder()
{
    return asFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)) + QStringLiteral("reports/");
}
