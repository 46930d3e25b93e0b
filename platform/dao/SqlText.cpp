#include "platform/dao/SqlText.h"

#include "platform/dao/DialectLexer.h"

#include <QtCore/QList>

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

std::optional<SingleTableSelect> parseSingleTableSelect(const QString& sqlIn)
{
    const QString sql = withoutTrailingSemicolons(sqlIn);
    const QList<Token> tokens = tokenize(sql);
    if (tokens.isEmpty() || tokens[0].upper != QLatin1String("SELECT")) { return std::nullopt; }
    int listStart = 1;
    if (tokens.size() > 1 && tokens[1].depth == 0) {
        if (tokens[1].upper == QLatin1String("DISTINCT") || tokens[1].upper == QLatin1String("DISTINCTROW")) {
            return std::nullopt;
        }
        if (tokens[1].upper == QLatin1String("ALL")) { listStart = 2; }
    }
    int from = -1;
    int where = -1;
    int order = -1;
    int tail = -1;
    for (int i = listStart; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Word && t.depth == 0) {
            const QString& w = t.upper;
            if (w == QLatin1String("GROUP") || w == QLatin1String("HAVING") || w == QLatin1String("UNION")
                || w == QLatin1String("INTERSECT") || w == QLatin1String("EXCEPT") || w == QLatin1String("WINDOW")
                || w == QLatin1String("JOIN") || w == QLatin1String("SELECT") || w == QLatin1String("VALUES")) {
                return std::nullopt;
            }
            if (w == QLatin1String("FROM") && from < 0) { from = i; }
            else if (w == QLatin1String("WHERE") && from >= 0 && where < 0 && order < 0) { where = i; }
            else if (w == QLatin1String("ORDER") && from >= 0 && order < 0) { order = i; }
            else if ((w == QLatin1String("LIMIT") || w == QLatin1String("OFFSET")) && from >= 0 && tail < 0) { tail = i; }
        }
        if (from < 0 && t.kind == Token::Word && i + 1 < tokens.size() && tokens[i + 1].upper == QLatin1String("(")
            && isAggregateName(t.upper)) {
            return std::nullopt;
        }
    }
    if (from < 0) { return std::nullopt; }
    const int fromEnd = where >= 0 ? where : order >= 0 ? order : tail >= 0 ? tail : tokens.size();
    // The FROM clause: one table name and an optional alias.
    QList<Token> fromTokens = tokens.mid(from + 1, fromEnd - from - 1);
    if (fromTokens.isEmpty() || fromTokens.size() > 3) { return std::nullopt; }
    for (const Token& t : fromTokens) {
        if (t.kind == Token::Punct || t.kind == Token::Literal) { return std::nullopt; }
    }
    SingleTableSelect parts;
    parts.table = unquote(sql.mid(fromTokens[0].start, fromTokens[0].end - fromTokens[0].start));
    if (fromTokens.size() == 3 && fromTokens[1].upper != QLatin1String("AS")) { return std::nullopt; }
    if (fromTokens.size() >= 2) {
        const Token& a = fromTokens.back();
        const QString aliasText = sql.mid(a.start, a.end - a.start);
        if (a.kind == Token::Word && (a.upper == QLatin1String("AS") || a.upper == QLatin1String("INDEXED")
                                      || a.upper == QLatin1String("NATURAL") || a.upper == QLatin1String("LEFT")
                                      || a.upper == QLatin1String("CROSS") || a.upper == QLatin1String("INNER"))) {
            return std::nullopt;
        }
        parts.qualifier = quoteIdentifier(unquote(aliasText));
    } else {
        parts.qualifier = quoteIdentifier(parts.table);
    }
    auto text = [&](int a, int b) {
        // From the end of token a to the start of token b (or the end of text).
        const int s = tokens[a].end;
        const int e = b < tokens.size() ? tokens[b].start : sql.size();
        return sql.mid(s, e - s).trimmed();
    };
    const int listEnd = from;
    parts.selectList = text(listStart - 1, listEnd);
    parts.fromClause = text(from, fromEnd);
    if (where >= 0) { parts.where = text(where, order >= 0 ? order : tail >= 0 ? tail : tokens.size()); }
    if (order >= 0) {
        if (order + 1 >= tokens.size() || tokens[order + 1].upper != QLatin1String("BY")) { return std::nullopt; }
        parts.orderBy = text(order + 1, tail >= 0 ? tail : tokens.size());
    }
    if (tail >= 0) { parts.tail = sql.mid(tokens[tail].start).trimmed(); }
    if (parts.selectList.isEmpty()) { return std::nullopt; }
    return parts;
}

} // namespace dao::sqltext
