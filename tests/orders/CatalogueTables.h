#pragma once
// Tables of a store's DATA.MDB made from the table catalogue at the current
// schema version, for tests and benchmarks that need a few of them quickly.

#include <QtCore/QStringList>

namespace dao {
class Database;
}

// Creates the named tables of DATA.MDB with their fields and indexes.
void createCatalogueTables(dao::Database& db, const QStringList& tables);
// The same for tables of System.MDB (Defaults, ...).
void createSystemCatalogueTables(dao::Database& db, const QStringList& tables);
// The same for tables of Contracts.MDB (tblContracts).
void createContractsCatalogueTables(dao::Database& db, const QStringList& tables);
