#pragma once
// Where the engine's objects open a store: the one place that names which
// store a connection is of (a database file, or a schema of the shop's
// server). Each store's folder gives its own; the objects that open one
// (Database, the workgroup) ask here and go on through the store interface.

#include "platform/dao/ServerSettings.h"
#include "platform/dao/Store.h"

#include <QtCore/QString>
#include <memory>

namespace dao::store {

// Opens (or with `create`, makes) the database file at `path` for an open
// Database named `name` (see Database::open and openUnchanged); raises the
// engine's error, having closed what it opened.
std::shared_ptr<Connection> openFile(const QString& path, const QString& name, bool readOnly, bool create,
                                     bool unchanged);
// Opens (or with `create`, makes) a small file of the engine's own at `path`
// (a workgroup's), read and written through this connection alone and
// closed with it; raises the engine's error.
std::unique_ptr<Connection> openPlainFile(const QString& path, bool create);

} // namespace dao::store

namespace dao::server {

// A connection to `which`'s schema for an open Database (see
// Database::openServer).
std::shared_ptr<store::Connection> openStore(const Settings& settings, ShopDatabase which);
// A connection to `which`'s schema that its owner alone uses and closes (the
// workgroup's).
std::unique_ptr<store::Connection> openPlainStore(const Settings& settings, ShopDatabase which);

} // namespace dao::server
