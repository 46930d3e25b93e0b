#include "tests/orders/CatalogueTables.h"

#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Properties.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/postgres/UnansweredWrites.h"
#include "platform/runtime/AppError.h"
#include "schema/Catalogue.h"

namespace {

void makeTables(dao::Database& db, const QStringList& tables, schema::Db file, const QList<schema::CatalogueTable>& all)
{
    for (const QString& name : tables) {
        const schema::CatalogueTable* table = nullptr;
        for (const schema::CatalogueTable& t : all) {
            if (t.db == file && t.name.compare(name, Qt::CaseInsensitive) == 0) { table = &t; }
        }
        if (!table) { throw AppError(3078, QStringLiteral("createCatalogueTables"), name); }
        dao::TableDef def = db.CreateTableDef(table->name);
        for (const schema::CatalogueField& f : table->fields) {
            dao::FieldDef field = def.CreateField(f.name, f.type, f.type == dao::dbText ? f.size : 0);
            field.setRequired(f.required);
            if (f.type == dao::dbText || f.type == dao::dbMemo) { field.setAllowZeroLength(f.allowZeroLength); }
            def.Fields().Append(field);
        }
        db.TableDefs().Append(def);
        // The Format that a step sets (a time of day shown in a time box needs it).
        for (const schema::CatalogueField& f : table->fields) {
            if (f.format.isEmpty()) { continue; }
            dao::FieldDef field = def.Fields()(f.name);
            field.Properties().Append(field.CreateProperty(QStringLiteral("Format"), dao::dbText, f.format));
        }
        for (const schema::CatalogueIndex& i : table->indexes) {
            if (i.fields.isEmpty()) { continue; }
            dao::Index index = def.CreateIndex(i.name);
            index.setFields(i.fields.join(u';'));
            index.setPrimary(i.primary);
            index.setUnique(i.unique || i.primary);
            def.Indexes().Append(index);
        }
    }
}

// The tables are made in one transaction, as a new shop's are: on the
// shop's server their definitions go in few exchanges.
void createTables(dao::Database& db, const QStringList& tables, schema::Db file)
{
    const QList<schema::CatalogueTable> all = schema::schemaAtVersion(schema::kCurrentSchemaVersion);
    const dao::server::UnansweredWrites unanswered;
    db.BeginTrans();
    try {
        makeTables(db, tables, file, all);
    } catch (...) {
        db.Rollback();
        throw;
    }
    db.CommitTrans();
}

} // namespace

void createCatalogueTables(dao::Database& db, const QStringList& tables)
{
    createTables(db, tables, schema::Db::Data);
}

void createSystemCatalogueTables(dao::Database& db, const QStringList& tables)
{
    createTables(db, tables, schema::Db::System);
}

void createContractsCatalogueTables(dao::Database& db, const QStringList& tables)
{
    createTables(db, tables, schema::Db::Contracts);
}
