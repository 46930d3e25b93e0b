#include "maintenance/AppSettings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QSettings>

namespace maintenance {

namespace {

QSettings settingsOf(const QString& appName)
{
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope, QCoreApplication::organizationName(),
                     appName.isEmpty() ? QCoreApplication::applicationName() : appName);
}

} // namespace

QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& defaultValue)
{
    return settingsOf(appName).value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value)
{
    settingsOf(appName).setValue(section + QLatin1Char('/') + key, value);
}

QString homeFolder()
{
    return QDir::homePath();
}

} // namespace maintenance
