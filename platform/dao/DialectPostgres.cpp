// The PostgreSQL target of the engine's dialect (see SqlDialect.h).

#include "platform/dao/DaoError.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/SqlDialect.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QHash>

namespace dao::dialect {

namespace {

QString pgName(const QString& name)
{
    QString folded = name.toLower();
    folded.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return u'"' + folded + u'"';
}

// The index of the ")" that closes the "(" at `open`, or -1.
int closingParen(const std::vector<Token>& tokens, int open)
{
    int depth = 0;
    for (int i = open; i < int(tokens.size()); ++i) {
        if (tokens[i].isSymbol("(")) { ++depth; }
        if (tokens[i].isSymbol(")") && --depth == 0) { return i; }
    }
    return -1;
}

class PostgresWriter {
public:
    explicit PostgresWriter(QStringList* names) : m_names(names) {}

    QString write(const std::vector<Token>& tokens, int from, int to)
    {
        QString out;
        for (int i = from; i < to; ++i) {
            const Token& t = tokens[i];
            out += t.space;
            switch (t.kind) {
            case Token::Bracketed:
            case Token::Quoted:
                // A quoted word right after "=", "(" or "," stands where a value
                // does: the engine's dialect reads it as a text.
                if (t.kind == Token::Quoted && i > 0 && isValuePosition(tokens[i - 1])) {
                    out += stringLiteral(t.unquoted());
                } else {
                    out += pgName(t.unquoted());
                }
                break;
            case Token::Date: {
                const auto date = vb::parseDate(t.unquoted());
                if (!date) {
                    raiseWith(Err::SyntaxError,
                              QStringLiteral("Syntax error in date in query expression '%1'.").arg(t.text));
                }
                out += stringLiteral(DateText::toCanonical(*date));
                break;
            }
            case Token::Parameter: out += parameter(t.text); break;
            case Token::Word:
                if (t.isWord("TRUE")) {
                    out += QStringLiteral("-1");
                } else if (t.isWord("FALSE")) {
                    out += QStringLiteral("0");
                } else if (t.isWord("LAST") && i + 1 < to && tokens[i + 1].isSymbol("(")) {
                    const int close = closingParen(tokens, i + 1);
                    if (close < 0 || close >= to) { out += t.text; break; }
                    out += QStringLiteral("(array_agg(") + write(tokens, i + 2, close) + QStringLiteral("))[count(*)]");
                    i = close;
                } else if (t.isWord("DELETE") && i + 2 < to && tokens[i + 1].isSymbol("*")
                           && tokens[i + 2].isWord("FROM")) {
                    out += t.text;
                    ++i; // the "*" goes
                } else {
                    out += t.text;
                }
                break;
            default: out += t.text; break;
            }
        }
        return out;
    }

private:
    static bool isValuePosition(const Token& before)
    {
        return before.isSymbol("=") || before.isSymbol("<>") || before.isSymbol(",") || before.isSymbol("<")
            || before.isSymbol(">") || before.isSymbol("<=") || before.isSymbol(">=") || before.isWord("LIKE");
    }

    QString parameter(const QString& text)
    {
        if (text == QLatin1String("?")) {
            if (m_names) { m_names->append(QStringLiteral("?")); }
            return u'$' + QString::number(++m_count);
        }
        const QString name = text.mid(1).toLower();
        // A statement of many rows names thousands of parameters: looked up by hash.
        const auto known = m_numberOf.constFind(name);
        if (known != m_numberOf.cend()) { return u'$' + QString::number(*known); }
        m_numberOf.insert(name, ++m_count);
        if (m_names) { m_names->append(text.mid(1)); }
        return u'$' + QString::number(m_count);
    }

    QStringList* m_names;
    QHash<QString, int> m_numberOf;
    int m_count = 0;
};

} // namespace

QString toPostgres(const QString& sql, QStringList* parameterNames)
{
    const std::vector<Token> tokens = tokenize(sql);
    PostgresWriter writer(parameterNames);
    return writer.write(tokens, 0, int(tokens.size()) - 1) + tokens.back().space;
}

} // namespace dao::dialect
