#pragma once
// The store's own catalogue, read in one place for the whole engine layer:
// which tables, views, indexes and triggers a file holds, their definitions,
// and the columns of a table or view. Names are compared without regard to
// case, as the engine compares them.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

struct sqlite3;
class QSqlDatabase;

namespace dao::detail::catalogue {

enum class Kind { Table, View, Index, Trigger };

struct Object {
    QString name;      // as stored
    Kind kind = Kind::Table;
    QString sql;       // the statement that made it (empty for an index a key made)
    QString table;     // an index's or trigger's table
};

// The store's connection of a Qt SQL connection of the engine.
sqlite3* handleOf(const QSqlDatabase& db);

// The objects of one kind in name order, the store's own left out; with
// `engineObjects`, the engine layer's metadata (qz_*) too.
QList<Object> objects(sqlite3* db, Kind kind, bool engineObjects = false);
QStringList names(sqlite3* db, Kind kind, bool engineObjects = false);
// The object of one of the kinds named `name` (any case; the exact case first).
std::optional<Object> find(sqlite3* db, const QString& name, std::initializer_list<Kind> kinds);
// Whether every one of `names` is a table.
bool hasTables(sqlite3* db, const QStringList& names);
// The columns of a table or view, in order; empty when there is none.
QStringList columns(sqlite3* db, const QString& tableOrView);

// A column of a statement's result with the type its table declares (empty
// for an expression).
struct DeclaredColumn {
    QString name;
    QString declared;
};
// The columns of the result of `sql` (SQLite's own), as the statement made
// without running it tells them; nothing when SQLite cannot make it.
std::optional<QList<DeclaredColumn>> resultColumns(sqlite3* db, const QString& sql);

} // namespace dao::detail::catalogue
