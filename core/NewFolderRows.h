#pragma once
// Rows that later subsystems ship for every new data folder: the states,
// counties and zip codes of the reference tables. The folder is made by the
// database subsystem, which comes before them and cannot call them; each
// registers its rows here at start-up, and the folder's maker writes whatever
// is registered into the new data database, inside the transaction that
// fills it.

#include <QtCore/qcontainerfwd.h>
#include <functional>

class QString;

namespace dao {
class Database;
}

using NewFolderRows = std::function<void(dao::Database& data)>;

// Registers (or replaces) the rows of one subsystem under its name.
void registerNewFolderRows(const QString& name, NewFolderRows rows);
void unregisterNewFolderRows(const QString& name);
// Writes every registered set into the data database, in the order of
// registration; a failure reaches the caller.
void insertNewFolderRows(dao::Database& data);
// The names of the sets registered, in the order of registration.
QStringList newFolderRowsNames();

// Rows that later subsystems bring to data folders made before they shipped
// them (the counties an earlier list lacked): each registers a function that
// the schema check runs on the data database every time the databases are
// opened, after any upgrade. Such a function adds what is missing in one
// transaction, changes no row that is there, and costs little when nothing is
// missing; a folder opened read-only is passed over.
using FolderRowsUpdate = std::function<void(dao::Database& data)>;
void registerFolderRowsUpdate(const QString& name, FolderRowsUpdate update);
void unregisterFolderRowsUpdate(const QString& name);
// Runs every registered update, in the order of registration; a failure
// reaches the caller.
void updateFolderRows(dao::Database& data);

// Files that later subsystems ship into every new data folder (the report
// files): each registers a function that puts its files into the folder.
using NewFolderFiles = std::function<void(const QString& folder)>;
void registerNewFolderFiles(const QString& name, NewFolderFiles files);
void unregisterNewFolderFiles(const QString& name);
// Puts every registered subsystem's files into the folder (ending in '/');
// a failure reaches the caller.
void copyNewFolderFiles(const QString& folder);
