#include "schema/FolderState.h"

#include "platform/dao/Database.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/TableDef.h"
#include "schema/Catalogue.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace schema {

namespace {

QString key(const QString& table) { return table.toLower(); }
QString key(const QString& table, const QString& item) { return table.toLower() + QLatin1Char('.') + item.toLower(); }

// The catalogue's picture of one file at one version, as sets of keys.
struct Shape {
    QSet<QString> tables;
    QHash<QString, QPair<int, int>> fields;  // table.field -> type, size
    QSet<QString> indexes;                   // table.index
    QSet<QString> queries;

    bool operator==(const Shape& other) const
    {
        return tables == other.tables && fields == other.fields && indexes == other.indexes && queries == other.queries;
    }
};

// The version table tells the version by its row; whether it is there says
// nothing (a missing one is made again).
bool isVersionTable(const QString& table) { return table.compare(QLatin1String("DBVersion"), Qt::CaseInsensitive) == 0; }

// Queries of the delivered files are not compared: what a delivered file
// holds of them is not known. Those the steps make are.
bool madeByAStep(const CatalogueQuery& query) { return query.addedInStep > 0; }

Shape catalogueShape(Db which, int version)
{
    Shape shape;
    for (const CatalogueTable& table : schemaAtVersion(version)) {
        if (table.db != which || isVersionTable(table.name)) { continue; }
        shape.tables.insert(key(table.name));
        for (const CatalogueField& field : table.fields) {
            shape.fields.insert(key(table.name, field.name), {field.type, field.size});
        }
        for (const CatalogueIndex& index : table.indexes) {
            if (!index.fields.isEmpty()) { shape.indexes.insert(key(table.name, index.name)); }
        }
    }
    for (const CatalogueQuery& query : queriesAtVersion(version)) {
        if (query.db == which && madeByAStep(query)) { shape.queries.insert(key(query.name)); }
    }
    return shape;
}

// Every name the catalogue gives the file at any version.
struct Names {
    QSet<QString> tables;
    QSet<QString> fields;
    QSet<QString> indexes;
    QSet<QString> queries;
};

Names catalogueNames(Db which)
{
    Names names;
    for (int version = 0; version <= kCurrentSchemaVersion; ++version) {
        const Shape shape = catalogueShape(which, version);
        names.tables.unite(shape.tables);
        for (auto it = shape.fields.cbegin(); it != shape.fields.cend(); ++it) { names.fields.insert(it.key()); }
        names.indexes.unite(shape.indexes);
        names.queries.unite(shape.queries);
    }
    return names;
}

Shape fileShape(dao::Database& db, const Names& names)
{
    Shape shape;
    db.TableDefs().Refresh();
    for (const dao::TableDef& table : db.TableDefs()) {
        if (!names.tables.contains(key(table.Name()))) { continue; }
        shape.tables.insert(key(table.Name()));
        for (const dao::FieldDef& field : table.Fields()) {
            const QString k = key(table.Name(), field.Name());
            if (names.fields.contains(k)) { shape.fields.insert(k, {field.Type(), field.Size()}); }
        }
        for (const dao::Index& index : table.Indexes()) {
            const QString k = key(table.Name(), index.Name());
            if (names.indexes.contains(k)) { shape.indexes.insert(k); }
        }
    }
    db.QueryDefs().Refresh();
    for (const dao::QueryDef& query : db.QueryDefs()) {
        if (names.queries.contains(key(query.Name()))) { shape.queries.insert(key(query.Name())); }
    }
    return shape;
}

} // namespace

std::optional<int> markedVersion(dao::Database& db)
{
    return db.schemaStamp(kApplicationId);
}

void markVersion(dao::Database& db, int version)
{
    db.setSchemaStamp(kApplicationId, version);
}

QList<int> versionsMatchingSchema(dao::Database& db, Db which)
{
    const Shape actual = fileShape(db, catalogueNames(which));
    QList<int> versions;
    for (int version = 0; version <= kCurrentSchemaVersion; ++version) {
        if (catalogueShape(which, version) == actual) { versions.append(version); }
    }
    return versions;
}

QStringList requiredTables(Db which)
{
    QSet<QString> always;
    bool first = true;
    for (int version = 0; version <= kCurrentSchemaVersion; ++version) {
        const QSet<QString> tables = catalogueShape(which, version).tables;
        always = first ? tables : always.intersect(tables);
        first = false;
    }
    QStringList names;
    for (const CatalogueTable& table : catalogueTables()) {
        if (table.db == which && always.contains(key(table.name)) && !names.contains(table.name)) { names << table.name; }
    }
    return names;
}

} // namespace schema
