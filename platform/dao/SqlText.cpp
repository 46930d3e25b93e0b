#include "platform/dao/SqlText.h"

#include "platform/dao/DialectLexer.h"

#include <QtCore/QList>

#include <algorithm>

namespace dao::sqltext {

namespace {

struct Token {
    enum Kind { Word, Quoted, Literal, Punct } kind;
    int start;
    int end;
    int depth;        // parenthesis depth before the token
    QString upper;    // upper-case text of a word
};

// The dialect's tokens, with quoted texts and names told apart only as far as
// this reading needs.
QList<Token> tokenize(const QString& s)
{
    QList<Token> tokens;
    int depth = 0;
    for (const dialect::Token& t : dialect::tokenize(s)) {
        switch (t.kind) {
        case dialect::Token::End: break;
        case dialect::Token::String:
        case dialect::Token::Date: tokens.append({Token::Literal, t.start, t.end, depth, QString()}); break;
        case dialect::Token::Bracketed:
        case dialect::Token::Quoted: tokens.append({Token::Quoted, t.start, t.end, depth, QString()}); break;
        case dialect::Token::Symbol:
            if (t.upper == QLatin1String(")")) { depth = qMax(0, depth - 1); }
            tokens.append({Token::Punct, t.start, t.end, depth, t.upper});
            if (t.upper == QLatin1String("(")) { ++depth; }
            break;
        default: tokens.append({Token::Word, t.start, t.end, depth, t.text.toUpper()}); break;
        }
    }
    return tokens;
}

QString unquote(const QString& text)
{
    if (text.size() >= 2) {
        const QChar f = text.front();
        const QChar l = text.back();
        if ((f == u'[' && l == u']') || (f == u'"' && l == u'"') || (f == u'`' && l == u'`')) {
            QString inner = text.mid(1, text.size() - 2);
            if (f != u'[') { inner.replace(QString(2, f), QString(f)); }
            return inner;
        }
    }
    return text;
}

bool isAggregateName(const QString& upper)
{
    static const char* const names[] = {"COUNT", "MAX", "MIN", "SUM", "AVG", "TOTAL", "GROUP_CONCAT",
                                        "FIRST", "LAST", "STDEV", "VAR"};
    for (const char* name : names) {
        if (upper == QLatin1String(name)) { return true; }
    }
    return false;
}

} // namespace

QString quoteIdentifier(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'"', QLatin1String("\"\""));
    return u'"' + escaped + u'"';
}

QString withoutTrailingSemicolons(const QString& sql)
{
    QString s = sql.trimmed();
    while (s.endsWith(u';')) { s.chop(1); s = s.trimmed(); }
    return s;
}

std::optional<QString> singleIdentifier(const QString& source)
{
    const QString s = source.trimmed();
    // Only a quoted name holds a blank: a statement is told at once, without
    // reading all of it into tokens.
    if (s.isEmpty()) { return std::nullopt; }
    if (s.front() != u'[' && s.front() != u'"' && s.front() != u'`'
        && std::any_of(s.begin(), s.end(), [](QChar c) { return c.isSpace(); })) {
        return std::nullopt;
    }
    const QList<Token> tokens = tokenize(s);
    if (tokens.size() != 1) { return std::nullopt; }
    const Token& t = tokens.front();
    if (t.start != 0 || t.end != s.size()) { return std::nullopt; }
    if (t.kind == Token::Word) { return s; }
    if (t.kind == Token::Quoted) { return unquote(s); }
    return std::nullopt;
}

QString leadingKeyword(const QString& sql, int* position, int* end)
{
    const QList<Token> tokens = tokenize(sql);
    if (tokens.isEmpty() || tokens.front().kind != Token::Word) { return QString(); }
    if (position) { *position = tokens.front().start; }
    if (end) { *end = tokens.front().end; }
    return tokens.front().upper;
}

QString statementKind(const QString& sql)
{
    const QList<Token> tokens = tokenize(sql);
    auto first = std::find_if(tokens.begin(), tokens.end(),
                              [](const Token& t) { return !(t.kind == Token::Punct && t.upper == QLatin1String(";")); });
    if (first == tokens.end()) { return QStringLiteral("an empty statement"); }
    if (first->kind == Token::Word && first->upper.front().isLetter()) {
        const bool vowel = QStringLiteral("AEIOU").contains(first->upper.front());
        return QStringLiteral("%1 %2 statement").arg(vowel ? QStringLiteral("an") : QStringLiteral("a"), first->upper);
    }
    constexpr int kShown = 20;
    QString begins = sql.mid(first->start).simplified();
    if (begins.size() > kShown) { begins = begins.left(kShown) + QStringLiteral("..."); }
    return QStringLiteral("a statement beginning with “%1” rather than a keyword").arg(begins);
}

