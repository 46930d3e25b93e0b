#pragma once
// What the upgrade steps have in common: taking a table or query that may be
// missing, making a table with its primary index, adding a missing index,
// seeding a row that a snapshot found absent, and writing seed values as SQL
// text. Every helper is written so that a step built from them can run again
// over its own changes.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <optional>

namespace dao {
class Database;
class TableDef;
}

namespace schema::steps {

// The stored table definition when the database has a table of that name.
std::optional<dao::TableDef> tableIfPresent(dao::Database& db, const QString& name);
bool tableExists(dao::Database& db, const QString& name);

// One field of a table a step creates, as CreateTableField takes it.
struct NewField {
    const char* name;
    int type;
    int size = 0;
    bool allowZeroLength = false;
};

enum class NewTableResult { Created, AlreadyThere, NotUpdatable };

// Creates a table when the database has none of that name: its fields in
// order, then (after appending) a primary index named `indexName` on
// `indexFields` ("A;B"); an empty `indexName` makes no index. A new definition
// that is not updatable is left unappended (NotUpdatable).
NewTableResult createTableIfMissing(dao::Database& db, const QString& name, const QList<NewField>& fields,
                                    const QString& indexName = QStringLiteral("Primary"),
                                    const QString& indexFields = QString());

// Adds every field of `fields` the table lacks (CreateTableField skips the rest).
void addFields(dao::TableDef& table, const QList<NewField>& fields);

// Appends a plain index (not primary, not unique, nulls indexed) on one field
// when the table has no index of that name; an index of that name on another
// field is left as it is.
void addIndexIfMissing(dao::TableDef& table, const QString& indexName, const QString& field);

enum class QuerySetResult { Set, Missing, NotUpdatable };

// Replaces the text of a stored query with the one `step` gives it. A missing
// query is created first only when `createWhenMissing`.
QuerySetResult setQueryText(dao::Database& db, const QString& name, int step, bool createWhenMissing);

// True when `selectSql` (a SELECT of one row by its key) returns no row.
bool rowAbsent(dao::Database& db, const QString& selectSql);

// Declares the type of a stored query's parameters (the original declared them
// in a PARAMETERS clause, which SQLite text has no place for); names the query
// does not have are passed over.
void setQueryParameterTypes(dao::Database& db, const QString& query, const QStringList& names, int type);

// Sets `column` to `value` (SQL text in the engine's dialect) in the rows of
// `table` where it is Null and `condition` (when given) holds. A step writes
// only into a field it has just added or one left empty: a second run, or a
// run over data that later steps or the users made, changes nothing.
void fillWhereNull(dao::Database& db, const QString& table, const QString& column, const QString& value,
                   const QString& condition = QString(), int options = 0);

// A seed value as SQL text (the shared literals): text quoted with its quotes
// doubled, a null QVariant as Null, a bool as the engine's -1/0, numbers bare.
QString sqlValue(const QVariant& value);
// "INSERT INTO [table] ([a],[b]) VALUES (x,y)".
QString insertStatement(const QString& table, const QStringList& columns, const QVariantList& values);

} // namespace schema::steps
