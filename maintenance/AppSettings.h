#pragma once
// Per-user settings kept under an application's name, a section and a key,
// as the windows of this subsystem remember their folders: the program's own
// store when the name is the program's, another application's store of the
// same organisation otherwise.

#include <QtCore/QString>

namespace maintenance {

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);

// Where a file dialog starts when no folder was remembered: the user's home folder.
QString homeFolder();

} // namespace maintenance
