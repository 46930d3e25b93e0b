#pragma once
// The record-entry controller's statements: the row of an entry window is
// written with one INSERT, UPDATE or DELETE built from the column list.
// Values become SQLite literals through the shared literal helpers
// (core/SqlLiterals.h): texts quoted with their quotes doubled, dates as their
// canonical text, flags -1/0.
//
// Keys. The WHERE clause names each key column with the value it had when the
// row was shown (its BaseValue): a key box that the user edited changes no key
// and can never make the save write over another row.
//
// The field-change log (gbLogFieldChanges, which the program keeps off) writes
// one tblChanges row per changed column in the same transaction as the UPDATE.

#include "core/entry/ColumnDescriptor.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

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

// The statements, built without running them. Nothing when there is nothing to write.
std::optional<QString> insertStatement(const QString& table, const ColumnList& columns);
struct UpdatePlan {
    QString statement;      // the UPDATE
    QStringList logRows;    // tblChanges inserts, while the change log is on
};
std::optional<UpdatePlan> updateStatement(const QString& table, const ColumnList& columns,
                                          const QString& uniqueGUID, bool logChanges);

// Run the statements; failures show their boxes and answer false.
// True when the row was inserted or there was nothing to insert.
bool SQLInsertRow(dao::Database& db, const QString& table, const ColumnList& columns);
// True when the row was updated or nothing had changed. Without keys (50001)
// or table name (50002) nothing runs: the framework prompt and the error box show.
bool SQLUpdateRow(dao::Database& db, const QString& table, const ColumnList& columns, const QString& uniqueGUID);
// True when the row was deleted. A row without keys cannot be named and
// answers false, as does a delete the database refuses; no box of its own.
bool SQLDeleteRow(dao::Database& db, const QString& table, const ColumnList& columns);

} // namespace RowWriter
