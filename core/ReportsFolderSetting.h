#pragma once
// Where the settings and the workstation place the shop's files that are not
// rows, read without any data object: the shared folder the setting
// "Server/ReportsFolder" names for a shop on its server, and the
// workstation's own folder of report files. The data's administration and
// ReportsFolder.h build on these.

#include <QtCore/QString>

// The setting that names the shared folder of a shop on its server.
inline const QString kReportsFolderSetting = QStringLiteral("Server/ReportsFolder");

// The shared folder as the settings name it, ending in '/' (empty when none is named).
QString sharedReportsFolder();
void setSharedReportsFolder(const QString& folder);

// Where a workstation of a shop on its server that names no shared folder
// keeps the report files: "reports/" in the user's data location of the
// program, beside the data folder a first run offers.
QString workstationReportsFolder();
