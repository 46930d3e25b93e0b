#pragma once
// Rows that later subsystems ship for every new data folder: the states,
// counties and zip codes of the reference tables. The folder is made by the
// database subsystem, which comes before them and cannot call them; each
// registers its rows here at start-up, and the folder's maker writes whatever
// is registered into the new data database, inside the transaction that
// fills it.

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