std::optional<QString> ignoringConflicts(const QString& statement)
{
    const QList<Token> tokens = tokenize(statement);
    if (tokens.size() < 2 || tokens[0].kind != Token::Word) { return std::nullopt; }
    const QString& first = tokens[0].upper;
    if (first != QLatin1String("INSERT") && first != QLatin1String("UPDATE")) { return std::nullopt; }
    if (tokens[1].upper == QLatin1String("OR")) { return std::nullopt; }
    QString rewritten = statement;
    rewritten.insert(tokens[0].end, QLatin1String(" OR IGNORE"));
    return rewritten;
}

namespace {

bool isWord(const Token& t, const char* upper) { return t.kind == Token::Word && t.upper == QLatin1String(upper); }

bool isOneOf(const QString& upper, std::initializer_list<const char*> words)
{
    for (const char* w : words) {
        if (upper == QLatin1String(w)) { return true; }
    }
    return false;
}

// The text between the end of token `a` and the start of token `b` (or the end).
QString between(const QString& sql, const QList<Token>& tokens, int a, int b)
{
    const int s = tokens[a].end;
    const int e = b < tokens.size() ? tokens[b].start : static_cast<int>(sql.size());
    return sql.mid(s, e - s).trimmed();
}

// The text of tokens [a, b).
QString span(const QString& sql, const QList<Token>& tokens, int a, int b)
{
    if (a >= b) { return QString(); }
    return sql.mid(tokens[a].start, tokens[b - 1].end - tokens[a].start).trimmed();
}

// Splits at commas outside parentheses; each part as its token range.
QList<std::pair<int, int>> splitAtCommas(const QList<Token>& tokens)
{
    QList<std::pair<int, int>> parts;
    const int base = tokens.isEmpty() ? 0 : tokens.front().depth;
    int start = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Punct && tokens[i].upper == QLatin1String(",") && tokens[i].depth == base) {
            parts.append({start, i});
            start = i + 1;
        }
    }
    if (start < tokens.size()) { parts.append({start, static_cast<int>(tokens.size())}); }
    return parts;
}

// Words after which a name is part of the expression, not the name given to it.
bool endsExpression(const Token& t)
{
    if (t.kind == Token::Punct) { return t.upper == QLatin1String(")"); }
    if (t.kind == Token::Literal || t.kind == Token::Quoted) { return true; }
    return !isOneOf(t.upper, {"AS", "COLLATE", "IS", "NOT", "AND", "OR", "LIKE", "GLOB", "IN", "BETWEEN", "ESCAPE",
                              "THEN", "ELSE", "WHEN", "CASE", "DISTINCT", "SELECT"});
}

} // namespace

