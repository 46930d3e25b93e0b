#pragma once
// A new data folder: the three database files at schema version 0 with the rows
// a working system needs before its first upgrade, and the workgroup file with
// the account the global data object opens them with. Opening the folder
// through the global data object then upgrades it to the current version.

#include "core/StageProgress.h"

#include <QtCore/QString>
#include <functional>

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
// in the folder's key file (core/WorkgroupPassword.h), where the global data
// object reads it; it is never shown.
//
// The folder is made whole in a build folder beside its place and renamed
// into it, so a run cut short leaves either no folder or a whole one. When
// the place is a folder with other things in it, the files are moved in one
// by one under a sign that the folder is unfinished; a folder with that sign
// is taken for half made, emptied of the files and made again. The folder
// and its files belong to the owner and the shop's group
// (core/PrivateFiles.h) and nobody else may read them. Every database file
// is marked with version 0 (schema/FolderState.h).
//
// Raises 3204 naming the file when any of the four files exists already (in
// a finished folder), and creates nothing then.
//
// `progress` is told as each of the kNewFolderStages stages begins.
void createNewDataFolder(const QString& folder, const QString& password = QString(),
                         const StageProgress& progress = {});

// How many stages createNewDataFolder tells: the three databases, the
// workgroup file, the files put in place, the files the program ships.
inline constexpr int kNewFolderStages = 6;

// The stages' names as the person reads them, shared by a new folder and a
// new shop on the server: one database's tables made, and the upgrade.
QString tablesStage(Db which);
QString upgradeStage();

// The workgroup account of a new store: the user "Database/DBUserID" of the
// settings (default "QuenzarAdmin"); its password `password`, else
// "Database/DBPassword" of the settings, else a random one.
QString workgroupUserId();
QString workgroupSecret(const QString& password);

// Called at each stage of making a folder (each file made whole, each file
// moved into its place) with the stage's name; a test stops a first run there.
void setFolderBuildHook(std::function<void(const QString& stage)> hook);

// The tables, indexes and stored queries of one database at version 0, made in
// an open, empty database file (without rows).
void createBaseSchema(dao::Database& db, Db which);
// The rows of one database at version 0 (see DataFolder.cpp for each).
void insertBaseRows(dao::Database& db, Db which);

struct CatalogueTable;
// Makes one table of the catalogue, empty, with its fields, their
// properties and its indexes, in an open database.
void createCatalogueTable(dao::Database& db, const CatalogueTable& table);

} // namespace schema
