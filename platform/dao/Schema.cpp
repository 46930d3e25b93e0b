#include "platform/dao/Schema.h"

#include "platform/dao/TransactionLevels.h"

#include "platform/dao/SchemaPrivate.h"

namespace dao {

using namespace detail;

std::shared_ptr<SchemaData> SchemaData::propertyStore() const
{
    return std::const_pointer_cast<SchemaData>(std::static_pointer_cast<const SchemaData>(shared_from_this()));
}

std::vector<BuiltInProperty> SchemaData::builtIns() const
{
    return {{"Name", dbText}, {"Updatable", dbBoolean}};
}

QVariant SchemaData::builtInValue(const QString& name) const
{
    if (sameName(name, QLatin1String("Name"))) { return db->name(); }
    if (sameName(name, QLatin1String("Updatable"))) { return !isReadOnly(db); }
    return QVariant();
}

void SchemaData::setBuiltIn(const QString&, const QVariant&)
{
    raise(Err::InvalidOperation);
}

Schema::Schema(std::shared_ptr<detail::SchemaStore> store, std::shared_ptr<detail::Levels> levels)
    : d(std::make_shared<SchemaData>())
{
    d->db = std::move(store);
    d->levels = std::move(levels);
}

Schema::~Schema() = default;

dao::TableDefs Schema::TableDefs() const { return dao::TableDefs(d); }
dao::QueryDefs Schema::QueryDefs() const { return dao::QueryDefs(d); }
dao::Relations Schema::Relations() const { return dao::Relations(d); }
dao::Properties Schema::Properties() const { return dao::Properties(d); }
bool Schema::viewsDeferred() const { return d->viewsDeferred; }

TableDef Schema::CreateTableDef(const QString& name, int attributes) const
{
    auto t = std::make_shared<TableDefData>();
    t->schema = d;
    t->name = name;
    t->attributes = attributes;
    t->fieldsLoaded = t->indexesLoaded = true;
    return TableDef(t);
}

QueryDef Schema::CreateQueryDef(const QString& name, const QString& sql) const
{
    auto q = std::make_shared<QueryDefData>();
    q->schema = d;
    QueryDef query(q);
    query.setSQL(sql);
    if (!name.isEmpty()) {
        q->name = name;
        dao::QueryDefs(d).Append(query);
    }
    return query;
}

Relation Schema::CreateRelation(const QString& name, const QString& table, const QString& foreignTable,
                                int attributes) const
{
    auto r = std::make_shared<RelationData>();
    r->schema = d;
    r->name = name;
    r->table = table;
    r->foreignTable = foreignTable;
    r->attributes = attributes;
    return Relation(r);
}

Property Schema::CreateProperty(const QString& name, int type, const QVariant& value) const
{
    return makeProperty(name, type, value);
}

void Schema::setViewsDeferred(bool deferred)
{
    if (!deferred) {
        materializeViews();
        return;
    }
    d->viewsDeferred = true;
    d->liftedWhileDeferred = false;
    // Lifting the views keeps their texts as definitions; with the deferral
    // set, ending the change does not put them back.
    SchemaChange change(*d);
    change.commit();
}

void Schema::materializeViews()
{
    d->viewsDeferred = false;
    d->liftedWhileDeferred = false;
    SchemaChange change(*d);
    change.commit();
}

void Schema::invalidate()
{
    d->db->forget();
    // A rollback may have brought views back.
    d->liftedWhileDeferred = false;
    d->tablesLoaded = d->queriesLoaded = d->relationsLoaded = false;
    d->userPropertiesLoaded = false;
    for (const TableDef& t : d->tables) { t.data()->fieldsLoaded = t.data()->indexesLoaded = false; }
}

} // namespace dao
