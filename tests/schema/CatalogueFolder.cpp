#include "tests/schema/CatalogueFolder.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Schema.h"
#include "platform/dao/Workgroup.h"
#include "schema/Catalogue.h"
#include "schema/StoredQueries.h"

#include <QtCore/QSettings>

namespace schema {

namespace {

const QString kPassword = QStringLiteral("steps-test");

void createTable(dao::Database& db, const CatalogueTable& source)
{
    dao::TableDef table = db.CreateTableDef(source.name);
    for (const CatalogueField& f : source.fields) {
        dao::FieldDef field = table.CreateField(f.name, f.type, dao::isTextType(f.type) ? f.size : 0);
        if (dao::isTextType(f.type)) { field.setAllowZeroLength(f.allowZeroLength); }
        if (f.required) { field.setRequired(true); }
        table.Fields().Append(field);
    }
    db.TableDefs().Append(table);
    for (const CatalogueIndex& i : source.indexes) {
        if (i.fields.isEmpty()) { continue; }
        dao::Index index = table.CreateIndex(i.name);
        index.setFields(i.fields.join(QLatin1Char(';')));
        index.setUnique(i.unique || i.primary);
        index.setPrimary(i.primary);
        index.setIgnoreNulls(i.ignoreNulls);
        index.setRequired(i.required);
        table.Indexes().Append(index);
    }
}

// The text a query has at `version`: the last one a step up to it gave it, or
// a stand-in for a query of the base files that no step has rewritten yet.
QString queryTextAt(const CatalogueQuery& query)
{
    for (auto it = query.sqlSetInSteps.crbegin(); it != query.sqlSetInSteps.crend(); ++it) {
        const QString sql = storedQuerySql(query.name, *it);
        if (!sql.isNull()) { return sql; }
    }
    return QStringLiteral("SELECT 1 AS BaseQuery");
}

// Stops the open where the schema check runs.
struct StopAtSchemaCheck {};

} // namespace

void buildFolderAtVersion(const QString& folder, int version)
{
    QSettings().setValue(QStringLiteral("Database/DBPassword"), kPassword);
    const QString userId = QSettings().value(QStringLiteral("Database/DBUserID"), QStringLiteral("QuenzarAdmin")).toString();
    dao::createWorkgroupFile(folder + QStringLiteral("SECURE.MDW"), userId, kPassword);

    const QList<CatalogueTable> tables = schemaAtVersion(version);
    const QList<CatalogueQuery> queries = queriesAtVersion(version);
    for (Db which : {Db::Data, Db::System, Db::Contracts}) {
        auto db = dao::Database::open(folder + databaseFileName(which), false, true);
        db->schema().setViewsDeferred(true);
        for (const CatalogueTable& t : tables) {
            if (t.db == which) { createTable(*db, t); }
        }
        for (const CatalogueQuery& q : queries) {
            if (q.db == which) { db->CreateQueryDef(q.name, queryTextAt(q)); }
        }
        db->Close();
    }
}

void openWithoutUpgrade(const QString& folder)
{
    setSchemaCheck([](clsData&) { throw StopAtSchemaCheck{}; });
    gclsData = std::make_shared<clsData>();
    gclsData->setDBPath(folder);
    gclsData->setDBType(QStringLiteral("ACCESS"));
    try {
        gclsData->dbOpenAccess();
    } catch (const StopAtSchemaCheck&) {
    }
    setSchemaCheck({});
    for (const auto& db : {gclsData->dbData(), gclsData->dbSystem(), gclsData->dbContracts()}) {
        db->schema().setViewsDeferred(true);
    }
}

} // namespace schema