std::optional<SelectParts> parseSelect(const QString& sqlIn)
{
    const QString sql = withoutTrailingSemicolons(sqlIn);
    const QList<Token> tokens = tokenize(sql);
    if (tokens.isEmpty() || !isWord(tokens[0], "SELECT")) { return std::nullopt; }
    SelectParts parts;
    int listStart = 1;
    if (tokens.size() > 1) {
        if (isWord(tokens[1], "DISTINCT") || isWord(tokens[1], "DISTINCTROW")) {
            parts.distinct = true;
            listStart = 2;
        } else if (isWord(tokens[1], "ALL")) {
            listStart = 2;
        }
    }
    enum Clause { List, From, Where, GroupBy, Having, OrderBy, Tail };
    int at[Tail + 1];
    std::fill(std::begin(at), std::end(at), -1);
    at[List] = listStart - 1;
    Clause current = List;
    for (int i = listStart; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (current == List && t.kind == Token::Word) {
            // Computed over many rows: such a column has no row of its own.
            const bool called = i + 1 < tokens.size() && tokens[i + 1].upper == QLatin1String("(");
            if ((called && isAggregateName(t.upper)) || t.upper == QLatin1String("OVER")) { parts.aggregate = true; }
        }
        if (t.depth != 0) { continue; }
        if (t.kind == Token::Word) {
            const QString& w = t.upper;
            if (isOneOf(w, {"UNION", "INTERSECT", "EXCEPT", "VALUES", "SELECT", "WINDOW"})) { return std::nullopt; }
            auto next = [&](const char* word) { return i + 1 < tokens.size() && isWord(tokens[i + 1], word); };
            Clause found = current;
            if (w == QLatin1String("FROM") && current == List) { found = From; }
            else if (w == QLatin1String("WHERE") && current < Where) { found = Where; }
            else if (w == QLatin1String("GROUP") && next("BY") && current < GroupBy) { found = GroupBy; }
            else if (w == QLatin1String("HAVING") && current < Having) { found = Having; }
            else if (w == QLatin1String("ORDER") && next("BY") && current < OrderBy) { found = OrderBy; }
            else if ((w == QLatin1String("LIMIT") || w == QLatin1String("OFFSET")) && current < Tail) { found = Tail; }
            if (found != current) {
                current = found;
                // GROUP BY and ORDER BY: the clause starts after BY.
                at[current] = (current == GroupBy || current == OrderBy) ? i + 1 : i;
            }
        }
    }
    if (at[From] < 0) { return std::nullopt; }
    auto clauseEnd = [&](int clause) {
        for (int c = clause + 1; c <= Tail; ++c) {
            if (at[c] >= 0) { return c == GroupBy || c == OrderBy ? at[c] - 1 : at[c]; }
        }
        return static_cast<int>(tokens.size());
    };
    parts.selectList = between(sql, tokens, at[List], at[From]);
    parts.fromClause = between(sql, tokens, at[From], clauseEnd(From));
    if (at[Where] >= 0) { parts.where = between(sql, tokens, at[Where], clauseEnd(Where)); }
    if (at[GroupBy] >= 0) { parts.groupBy = between(sql, tokens, at[GroupBy], clauseEnd(GroupBy)); }
    if (at[Having] >= 0) { parts.having = between(sql, tokens, at[Having], clauseEnd(Having)); }
    if (at[OrderBy] >= 0) { parts.orderBy = between(sql, tokens, at[OrderBy], clauseEnd(OrderBy)); }
    if (at[Tail] >= 0) { parts.tail = sql.mid(tokens[at[Tail]].start).trimmed(); }
    if (parts.selectList.isEmpty() || parts.fromClause.isEmpty()) { return std::nullopt; }
    // A clause without its terms: no statement to take apart; the store tells what is wrong with it.
    if ((at[Where] >= 0 && parts.where.isEmpty()) || (at[GroupBy] >= 0 && parts.groupBy.isEmpty())
        || (at[Having] >= 0 && parts.having.isEmpty()) || (at[OrderBy] >= 0 && parts.orderBy.isEmpty())) {
        return std::nullopt;
    }
    return parts;
}

QString leadingSelectList(const QString& sqlIn)
{
    const QString sql = withoutTrailingSemicolons(sqlIn);
    const QList<Token> tokens = tokenize(sql);
    if (tokens.isEmpty() || !isWord(tokens[0], "SELECT")) { return QString(); }
    int first = 0;
    if (tokens.size() > 1
        && (isWord(tokens[1], "DISTINCT") || isWord(tokens[1], "DISTINCTROW") || isWord(tokens[1], "ALL"))) {
        first = 1;
    }
    int end = first + 1;
    for (; end < tokens.size(); ++end) {
        const Token& t = tokens[end];
        if (t.depth == 0 && t.kind == Token::Word
            && isOneOf(t.upper, {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "INTERSECT", "EXCEPT", "LIMIT",
                                 "OFFSET", "INTO"})) {
            break;
        }
    }
    return between(sql, tokens, first, end);
}

