#pragma once
// What SQLite has no place for (Required, AllowZeroLength, Format and other
// extensible properties of fields and tables, relations, query definitions)
// lives in metadata tables of each database. This is the read side that
// recordsets use; the table and query definitions write it.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <optional>

class QSqlDatabase;

namespace dao {

namespace detail {
class SchemaStore;
}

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

// The metadata of every field of a table that has some, keyed by the field's
// name in lower case (one read for a recordset's columns): the store's
// catalogue tells the columns, the metadata tables their rules and
// properties; a file's or the shop's server's alike.
QHash<QString, FieldMeta> readTableFieldMeta(detail::SchemaStore& store, const QString& table);
QHash<QString, FieldMeta> readTableFieldMeta(const QSqlDatabase& db, const QString& table);

// The SQL text of a stored query definition (name without regard to case), or
// nothing when the database has none of that name.
std::optional<QString> readQueryDefSql(const QSqlDatabase& db, const QString& name);

// The engine error that stands for a SQLite constraint failure, told from
// SQLite's message: 3314 (Required), 3315 (zero-length string), 3163 (text
// longer than the field's size), 3421 (a value that is not a number in a
// number field), 3022 (duplicate in a unique index), 3317 (other checks), with
// the field (or rule) it names. Nothing for other messages.
struct ConstraintFailure {
    long number = 0;
    QString field;
};
std::optional<ConstraintFailure> constraintFailure(const QString& sqliteMessage);

} // namespace dao
