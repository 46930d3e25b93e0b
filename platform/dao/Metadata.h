#pragma once
// What SQLite has no place for (Required, AllowZeroLength, Format and other
// extensible properties of fields and tables, relations, query definitions)
// lives in metadata tables of each database. This is the read side that
// recordsets use; the table and query definitions write it.

#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <optional>

class QSqlDatabase;

namespace dao {

struct FieldMeta {
    int type = 0;                // engine type code
    int size = 0;
    int attributes = 0;
    bool required = false;
    bool allowZeroLength = false;
    int ordinalPosition = 0;
    QVariantMap properties;      // extensible properties by name: "Format", "Caption", ...
};

// The metadata of one field of a table, or nothing when the table or field has
// none (a table this layer did not create). Names compare without regard to case.
std::optional<FieldMeta> readFieldMeta(const QSqlDatabase& db, const QString& table, const QString& field);

// The SQL of a stored query definition (SQLite SQL whose parameters are named
// ":name"), or nothing when the database has no query of that name. Names
// compare without regard to case.
std::optional<QString> readQueryDefSql(const QSqlDatabase& db, const QString& name);

} // namespace dao
