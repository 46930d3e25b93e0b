#pragma once
// A light reading of SQL text: enough to tell a SELECT over tables and joins
// (whose rows can be written back by the rowids of their tables) from anything
// else, and to turn a statement into its skip-on-violation form. It does not
// validate SQL; SQLite does that.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <optional>

namespace dao::sqltext {

// One SELECT read into its clauses, each without its keyword. Nothing for a
// compound statement (UNION, INTERSECT, EXCEPT), a WITH or a VALUES.
struct SelectParts {
    QString selectList;
    QString fromClause;
    QString where;
    QString groupBy;
    QString having;
    QString orderBy;
    QString tail;             // LIMIT ... / OFFSET ...
    bool distinct = false;    // DISTINCT or DISTINCTROW
    bool aggregate = false;   // an aggregate or window function in the select list
};
std::optional<SelectParts> parseSelect(const QString& sql);
// The select list of the statement's first SELECT, which names the result's
// columns: also of a statement without FROM or of a union (its first part).
// Empty when the statement is no SELECT.
QString leadingSelectList(const QString& sql);

// A table named in a FROM clause and the name the statement knows it by.
struct TableReference {
    QString table;       // unquoted
    QString name;        // the alias, or the table name, unquoted
    QString qualifier;   // the same, quoted
    QString text;        // the table and its alias as written
    QString join;        // the words that join it to the tables before it (none for the first, "," for a comma)
    QString on;          // its ON condition as written, if any
    bool nested = false; // it stands inside parentheses that do not open the clause (a join nested to the right)
};
// The tables of a FROM clause made only of tables and joins between them
// (parentheses around joins included). Nothing when it holds a subquery or a
// table-valued function.
std::optional<QList<TableReference>> tableReferences(const QString& fromClause);

// The items of a select list: the expression and the name given to it with
// or without AS (unquoted; empty when none), and the column's name as
// written when the expression is a column, qualified or not (unquoted;
// empty otherwise).
struct SelectItem {
    QString expression;
    QString alias;
    QString column;
};
QList<SelectItem> selectItems(const QString& selectList);

// Whether `clause` uses one of `names` as a plain name (not qualified, not
// called), or, with `positions`, has a term that is a column number (ORDER BY 2).
bool refersToNames(const QString& clause, const QStringList& names, bool positions = false);

// `clause` with each plain name (not qualified, not called, not a collation
// or an alias) found in `replacements` (by its lower-case name) replaced by
// its text there.
QString replaceNames(const QString& clause, const QHash<QString, QString>& replacements);

// For "Fn(column)" (Max, Min, Sum, Avg, First, Last, ...), the function's name in
// upper case and the column as written; nothing for any other expression.
std::optional<std::pair<QString, QString>> aggregateOfColumn(const QString& expression);

// The first word of a statement, in upper case, skipping blanks and comments;
// `position` receives where it starts and `end` where it ends.
QString leadingKeyword(const QString& sql, int* position = nullptr, int* end = nullptr);

// What kind of statement `sql` is, in words for a person: "a VACUUM
// statement"; for one that does not begin with a keyword, "a statement
// beginning with “(SELECT 1)” rather than a keyword" (its first
// characters); "an empty statement" for nothing but blanks, comments and
// semicolons.
QString statementKind(const QString& sql);

// A statement's form that skips rows breaking a key or rule: INSERT -> INSERT OR
// IGNORE, UPDATE -> UPDATE OR IGNORE. Nothing when the statement has no such form
// or already names a conflict clause.
std::optional<QString> ignoringConflicts(const QString& statement);

// The name when `source` is one plain or bracketed/quoted identifier.
std::optional<QString> singleIdentifier(const QString& source);

QString quoteIdentifier(const QString& name);

QString withoutTrailingSemicolons(const QString& sql);

} // namespace dao::sqltext
