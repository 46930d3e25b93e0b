#include "platform/dao/ExpressionTypes.h"

#include "platform/dao/FieldTypes.h"
#include "platform/runtime/AppError.h"
#include "platform/dao/DialectLexer.h"

#include <QtCore/QSet>

#include <vector>

namespace dao::sqltext {

namespace {

using dialect::Token;

enum class Kind { Unknown, Date, Number };

bool isNumericType(int type)
{
    return type == dbByte || type == dbInteger || type == dbLong || type == dbSingle || type == dbDouble
           || type == dbCurrency || type == dbBigInt || type == dbDecimal || type == dbNumeric || type == dbFloat;
}

// The engine's functions that answer a date, and some that answer a number.
const QSet<QString>& dateFunctions()
{
    static const QSet<QString> names{QStringLiteral("DATEADD"),   QStringLiteral("DATEVALUE"), QStringLiteral("DATESERIAL"),
                                     QStringLiteral("TIMEVALUE"), QStringLiteral("TIMESERIAL"), QStringLiteral("DATE"),
                                     QStringLiteral("NOW"),       QStringLiteral("TIME"),      QStringLiteral("CDATE"),
                                     QStringLiteral("CVDATE")};
    return names;
}

const QSet<QString>& numberFunctions()
{
    static const QSet<QString> names{QStringLiteral("DATEDIFF"), QStringLiteral("DATEPART"), QStringLiteral("YEAR"),
                                     QStringLiteral("MONTH"),    QStringLiteral("DAY"),      QStringLiteral("HOUR"),
                                     QStringLiteral("MINUTE"),   QStringLiteral("SECOND"),   QStringLiteral("WEEKDAY"),
                                     QStringLiteral("CLNG"),     QStringLiteral("CINT"),     QStringLiteral("CDBL"),
                                     QStringLiteral("CCUR"),     QStringLiteral("CSNG"),     QStringLiteral("INT"),
                                     QStringLiteral("FIX"),      QStringLiteral("ABS"),      QStringLiteral("LEN"),
                                     QStringLiteral("VAL"),      QStringLiteral("ROUND")};
    return names;
}

class Reader {
public:
    Reader(std::vector<Token> tokens, const ColumnTypes& columnTypes)
        : m_t(std::move(tokens)), m_columnTypes(columnTypes)
    {
    }

    Kind whole() { return sum(0, static_cast<int>(m_t.size())); }

private:
    // The tokens [from, to) with their parentheses matched: the index of each
    // token's closing parenthesis, or -1 where they do not match.
    int closing(int open, int to) const
    {
        int depth = 0;
        for (int i = open; i < to; ++i) {
            if (m_t[i].isSymbol("(")) { ++depth; }
            if (m_t[i].isSymbol(")") && --depth == 0) { return i; }
        }
        return -1;
    }

    // Operands joined by + and - at the outer level; any other operator there
    // (a product, a comparison, &) is not told.
    Kind sum(int from, int to)
    {
        if (from >= to) { return Kind::Unknown; }
        Kind result = Kind::Unknown;
        char pending = 0; // the operator before the operand being read; 0 for the first
        int start = from;
        for (int i = from; i <= to; ++i) {
            const bool end = i == to;
            if (!end && m_t[i].isSymbol("(")) {
                const int close = closing(i, to);
                if (close < 0) { return Kind::Unknown; }
                i = close;
                continue;
            }
            const bool binary = !end && i > start && (m_t[i].isSymbol("+") || m_t[i].isSymbol("-"));
            if (!end && !binary) {
                if (m_t[i].kind == Token::Symbol && !m_t[i].isSymbol(".") && !(i == start && m_t[i].isSymbol("-"))) {
                    return Kind::Unknown;
                }
                continue;
            }
            const Kind operand = term(start, i);
            result = pending == 0 ? operand : combine(result, pending, operand);
            if (result == Kind::Unknown) { return Kind::Unknown; }
            if (!end) { pending = m_t[i].isSymbol("+") ? '+' : '-'; }
            start = i + 1;
        }
        return result;
    }

    static Kind combine(Kind left, char op, Kind right)
    {
        if (left == Kind::Number && right == Kind::Number) { return Kind::Number; }
        if (left == Kind::Date && right == Kind::Number) { return Kind::Date; }
        if (op == '+' && left == Kind::Number && right == Kind::Date) { return Kind::Date; }
        if (op == '-' && left == Kind::Date && right == Kind::Date) { return Kind::Number; }
        return Kind::Unknown;
    }

    Kind term(int from, int to)
    {
        if (from >= to) { return Kind::Unknown; }
        const Token& first = m_t[from];
        if (first.isSymbol("-")) { return term(from + 1, to) == Kind::Number ? Kind::Number : Kind::Unknown; }
        if (first.isSymbol("(")) { return closing(from, to) == to - 1 ? sum(from + 1, to - 1) : Kind::Unknown; }
        if (to - from == 1) {
            if (first.kind == Token::Date) { return Kind::Date; }
            if (first.kind == Token::Number) { return Kind::Number; }
        }
        // Fn ( ... )
        if (first.kind == Token::Word && to - from >= 3 && m_t[from + 1].isSymbol("(")
            && closing(from + 1, to) == to - 1) {
            if (dateFunctions().contains(first.upper)) { return Kind::Date; }
            if (numberFunctions().contains(first.upper)) { return Kind::Number; }
            return Kind::Unknown;
        }
        // name [. name]: a column as its table declares it.
        QString column;
        for (int i = from; i < to; ++i) {
            const bool name = (i - from) % 2 == 0;
            if (name ? !m_t[i].isName() : !m_t[i].isSymbol(".")) { return Kind::Unknown; }
            column += m_t[i].text;
        }
        if ((to - from) % 2 == 0 || !m_columnTypes) { return Kind::Unknown; }
        const int type = m_columnTypes(column);
        if (type == dbDate || type == dbTimeStamp || type == dbTime) { return Kind::Date; }
        return isNumericType(type) ? Kind::Number : Kind::Unknown;
    }

    std::vector<Token> m_t;
    const ColumnTypes& m_columnTypes;
};

} // namespace

int dateTypeOf(const QString& expression, const ColumnTypes& columnTypes)
{
    std::vector<Token> tokens;
    try {
        tokens = dialect::tokenize(expression);
    } catch (const AppError&) {
        // Not read: its type is not told here, and running it says what is wrong.
        return 0;
    }
    // The End token, and a collation the dialect gave the result.
    tokens.pop_back();
    if (tokens.size() > 2 && tokens[tokens.size() - 2].isWord("COLLATE")) { tokens.resize(tokens.size() - 2); }
    // A #date# alone is answered as its text on each store.
    if (tokens.size() == 1 && tokens.front().kind == Token::Date) { return 0; }
    return Reader(std::move(tokens), columnTypes).whole() == Kind::Date ? dbDate : 0;
}

} // namespace dao::sqltext
