#include "platform/dao/SqlDialect.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/DialectTranslator.h"

namespace dao::dialect {

namespace detail {

QString Translator::script()
{
    QString out;
    while (!atEnd()) {
        if (cur().isSymbol(";")) {
            out += take();
            continue;
        }
        const std::size_t before = m_i;
        try {
            out += statement();
        } catch (const AppError& error) {
            // A syntax error in a statement is the statement's own error; in an
            // expression of it (a date, a form that cannot be translated) it
            // stays the expression's.
            const bool plain = error.number() == Err::SyntaxError
                               && error.description().startsWith(QLatin1String("Syntax error in query expression '"))
                               && !error.description().contains(QLatin1String("this form of the engine's SQL"));
            if (plain) {
                std::size_t k = before;
                if (at(k).isWord("PARAMETERS")) {
                    while (!at(k).isSymbol(";") && at(k).kind != Token::End) { ++k; }
                    ++k;
                }
                if (const long number = statementSyntaxError(at(k).upper)) { raise(number); }
            }
            throw;
        }
        if (m_i == before) { out += take(); }
    }
    return out + cur().space;
}

QString Translator::condition()
{
    QString out;
    if (!atEnd()) {
        const Operand e = expr(0);
        out = e.lead + e.sql;
    }
    while (!atEnd()) {
        out += region({});
        if (!atEnd()) { out += take(); }
    }
    return out + cur().space;
}

std::vector<DeclaredParameter> Translator::leadingParameters()
{
    if (cur().isWord("PARAMETERS")) { parameters(); }
    return m_declared;
}

QString Translator::take()
{
    const Token& t = cur();
    if (t.kind != Token::End) { ++m_i; }
    return t.space + t.text;
}

QString Translator::takeSymbol(const char* symbol)
{
    if (!cur().isSymbol(symbol)) { syntaxError(); }
    return take();
}

QString Translator::takeWord(const char* word)
{
    if (!cur().isWord(word)) { syntaxError(); }
    return take();
}

void Translator::syntaxError() const
{
    const Token& t = cur();
    raise(Err::SyntaxError, t.kind == Token::End ? m_sql.right(40).trimmed() : m_sql.mid(t.start, 40).trimmed());
}

QString Translator::span(int first, int last) const
{
    if (last < first) { return QString(); }
    return m_sql.mid(m_t[first].start, m_t[last].end - m_t[first].start);
}

QString Translator::nameChain()
{
    QString out = take();
    while (cur().isSymbol(".") && (next().isName() || next().isSymbol("*"))) {
        out += take();
        out += take();
    }
    return out;
}

QString Translator::parenthesesAsWritten()
{
    QString out;
    int depth = 0;
    do {
        if (atEnd()) { syntaxError(); }
        if (cur().isSymbol("(")) { ++depth; }
        else if (cur().isSymbol(")")) { --depth; }
        out += take();
    } while (depth > 0);
    return out;
}

bool Translator::startsQuery(std::size_t k) const
{
    const Token& t = at(k);
    if (t.isWord("VALUES")) { return at(k + 1).isSymbol("("); }
    return t.isWord("SELECT") || t.isWord("WITH");
}

bool Translator::canStartExpression(const Token& t) const
{
    switch (t.kind) {
    case Token::Word:
        if (inList(t.upper, {"NOT", "CASE", "CAST"})) { return true; }
        if (inList(t.upper, {"EXISTS", "LEFT", "RIGHT", "REPLACE", "ISNULL"})) { return next().isSymbol("("); }
        return !isReserved(t.upper);
    case Token::Symbol: return t.upper == QLatin1String("(") || t.upper == QLatin1String("-")
                               || t.upper == QLatin1String("+") || t.upper == QLatin1String("~");
    case Token::End: return false;
    default: return true;
    }
}

QString Translator::region(std::initializer_list<const char*> stops, bool toComma)
{
    QString out;
    for (;;) {
        const Token& t = cur();
        if (t.kind == Token::End || t.isSymbol(")") || t.isSymbol(";") || (toComma && t.isSymbol(","))) {
            return out;
        }
        if (t.kind == Token::Word && inList(t.upper, stops)) { return out; }
        if ((t.isWord("ORDER") || t.isWord("GROUP") || t.isWord("PARTITION")) && next().isWord("BY")) {
            const bool ordering = t.isWord("ORDER");
            out += take();
            out += take();
            out += joinTerms(orderTerms(ordering));
        } else if (startsQuery(m_i)) {
            out += query(nullptr);
        } else if (t.isWord("IF") && (next().isWord("EXISTS") || next().isWord("NOT"))) {
            out += take();
            while (cur().isWord("NOT") || cur().isWord("EXISTS")) { out += take(); }
        } else if (t.isWord("PIVOT")) {
            unsupported(QStringLiteral("TRANSFORM ... PIVOT (a crosstab query)"));
        } else if (canStartExpression(t)) {
            const Operand e = expr(0);
            out += e.lead + e.sql;
        } else if (t.isWord("WHERE") || t.isWord("HAVING")) {
            out += take();
            out += conditionRegion(stops, toComma);
            return out;
        } else {
            out += take();
        }
    }
}

QString Translator::conditionRegion(std::initializer_list<const char*> stops, bool toComma)
{
    QString out;
    if (m_postgres && canStartExpression(cur()) && !startsQuery(m_i)) {
        const Operand e = expr(0);
        out = e.lead + asCondition(e);
    }
    return out + region(stops, toComma);
}

} // namespace detail

QString toSqlite(const QString& sql) { return detail::Translator(sql, nullptr).script(); }

QString toSqlite(const QString& sql, const ResultColumns& columns) { return detail::Translator(sql, columns).script(); }

QString conditionToSqlite(const QString& condition) { return detail::Translator(condition, nullptr).condition(); }

std::vector<DeclaredParameter> declaredParameters(const QString& sql)
{
    return detail::Translator(sql, nullptr).leadingParameters();
}

} // namespace dao::dialect
