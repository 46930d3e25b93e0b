#include "replication/ReplicationSet.h"

#include "replication/clsJRO.h"

#include <QtCore/QHash>

namespace replication {

namespace {

// The store's own schema version: each store brings its files to a new
// version by its own upgrade, so another store's number must never land here.
const char* const kOwnVersionTable = "DBVersion";

QStringList primaryKey(const schema::CatalogueTable& t)
{
    for (const schema::CatalogueIndex& ix : t.indexes) {
        if (!ix.primary || ix.fields.isEmpty()) { continue; }
        QStringList out;
        for (const QString& f : ix.fields) { out.append(f.startsWith(u'-') ? f.mid(1) : f); }
        return out;
    }
    return {};
}

const schema::CatalogueTable* currentTable(schema::Db db, const QString& name)
{
    static const QList<schema::CatalogueTable> tables = schema::schemaAtVersion(schema::kCurrentSchemaVersion);
    for (const schema::CatalogueTable& t : tables) {
        if (t.db == db && t.name.compare(name, Qt::CaseInsensitive) == 0) { return &t; }
    }
    return nullptr;
}

bool hasField(const schema::CatalogueTable& t, const char* name)
{
    for (const schema::CatalogueField& f : t.fields) {
        if (f.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) { return true; }
    }
    return false;
}

bool staysAtEachStore(schema::Db db, const QString& table, const QString& field)
{
    for (const LocalField& f : localFields(db)) {
        if (f.table.compare(table, Qt::CaseInsensitive) == 0 && f.field.compare(field, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QList<CarriedTable> build(schema::Db db)
{
    const QList<ReplicaFilter> filters = db == schema::Db::System ? systemFilters(0) : dataFilters(0);
    const QStringList& locals = db == schema::Db::System ? localSystemTables() : localDataTables();
    QList<CarriedTable> out;
    for (const ReplicaFilter& f : filters) {
        if (locals.contains(f.tableName, Qt::CaseInsensitive)) { continue; }
        if (f.tableName.compare(QLatin1String(kOwnVersionTable), Qt::CaseInsensitive) == 0) { continue; }
        const schema::CatalogueTable* t = currentTable(db, f.tableName);
        if (!t) { continue; }
        CarriedTable c;
        c.db = db;
        c.name = t->name;
        c.key = primaryKey(*t);
        if (c.key.isEmpty()) { continue; }
        // "LocationNum = 0": the field before the comparison.
        if (!f.criteria.trimmed().isEmpty()) { c.locationField = f.criteria.section(u'=', 0, 0).trimmed(); }
        c.marked = hasField(*t, "InMaster") && hasField(*t, "DateLastChanged") && hasField(*t, "UniqueGUID");
        for (const schema::CatalogueField& field : t->fields) {
            if (!staysAtEachStore(db, t->name, field.name)) { c.fields.append(field); }
        }
        out.append(c);
    }
    return out;
}

} // namespace

const schema::CatalogueField* CarriedTable::field(const QString& name) const
{
    for (const schema::CatalogueField& f : fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) { return &f; }
    }
    return nullptr;
}

const QList<CarriedTable>& carriedTables(schema::Db db)
{
    static const QList<CarriedTable> data = build(schema::Db::Data);
    static const QList<CarriedTable> system = build(schema::Db::System);
    static const QList<CarriedTable> none;
    if (db == schema::Db::Data) { return data; }
    if (db == schema::Db::System) { return system; }
    return none;
}

const CarriedTable* carriedTable(const QString& odbcSource, const QString& name)
{
    if (odbcSource != QLatin1String("dbData") && odbcSource != QLatin1String("dbSystem")) { return nullptr; }
    for (const CarriedTable& t : carriedTables(dbOfSource(odbcSource))) {
        if (t.name == name) { return &t; }
    }
    return nullptr;
}

QList<LocalTable> localTables(schema::Db db)
{
    const QStringList& locals = db == schema::Db::System ? localSystemTables() : localDataTables();
    QList<LocalTable> out;
    for (const schema::CatalogueTable& t : schema::schemaAtVersion(schema::kCurrentSchemaVersion)) {
        if (t.db != db || t.engineOwned) { continue; }
        bool carried = false;
        for (const CarriedTable& c : carriedTables(db)) { carried = carried || c.name == t.name; }
        if (carried) { continue; }
        QString reason;
        if (locals.contains(t.name, Qt::CaseInsensitive)) {
            reason = QStringLiteral("Each store keeps its own");
        } else if (t.name.compare(QLatin1String(kOwnVersionTable), Qt::CaseInsensitive) == 0) {
            reason = QStringLiteral("Each store's own version of its files");
        } else if (primaryKey(t).isEmpty()) {
            reason = QStringLiteral("No key to match their rows by");
        } else {
            reason = QStringLiteral("Not shared between stores");
        }
        out.append({t.name, reason});
    }
    return out;
}

QList<LocalField> localFields(schema::Db db)
{
    // A user logs on at the store that keeps the user's row: the hash of the
    // password is of no use anywhere else, and a copy at the master or in a
    // conflict log is one more place to guess passwords from.
    if (db != schema::Db::System) { return {}; }
    return {{QStringLiteral("Users"), QStringLiteral("Password"), QStringLiteral("Each store keeps its users' passwords")}};
}

QString sourceOf(schema::Db db)
{
    return db == schema::Db::System ? QStringLiteral("dbSystem") : QStringLiteral("dbData");
}

schema::Db dbOfSource(const QString& odbcSource)
{
    return odbcSource == QLatin1String("dbData") ? schema::Db::Data : schema::Db::System;
}

} // namespace replication
