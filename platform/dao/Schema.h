#pragma once
// The schema side of one database: its table definitions, query definitions,
// relations and properties, on a file or a schema of the shop's server (the
// store's primitives are SchemaStore.h's). One Schema per open database; the
// Database object hands out its collections.
//
// What the store's catalogue has no place for is kept in metadata tables of
// the database (qz_*), created on first need and never listed as table
// definitions.

#include "platform/dao/Properties.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Relation.h"
#include "platform/dao/TableDef.h"

#include <memory>

class QSqlDatabase;

namespace dao {

struct SchemaData;
namespace detail {
class Levels;
class SchemaStore;
}

class Schema {
public:
    // `db` is an open QSQLITE connection; the schema keeps a copy of the
    // handle. Its changes are transaction levels of `levels` (the Database's
    // own, when the Database made it).
    explicit Schema(const QSqlDatabase& db, std::shared_ptr<detail::Levels> levels = nullptr);
    // Over a store's primitives, with the Database's transaction levels.
    Schema(std::shared_ptr<detail::SchemaStore> store, std::shared_ptr<detail::Levels> levels);
    ~Schema();
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    dao::TableDefs TableDefs() const;
    dao::QueryDefs QueryDefs() const;
    dao::Relations Relations() const;
    // The database's own properties (built-in: Name, Updatable).
    dao::Properties Properties() const;

    // A new table definition, kept in memory until TableDefs().Append.
    TableDef CreateTableDef(const QString& name = QString(), int attributes = 0) const;
    // A query definition; with a name it is stored at once (3012 when taken),
    // without one it is a temporary definition that can be named and appended.
    QueryDef CreateQueryDef(const QString& name = QString(), const QString& sql = QString()) const;
    Relation CreateRelation(const QString& name = QString(), const QString& table = QString(),
                            const QString& foreignTable = QString(), int attributes = 0) const;
    Property CreateProperty(const QString& name = QString(), int type = 10, const QVariant& value = QVariant()) const;

    // While deferred, query definitions are text only (their views are dropped
    // now), so that columns can be renamed, dropped and rebuilt; undeferring
    // creates the views again.
    void setViewsDeferred(bool deferred);
    bool viewsDeferred() const;
    // Creates the view of every definition that can have one (and ends a deferral).
    void materializeViews();

    // Forgets every definition read so far (after a rollback undid schema
    // changes); the collections read the file again on next use.
    void invalidate();

private:
    std::shared_ptr<SchemaData> d;
};

} // namespace dao
