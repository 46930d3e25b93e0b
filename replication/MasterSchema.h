#pragma once
// The master's tables, made from the store's table catalogue: the replicated
// tables of the data and the system database (those with the replication
// fields) and the change and conflict logs, in the schema of each source,
// with lower-case names, the catalogue's column types as the master knows
// them, the primary key and a unique UniqueGUID. And the login role a store
// uses, with only the rights replication needs.

#include "schema/Catalogue.h"

#include <QtCore/QStringList>

namespace replication {

class MasterLink;

// The catalogue tables record-level replication carries for a database.
QList<schema::CatalogueTable> replicatedTables(schema::Db db);

// The statements that make a source's schema and tables on the master (run
// as the master's owner); each one is safe to run again.
QStringList masterSchemaStatements(schema::Db db);

// Makes both schemas on the master through a link that logs on as the
// master's owner.
void createMasterSchema(MasterLink& owner);

// Makes (or updates) the store's login role: it may log on, read, add and
// change the rows of the replicated tables and add rows to the logs; it may
// not delete rows, change tables or make any. Names and secret are quoted
// by the master's own quoting.
void grantReplicationRole(MasterLink& owner, const QString& role, const QString& password);

} // namespace replication
