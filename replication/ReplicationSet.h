#pragma once
// What synchronisation through the stores' master carries: the tables the
// replica filters name for a location, each with its key (the catalogue's
// primary key) and the field that names the location a row belongs to, in the
// filters' order; and what stays at each store, with the reason a person is
// told. One list serves the runs, the master's tables and the windows.

#include "schema/Catalogue.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace replication {

struct CarriedTable {
    schema::Db db = schema::Db::Data;
    QString name;            // as the catalogue names it
    QStringList key;         // the primary key's fields
    QString locationField;   // the row's location; empty for a table every store shares
    bool marked = false;     // has InMaster, DateLastChanged and UniqueGUID: the database marks its changed rows
    QList<schema::CatalogueField> fields; // as the current schema has them, but those that stay at each store

    bool sharedByAllStores() const { return locationField.isEmpty(); }
    const schema::CatalogueField* field(const QString& name) const;
};

// The carried tables of a database (Data or System), in the filters' order.
const QList<CarriedTable>& carriedTables(schema::Db db);
// A carried table of a source ("dbData", "dbSystem") by its name, compared
// exactly (letter case included); null for any other table.
const CarriedTable* carriedTable(const QString& odbcSource, const QString& name);

// A table a store keeps to itself, and why.
struct LocalTable {
    QString name;
    QString reason;
};
// The tables of a database that synchronisation leaves at each store.
QList<LocalTable> localTables(schema::Db db);

// A field of a carried table that each store keeps to itself, and why: it is
// neither sent to the master nor taken from it, and the master has no column
// for it.
struct LocalField {
    QString table;
    QString field;
    QString reason;
};
// The fields of a database's carried tables that stay at each store.
QList<LocalField> localFields(schema::Db db);

QString sourceOf(schema::Db db);
schema::Db dbOfSource(const QString& odbcSource);

} // namespace replication
