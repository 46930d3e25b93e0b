#pragma once
// The record-entry controller's statements: the row of an entry window is
// written with one INSERT, UPDATE or DELETE built from the column list.
// Values become SQLite literals through the shared literal helpers
// (core/SqlLiterals.h): texts quoted with their quotes doubled, dates as their
// canonical text, flags -1/0; an INSERT binds the same values instead.
//
// Keys. The WHERE clause names each key column with the value it had when the
// row was shown (its BaseValue): a key box that the user edited changes no key
// and can never make the save write over another row.
//
// The field-change log (gbLogFieldChanges, which the program keeps off) writes
// one tblChanges row per changed column in the same transaction as the UPDATE.
//
// Several workstations. An UPDATE is written only over the row as it was
// shown: inside the UPDATE's transaction the stored row is read again and
// compared, field by field, with the values the window was shown; a row that
// another workstation (or another window) changed meanwhile is not written
// over, the save fails with the engine's 3197 and the window keeps its edits.
// Rows nobody else touched are written as before, so edits of different rows
// never stand in each other's way.

#include "core/entry/ColumnDescriptor.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <optional>
#include <utility>

namespace dao {
class Database;
}

namespace RowWriter {

// The literal of a value for a field type: Currency as its amount (Null and
// empty text as NULL; other text that is no amount raises AppError 13); Date
// and Time stamp through SQLDate; Text, Memo and Char through SQLText; every
// other type through SQLNumber.
QString FormatSQLValue(const QVariant& value, int type);
// A column name or table name as written into a statement: bare when it is a
// plain name, else in brackets.
QString sqlName(const QString& name);
// "WHERE  A = 1 AND  B = 'x'" over the key columns' BaseValue; empty without keys.
QString BuildWhereClause(const ColumnList& columns);
// Whether a non-key column counts as changed: its base and current values as
// text differ (Null and empty text are equal; 5 equals "5").
bool columnChanged(const ColumnDescriptor& column);

// The value bound for a field type in place of its literal: the same value
// stored (Null where the literal is NULL, True as -1).
QVariant boundValue(const QVariant& value, int type);

// The statements, built without running them. Nothing when there is nothing to write.
// An INSERT carries its values as parameters: one statement text for every
// row of a table, which the engine keeps prepared from one save to the next.
struct InsertPlan {
    QString statement;
    QVariantMap values;  // by parameter name
};
std::optional<InsertPlan> insertStatement(const QString& table, const ColumnList& columns);
struct UpdatePlan {
    QString statement;      // the UPDATE, its values and keys as parameters
    QVariantMap values;     // the parameters' values
    QString said;           // the UPDATE with its values written in, as a message shows it
    QStringList logRows;    // tblChanges inserts, while the change log is on
};
std::optional<UpdatePlan> updateStatement(const QString& table, const ColumnList& columns,
                                          const QString& uniqueGUID, bool logChanges);

// The stored values of a row, field by field (named as the table names them).
using StoredRow = QList<std::pair<QString, QVariant>>;
// The row of `table` that the key columns name (their BaseValue): every
// field of it; nothing when there are no keys or no such row.
std::optional<StoredRow> readStoredRow(dao::Database& db, const QString& table, const ColumnList& columns);
// Whether two values read from the same field are the same value.
bool sameStoredValue(const QVariant& a, const QVariant& b);
// Raises 3197 when the stored row that the key columns name no longer holds
// the values of `shown` (fields the row lacks are not compared). A row that
// is gone raises nothing here: the UPDATE then finds no row and says so.
void checkRowUnchanged(dao::Database& db, const QString& table, const ColumnList& columns, const StoredRow& shown);

// The name a person knows a field by (the label of its box); the field's
// own name where it gives none.
using FieldWords = std::function<QString(const QString& field)>;

// What a refused duplicate says instead of the engine's text: the fields of
// the table's unique index that another row already holds with these values
// ("A record with State Code 'NY' already exists."). `ownRow`: the row is
// stored already and does not count (an UPDATE).
QString duplicateDescription(dao::Database& db, const QString& table, const ColumnList& columns, bool ownRow,
                             const FieldWords& words = {});

// Run the statements; failures show their boxes and answer false. A
// duplicate (3022) names the value that exists already.
// True when the row was inserted or there was nothing to insert.
bool SQLInsertRow(dao::Database& db, const QString& table, const ColumnList& columns, const FieldWords& words = {});
// True when the row was updated or nothing had changed. Without keys (50001)
// or table name (50002) nothing runs: the framework prompt and the error box show.
// With `shown` (the row as the window showed it) a row changed since fails
// with 3197 and is not written.
bool SQLUpdateRow(dao::Database& db, const QString& table, const ColumnList& columns, const QString& uniqueGUID,
                  const StoredRow* shown = nullptr, const FieldWords& words = {});
// True when the row was deleted. A row without keys cannot be named and
// answers false, as does a delete the database refuses; no box of its own.
bool SQLDeleteRow(dao::Database& db, const QString& table, const ColumnList& columns);

} // namespace RowWriter