std::optional<QList<TableReference>> tableReferences(const QString& fromClause)
{
    const QList<Token> tokens = tokenize(fromClause);
    QList<TableReference> tables;
    enum { Table, AfterTable, Condition } mode = Table;
    int conditionDepth = 0;   // parentheses opened inside an ON condition
    int conditionStart = -1;  // where the current ON condition starts
    QStringList joinWords;    // before the next table
    bool nested = false;      // a parenthesis opened after the first table
    auto endCondition = [&](int end) {
        if (conditionStart >= 0 && !tables.isEmpty()) {
            tables.last().on = fromClause.mid(conditionStart, end - conditionStart).trimmed();
        }
        conditionStart = -1;
    };
    for (int i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        const bool open = t.kind == Token::Punct && t.upper == QLatin1String("(");
        const bool close = t.kind == Token::Punct && t.upper == QLatin1String(")");
        const bool joinWord = t.kind == Token::Word
                              && isOneOf(t.upper, {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL",
                                                   "OUTER"});
        if (mode == Condition) {
            if (open) { ++conditionDepth; continue; }
            if (close && conditionDepth > 0) { --conditionDepth; continue; }
            if (conditionDepth > 0) { continue; }
            if (!close && !joinWord && !(t.kind == Token::Punct && t.upper == QLatin1String(","))) { continue; }
            endCondition(t.start);
            mode = AfterTable;
        }
        if (mode == Table) {
            if (open) {
                if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word
                    && isOneOf(tokens[i + 1].upper, {"SELECT", "WITH", "VALUES"})) {
                    return std::nullopt;
                }
                if (!tables.isEmpty()) { nested = true; }
                continue;   // parentheses around joins
            }
            if (t.kind != Token::Word && t.kind != Token::Quoted) { return std::nullopt; }
            TableReference ref;
            ref.table = unquote(fromClause.mid(t.start, t.end - t.start));
            QString qualifierText = fromClause.mid(t.start, t.end - t.start);
            int next = i + 1;
            if (next < tokens.size() && tokens[next].upper == QLatin1String(".")) { return std::nullopt; }
            if (next < tokens.size() && tokens[next].upper == QLatin1String("(")) { return std::nullopt; }
            if (next < tokens.size() && isWord(tokens[next], "AS")) { ++next; }
            if (next < tokens.size()
                && (tokens[next].kind == Token::Quoted
                    || (tokens[next].kind == Token::Word
                        && !isOneOf(tokens[next].upper, {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL",
                                                         "OUTER", "ON", "USING", "INDEXED", "NOT"})))) {
                qualifierText = fromClause.mid(tokens[next].start, tokens[next].end - tokens[next].start);
                i = next;
            } else {
                i = next - 1;
            }
            ref.name = unquote(qualifierText);
            ref.qualifier = quoteIdentifier(ref.name);
            ref.text = fromClause.mid(t.start, tokens[i].end - t.start);
            ref.join = joinWords.join(u' ');
            ref.nested = nested;
            joinWords.clear();
            tables.append(ref);
            mode = AfterTable;
            continue;
        }
        // After a table: a join, a comma, a closing parenthesis, ON or USING.
        if (close) { continue; }
        if (joinWord) {
            joinWords << t.upper;
            if (t.upper == QLatin1String("JOIN")) { mode = Table; }
            continue;
        }
        if (t.kind == Token::Punct && t.upper == QLatin1String(",")) {
            joinWords = QStringList{QStringLiteral(",")};
            mode = Table;
            continue;
        }
        if (isWord(t, "ON")) {
            mode = Condition;
            conditionDepth = 0;
            conditionStart = i + 1 < tokens.size() ? tokens[i + 1].start : t.end;
            continue;
        }
        if (isWord(t, "USING")) {
            // USING (columns): skip the list.
            if (i + 1 < tokens.size() && tokens[i + 1].upper == QLatin1String("(")) {
                const int depth = tokens[i + 1].depth;
                i += 2;
                while (i < tokens.size() && !(tokens[i].upper == QLatin1String(")") && tokens[i].depth == depth)) { ++i; }
            }
            continue;
        }
        return std::nullopt;
    }
    if (mode == Condition) { endCondition(static_cast<int>(fromClause.size())); }
    if (tables.isEmpty() || mode == Table) { return std::nullopt; }
    return tables;
}

