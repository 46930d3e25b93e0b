#pragma once
// Tables of the current schema made in an empty data database, for tests that
// work on a handful of order, promotion and provider rows.

#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/TableDef.h"
#include "schema/Catalogue.h"

#include <gtest/gtest.h>

namespace recon_tables {

// Makes a table of the current schema in an empty database.
inline void createCatalogueTable(dao::Database& db, const QString& name)
{
    const schema::CatalogueTable* source = nullptr;
    const QList<schema::CatalogueTable> tables = schema::schemaAtVersion(schema::kCurrentSchemaVersion);
    for (const schema::CatalogueTable& t : tables) {
        if (t.db == schema::Db::Data && t.name == name) { source = &t; }
    }
    ASSERT_NE(source, nullptr) << name.toStdString();
    dao::TableDef table = db.CreateTableDef(name);
    for (const schema::CatalogueField& f : source->fields) {
        dao::FieldDef field = table.CreateField(f.name, f.type, f.size);
        if (dao::isTextType(f.type)) { field.setAllowZeroLength(true); }
        table.Fields().Append(field);
    }
    db.TableDefs().Append(table);
    for (const schema::CatalogueIndex& i : source->indexes) {
        if (!i.primary) { continue; }
        dao::Index index = table.CreateIndex(i.name);
        index.setFields(i.fields.join(QLatin1Char(';')));
        index.setPrimary(true);
        index.setUnique(true);
        table.Indexes().Append(index);
    }
}

} // namespace recon_tables
