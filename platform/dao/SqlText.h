#pragma once
// A light reading of SQL text: enough to tell a single-table SELECT (whose rows
// can be written back by rowid) from anything else, and to turn a statement
// into its skip-on-violation form. It does not validate SQL; SQLite does that.

#include <QtCore/QString>
#include <optional>

namespace dao::sqltext {

// "SELECT <selectList> FROM <fromClause> [WHERE <where>] [ORDER BY <orderBy>] [<tail>]"
// where the FROM clause names one table (with an optional alias), and there is
// no DISTINCT, GROUP BY, HAVING, compound operator or aggregate in the list.
struct SingleTableSelect {
    QString selectList;
    QString fromClause;
    QString table;      // unquoted
    QString qualifier;  // the alias, or the quoted table name, to qualify rowid
    QString where;
    QString orderBy;
    QString tail;       // LIMIT ... / OFFSET ...
};
std::optional<SingleTableSelect> parseSingleTableSelect(const QString& sql);

// The first word of a statement, in upper case, skipping blanks and comments;
// `position` receives where it starts and `end` where it ends.
QString leadingKeyword(const QString& sql, int* position = nullptr, int* end = nullptr);

// A statement's form that skips rows breaking a key or rule: INSERT -> INSERT OR
// IGNORE, UPDATE -> UPDATE OR IGNORE. Nothing when the statement has no such form
// or already names a conflict clause.
std::optional<QString> ignoringConflicts(const QString& statement);

// The name when `source` is one plain or bracketed/quoted identifier.
std::optional<QString> singleIdentifier(const QString& source);

QString quoteIdentifier(const QString& name);

QString withoutTrailingSemicolons(const QString& sql);

} // namespace dao::sqltext
