#pragma once
// A new data folder: the three database files at schema version 0 with the rows
// a working system needs before its first upgrade, and the workgroup file with
// the account the global data object opens them with. Opening the folder
// through the global data object then upgrades it to the current version.

#include <QtCore/QString>

namespace dao {
class Database;
}

namespace schema {

enum class Db;

// The folder of the data files when no folder is configured: the program's
// application data folder followed by "data/".
QString defaultDataFolder();

// Makes `folder` (ending in '/') with "DATA.MDB", "System.MDB", "Contracts.MDB"
// and "SECURE.MDW". The workgroup account is the one the global data object
// uses: "Database/DBUserID" of the settings (default "QuenzarAdmin") with
// `password`; an empty `password` takes "Database/DBPassword" of the settings,
// and when that is empty too a random one is made. The password used is kept
// in the settings, where the global data object reads it; it is never shown.
// Raises 3204 naming the file when any of the four files exists already, and
// creates nothing then.
void createNewDataFolder(const QString& folder, const QString& password = QString());

// The tables, indexes and stored queries of one database at version 0, made in
// an open, empty database file (without rows).
void createBaseSchema(dao::Database& db, Db which);
// The rows of one database at version 0 (see DataFolder.cpp for each).
void insertBaseRows(dao::Database& db, Db which);

} // namespace schema
