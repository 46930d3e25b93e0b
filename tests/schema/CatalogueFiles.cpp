#include "tests/schema/CatalogueFiles.h"

#include "core/entry/QueryIndex.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Properties.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Relation.h"
#include "platform/dao/Schema.h"
#include "platform/dao/TableDef.h"
#include "schema/StoredQueries.h"

#include <QtCore/QSet>

namespace schematest {

using namespace schema;

namespace {

QString indexFieldsText(const CatalogueIndex& ix)
{
    QStringList parts;
    for (const QString& f : ix.fields) {
        parts << (f.startsWith(QLatin1Char('-')) ? f : QLatin1Char('+') + f);
    }
    return parts.join(QLatin1Char(';'));
}

QString formatOf(const dao::FieldDef& field)
{
    if (auto p = field.Properties().find(QStringLiteral("Format"))) { return p->Value().toString(); }
    return QString();
}

} // namespace

QString queryTextAt(const CatalogueQuery& query, int version)
{
    int last = 0;
    for (int step : query.sqlSetInSteps) {
        if (step <= version) { last = std::max(last, step); }
    }
    return last == 0 ? QString() : storedQuerySql(query.name, last);
}

void buildFromCatalogue(dao::Database& db, Db which, int version)
{
    // One view pass at the end instead of one per table.
    db.schema().setViewsDeferred(true);
    for (const CatalogueTable& t : schemaAtVersion(version)) {
        if (t.db != which) { continue; }
        dao::TableDef table = db.CreateTableDef(t.name);
        for (const CatalogueField& f : t.fields) {
            dao::FieldDef field = table.CreateField(f.name, f.type, f.type == dao::dbText ? f.size : 0);
            field.setRequired(f.required);
            if (dao::isTextType(f.type)) { field.setAllowZeroLength(f.allowZeroLength); }
            table.Fields().Append(field);
        }
        for (const CatalogueIndex& ix : t.indexes) {
            if (ix.fields.isEmpty()) { continue; }
            dao::Index index = table.CreateIndex(ix.name);
            index.setFields(ix.fields.join(QLatin1Char(';')));
            index.setPrimary(ix.primary);
            index.setUnique(ix.unique);
            index.setIgnoreNulls(ix.ignoreNulls);
            index.setRequired(ix.required);
            table.Indexes().Append(index);
        }
        db.TableDefs().Append(table);
        dao::TableDef stored = db.TableDefs().Item(t.name);
        for (const CatalogueField& f : t.fields) {
            if (f.format.isEmpty()) { continue; }
            dao::FieldDef field = stored.Fields().Item(f.name);
            field.Properties().Append(field.CreateProperty(QStringLiteral("Format"), dao::dbText, f.format));
        }
    }
    for (const CatalogueQuery& q : queriesAtVersion(version)) {
        if (q.db != which) { continue; }
        dao::QueryDef query = db.CreateQueryDef(q.name, queryTextAt(q, version));
        for (const CatalogueParameter& p : q.parameters) {
            if (auto param = query.Parameters().find(p.name)) { param->setType(p.type); }
        }
    }
    db.schema().materializeViews();
}

QStringList differencesFromCatalogue(dao::Database& db, Db which, int version)
{
    QStringList out;
    const QString file = databaseFileName(which) + QLatin1Char('!');

    QSet<QString> expectedTables;
    db.TableDefs().Refresh();
    for (const CatalogueTable& t : schemaAtVersion(version)) {
        if (t.db != which) { continue; }
        expectedTables.insert(t.name.toLower());
        const QString where = file + t.name;
        const auto table = db.TableDefs().find(t.name);
        if (!table) {
            out << where + QStringLiteral(": table missing");
            continue;
        }
        QSet<QString> expectedFields;
        for (const CatalogueField& f : t.fields) {
            expectedFields.insert(f.name.toLower());
            const auto field = table->Fields().find(f.name);
            if (!field) {
                out << where + QLatin1Char('.') + f.name + QStringLiteral(": field missing");
                continue;
            }
            if (field->Type() != f.type || field->Size() != f.size) {
                out << QStringLiteral("%1.%2: type %3 size %4, catalogue type %5 size %6")
                           .arg(where, f.name)
                           .arg(field->Type())
                           .arg(field->Size())
                           .arg(f.type)
                           .arg(f.size);
            }
            const QString format = formatOf(*field);
            if (format != f.format) {
                out << QStringLiteral("%1.%2: Format \"%3\", catalogue \"%4\"").arg(where, f.name, format, f.format);
            }
        }
        for (const dao::FieldDef& field : table->Fields()) {
            if (!expectedFields.contains(field.Name().toLower())) {
                out << where + QLatin1Char('.') + field.Name() + QStringLiteral(": field not in the catalogue");
            }
        }
        QSet<QString> expectedIndexes;
        for (const CatalogueIndex& ix : t.indexes) {
            expectedIndexes.insert(ix.name.toLower());
            // An index of the base files known only by the name a step removes
            // it by may or may not be there; what it covers is not known.
            if (ix.fields.isEmpty()) { continue; }
            const auto index = table->Indexes().find(ix.name);
            if (!index) {
                out << where + QStringLiteral(" index ") + ix.name + QStringLiteral(": missing");
                continue;
            }
            if (index->FieldsText().compare(indexFieldsText(ix), Qt::CaseInsensitive) != 0
                || index->Primary() != ix.primary || index->Unique() != ix.unique) {
                out << QStringLiteral("%1 index %2: %3%4%5, catalogue %6%7%8")
                           .arg(where, ix.name, index->FieldsText(),
                                index->Primary() ? QStringLiteral(" primary") : QString(),
                                index->Unique() ? QStringLiteral(" unique") : QString(), indexFieldsText(ix),
                                ix.primary ? QStringLiteral(" primary") : QString(),
                                ix.unique ? QStringLiteral(" unique") : QString());
            }
        }
        for (const dao::Index& index : table->Indexes()) {
            // The indexes the program makes for its listings and stored
            // queries are its own, beside the catalogue's.
            if (isQueryIndexName(index.Name())) { continue; }
            if (!expectedIndexes.contains(index.Name().toLower())) {
                out << where + QStringLiteral(" index ") + index.Name() + QStringLiteral(": not in the catalogue");
            }
        }
    }
    for (const dao::TableDef& table : db.TableDefs()) {
        if (!expectedTables.contains(table.Name().toLower())) {
            out << file + table.Name() + QStringLiteral(": table not in the catalogue");
        }
    }

    QSet<QString> expectedQueries;
    db.QueryDefs().Refresh();
    for (const CatalogueQuery& q : queriesAtVersion(version)) {
        if (q.db != which) { continue; }
        expectedQueries.insert(q.name.toLower());
        const QString where = file + q.name;
        const auto query = db.QueryDefs().find(q.name);
        if (!query) {
            out << where + QStringLiteral(": query missing");
            continue;
        }
        // Before the first step that sets a text, the query holds the text the
        // delivered file came with.
        const QString text = queryTextAt(q, version);
        if (!text.isNull() && query->SQL() != text) {
            out << where + QStringLiteral(": text differs from the one its last step sets");
        }
        QStringList expectedParams;
        for (const CatalogueParameter& p : q.parameters) {
            expectedParams << QStringLiteral("%1 %2").arg(p.name.toLower()).arg(p.type);
        }
        QStringList params;
        for (const dao::Parameter& p : query->Parameters()) {
            params << QStringLiteral("%1 %2").arg(p.Name().toLower()).arg(p.Type());
        }
        expectedParams.sort();
        params.sort();
        if (params != expectedParams) {
            out << where + QStringLiteral(": parameters (%1), catalogue (%2)")
                               .arg(params.join(QLatin1String(", ")), expectedParams.join(QLatin1String(", ")));
        }
        // A parameterless query is read as a view by reports and ad-hoc SQL.
        if (q.parameters.isEmpty() && !query->hasView()) { out << where + QStringLiteral(": no view"); }
        if (!q.parameters.isEmpty() && query->hasView()) {
            out << where + QStringLiteral(": a query with parameters has a view");
        }
    }
    for (const dao::QueryDef& query : db.QueryDefs()) {
        if (!expectedQueries.contains(query.Name().toLower())) {
            out << file + query.Name() + QStringLiteral(": query not in the catalogue");
        }
    }
    return out;
}

namespace {

QString shownValue(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

// The user-defined properties of an object, as "name=value" in order.
QString userProperties(const dao::Properties& properties)
{
    QStringList out;
    for (const dao::Property& p : properties) {
        if (!p.isBuiltIn()) { out << p.Name() + u'=' + shownValue(p.Value()); }
    }
    return out.join(u',');
}

} // namespace

// Every definition of a database as lines of text, in a stable order.
QStringList definitionLines(dao::Database& db)
{
    QStringList lines;
    for (const dao::TableDef& t : db.TableDefs()) {
        lines << QStringLiteral("table %1 attributes=%2 %3")
                     .arg(t.Name())
                     .arg(t.Attributes())
                     .arg(userProperties(t.Properties()));
        for (const dao::FieldDef& f : t.Fields()) {
            lines << QStringLiteral("  field %1 #%2 type=%3 size=%4 required=%5 zero=%6 attributes=%7 default=%8 %9")
                         .arg(f.Name())
                         .arg(f.OrdinalPosition())
                         .arg(f.Type())
                         .arg(f.Size())
                         .arg(f.Required())
                         .arg(f.AllowZeroLength())
                         .arg(f.Attributes())
                         .arg(f.DefaultValue(), userProperties(f.Properties()));
        }
        for (const dao::Index& i : t.Indexes()) {
            lines << QStringLiteral("  index %1 %2 primary=%3 unique=%4 required=%5 nulls=%6 foreign=%7")
                         .arg(i.Name(), i.FieldsText())
                         .arg(i.Primary())
                         .arg(i.Unique())
                         .arg(i.Required())
                         .arg(i.IgnoreNulls())
                         .arg(i.Foreign());
        }
    }
    for (const dao::QueryDef& q : db.QueryDefs()) {
        lines << QStringLiteral("query %1 type=%2 %3").arg(q.Name()).arg(q.Type()).arg(q.SQL());
    }
    for (const dao::Relation& r : db.Relations()) {
        lines << QStringLiteral("relation %1 %2 %3 %4").arg(r.Name(), r.Table(), r.ForeignTable()).arg(r.Attributes());
    }
    return lines;
}

} // namespace schematest
