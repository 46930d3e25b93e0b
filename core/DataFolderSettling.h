#pragma once
// What a start settles in the data folder before anything of it is opened: a
// restore that was cut short is finished or undone whole, and what killed
// backups and restores left there (and beside the archives backups were
// writing) is removed. The maintenance subsystem, which writes restores,
// installs it; without it a start settles nothing.

#include <QtCore/QString>
#include <functional>

using DataFolderSettler = std::function<void(const QString& dataPath)>;
void setDataFolderSettler(DataFolderSettler settler);

// Settles the folder (ending in '/'; empty for a shop's data on its server,
// which has no folder: only what backups left beside their archives is
// removed); raises the settler's error when the folder cannot be settled,
// and must then not be opened.
void settleDataFolder(const QString& dataPath);
