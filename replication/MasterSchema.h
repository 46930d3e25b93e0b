#pragma once
// The master's tables and the stores' roles. The master holds, in one schema
// per source, the tables synchronisation carries (ReplicationSet.h) with the
// catalogue's columns, primary keys and lower-case names, and a version on
// every row that grows with each change the master takes: a store asks for
// the rows past the version it has seen. And the conflict log.
//
// Each store logs on with a role of its own, tied to its location: the role
// reads, adds and changes the rows of its own location only (row-level
// security, made with the tables), and the rows every store shares; it adds
// to the conflict log; it deletes nothing and changes no table.

#include "schema/Catalogue.h"

#include <QtCore/QStringList>

namespace replication {

class MasterLink;

// The statements that make a source's schema and tables on the master (run
// as the master's owner); each one is safe to run again, and an older
// master's tables are brought to this form.
QStringList masterSchemaStatements(schema::Db db);

// Makes both schemas on the master through a link that logs on as the
// master's owner.
void createMasterSchema(MasterLink& owner);

// The statements that make (or update) a store's role for `location` in the
// master's database `database`, as the database's owner with CREATEROLE may
// run them; a role with rights over the server is refused by the first one.
// With an empty `passwordLiteral` the password is left to psql's \password,
// so that printed statements carry no secret.
QStringList storeRoleStatements(const QString& role, int location, const QString& database,
                                const QString& passwordLiteral = QString());

// Why the owner's link may not add a store under `role`, saying what to
// grant or to choose; empty when it may. The owner needs CREATEROLE (no
// superuser's rights), and the store's role must not be one with rights over
// the server (a superuser, a role that makes roles or databases, ...).
QString storeRoleRefusal(MasterLink& owner, const QString& role);

// Makes (or updates) the store's role through the owner's link: a plain
// login. The secret reaches the master only as the SCRAM verifier libpq makes
// of it here. A refusal (storeRoleRefusal) raises kMasterCallFailed with its
// text before anything is made.
void grantReplicationRole(MasterLink& owner, const QString& role, const QString& password, int location);

// The lock every change the master takes holds (shared) until it commits:
// a store that reads how far the versions have come takes it alone for a
// moment, so that no version below that point can still be on its way.
qlonglong masterVersionLock(schema::Db db);

// A name as the master writes it in a statement.
QString quotedMasterName(const QString& name);
// The type of an array element that carries a field's values to the master:
// its column's type without a length or precision, so that a value the
// column cannot hold is refused as the column refuses it, not cut by a cast.
QString masterElementType(int daoType);

} // namespace replication