QList<SelectItem> selectItems(const QString& selectList)
{
    const QList<Token> tokens = tokenize(selectList);
    QList<SelectItem> items;
    for (const auto& [a, b] : splitAtCommas(tokens)) {
        SelectItem item;
        int end = b;
        if (b - a >= 2) {
            const Token& last = tokens[b - 1];
            const Token& before = tokens[b - 2];
            const bool named = last.kind == Token::Quoted
                               || (last.kind == Token::Word && !isOneOf(last.upper, {"END", "NULL", "NOCASE", "BINARY",
                                                                                      "RTRIM", "ASC", "DESC"}));
            if (named && isWord(before, "AS")) {
                end = b - 2;
            } else if (named && before.upper != QLatin1String(".") && endsExpression(before)) {
                end = b - 1;
            }
            if (end != b) { item.alias = unquote(selectList.mid(last.start, last.end - last.start)); }
        }
        item.expression = span(selectList, tokens, a, end);
        // A name, or names joined by dots: the last is the column.
        bool column = end > a && (end - a) % 2 == 1;
        for (int i = a; column && i < end; ++i) {
            const Token& t = tokens[i];
            column = (i - a) % 2 == 1 ? t.upper == QLatin1String(".")
                                      : t.kind == Token::Quoted
                                            || (t.kind == Token::Word && (selectList[t.start].isLetter() || selectList[t.start] == u'_')
                                                && !isOneOf(t.upper, {"NULL", "TRUE", "FALSE"}));
        }
        if (column) { item.column = unquote(selectList.mid(tokens[end - 1].start, tokens[end - 1].end - tokens[end - 1].start)); }
        items.append(item);
    }
    return items;
}

namespace {

// Whether token `i` is a plain name: a word or quoted name, not qualified,
// not called, not a collation's or a type's name.
bool isPlainName(const QList<Token>& tokens, int i)
{
    const Token& t = tokens[i];
    if (t.kind != Token::Word && t.kind != Token::Quoted) { return false; }
    const bool qualified = (i > 0 && tokens[i - 1].upper == QLatin1String("."))
                           || (i + 1 < tokens.size() && tokens[i + 1].upper == QLatin1String("."));
    const bool called = i + 1 < tokens.size() && tokens[i + 1].upper == QLatin1String("(");
    const bool named = i > 0 && (tokens[i - 1].upper == QLatin1String("COLLATE") || tokens[i - 1].upper == QLatin1String("AS"));
    return !qualified && !called && !named;
}

} // namespace

bool refersToNames(const QString& clause, const QStringList& names, bool positions)
{
    const QList<Token> tokens = tokenize(clause);
    if (positions) {
        for (const auto& [a, b] : splitAtCommas(tokens)) {
            bool digits = tokens[a].kind == Token::Word;
            for (const QChar c : tokens[a].upper) { digits = digits && c.isDigit(); }
            if (digits) { return true; }
        }
    }
    for (int i = 0; i < tokens.size(); ++i) {
        if (!isPlainName(tokens, i)) { continue; }
        const QString name = unquote(clause.mid(tokens[i].start, tokens[i].end - tokens[i].start));
        if (names.contains(name, Qt::CaseInsensitive)) { return true; }
    }
    return false;
}

QString replaceNames(const QString& clause, const QHash<QString, QString>& replacements)
{
    if (replacements.isEmpty()) { return clause; }
    const QList<Token> tokens = tokenize(clause);
    QString out;
    int copied = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        if (!isPlainName(tokens, i)) { continue; }
        const Token& t = tokens[i];
        const auto found = replacements.constFind(unquote(clause.mid(t.start, t.end - t.start)).toLower());
        if (found == replacements.constEnd()) { continue; }
        out += clause.mid(copied, t.start - copied) + found.value();
        copied = t.end;
    }
    return out + clause.mid(copied);
}

std::optional<std::pair<QString, QString>> aggregateOfColumn(const QString& expression)
{
    QList<Token> tokens = tokenize(expression);
    // A collation that the dialect gave the result does not change its type.
    if (tokens.size() > 2 && tokens[tokens.size() - 2].upper == QLatin1String("COLLATE")) {
        tokens.resize(tokens.size() - 2);
    }
    // Fn ( name [. name] )
    if (tokens.size() != 4 && tokens.size() != 6) { return std::nullopt; }
    if (tokens[0].kind != Token::Word || !isAggregateName(tokens[0].upper)) { return std::nullopt; }
    if (tokens[1].upper != QLatin1String("(") || tokens.back().upper != QLatin1String(")")) { return std::nullopt; }
    for (int i = 2; i < tokens.size() - 1; i += 2) {
        if (tokens[i].kind != Token::Word && tokens[i].kind != Token::Quoted) { return std::nullopt; }
        if (i + 1 < tokens.size() - 1 && tokens[i + 1].upper != QLatin1String(".")) { return std::nullopt; }
    }
    return std::make_pair(tokens[0].upper, span(expression, tokens, 2, static_cast<int>(tokens.size()) - 1));
}

} // namespace dao::sqltext
