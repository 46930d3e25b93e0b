#pragma once
// The engine's SQL dialect, as statements, criteria and filters are written,
// turned into the SQL that SQLite runs. Every path of this layer that takes SQL
// text passes it through here once, just before it is prepared; SQL already
// written in SQLite's terms comes out with the same meaning, so translating a
// translated text again changes nothing that matters.
//
// What changes: True/False become -1/0; #date# literals the canonical date
// text; "text" where a value stands a 'text'; [names] stay names; & joins
// texts with Null as an empty text; + - * / reckon dates as day counts and
// money exactly to four decimals; \ Mod ^ as the engine does; Like with its
// wildcards and without regard to case; TOP n (with the rows tied with the
// last one, as the engine gives them), DISTINCTROW, DELETE * and DELETE t.*,
// UPDATE over an INNER JOIN, SELECT ... INTO, PARAMETERS (whose names become
// :name parameters); text compared without regard to case wherever neither
// side is a column, and text columns of tables made here declared so. A form
// with no translation raises the engine's syntax error 3075 naming it.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace dao {
// The collation a file's connection registers (sqlite/DialectFunctions.h):
// text compared without regard to the case of any letter.
constexpr const char* kNoCaseCollation = "qz_nocase";
}

namespace dao::dialect {

// A column of a query's result, with the type its table declares (empty for
// an expression).
struct QueryColumn {
    QString name;
    QString declared;
};
// What the translation reads of the file a statement is about to run on: the
// columns of the result of a query (in SQLite's terms); nothing where the
// file cannot make the query. The file's own target gives it
// (sqlite/DialectFunctions.h).
using ResultColumns = std::function<std::optional<QList<QueryColumn>>(const QString& query)>;

// A whole statement (or several separated by semicolons).
QString toSqlite(const QString& sql);
// The same for statements about to run on a file whose result columns
// `columns` tells: a table made from a query (SELECT ... INTO, CREATE TABLE
// ... AS SELECT) gets the query's declared column types, with text compared
// without regard to case, and is filled by an INSERT, where SQLite alone
// would give its columns bare affinities.
QString toSqlite(const QString& sql, const ResultColumns& columns);

// A condition on its own: a FindFirst criterion or a Filter text.
QString conditionToSqlite(const QString& condition);

// The parameters a PARAMETERS clause declares, with the field type of each.
struct DeclaredParameter {
    QString name;
    int type = 0;
};
std::vector<DeclaredParameter> declaredParameters(const QString& sql);

// The second target: a statement in the engine's dialect as the stores'
// PostgreSQL master runs it. Names are folded to lower case (the master's
// tables and columns are made with lower-case names), [names] and "names"
// stay names, #date# becomes a timestamp text, True/False -1/0, Last(x) the
// last value of the group as read, DELETE * FROM a plain DELETE, and each ?
// or :name parameter a numbered $n. `parameterNames` receives the names in
// the order of their numbers ("?" for a positional one); the same :name
// written twice keeps one number. A form the master has no translation for
// (a #date# that is no date) raises 3075.
QString toPostgres(const QString& sql, QStringList* parameterNames = nullptr);
// The same for the shop's own store on a PostgreSQL server, where a table is
// also made in the engine's types: CREATE TABLE's columns take the store's
// types (text citext, which compares without regard to case; Currency
// numeric(19,4); flags smallint; dates timestamp(0); a counter an identity).
// Every other statement is the dialect translated for the server: Like with
// the engine's wildcards, & with its Null rules, TOP n with its ties, the
// operators and the engine's functions as the server functions installed
// with the schemas, text compared without regard to case.
// A table made from a query (SELECT ... INTO, CREATE [TEMP] TABLE ... AS
// SELECT) is made by the server's CREATE TABLE ... AS, whose columns take the
// server's types of the query's columns; `made`, where given, receives the
// table's name and the query as the store writes them (parameters numbered as
// in the whole statement), so that the store can give the table's columns the
// engine's types of the columns they come from. A table made only if it is not
// there yet fills in nothing: a file gives such a table no declared types.
struct TableFromQuery {
    QString table;
    QString query;
};
// `neverNull`, where given, tells whether a table's column (names unquoted)
// never holds Null: ordered by such a column, the rows need not be told where
// Null goes, and the server reads them along the column's index.
using NeverNull = std::function<bool(const QString& table, const QString& column)>;
// `columnTypes`, where given, tells a table's column's field type (0 when it
// does not know it): a date written into a text field is then written as the
// file writes it, the date alone at midnight.
using TableColumnTypes = std::function<int(const QString& table, const QString& column)>;
QString toPostgresStore(const QString& sql, QStringList* parameterNames = nullptr, TableFromQuery* made = nullptr,
                        const NeverNull* neverNull = nullptr, const TableColumnTypes* columnTypes = nullptr);

} // namespace dao::dialect
