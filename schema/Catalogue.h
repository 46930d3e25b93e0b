#pragma once
// The table catalogue of a store's three databases, as one definition: every
// table, field, index and stored query that the program reads or writes, with
// the upgrade step that brings it in, changes it or removes it. Pure data: the
// upgrade steps, the repair and replication code and the tests read it; nothing
// here touches a database.
//
// Steps are the schema upgrade steps 1 to 21; 0 stands for the delivered base
// files. An item with addedInStep n exists from schema version n on; one with
// removedInStep n (0 = never) no longer exists from version n on.
//
// Field types are the engine's type codes (platform/dao/FieldTypes.h). Text
// fields whose width nothing fixes have the engine's default text width, 50.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace dao::server {
enum class ShopDatabase;
}

namespace schema {

enum class Db { Data, System, Contracts };

struct CatalogueField {
    QString name;
    int type = 0;
    int size = 0;                 // characters for Text, else the engine's size of the type
    bool required = false;
    bool allowZeroLength = false; // Text and Memo only
    QString format;               // the field's Format property ("" = none)
    int addedInStep = 0;
    int baseType = 0;             // type and size when the field came into being;
    int baseSize = 0;             // differ from type/size only when changedInStep != 0
    int changedInStep = 0;        // step that changed type or size in place (0 = none)
    int formatSetInStep = 0;      // step that set `format` (0 = in the base files or none)
    int removedInStep = 0;
};

struct CatalogueIndex {
    QString name;
    // In key order; "-Field" for a descending field. Empty for an index of the
    // base files known only by the name a step removes it by: what it covered
    // is not known, and a builder of the base files leaves it out.
    QStringList fields;
    bool primary = false;
    bool unique = false;
    bool ignoreNulls = false;
    bool required = false;
    int addedInStep = 0;
    int removedInStep = 0;
};

struct CatalogueTable {
    Db db = Db::Data;
    QString name;
    QList<CatalogueField> fields;
    QList<CatalogueIndex> indexes;
    int addedInStep = 0;
    int removedInStep = 0;
    QString purpose;
    // The engine's own catalogue tables, which the query builder reads: listed
    // for completeness, never created or written by the program.
    bool engineOwned = false;
};

struct CatalogueParameter {
    QString name;
    int type = 0;
    int addedInStep = 0;
};

struct CatalogueQuery {
    Db db = Db::Data;
    QString name;
    int addedInStep = 0;          // 0: the delivered DATA.MDB holds it; steps only rewrite it
    QList<int> sqlSetInSteps;     // steps that create the query or replace its SQL text
    QList<CatalogueParameter> parameters;
    QStringList rowKey;           // the columns that identify a row (empty: none)
    QString purpose;
};

// The schema version that the upgrade brings the databases to.
constexpr int kCurrentSchemaVersion = 26;

const QList<CatalogueTable>& catalogueTables();
const QList<CatalogueQuery>& catalogueQueries();

// Names that only code nothing calls reads (the accounting link's invoice
// export); no step creates them and the catalogue does not define them.
const QStringList& namesOutsideCatalogue();

// Lookups compare names without regard to case, as the engine does.
const CatalogueTable* findTable(Db db, const QString& name);
const CatalogueField* findField(const CatalogueTable& table, const QString& name);
const CatalogueIndex* findIndex(const CatalogueTable& table, const QString& name);
const CatalogueQuery* findQuery(Db db, const QString& name);

// The program's tables (not the engine-owned ones) as they stand after the
// given step, 0 = the base files: only the tables, fields and indexes that exist
// then; a field changed by a later step shows its base type and size, a Format
// set by a later step is empty.
QList<CatalogueTable> schemaAtVersion(int version);
QList<CatalogueQuery> queriesAtVersion(int version);

QString databaseFileName(Db db);
// The schema of the shop's server that stands for the database.
dao::server::ShopDatabase shopDatabaseOf(Db db);

} // namespace schema
