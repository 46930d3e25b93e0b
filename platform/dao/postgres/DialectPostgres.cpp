// The PostgreSQL target of the engine's dialect (see SqlDialect.h).

#include "platform/dao/DaoError.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/DialectTranslator.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/postgres/PostgresFunctions.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/PostgresValues.h"
#include "platform/dao/SqlDialect.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QHash>
#include <optional>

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

// The column of a definition whose type the server's own cannot tell (Yes/No
// beside Integer, a text's size, Memo beside Text), and the declared type of
// the engine that its comment keeps, as a table definition's columns do.
struct DescribedColumn {
    Token name;
    QString declared;
};

// What a definition statement makes that its comments describe.
struct Definition {
    std::vector<Token> table;        // the table's name as written
    bool makesTable = false;         // CREATE TABLE, not ALTER TABLE
    bool ifNotExists = false;
    std::vector<DescribedColumn> columns;
};

// The column type of the shop's store for a column type of the engine's SQL.
QString storeColumnType(const detail::EngineColumnType& engine)
{
    if (engine.counter) { return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY"); }
    // Text compares without regard to case there, as in a file.
    if (isTextType(engine.type)) { return QStringLiteral("citext"); }
    return postgres::columnType(engine.type, engine.size);
}

// The type of the column definition whose name stands at `i`, in the store's
// types; the index of its type, or of the name when it has none known. The
// column is added to those `definition` describes.
std::size_t storeColumnTypeAt(std::vector<Token>& tokens, std::size_t i, Definition& definition)
{
    if (!tokens[i].isName() || i + 1 >= tokens.size() || tokens[i + 1].kind != Token::Word) { return i; }
    Token& type = tokens[i + 1];
    int size = 0;
    const bool sized = i + 4 < tokens.size() && tokens[i + 2].isSymbol("(") && tokens[i + 3].kind == Token::Number
                       && tokens[i + 4].isSymbol(")");
    if (sized) { size = tokens[i + 3].text.toInt(); }
    const detail::EngineColumnType engine = detail::engineColumnType(type.upper, size);
    if (engine.type == 0) { return i; }
    const QString written = storeColumnType(engine);
    type.text = written;
    type.upper = written.toUpper();
    if (sized) { tokens.erase(tokens.begin() + std::ptrdiff_t(i + 2), tokens.begin() + std::ptrdiff_t(i + 5)); }
    // The file's case-blind collation of a text column is what the server's
    // text type is already, as in an expression.
    if (isTextType(engine.type) && i + 3 < tokens.size() && tokens[i + 2].isWord("COLLATE")
        && tokens[i + 3].isWord("NOCASE")) {
        tokens.erase(tokens.begin() + std::ptrdiff_t(i + 2), tokens.begin() + std::ptrdiff_t(i + 4));
    }
    Token name = tokens[i];
    name.space.clear();
    definition.columns.push_back({name, engine.declared});
    return i + 1;
}

// Whether a column type of the store is a whole number, which can tell a
// table's rows apart.
bool isWholeNumberType(const QString& written)
{
    const QString lower = written.trimmed().toLower();
    return lower == QLatin1String("smallint") || lower == QLatin1String("integer") || lower == QLatin1String("bigint")
           || lower == QLatin1String("int") || lower == QLatin1String("int2") || lower == QLatin1String("int4")
           || lower == QLatin1String("int8") || lower.startsWith(QLatin1String("integer generated"));
}

// The table a definition names: its tokens from `from` up to `to`.
std::vector<Token> tableNameOf(const std::vector<Token>& tokens, std::size_t from, std::size_t to)
{
    std::vector<Token> name(tokens.begin() + std::ptrdiff_t(from), tokens.begin() + std::ptrdiff_t(to));
    if (!name.empty()) { name.front().space.clear(); }
    return name;
}

// The column definitions of CREATE TABLE name (...), and the column of
// ALTER TABLE name ADD [COLUMN] ..., in the store's types.
// A table whose definition gives it no key of one whole number (its primary
// key, or a column that is unique and never Null) gets the store's own: a
// hidden whole-number column that numbers its rows, so that its rows are
// told apart, and written back, as those of a keyed table.
Definition storeColumnTypes(std::vector<Token>& tokens)
{
    Definition definition;
    if (tokens.size() > 4 && tokens[0].isWord("ALTER") && tokens[1].isWord("TABLE")) {
        std::size_t i = 2;
        while (i < tokens.size() && tokens[i].kind != Token::End && !tokens[i].isWord("ADD")) { ++i; }
        definition.table = tableNameOf(tokens, 2, i);
        if (i < tokens.size() && tokens[i].isWord("ADD")) {
            ++i;
            if (i < tokens.size() && tokens[i].isWord("COLUMN")) { ++i; }
            if (i < tokens.size() && !(tokens[i].kind == Token::Word
                                       && detail::inList(tokens[i].upper, {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN",
                                                                           "CHECK"}))) {
                storeColumnTypeAt(tokens, i, definition);
            }
        }
        return definition;
    }
    if (tokens.size() < 4 || !tokens[0].isWord("CREATE") || !tokens[1].isWord("TABLE")) { return definition; }
    std::size_t i = 2;
    if (tokens[2].isWord("IF") && tokens[3].isWord("NOT") && tokens.size() > 5 && tokens[4].isWord("EXISTS")) {
        definition.ifNotExists = true;
        i = 5;
    }
    const std::size_t nameStart = i;
    while (i < tokens.size() && !tokens[i].isSymbol("(")) {
        // A table made from a query takes the query's columns.
        if (tokens[i].isWord("AS") || tokens[i].isWord("SELECT")) { return definition; }
        ++i;
    }
    if (i >= tokens.size()) { return definition; }
    definition.table = tableNameOf(tokens, nameStart, i);
    definition.makesTable = true;
    // The items of the definition: a column, or a constraint of the table.
    struct Item {
        std::size_t first = 0;
        std::size_t end = 0;
    };
    std::vector<Item> items;
    std::size_t close = 0;
    {
        int depth = 0;
        for (std::size_t k = i; k < tokens.size() && close == 0; ++k) {
            if (tokens[k].isSymbol("(")) {
                if (++depth == 1) { items.push_back({k + 1, 0}); }
            } else if (tokens[k].isSymbol(")")) {
                if (--depth == 0) {
                    items.back().end = k;
                    close = k;
                }
            } else if (depth == 1 && tokens[k].isSymbol(",")) {
                items.back().end = k;
                items.push_back({k + 1, 0});
            }
        }
    }
    if (close == 0) { return definition; }

    QHash<QString, bool> wholeNumberColumns;   // folded name: not Null
    QStringList keyedBy;                         // columns unique by themselves
    auto columnsIn = [&](std::size_t from, std::size_t to) {
        QStringList names;
        for (std::size_t k = from; k < to; ++k) {
            if (tokens[k].isName()) { names << tokens[k].name().toLower(); }
        }
        return names;
    };
    auto has = [&](std::size_t from, std::size_t to, const char* word) {
        for (std::size_t k = from; k < to; ++k) {
            if (tokens[k].isWord(word)) { return true; }
        }
        return false;
    };
    // From the last item back, so that removing a size keeps the earlier places.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        const std::size_t first = item->first;
        std::size_t end = item->end;
        if (first >= end) { continue; }
        const Token& head = tokens[first];
        if (head.kind == Token::Word && detail::inList(head.upper, {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"})) {
            std::size_t k = first;
            while (k < end && !tokens[k].isWord("PRIMARY") && !tokens[k].isWord("UNIQUE")) { ++k; }
            if (k == end || has(first, k, "CHECK") || has(first, k, "FOREIGN")) { continue; }
            std::size_t open = k;
            while (open < end && !tokens[open].isSymbol("(")) { ++open; }
            const int shut = closingParen(tokens, int(open));
            if (open == end || shut < 0) { continue; }
            const QStringList columns = columnsIn(open + 1, std::size_t(shut));
            if (columns.size() == 1) { keyedBy << (tokens[k].isWord("PRIMARY") ? u'!' + columns[0] : columns[0]); }
            continue;
        }
        if (!head.isName() || first + 1 >= end || tokens[first + 1].kind != Token::Word) { continue; }
        const std::size_t before = tokens.size();
        storeColumnTypeAt(tokens, first, definition);
        end -= before - tokens.size();
        close -= before - tokens.size();
        const Token& type = tokens[first + 1];
        if (!isWholeNumberType(type.text)) { continue; }
        const QString name = head.name().toLower();
        const bool primary = has(first + 2, end, "PRIMARY");
        bool notNull = primary || type.upper.contains(QLatin1String("IDENTITY"));
        for (std::size_t k = first + 2; k + 1 < end; ++k) {
            if (tokens[k].isWord("NOT") && tokens[k + 1].isWord("NULL")) { notNull = true; }
        }
        wholeNumberColumns.insert(name, notNull);
        if (primary || has(first + 2, end, "UNIQUE")) { keyedBy << (primary ? u'!' + name : name); }
    }
    for (const QString& key : keyedBy) {
        const bool primary = key.startsWith(u'!');
        const QString name = primary ? key.mid(1) : key;
        const auto column = wholeNumberColumns.constFind(name);
        if (column != wholeNumberColumns.cend() && (primary || *column)) { return definition; }
    }
    Token hidden;
    hidden.kind = Token::Word;
    hidden.text = QStringLiteral(", \"%1\" bigint GENERATED ALWAYS AS IDENTITY UNIQUE").arg(QLatin1String(server::kHiddenKey));
    hidden.upper = hidden.text.toUpper();
    tokens.insert(tokens.begin() + std::ptrdiff_t(close), hidden);
    return definition;
}

// A query that groups its rows and gives them no order: ordered by its
// groups (a Null group first), as the original engine (and a file) gives
// grouped rows, where the server would give them in the order its hashing
// found them.
void groupsInOrder(std::vector<Token>& tokens)
{
    if (tokens.empty() || !tokens[0].isWord("SELECT")) { return; }
    int depth = 0;
    int groupStart = -1;
    int groupEnd = -1;
    int insertAt = int(tokens.size()) - 1;   // before the End token
    for (int i = 0; i < int(tokens.size()); ++i) {
        const Token& t = tokens[std::size_t(i)];
        if (t.isSymbol("(")) { ++depth; }
        if (t.isSymbol(")")) { --depth; }
        if (depth != 0 || t.kind != Token::Word) { continue; }
        const bool by = i + 1 < int(tokens.size()) && tokens[std::size_t(i + 1)].isWord("BY");
        if ((t.isWord("ORDER") && by) || detail::inList(t.upper, {"UNION", "INTERSECT", "EXCEPT", "FOR"})) { return; }
        if (t.isWord("GROUP") && by) {
            groupStart = i + 2;
            continue;
        }
        if (groupStart >= 0 && groupEnd < 0 && detail::inList(t.upper, {"HAVING", "WINDOW", "LIMIT", "OFFSET", "FETCH"})) {
            groupEnd = i;
        }
        if (detail::inList(t.upper, {"LIMIT", "OFFSET", "FETCH"}) && insertAt == int(tokens.size()) - 1) { insertAt = i; }
    }
    if (groupStart < 0) { return; }
    if (groupEnd < 0) { groupEnd = int(tokens.size()) - 1; }
    std::vector<Token> order;
    Token word;
    word.kind = Token::Word;
    word.space = QStringLiteral(" ");
    word.text = word.upper = QStringLiteral("ORDER");
    order.push_back(word);
    word.text = word.upper = QStringLiteral("BY");
    order.push_back(word);
    // Each group's term with Null first, as the file gives a Null group.
    Token nulls;
    nulls.kind = Token::Word;
    nulls.space = QStringLiteral(" ");
    nulls.text = nulls.upper = QStringLiteral("NULLS FIRST");
    int termDepth = 0;
    for (int i = groupStart; i < groupEnd; ++i) {
        const Token& t = tokens[std::size_t(i)];
        if (t.isSymbol("(")) { ++termDepth; }
        if (t.isSymbol(")")) { --termDepth; }
        if (termDepth == 0 && t.isSymbol(",")) { order.push_back(nulls); }
        order.push_back(t);
    }
    order.push_back(nulls);
    if (order.size() > 2 && order[2].space.isEmpty()) { order[2].space = QStringLiteral(" "); }
    tokens.insert(tokens.begin() + insertAt, order.begin(), order.end());
}

// A query in FROM without a name of its own gets one: the engine reads
// "FROM (SELECT ...)" as written, the server asks every such query for a name.
void nameDerivedTables(std::vector<Token>& tokens)
{
    int named = 0;
    for (int i = 1; i + 2 < int(tokens.size()); ++i) {
        const Token& before = tokens[std::size_t(i - 1)];
        if (!tokens[std::size_t(i)].isSymbol("(") || !(before.isWord("FROM") || before.isWord("JOIN"))
            || !tokens[std::size_t(i + 1)].isWord("SELECT")) {
            continue;
        }
        const int close = closingParen(tokens, i);
        if (close < 0) { return; }
        const Token& after = tokens[std::size_t(close + 1)];
        const bool aliased = after.isWord("AS") || after.kind == Token::Quoted || after.kind == Token::Bracketed
                             || (after.kind == Token::Word
                                 && !detail::inList(after.upper, {"WHERE", "GROUP", "HAVING", "ORDER", "INNER", "LEFT",
                                                                  "RIGHT", "FULL", "CROSS", "JOIN", "ON", "UNION",
                                                                  "INTERSECT", "EXCEPT", "LIMIT", "OFFSET", "FETCH",
                                                                  "WINDOW", "FOR", "NATURAL"}));
        if (aliased) { continue; }
        Token alias;
        alias.kind = Token::Word;
        alias.space = QStringLiteral(" ");
        alias.text = alias.upper = QStringLiteral("AS __qz_from%1").arg(++named);
        tokens.insert(tokens.begin() + close + 1, alias);
    }
}

// A definition with the comments that keep its columns' engine types and
// names as written (the server folds them), as one
// statement: an anonymous block, so that the table (or column) and its
// description are made together or not at all. A table made in the schema
// keeps its name as written where the engine's definitions keep theirs (the
// metadata's table list, where there is one the login may write).
QString describedDefinition(const QString& written, const Definition& made)
{
    auto name = [](const std::vector<Token>& tokens) {
        std::vector<Token> named = tokens;
        named.push_back(Token());
        PostgresWriter writer(nullptr);
        return writer.write(named, 0, int(named.size()) - 1);
    };
    const QString table = name(made.table);
    QString statement = written.trimmed();
    while (statement.endsWith(u';')) { statement.chop(1); }
    QString body = statement + u';';
    for (const DescribedColumn& column : made.columns) {
        body += QStringLiteral(" COMMENT ON COLUMN %1.%2 IS %3;")
                    .arg(table, name({column.name}),
                         stringLiteral(postgres::columnComment(column.declared, column.name.name())));
    }
    if (made.makesTable && made.table.size() == 1) {
        body += QStringLiteral(" IF to_regclass('qz_tables') IS NOT NULL AND has_table_privilege('qz_tables', 'INSERT')"
                               " AND has_table_privilege('qz_tables', 'UPDATE') THEN INSERT INTO qz_tables (name)"
                               " VALUES (%1) ON CONFLICT (name) DO UPDATE SET name = EXCLUDED.name; END IF;")
                    .arg(stringLiteral(made.table.front().name()));
    }
    // A table that is there already keeps its columns' descriptions.
    if (made.ifNotExists) {
        body = QStringLiteral("IF to_regclass(%1) IS NULL THEN %2 END IF;").arg(stringLiteral(table), body);
    }
    QString quote = QStringLiteral("$qz$");
    for (int n = 1; body.contains(quote); ++n) { quote = QStringLiteral("$qz%1$").arg(n); }
    return QStringLiteral("DO %1BEGIN %2 END%1").arg(quote, body);
}

// Where CREATE [TEMP] TABLE [IF NOT EXISTS] name AS query names its table:
// the index of the name's first token and of the AS after it.
struct MadeTablePlace {
    int name = -1;
    int as = -1;
    bool ifNotExists = false;
};

std::optional<MadeTablePlace> tableFromQueryPlace(const std::vector<Token>& tokens)
{
    MadeTablePlace place;
    int i = 0;
    if (tokens.empty() || !tokens[0].isWord("CREATE")) { return std::nullopt; }
    ++i;
    if (tokens[std::size_t(i)].isWord("TEMP") || tokens[std::size_t(i)].isWord("TEMPORARY")) { ++i; }
    if (!tokens[std::size_t(i)].isWord("TABLE")) { return std::nullopt; }
    ++i;
    if (i + 2 < int(tokens.size()) && tokens[std::size_t(i)].isWord("IF") && tokens[std::size_t(i + 1)].isWord("NOT")
        && tokens[std::size_t(i + 2)].isWord("EXISTS")) {
        place.ifNotExists = true;
        i += 3;
    }
    place.name = i;
    while (i < int(tokens.size()) && !tokens[std::size_t(i)].isWord("AS")
           && (tokens[std::size_t(i)].isName() || tokens[std::size_t(i)].isSymbol("."))) {
        ++i;
    }
    if (i == place.name || i >= int(tokens.size()) || !tokens[std::size_t(i)].isWord("AS")) { return std::nullopt; }
    place.as = i;
    return place;
}

} // namespace

QString toPostgresStore(const QString& sql, QStringList* parameterNames, TableFromQuery* fromQuery,
                        const NeverNull* neverNull, const TableColumnTypes* columnTypes)
{
    std::vector<Token> tokens = tokenize(sql);
    // Statements that make or change definitions take the store's types;
    // every other, a view's query and a table made from a query go through
    // the dialect's translation, whose operators and functions are the server's.
    const bool view = tokens.size() > 1 && tokens[0].isWord("CREATE") && tokens[1].isWord("VIEW");
    const bool definition = !view && !tokens.empty() && !tableFromQueryPlace(tokens)
                            && (tokens[0].isWord("CREATE") || tokens[0].isWord("ALTER") || tokens[0].isWord("DROP"));
    Definition made;
    if (definition) {
        made = storeColumnTypes(tokens);
    } else {
        tokens = tokenize(detail::Translator(sql, nullptr, detail::Target::Postgres, neverNull, columnTypes).script());
        groupsInOrder(tokens);
        nameDerivedTables(tokens);
    }
    PostgresWriter writer(parameterNames, !definition);
    const int end = int(tokens.size()) - 1;
    const std::optional<MadeTablePlace> place = definition ? std::nullopt : tableFromQueryPlace(tokens);
    if (!place) {
        const QString written = writer.write(tokens, 0, end) + tokens.back().space;
        return made.columns.empty() && !made.makesTable ? written : describedDefinition(written, made);
    }
    // Written a piece at a time, so that the made table's name and its query
    // are known as the store runs them.
    const QString head = writer.write(tokens, 0, place->name);
    const QString name = writer.write(tokens, place->name, place->as);
    const QString query = writer.write(tokens, place->as + 1, end) + tokens.back().space;
    if (fromQuery && !place->ifNotExists) {
        fromQuery->table = name.trimmed();
        fromQuery->query = query.trimmed();
    }
    return head + name + tokens[std::size_t(place->as)].space + tokens[std::size_t(place->as)].text + query;
}

QString toPostgres(const QString& sql, QStringList* parameterNames)
{
    const std::vector<Token> tokens = tokenize(sql);
    PostgresWriter writer(parameterNames);
    return writer.write(tokens, 0, int(tokens.size()) - 1) + tokens.back().space;
}

} // namespace dao::dialect
