// The PostgreSQL target of the engine's dialect (see SqlDialect.h).

#include "platform/dao/DaoError.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/DialectTranslator.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/PostgresFunctions.h"
#include "platform/dao/PostgresValues.h"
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
    // `translated`: the text is already the translator's, where a quoted
    // word that stood for a value has become a text, and every one left is a name.
    explicit PostgresWriter(QStringList* names, bool translated = false) : m_names(names), m_translated(translated) {}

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
                if (!m_translated && t.kind == Token::Quoted && i > 0 && isValuePosition(tokens[i - 1])) {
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
                } else if (m_translated && t.isWord("FIRST") && i + 1 < to && tokens[i + 1].isSymbol("(")) {
                    const int close = closingParen(tokens, i + 1);
                    if (close < 0 || close >= to) { out += t.text; break; }
                    out += QStringLiteral("(array_agg(") + write(tokens, i + 2, close) + QStringLiteral("))[1]");
                    i = close;
                } else if (m_translated && t.upper.startsWith(QLatin1String("QZ_")) && i + 1 < to
                           && tokens[i + 1].isSymbol("(")
                           && (i == 0 || (!tokens[i - 1].isSymbol(".") && !tokens[i - 1].isWord("INTO")))) {
                    // (INSERT INTO qz_... (columns) names one of the layer's tables.)
                    // The engine's functions are called by their schema's name:
                    // the connection's own schema comes first on its search
                    // path, and a function of the same name made there must
                    // not be the one that runs.
                    out += QLatin1String(server::kEngineFunctionSchema) + u'.' + t.text;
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
    bool m_translated = false;
    QHash<QString, int> m_numberOf;
    int m_count = 0;
};

// The column type of the shop's store for a type name of the engine's SQL
// (upper case) and its size; empty for a name the engine does not know,
// which is left as written.
QString storeColumnType(const QString& upper, int size)
{
    if (upper == QLatin1String("COUNTER") || upper == QLatin1String("AUTOINCREMENT")) {
        return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY");
    }
    const int type = detail::engineTypeNamed(upper);
    if (type == 0) { return QString(); }
    // Text compares without regard to case there, as in a file.
    if (isTextType(type)) { return QStringLiteral("citext"); }
    return postgres::columnType(type, size);
}

// The type of the column definition whose name stands at `i`, in the store's
// types; the index of its type, or of the name when it has none known.
std::size_t storeColumnTypeAt(std::vector<Token>& tokens, std::size_t i)
{
    if (!tokens[i].isName() || i + 1 >= tokens.size() || tokens[i + 1].kind != Token::Word) { return i; }
    Token& type = tokens[i + 1];
    int size = 0;
    const bool sized = i + 4 < tokens.size() && tokens[i + 2].isSymbol("(") && tokens[i + 3].kind == Token::Number
                       && tokens[i + 4].isSymbol(")");
    if (sized) { size = tokens[i + 3].text.toInt(); }
    const QString written = storeColumnType(type.upper, size);
    if (written.isEmpty()) { return i; }
    type.text = written;
    type.upper = written.toUpper();
    if (sized) { tokens.erase(tokens.begin() + std::ptrdiff_t(i + 2), tokens.begin() + std::ptrdiff_t(i + 5)); }
    return i + 1;
}

// The column definitions of CREATE TABLE name (...), and the column of
// ALTER TABLE name ADD [COLUMN] ..., in the store's types.
void storeColumnTypes(std::vector<Token>& tokens)
{
    if (tokens.size() > 4 && tokens[0].isWord("ALTER") && tokens[1].isWord("TABLE")) {
        std::size_t i = 3;
        if (i < tokens.size() && tokens[i].isWord("ADD")) {
            ++i;
            if (i < tokens.size() && tokens[i].isWord("COLUMN")) { ++i; }
            if (i < tokens.size() && !(tokens[i].kind == Token::Word
                                       && detail::inList(tokens[i].upper, {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN",
                                                                           "CHECK"}))) {
                storeColumnTypeAt(tokens, i);
            }
        }
        return;
    }
    if (tokens.size() < 4 || !tokens[0].isWord("CREATE") || !tokens[1].isWord("TABLE")) { return; }
    std::size_t i = 2;
    while (i < tokens.size() && !tokens[i].isSymbol("(")) { ++i; }
    int depth = 0;
    bool itemStart = false;
    for (; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.isSymbol("(")) {
            itemStart = ++depth == 1;
            continue;
        }
        if (t.isSymbol(")")) {
            if (--depth == 0) { return; }
            continue;
        }
        if (depth == 1 && t.isSymbol(",")) {
            itemStart = true;
            continue;
        }
        if (!itemStart) { continue; }
        itemStart = false;
        if (t.kind == Token::Word && detail::inList(t.upper, {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"})) {
            continue;
        }
        i = storeColumnTypeAt(tokens, i);
    }
}

} // namespace

QString toPostgresStore(const QString& sql, QStringList* parameterNames)
{
    std::vector<Token> tokens = tokenize(sql);
    // Statements that make or change definitions take the store's types;
    // every other, and a view's query, goes through the dialect's
    // translation, whose operators and functions are the server's.
    const bool view = tokens.size() > 1 && tokens[0].isWord("CREATE") && tokens[1].isWord("VIEW");
    const bool definition = !view && !tokens.empty()
                            && (tokens[0].isWord("CREATE") || tokens[0].isWord("ALTER") || tokens[0].isWord("DROP"));
    if (definition) {
        storeColumnTypes(tokens);
    } else {
        tokens = tokenize(detail::Translator(sql, nullptr, detail::Target::Postgres).script());
    }
    PostgresWriter writer(parameterNames, !definition);
    return writer.write(tokens, 0, int(tokens.size()) - 1) + tokens.back().space;
}

QString toPostgres(const QString& sql, QStringList* parameterNames)
{
    const std::vector<Token> tokens = tokenize(sql);
    PostgresWriter writer(parameterNames);
    return writer.write(tokens, 0, int(tokens.size()) - 1) + tokens.back().space;
}

} // namespace dao::dialect
