#pragma once
// The engine's statements, counters and single reads written once over a
// store's primitives (Store.h), with the same meaning on every store.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace dao {
struct Counter;
namespace store {
class Connection;
class Statement;
}
}

namespace dao::detail {

class Levels;

// The statements of a text that holds several, separated by semicolons
// outside texts, names and parentheses; each without its semicolon.
QStringList statementsOf(const QString& sql);

// Binds every named parameter from `values` (names compared without regard
// to case); answers how many had no value.
int bindByName(store::Statement& statement, const QVariantMap& values);
// Binds values by position, the first to the first parameter; answers how
// many parameters were left without one.
int bindByPosition(store::Statement& statement, const QVariantList& values);

// A text of the engine's dialect of one statement or several (see
// Database::Execute), made by the store one statement at a time
// (Connection::statements), values bound by name when given: a parameter
// without a value is 3061, also where none were given. With `failOnError`
// the statements stand or fall whole and together: a row that breaks a key
// or rule fails them and raises. Without it, the rows of an INSERT or of an
// UPDATE of one table that break a key or rule are left out and its other
// rows written (by the store's own form of the statement, or a row at a
// time); a statement that breaks a relation, or has no form of one row at a
// time, is skipped whole; nothing is raised, and the others run. Answers
// the rows changed.
long executeOn(store::Connection& store, const std::shared_ptr<Levels>& levels, const QString& sql,
               const QVariantMap* values, bool failOnError = true);
// Runs `statement` through its rows; one that changed the definitions (or
// failed at it) tells its store so, which counts it as a change.
void runThrough(store::Connection& store, store::Statement& statement);
// One statement run once for each set of values, made once; the runs stand
// or fall together. `bind` binds run `i` and answers the parameters left
// without a value (3061).
QList<long> executeEachOn(store::Connection& store, const std::shared_ptr<Levels>& levels, const QString& sql,
                          qsizetype runs, const std::function<int(store::Statement&, qsizetype)>& bind);
// The first column of the first row of one reading statement.
std::optional<QVariant> firstValueOn(store::Connection& store, const QString& sql, const QVariantMap& values);
// Draws `count` numbers of a counter (see Database::DrawNumbers).
qint64 drawNumbersOn(store::Connection& store, const std::shared_ptr<Levels>& levels, const Counter& counter,
                     qint64 count);

} // namespace dao::detail
