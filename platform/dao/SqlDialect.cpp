#include "platform/dao/SqlDialect.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/LikePattern.h"
#include "platform/dao/SqlText.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <utility>

// A recursive-descent reading of the statement: clauses are walked in order
// and every expression is parsed with the engine's operator precedence, so that
// an operator can be rewritten together with its operands. Whatever needs no
// change is copied as written, blanks and comments included.

namespace dao::dialect {

namespace {

// ---------------------------------------------------------------------------
// Words

bool inList(const QString& upper, std::initializer_list<const char*> words)
{
    for (const char* w : words) {
        if (upper == QLatin1String(w)) { return true; }
    }
    return false;
}

// Words that never start an expression: clause keywords and the like.
bool isReserved(const QString& upper)
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w :
             {"ADD", "AFTER", "ALL", "ALTER", "AND", "AS", "ASC", "BEFORE", "BEGIN", "BETWEEN", "BY", "CHECK",
              "COLLATE", "COLUMN", "COMMIT", "CONFLICT", "CONSTRAINT", "CREATE", "CROSS", "CURRENT", "DEFAULT",
              "DEFERRABLE", "DELETE", "DESC", "DISTINCT", "DISTINCTROW", "DO", "DROP", "EACH", "ELSE", "END",
              "ESCAPE", "EXCEPT", "EXCLUDE", "FILTER", "FOLLOWING", "FOR", "FOREIGN", "FROM", "FULL", "GLOB",
              "GROUP", "GROUPS", "HAVING", "IF", "IN", "INDEX", "INDEXED", "INNER", "INSERT", "INSTEAD",
              "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "LEFT", "LIKE", "LIMIT", "MATCH", "MOD", "NATURAL",
              "NOTHING", "NOTNULL", "NULLS", "OF", "OFFSET", "ON", "OR", "ORDER", "OUTER", "OVER", "PARAMETERS",
              "PARTITION", "PIVOT", "PRAGMA", "PRECEDING", "PRIMARY", "RANGE", "RECURSIVE", "REFERENCES",
              "REGEXP", "RELEASE", "RENAME", "REPLACE", "RETURNING", "RIGHT", "ROLLBACK", "ROWS", "SAVEPOINT",
              "SELECT", "SET", "TABLE", "TEMP", "TEMPORARY", "THEN", "TO", "TOP", "TRANSACTION", "TRANSFORM",
              "TRIGGER", "UNBOUNDED", "UNION", "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW",
              "VIRTUAL", "WHEN", "WHERE", "WINDOW", "WITH", "WITHOUT", "XOR", "EQV", "IMP"}) {
            s.insert(QLatin1String(w));
        }
        return s;
    }();
    return words.contains(upper);
}

// Functions whose result is a number (or Null), so that it needs no collation.
bool givesNumber(const QString& upper)
{
    return inList(upper, {"COUNT", "SUM", "TOTAL", "AVG", "LENGTH", "LEN", "INSTR", "ABS", "SGN", "INT", "FIX",
                          "ROUND", "VAL", "CINT", "CLNG", "CDBL", "CCUR", "CBOOL", "ASC", "YEAR", "MONTH", "DAY",
                          "HOUR", "MINUTE", "SECOND", "WEEKDAY", "DATEDIFF", "DATEPART", "ROW_NUMBER", "RANK",
                          "DENSE_RANK", "NTILE", "RANDOM", "CHANGES", "UNICODE", "QZ_TRUTH"});
}

bool isAggregate(const QString& upper)
{
    return inList(upper, {"COUNT", "SUM", "AVG", "MIN", "MAX", "TOTAL", "GROUP_CONCAT", "FIRST", "LAST", "STDEV",
                          "STDEVP", "VAR", "VARP"});
}

struct TypeName {
    const char* name;
    int type;
};

// The field type a type name of the engine's SQL stands for, or 0.
template <std::size_t N>
int typeNamed(const TypeName (&names)[N], const QString& upper)
{
    for (const TypeName& k : names) {
        if (upper == QLatin1String(k.name)) { return k.type; }
    }
    return 0;
}

// Field types of a PARAMETERS clause.
int parameterType(const QString& upper)
{
    static const TypeName known[] = {
        {"BIT", dbBoolean}, {"YESNO", dbBoolean}, {"BOOLEAN", dbBoolean}, {"LOGICAL", dbBoolean},
        {"BYTE", dbByte}, {"SHORT", dbInteger}, {"SMALLINT", dbInteger}, {"INTEGER", dbLong},
        {"LONG", dbLong}, {"INT", dbLong}, {"CURRENCY", dbCurrency}, {"MONEY", dbCurrency},
        {"SINGLE", dbSingle}, {"IEEESINGLE", dbSingle}, {"REAL", dbSingle}, {"DOUBLE", dbDouble},
        {"IEEEDOUBLE", dbDouble}, {"FLOAT", dbDouble}, {"NUMBER", dbDouble}, {"DATETIME", dbDate},
        {"DATE", dbDate}, {"TIME", dbDate}, {"TEXT", dbText}, {"CHAR", dbText}, {"VARCHAR", dbText},
        {"STRING", dbText}, {"MEMO", dbMemo}, {"LONGTEXT", dbMemo}, {"BINARY", dbBinary},
        {"LONGBINARY", dbLongBinary}, {"GUID", dbGUID},
    };
    const int type = typeNamed(known, upper);
    return type ? type : dbText;
}

// The engine's names of column types that SQLite would give another affinity,
// as this layer declares them.
QString declaredTypeFor(const QString& upper)
{
    static const TypeName known[] = {
        {"LONG", dbLong}, {"SHORT", dbInteger}, {"YESNO", dbBoolean}, {"BIT", dbBoolean},
        {"LOGICAL", dbBoolean}, {"MONEY", dbCurrency}, {"MEMO", dbMemo}, {"LONGCHAR", dbMemo},
        {"NOTE", dbMemo}, {"DATE", dbDate}, {"OLEOBJECT", dbLongBinary}, {"LONGBINARY", dbLongBinary},
    };
    const int type = typeNamed(known, upper);
    return type ? declaredType(type) : QString();
}

[[noreturn]] void unsupported(const QString& form)
{
    raiseWith(Err::SyntaxError,
              QStringLiteral("Syntax error in query expression '%1': this form of the engine's SQL cannot be run "
                             "here.")
                  .arg(form));
}

// ---------------------------------------------------------------------------
// Expressions as they are translated

struct Operand {
    enum Shape { Column, Star, Number, Text, Null, Param, Truth, Query, Row, Other };
    QString lead;            // blanks and comments before it
    QString sql;             // SQLite's text
    Shape shape = Other;
    bool primary = true;     // needs no parentheses before a postfix operator
    bool collated = false;   // ends with an explicit COLLATE
    bool quoted = false;     // one "..." token: a text where the engine's dialect reads a value
    QString text;            // Text, or the name of a quoted Column
    QStringList parts;       // the operands of a chain of &
    int first = 0;           // its tokens
    int last = 0;
};

// A comparison's result used as a value: the engine's True is -1 where
// SQLite's is 1, as Yes/No fields hold it.
QString valueOf(const Operand& o) { return o.shape == Operand::Truth ? QStringLiteral("qz_truth(") + o.sql + u')' : o.sql; }

// A double-quoted word where the engine's dialect reads a value is a text.
Operand asText(Operand o)
{
    if (o.quoted) {
        o.sql = stringLiteral(o.text);
        o.shape = Operand::Text;
        o.quoted = false;
    }
    return o;
}

bool isNumeric(const Operand& o)
{
    return o.shape == Operand::Number || o.shape == Operand::Null || o.shape == Operand::Truth;
}

// Columns bring their own collation; text from anything else compares without
// regard to case only when told so.
bool takesColumnCollation(const Operand& o)
{
    return o.collated || o.shape == Operand::Column || o.shape == Operand::Query || o.shape == Operand::Row
           || o.shape == Operand::Star;
}

QString withNoCase(const Operand& o, const QString& sql)
{
    return (o.primary ? sql : u'(' + sql + u')') + QStringLiteral(" COLLATE NOCASE");
}

struct OrderTerm {
    Operand expr;
    QString sql;      // the term's expression as translated (with its own COLLATE)
    QString suffix;   // ASC, DESC, NULLS FIRST ... as written
};

struct SelectItem {
    QString sql;      // as emitted, with its alias
    QString expr;     // the expression alone
    QString alias;    // the alias name, unquoted
    bool star = false;
};

struct SelectCore {
    QString lead;                    // SELECT with what precedes it
    QString quantifier;              // DISTINCT or ALL as written
    bool distinct = false;
    bool distinctRow = false;
    std::optional<QString> top;
    std::vector<SelectItem> items;
    QString into;                    // SELECT ... INTO: the new table
    QString from, where, group, having, window;   // each clause with its keywords
    bool joined = false;             // FROM names several tables
    QStringList qualifiers;          // of the columns of the select list
    bool aggregated = false;
    QString values;                  // a VALUES list instead of a SELECT
};

struct TableRef {
    QString sql;      // the table as written, with its alias
    QString table;    // its name as written
    QString name;     // its last part, unquoted
    QString alias;    // unquoted, or empty
    bool named(const QString& n) const
    {
        return n.compare(alias.isEmpty() ? name : alias, Qt::CaseInsensitive) == 0
               || (alias.isEmpty() && n.compare(name, Qt::CaseInsensitive) == 0);
    }
};

// A column of a table written to, with its field type.
struct Column {
    QString name;
    int type = 0;
};

struct JoinSource {
    QString sql;
    std::vector<TableRef> tables;
    QStringList conditions;
    bool innerOnly = true;
};

// ---------------------------------------------------------------------------

class Translator {
public:
    Translator(const QString& sql, sqlite3* connection) : m_sql(sql), m_t(tokenize(sql)), m_db(connection) {}

    QString script()
    {
        QString out;
        while (!atEnd()) {
            if (cur().isSymbol(";")) {
                out += take();
                continue;
            }
            const std::size_t before = m_i;
            out += statement();
            if (m_i == before) { out += take(); }
        }
        return out + cur().space;
    }

    QString condition()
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

    // The declarations of a PARAMETERS clause that opens the text.
    std::vector<DeclaredParameter> leadingParameters()
    {
        if (cur().isWord("PARAMETERS")) { parameters(); }
        return m_declared;
    }

private:
    // ---- tokens ----

    const Token& at(std::size_t k) const { return m_t[std::min(k, m_t.size() - 1)]; }
    const Token& cur() const { return at(m_i); }
    const Token& next(std::size_t k = 1) const { return at(m_i + k); }
    bool atEnd() const { return cur().kind == Token::End; }

    // The current token as written, with what precedes it.
    QString take()
    {
        const Token& t = cur();
        if (t.kind != Token::End) { ++m_i; }
        return t.space + t.text;
    }

    QString takeSymbol(const char* symbol)
    {
        if (!cur().isSymbol(symbol)) { syntaxError(); }
        return take();
    }

    QString takeWord(const char* word)
    {
        if (!cur().isWord(word)) { syntaxError(); }
        return take();
    }

    [[noreturn]] void syntaxError() const
    {
        const Token& t = cur();
        raise(Err::SyntaxError, t.kind == Token::End ? m_sql.right(40).trimmed() : m_sql.mid(t.start, 40).trimmed());
    }

    QString span(int first, int last) const
    {
        if (last < first) { return QString(); }
        return m_sql.mid(m_t[first].start, m_t[last].end - m_t[first].start);
    }

    // A dotted name (a.b.c, t.*) as written.
    QString nameChain()
    {
        QString out = take();
        while (cur().isSymbol(".") && (next().isName() || next().isSymbol("*"))) {
            out += take();
            out += take();
        }
        return out;
    }

    // Tokens up to the matching ')' copied as written (the '(' is current).
    QString parenthesesAsWritten()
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

    // A SELECT, a WITH or a VALUES list starts at token k.
    bool startsQuery(std::size_t k) const
    {
        const Token& t = at(k);
        if (t.isWord("VALUES")) { return at(k + 1).isSymbol("("); }
        return t.isWord("SELECT") || t.isWord("WITH");
    }

    bool canStartExpression(const Token& t) const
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

    // ---- statements ----

    QString statement()
    {
        const Token& t = cur();
        if (t.isWord("PARAMETERS")) {
            parameters();
            return atEnd() ? QString() : statement();
        }
        if (startsQuery(m_i)) { return selectStatement(); }
        if (t.isWord("INSERT") || t.isWord("REPLACE")) { return insertStatement(); }
        if (t.isWord("UPDATE")) { return updateStatement(); }
        if (t.isWord("DELETE")) { return deleteStatement(); }
        if (t.isWord("CREATE")) { return createStatement(); }
        if (t.isWord("ALTER")) { return alterStatement(); }
        if (t.isWord("TRANSFORM")) { unsupported(QStringLiteral("TRANSFORM ... PIVOT (a crosstab query)")); }
        return region({});
    }

    // PARAMETERS a Long, [b] Text(50); — dropped; the names become :a and :b.
    void parameters()
    {
        ++m_i;
        for (;;) {
            const Token& n = cur();
            if (!(n.kind == Token::Word || n.kind == Token::Bracketed)) { syntaxError(); }
            const QString name = n.name();
            static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (!plain.match(name).hasMatch()) {
                unsupported(QStringLiteral("PARAMETERS [%1] (a parameter name that is not one plain word)").arg(name));
            }
            ++m_i;
            int type = dbText;
            bool typed = false;
            while (!atEnd() && !cur().isSymbol(",") && !cur().isSymbol(";")) {
                if (!typed && cur().kind == Token::Word) {
                    type = parameterType(cur().upper);
                    typed = true;
                }
                ++m_i;
            }
            m_parameters.insert(name.toLower(), name);
            m_declared.push_back({name, type});
            if (cur().isSymbol(",")) { ++m_i; continue; }
            if (cur().isSymbol(";")) { ++m_i; }
            return;
        }
    }

    QString selectStatement()
    {
        QString into;
        const QString lead = cur().space;
        const QString with = withClause();
        if (cur().isWord("INSERT") || cur().isWord("REPLACE") || cur().isWord("UPDATE") || cur().isWord("DELETE")) {
            return with + statement();
        }
        const QString q = with + queryBody(&into);
        if (into.isEmpty()) { return q; }
        return tableFromQuery(lead + QStringLiteral("CREATE TABLE"), into, q, false);
    }

    QString insertStatement()
    {
        QString out = take();
        if (cur().isWord("OR")) {
            out += take();
            out += take();
        }
        out += takeWord("INTO");
        const QString table = nameChain();
        out += table;
        if (cur().isWord("AS")) {
            out += take();
            out += take();
        }
        if (cur().isWord("IN")) { unsupported(QStringLiteral("INSERT INTO ... IN (another database)")); }
        const std::vector<Column> columns = columnsOf(table);
        std::vector<int> types;
        if (cur().isSymbol("(") && !startsQuery(m_i + 1)) {
            out += take();
            while (!cur().isSymbol(")")) {
                if (atEnd()) { syntaxError(); }
                if (cur().isName()) { types.push_back(typeOf(columns, cur().name())); }
                out += take();
            }
            out += take();
        } else {
            for (const Column& c : columns) { types.push_back(c.type); }
        }
        if (startsQuery(m_i)) {
            m_valueTypes = &types;
            out += query(nullptr);
            m_valueTypes = nullptr;
        }
        return out + region({});
    }

    // The columns of a table with their field types, read through the
    // connection; none without one.
    std::vector<Column> columnsOf(const QString& table) const
    {
        std::vector<Column> columns;
        if (!m_db) { return columns; }
        const QByteArray sql = (QStringLiteral("SELECT * FROM ") + table.trimmed() + QStringLiteral(" LIMIT 0")).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK && stmt) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const char* declared = sqlite3_column_decltype(stmt, i);
                columns.push_back({QString::fromUtf8(sqlite3_column_name(stmt, i)),
                                   declared ? typeFromDeclared(QString::fromUtf8(declared)) : 0});
            }
        }
        sqlite3_finalize(stmt);
        return columns;
    }

    static int typeOf(const std::vector<Column>& columns, const QString& name)
    {
        for (const Column& c : columns) {
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) { return c.type; }
        }
        return 0;
    }

    // A literal written into a field takes the field's stored form, as the
    // engine converts what it writes: a date given as text its canonical text,
    // a number other than 0 in a Yes/No field -1.
    static QString storedForm(const Operand& value, int type)
    {
        if ((type == dbDate || type == dbTime || type == dbTimeStamp) && value.shape == Operand::Text) {
            if (const auto date = vb::parseDate(value.text)) { return stringLiteral(DateText::toCanonical(*date)); }
        }
        if (type == dbBoolean && value.shape == Operand::Number) {
            bool number = false;
            const double n = value.sql.toDouble(&number);
            if (number && n != 0) { return QStringLiteral("-1"); }
        }
        return valueOf(value);
    }

    // The names (table and alias) an UPDATE or DELETE may qualify its columns with.
    TableRef tableRef()
    {
        TableRef ref;
        ref.table = nameChain();
        ref.sql = ref.table;
        const Token& last = at(m_i - 1);
        ref.name = last.name();
        if (cur().isWord("AS")) {
            ref.sql += take();
            ref.alias = cur().name();
            ref.sql += take();
        } else if ((cur().kind == Token::Word && !isReserved(cur().upper)) || cur().kind == Token::Bracketed
                   || cur().kind == Token::Quoted) {
            ref.alias = cur().name();
            ref.sql += take();
        }
        return ref;
    }

    // FROM a [INNER|LEFT|RIGHT ...] JOIN b ON ..., with parentheses: the text
    // and the tables in it.
    JoinSource joinSource()
    {
        JoinSource source;
        joinSequence(source);
        return source;
    }

    void joinSequence(JoinSource& source)
    {
        joinTerm(source);
        for (;;) {
            const Token& t = cur();
            if (t.isSymbol(",")) {
                source.innerOnly = false;
                source.sql += take();
            } else if (t.isWord("INNER") || t.isWord("JOIN")) {
                if (t.isWord("INNER")) { source.sql += take(); }
                source.sql += takeWord("JOIN");
            } else if (t.isWord("LEFT") || t.isWord("RIGHT") || t.isWord("FULL") || t.isWord("CROSS")
                       || t.isWord("NATURAL")) {
                source.innerOnly = false;
                while (!cur().isWord("JOIN") && !atEnd()) { source.sql += take(); }
                source.sql += takeWord("JOIN");
            } else {
                return;
            }
            joinTerm(source);
            if (cur().isWord("ON")) {
                source.sql += take();
                const Operand on = expr(0);
                source.sql += on.lead + on.sql;
                source.conditions << on.sql;
            }
        }
    }

    void joinTerm(JoinSource& source)
    {
        if (cur().isSymbol("(")) {
            if (startsQuery(m_i + 1)) {
                const Operand sub = expr(0);
                source.sql += sub.lead + sub.sql;
                source.innerOnly = false;
                const QString alias = region({"INNER", "JOIN", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "ON",
                                              "WHERE", "SET", "GROUP", "ORDER", "HAVING"});
                source.sql += alias;
                return;
            }
            source.sql += take();
            joinSequence(source);
            source.sql += takeSymbol(")");
            return;
        }
        if (!cur().isName()) { syntaxError(); }
        TableRef ref = tableRef();
        source.sql += ref.sql;
        source.tables.push_back(ref);
    }

    // UPDATE t SET ... or, over a join, UPDATE a INNER JOIN b ON c SET ...
    QString updateStatement()
    {
        QString out = take();
        if (cur().isWord("OR")) {
            out += take();
            out += take();
        }
        JoinSource source = joinSource();
        if (source.tables.size() > 1) { return joinedUpdate(out, source); }
        const QString set = takeWord("SET");
        const QString assignments = setList(source.tables, nullptr);
        return out + source.sql + set + assignments + region({});
    }

    // SQLite updates one table, naming the others in FROM; the join conditions
    // join the WHERE clause.
    QString joinedUpdate(const QString& lead, const JoinSource& source)
    {
        if (!source.innerOnly) {
            unsupported(QStringLiteral("UPDATE over a LEFT, RIGHT or comma join (only INNER JOIN)"));
        }
        takeWord("SET");
        int target = -1;
        const QString assignments = setList(source.tables, &target);
        QString where;
        if (cur().isWord("WHERE")) {
            ++m_i;
            where = region({"RETURNING"});
        }
        const QString rest = region({});
        const TableRef& t = source.tables[static_cast<std::size_t>(std::max(target, 0))];
        QStringList others;
        for (const TableRef& r : source.tables) {
            if (&r != &t) { others << r.sql.trimmed(); }
        }
        QStringList conditions;
        for (const QString& c : source.conditions) { conditions << u'(' + c.trimmed() + u')'; }
        if (!where.trimmed().isEmpty()) { conditions << u'(' + where.trimmed() + u')'; }
        return lead + u' ' + t.sql.trimmed() + QStringLiteral(" SET") + assignments + QStringLiteral(" FROM ")
               + others.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "))
               + rest;
    }

    // col = value, ...: SQLite takes no table name before a column set here, so
    // it is dropped. The table written to is the one the qualified columns
    // name, or the first; `target` receives its place among `tables`.
    QString setList(const std::vector<TableRef>& tables, int* target)
    {
        struct Assignment {
            QString column;     // as written, with what precedes it
            QString name;       // unquoted; empty for a row of columns
            QString equals;
            Operand value;
        };
        std::vector<Assignment> assignments;
        int written = -1;
        for (;;) {
            Assignment a;
            if (cur().isSymbol("(")) {
                a.column = parenthesesAsWritten();
            } else {
                if (!cur().isName()) { syntaxError(); }
                const QString space = cur().space;
                std::vector<const Token*> parts{&cur()};
                ++m_i;
                while (cur().isSymbol(".") && next().isName()) {
                    ++m_i;
                    parts.push_back(&cur());
                    ++m_i;
                }
                if (parts.size() > 1) {
                    const QString qualifier = parts[parts.size() - 2]->name();
                    int found = -1;
                    for (std::size_t k = 0; k < tables.size(); ++k) {
                        if (tables[k].named(qualifier)) { found = static_cast<int>(k); break; }
                    }
                    if (found < 0) { raise(Err::SyntaxError, qualifier + u'.' + parts.back()->text); }
                    if (written >= 0 && written != found) {
                        unsupported(QStringLiteral("UPDATE ... SET of the columns of two tables at once"));
                    }
                    written = found;
                }
                a.column = space + parts.back()->text;
                a.name = parts.back()->name();
            }
            a.equals = takeSymbol("=");
            a.value = asText(expr(0));
            assignments.push_back(std::move(a));
            if (!cur().isSymbol(",")) { break; }
            ++m_i;
        }
        if (target) { *target = written; }
        const std::vector<Column> columns =
            tables.empty() ? std::vector<Column>() : columnsOf(tables[static_cast<std::size_t>(std::max(written, 0))].table);
        QString out;
        for (const Assignment& a : assignments) {
            if (!out.isEmpty()) { out += u','; }
            out += a.column + a.equals + a.value.lead + storedForm(a.value, typeOf(columns, a.name));
        }
        return out;
    }

    // DELETE * FROM t, DELETE t.* FROM t, and over a join DELETE t.* FROM t
    // INNER JOIN u ON ...: SQLite deletes from one table named alone.
    QString deleteStatement()
    {
        QString out = take();
        QString qualifier;
        while (!cur().isWord("FROM")) {
            if (atEnd()) { syntaxError(); }
            const Token& t = cur();
            if (t.isName() && next().isSymbol(".")) {
                const QString q = t.name();
                if (!qualifier.isEmpty() && qualifier.compare(q, Qt::CaseInsensitive) != 0) {
                    unsupported(QStringLiteral("DELETE from two tables at once"));
                }
                qualifier = q;
            }
            ++m_i;
        }
        const QString from = take();
        JoinSource source = joinSource();
        if (source.tables.size() <= 1) { return out + from + source.sql + region({}); }
        if (qualifier.isEmpty()) { raise(Err::DeleteWithoutTable); }
        const TableRef* target = nullptr;
        for (const TableRef& r : source.tables) {
            if (r.named(qualifier)) { target = &r; break; }
        }
        if (!target) { raise(Err::SyntaxError, qualifier + QStringLiteral(".*")); }
        const QString rest = region({});
        return out + QStringLiteral(" FROM ") + target->table.trimmed() + QStringLiteral(" WHERE rowid IN (SELECT ")
               + sqltext::quoteIdentifier(qualifier) + QStringLiteral(".rowid FROM") + source.sql + rest + u')';
    }

    QString createStatement()
    {
        QString out = take();
        while (cur().isWord("TEMP") || cur().isWord("TEMPORARY") || cur().isWord("UNIQUE")
               || cur().isWord("VIRTUAL")) {
            out += take();
        }
        if (cur().isWord("TABLE")) {
            out += take();
            bool ifNotExists = false;
            if (cur().isWord("IF")) {
                ifNotExists = true;
                out += take();
                out += take();
                out += take();
            }
            const QString name = nameChain();
            if (cur().isWord("AS")) {
                ++m_i;
                return tableFromQuery(out, name, query(nullptr), ifNotExists);
            }
            if (cur().isSymbol("(")) {
                out += name + columnDefinitions();
                return out + region({});
            }
            return out + name + region({});
        }
        if (cur().isWord("VIEW")) {
            out += take();
            while (!cur().isWord("AS")) {
                if (atEnd()) { syntaxError(); }
                out += cur().isSymbol("(") ? parenthesesAsWritten() : take();
            }
            out += take();
            return out + query(nullptr);
        }
        if (cur().isWord("TRIGGER")) {
            out += region({"BEGIN"});
            out += takeWord("BEGIN");
            while (!cur().isWord("END")) {
                if (atEnd()) { syntaxError(); }
                if (cur().isSymbol(";")) { out += take(); continue; }
                const std::size_t before = m_i;
                out += statement();
                if (m_i == before) { out += take(); }
            }
            return out + take();
        }
        return out + region({});
    }

    QString alterStatement()
    {
        QString out = take();
        out += takeWord("TABLE");
        out += nameChain();
        if (cur().isWord("ADD")) {
            out += take();
            if (cur().isWord("COLUMN")) { out += take(); }
            return out + columnDefinition();
        }
        return out + region({});
    }

    // ( name type constraints, ..., table constraints )
    QString columnDefinitions()
    {
        QString out = takeSymbol("(");
        for (;;) {
            const Token& t = cur();
            if (t.isWord("CONSTRAINT") || t.isWord("PRIMARY") || t.isWord("UNIQUE") || t.isWord("CHECK")
                || t.isWord("FOREIGN")) {
                out += region({}, true);
            } else {
                out += columnDefinition();
            }
            if (cur().isSymbol(",")) { out += take(); continue; }
            return out + takeSymbol(")");
        }
    }

    // A text column (or one without a type) compares without regard to case,
    // as every text field of the engine does, unless it names its collation.
    QString columnDefinition()
    {
        if (!cur().isName()) { syntaxError(); }
        QString out = take();
        QString type;
        QString typeUpper;
        while (cur().kind == Token::Word
               && !inList(cur().upper, {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK", "DEFAULT",
                                        "COLLATE", "REFERENCES", "GENERATED", "AS"})) {
            typeUpper += (typeUpper.isEmpty() ? QString() : QStringLiteral(" ")) + cur().upper;
            type += take();
        }
        if (!type.isEmpty() && cur().isSymbol("(")) { type += parenthesesAsWritten(); }
        const QString engineType = type.contains(u'(') ? QString() : declaredTypeFor(typeUpper);
        if (!engineType.isEmpty()) { type = type.left(type.size() - type.trimmed().size()) + engineType; }
        bool collated = false;
        int depth = 0;
        for (std::size_t k = m_i; k < m_t.size(); ++k) {
            const Token& t = m_t[k];
            if (t.kind == Token::End) { break; }
            if (t.isSymbol("(")) { ++depth; }
            if (t.isSymbol(")")) {
                if (depth == 0) { break; }
                --depth;
            }
            if (depth == 0 && t.isSymbol(",")) { break; }
            if (depth == 0 && t.isWord("COLLATE")) { collated = true; }
        }
        const QString trimmedType = type.trimmed();
        const bool text = trimmedType.isEmpty() || isTextType(typeFromDeclared(trimmedType));
        out += type;
        if (text && !collated) { out += QStringLiteral(" COLLATE NOCASE"); }
        return out + region({}, true);
    }

    // CREATE TABLE t AS <query>; with the connection, the columns get the
    // query's declared types and text columns NOCASE.
    QString tableFromQuery(const QString& create, const QString& name, const QString& querySql, bool ifNotExists)
    {
        const QString body = u' ' + querySql.trimmed();
        const QString plain = create + name + QStringLiteral(" AS") + body;
        if (!m_db || ifNotExists) { return plain; }
        const QByteArray utf8 = body.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) != SQLITE_OK
            || !stmt) {
            // Left to SQLite, which reports what is wrong with the query, or
            // runs it when it names a table made earlier in the same text.
            sqlite3_finalize(stmt);
            return plain;
        }
        QStringList columns;
        QSet<QString> seen;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            QString column = QString::fromUtf8(sqlite3_column_name(stmt, i));
            for (int n = 1; seen.contains(column.toLower()); ++n) {
                column = QString::fromUtf8(sqlite3_column_name(stmt, i)) + u'_' + QString::number(n);
            }
            seen.insert(column.toLower());
            const QString declared = QString::fromUtf8(sqlite3_column_decltype(stmt, i));
            QString definition = sqltext::quoteIdentifier(column);
            if (!declared.isEmpty()) { definition += u' ' + declared; }
            if (declared.isEmpty() || isTextType(typeFromDeclared(declared))) {
                definition += QStringLiteral(" COLLATE NOCASE");
            }
            columns << definition;
        }
        sqlite3_finalize(stmt);
        return create + name + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral("); INSERT INTO ")
               + name.trimmed() + body;
    }

    // ---- queries ----

    // [WITH ...] core [UNION|INTERSECT|EXCEPT core]... [ORDER BY ...] [LIMIT ...]
    QString query(QString* into)
    {
        const QString with = withClause();
        return with + queryBody(into);
    }

    QString withClause()
    {
        QString with;
        if (cur().isWord("WITH")) {
            with += take();
            if (cur().isWord("RECURSIVE")) { with += take(); }
            for (;;) {
                with += take();
                if (cur().isSymbol("(")) { with += parenthesesAsWritten(); }
                with += takeWord("AS");
                while (cur().isWord("NOT") || cur().isWord("MATERIALIZED")) { with += take(); }
                with += takeSymbol("(");
                with += query(nullptr);
                with += takeSymbol(")");
                if (!cur().isSymbol(",")) { break; }
                with += take();
            }
        }
        return with;
    }

    QString queryBody(QString* into)
    {
        std::vector<SelectCore> cores;
        QStringList operators;
        cores.push_back(selectCore());
        while (cur().isWord("UNION") || cur().isWord("INTERSECT") || cur().isWord("EXCEPT")) {
            QString op = take();
            if (cur().isWord("ALL")) { op += take(); }
            operators << op;
            cores.push_back(selectCore());
        }
        QString orderBy;
        std::vector<OrderTerm> terms;
        if (cur().isWord("ORDER") && next().isWord("BY")) {
            orderBy = take();
            orderBy += take();
            terms = orderTerms();
            orderBy += joinTerms(terms);
        }
        QString limit;
        if (cur().isWord("LIMIT")) { limit = region({"ON", "RETURNING"}); }

        if (!cores.front().into.isEmpty()) {
            if (!into) { unsupported(QStringLiteral("SELECT ... INTO inside another statement")); }
            *into = cores.front().into;
        }
        QString out;
        for (std::size_t k = 0; k < cores.size(); ++k) {
            if (k > 0) { out += operators[static_cast<int>(k - 1)]; }
            QString core = coreSql(cores[k]);
            if (cores[k].top && cores.size() > 1) {
                core = QStringLiteral(" SELECT * FROM (") + core.trimmed() + QStringLiteral(" LIMIT ") + *cores[k].top
                       + u')';
            }
            out += core;
        }
        out += orderBy;
        if (cores.size() == 1 && cores.front().top) {
            if (!limit.isEmpty()) { unsupported(QStringLiteral("TOP together with LIMIT")); }
            limit = topLimit(cores.front(), terms);
        }
        return out + limit;
    }

    // TOP n gives the first n rows and every row tied with the last of them.
    QString topLimit(const SelectCore& core, const std::vector<OrderTerm>& terms)
    {
        const QString n = *core.top;
        if (terms.empty()) { return QStringLiteral(" LIMIT ") + n; }
        if (core.distinct) { unsupported(QStringLiteral("TOP with DISTINCT and ORDER BY")); }
        QStringList keys;
        for (const OrderTerm& t : terms) {
            QString key = t.sql;
            // An alias or a position of the select list stands for its expression.
            if (t.expr.shape == Operand::Column && !t.expr.sql.contains(u'.')) {
                const QString name = m_t[t.expr.first].name();
                for (const SelectItem& item : core.items) {
                    if (!item.alias.isEmpty() && item.alias.compare(name, Qt::CaseInsensitive) == 0) {
                        key = item.expr;
                    }
                }
            } else if (t.expr.shape == Operand::Number) {
                const int position = t.expr.sql.trimmed().toInt();
                if (position >= 1 && position <= static_cast<int>(core.items.size())
                    && !core.items[static_cast<std::size_t>(position - 1)].star) {
                    key = core.items[static_cast<std::size_t>(position - 1)].expr;
                }
            }
            keys << key.trimmed() + t.suffix;
        }
        return QStringLiteral(" LIMIT (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY ") + keys.join(QStringLiteral(", "))
               + QStringLiteral(") AS qz_rank") + core.from + core.where + core.group + core.having
               + QStringLiteral(") WHERE qz_rank <= ") + n + u')';
    }

    QString coreSql(const SelectCore& core)
    {
        if (!core.values.isEmpty()) { return core.values; }
        QString out = core.lead + core.quantifier;
        for (std::size_t k = 0; k < core.items.size(); ++k) {
            if (k > 0) { out += u','; }
            out += core.items[k].sql;
        }
        QString group = core.group;
        const bool allFields = std::any_of(core.items.begin(), core.items.end(),
                                           [](const SelectItem& i) { return i.star && !i.expr.contains(u'.'); });
        if (core.distinctRow && core.joined && !core.aggregated && group.isEmpty() && !allFields) {
            // DISTINCTROW keeps one row per record of the tables whose fields
            // are shown; over one table, with totals or with every field of
            // every table it changes nothing.
            QStringList keys;
            for (const QString& q : core.qualifiers) {
                if (q.isEmpty()) {
                    unsupported(QStringLiteral("DISTINCTROW over a join with a field not named by its table"));
                }
                const QString key = q + QStringLiteral(".rowid");
                if (!keys.contains(key, Qt::CaseInsensitive)) { keys << key; }
            }
            if (keys.isEmpty()) { unsupported(QStringLiteral("DISTINCTROW over a join without fields")); }
            group = QStringLiteral(" GROUP BY ") + keys.join(QStringLiteral(", "));
        }
        return out + core.from + core.where + group + core.having + core.window;
    }

    SelectCore selectCore()
    {
        SelectCore core;
        // The field types of an INSERT's columns, for its own VALUES or select list.
        const std::vector<int>* types = std::exchange(m_valueTypes, nullptr);
        if (cur().isWord("VALUES")) {
            core.values = take();
            for (;;) {
                const Token& open = cur();
                core.values += open.space + QStringLiteral("(");
                takeSymbol("(");
                for (std::size_t k = 0;; ++k) {
                    if (k > 0) { core.values += takeSymbol(","); }
                    const Operand e = asText(expr(0));
                    const int type = types && k < types->size() ? (*types)[k] : 0;
                    core.values += e.lead + storedForm(e, type);
                    if (!cur().isSymbol(",")) { break; }
                }
                core.values += takeSymbol(")");
                if (!cur().isSymbol(",")) { break; }
                core.values += take();
            }
            return core;
        }
        core.lead = takeWord("SELECT");
        for (;;) {
            const Token& t = cur();
            if (t.isWord("DISTINCT") || t.isWord("ALL")) {
                core.distinct = t.isWord("DISTINCT");
                core.quantifier += take();
            } else if (t.isWord("DISTINCTROW")) {
                core.distinctRow = true;
                ++m_i;
            } else if (t.isWord("TOP") && next().kind == Token::Number) {
                ++m_i;
                const Token& n = cur();
                bool whole = false;
                n.text.toLongLong(&whole);
                if (!whole) { unsupported(QStringLiteral("TOP ") + n.text); }
                core.top = n.text;
                ++m_i;
                if (cur().isWord("PERCENT")) { unsupported(QStringLiteral("TOP ") + n.text + QStringLiteral(" PERCENT")); }
            } else {
                break;
            }
        }
        QStringList qualifiers;
        bool aggregated = false;
        QStringList* outerQualifiers = std::exchange(m_qualifiers, &qualifiers);
        bool* outerAggregated = std::exchange(m_aggregated, &aggregated);
        for (;;) {
            const std::size_t k = core.items.size();
            core.items.push_back(selectItem(types && k < types->size() ? (*types)[k] : 0));
            if (!cur().isSymbol(",")) { break; }
            ++m_i;
        }
        m_qualifiers = outerQualifiers;
        m_aggregated = outerAggregated;
        core.qualifiers = qualifiers;
        core.aggregated = aggregated;
        if (cur().isWord("INTO")) {
            ++m_i;
            core.into = nameChain();
            if (cur().isWord("IN")) { unsupported(QStringLiteral("SELECT ... INTO ... IN (another database)")); }
        }
        static const std::initializer_list<const char*> clauseEnds = {
            "WHERE", "GROUP", "HAVING", "WINDOW", "ORDER", "LIMIT", "UNION", "INTERSECT", "EXCEPT", "RETURNING"};
        if (cur().isWord("FROM")) {
            const std::size_t start = m_i + 1;
            core.from = take();
            core.from += region(clauseEnds);
            int depth = 0;
            for (std::size_t k = start; k < m_i; ++k) {
                if (m_t[k].isSymbol("(")) { ++depth; }
                else if (m_t[k].isSymbol(")")) { --depth; }
                else if (depth == 0 && (m_t[k].isWord("JOIN") || m_t[k].isSymbol(","))) { core.joined = true; }
            }
            if (core.from.contains(QLatin1String(" IN '"), Qt::CaseInsensitive)) {
                unsupported(QStringLiteral("FROM ... IN (another database)"));
            }
        }
        if (cur().isWord("WHERE")) {
            core.where = take();
            core.where += region(clauseEnds);
        }
        if (cur().isWord("GROUP") && next().isWord("BY")) {
            core.group = take();
            core.group += take();
            core.group += joinTerms(orderTerms());
        }
        if (cur().isWord("HAVING")) {
            core.having = take();
            core.having += region(clauseEnds);
        }
        if (cur().isWord("WINDOW")) {
            core.window = take();
            core.window += region(clauseEnds);
        }
        return core;
    }

    // An item of a select list; `type` is the field type it is written into.
    SelectItem selectItem(int type)
    {
        SelectItem item;
        const Token& t = cur();
        if (t.isSymbol("*")) {
            item.sql = take();
            item.expr = QStringLiteral("*");
            item.star = true;
            return item;
        }
        const Operand e = expr(0);
        item.star = e.shape == Operand::Star;
        QString sql = storedForm(e, type);
        if (!item.star && !takesColumnCollation(e) && !isNumeric(e)) { sql = withNoCase(e, sql); }
        item.expr = sql;
        QString alias;
        if (cur().isWord("AS")) {
            alias = take();
            item.alias = cur().name();
            alias += take();
        } else if ((cur().kind == Token::Word && !isReserved(cur().upper)) || cur().kind == Token::Bracketed
                   || cur().kind == Token::Quoted || cur().kind == Token::String) {
            item.alias = cur().name();
            alias = take();
        } else if (!item.star && sql != span(e.first, e.last)) {
            // The column keeps the name SQLite gives the expression as written.
            item.alias = span(e.first, e.last);
            alias = QStringLiteral(" AS ") + sqltext::quoteIdentifier(item.alias);
        }
        item.sql = e.lead + sql + alias;
        return item;
    }

    // Terms of ORDER BY, GROUP BY and PARTITION BY: an expression orders text
    // without regard to case, as a column does.
    std::vector<OrderTerm> orderTerms()
    {
        std::vector<OrderTerm> terms;
        for (;;) {
            OrderTerm term;
            term.expr = expr(0);
            QString sql = valueOf(term.expr);
            if (!takesColumnCollation(term.expr) && !isNumeric(term.expr)) { sql = withNoCase(term.expr, sql); }
            term.sql = term.expr.lead + sql;
            if (cur().isWord("ASC") || cur().isWord("DESC")) { term.suffix += take(); }
            if (cur().isWord("NULLS")) {
                term.suffix += take();
                term.suffix += take();
            }
            terms.push_back(term);
            if (!cur().isSymbol(",")) { return terms; }
            ++m_i;
        }
    }

    static QString joinTerms(const std::vector<OrderTerm>& terms)
    {
        QString out;
        for (std::size_t k = 0; k < terms.size(); ++k) {
            if (k > 0) { out += u','; }
            out += terms[k].sql + terms[k].suffix;
        }
        return out;
    }

    // Tokens up to a stop word, a ')' or ';' of this level, or the end (or a
    // ',' when `toComma`), with every expression among them translated.
    QString region(std::initializer_list<const char*> stops, bool toComma = false)
    {
        QString out;
        for (;;) {
            const Token& t = cur();
            if (t.kind == Token::End || t.isSymbol(")") || t.isSymbol(";") || (toComma && t.isSymbol(","))) {
                return out;
            }
            if (t.kind == Token::Word && inList(t.upper, stops)) { return out; }
            if ((t.isWord("ORDER") || t.isWord("GROUP") || t.isWord("PARTITION")) && next().isWord("BY")) {
                out += take();
                out += take();
                out += joinTerms(orderTerms());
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
            } else {
                out += take();
            }
        }
    }

    // ---- expressions ----

    static int infixPower(const Token& t, const Token& after)
    {
        if (t.kind == Token::Symbol) {
            const QString& s = t.upper;
            if (s == QLatin1String("=") || s == QLatin1String("==") || s == QLatin1String("<>")
                || s == QLatin1String("!=")) { return 40; }
            if (s == QLatin1String("<") || s == QLatin1String("<=") || s == QLatin1String(">")
                || s == QLatin1String(">=")) { return 45; }
            if (s == QLatin1String("&")) { return 50; }
            if (s == QLatin1String("<<") || s == QLatin1String(">>") || s == QLatin1String("|")) { return 55; }
            if (s == QLatin1String("+") || s == QLatin1String("-")) { return 60; }
            if (s == QLatin1String("\\")) { return 67; }
            if (s == QLatin1String("*") || s == QLatin1String("/") || s == QLatin1String("%")) { return 70; }
            if (s == QLatin1String("||") || s == QLatin1String("->") || s == QLatin1String("->>")) { return 72; }
            if (s == QLatin1String("^")) { return 80; }
            if (s == QLatin1String("!")) { return 95; }
            return 0;
        }
        if (t.kind != Token::Word) { return 0; }
        const QString& w = t.upper;
        if (w == QLatin1String("OR") || w == QLatin1String("XOR") || w == QLatin1String("EQV")
            || w == QLatin1String("IMP")) { return 10; }
        if (w == QLatin1String("AND")) { return 20; }
        if (inList(w, {"IS", "IN", "LIKE", "GLOB", "MATCH", "REGEXP", "BETWEEN", "ISNULL", "NOTNULL"})) { return 40; }
        if (w == QLatin1String("NOT")
            && (inList(after.upper, {"LIKE", "IN", "BETWEEN", "GLOB", "MATCH", "REGEXP", "NULL"}))) { return 40; }
        if (w == QLatin1String("MOD")) { return 65; }
        if (w == QLatin1String("COLLATE")) { return 90; }
        return 0;
    }

    Operand expr(int minPower)
    {
        const int first = static_cast<int>(m_i);
        Operand left = prefix();
        for (;;) {
            const int power = infixPower(cur(), next());
            if (power <= minPower) { break; }
            left = infix(std::move(left), power);
        }
        left.first = first;
        left.last = static_cast<int>(m_i) - 1;
        return left;
    }

    static Operand made(const QString& lead, const QString& sql, Operand::Shape shape, bool primary)
    {
        Operand o;
        o.lead = lead;
        o.sql = sql;
        o.shape = shape;
        o.primary = primary;
        return o;
    }

    Operand call(const QString& function, const Operand& a, const Operand& b, const QString& lead)
    {
        return made(lead, function + u'(' + valueOf(a) + QStringLiteral(", ") + valueOf(b) + u')', Operand::Other,
                    true);
    }

    Operand infix(Operand left, int power)
    {
        const Token op = cur();
        const QString& o = op.upper;
        if (op.kind == Token::Symbol) {
            if (o == QLatin1String("!")) { unsupported(QStringLiteral("the ! operator (a form or control reference)")); }
            ++m_i;
            Operand right = expr(power);
            if (power == 40 || power == 45) { return compare(left, op.space + op.text, right); }
            if (o == QLatin1String("&")) { return concat(left, right); }
            if (o == QLatin1String("+")) { return call(QStringLiteral("qz_add"), left, right, left.lead); }
            if (o == QLatin1String("-")) { return call(QStringLiteral("qz_sub"), left, right, left.lead); }
            if (o == QLatin1String("*")) { return call(QStringLiteral("qz_mul"), left, right, left.lead); }
            if (o == QLatin1String("/")) { return call(QStringLiteral("qz_div"), left, right, left.lead); }
            if (o == QLatin1String("\\")) { return call(QStringLiteral("qz_idiv"), left, right, left.lead); }
            if (o == QLatin1String("^")) { return call(QStringLiteral("qz_pow"), left, right, left.lead); }
            // SQLite's own: % << >> | || -> ->>
            return made(left.lead, valueOf(left) + op.space + op.text + right.lead + valueOf(right), Operand::Other,
                        false);
        }
        if (o == QLatin1String("XOR") || o == QLatin1String("EQV") || o == QLatin1String("IMP")) {
            unsupported(op.text);
        }
        if (o == QLatin1String("AND") || o == QLatin1String("OR")) {
            ++m_i;
            const Operand right = expr(power);
            return made(left.lead, left.sql + op.space + op.text + right.lead + right.sql, Operand::Truth, false);
        }
        if (o == QLatin1String("MOD")) {
            ++m_i;
            return call(QStringLiteral("qz_mod"), left, expr(power), left.lead);
        }
        if (o == QLatin1String("COLLATE")) {
            ++m_i;
            const QString name = take();
            left.sql += op.space + op.text + name;
            left.collated = true;
            return left;
        }
        if (o == QLatin1String("ISNULL") || o == QLatin1String("NOTNULL")) {
            ++m_i;
            return made(left.lead, valueOf(left) + op.space + op.text, Operand::Truth, false);
        }
        QString words = take();
        bool negated = false;
        if (o == QLatin1String("NOT")) {
            negated = true;
            if (cur().isWord("NULL")) { return made(left.lead, valueOf(left) + words + take(), Operand::Truth, false); }
            words += take();
        }
        const QString& kind = negated ? at(m_i - 1).upper : o;
        if (kind == QLatin1String("IS")) {
            if (cur().isWord("NOT")) { words += take(); }
            if (cur().isWord("TRUE") || cur().isWord("FALSE")) {
                // SQLite's own IS TRUE: any value but zero.
                return made(left.lead, valueOf(left) + words + take(), Operand::Truth, false);
            }
            if (cur().isWord("DISTINCT")) {
                words += take();
                words += takeWord("FROM");
            }
            return compare(left, words, expr(power));
        }
        if (kind == QLatin1String("LIKE")) { return like(left, words, negated); }
        if (kind == QLatin1String("IN")) { return in(left, words); }
        if (kind == QLatin1String("BETWEEN")) { return between(left, words); }
        // GLOB, MATCH, REGEXP
        const Operand right = expr(power);
        return made(left.lead, valueOf(left) + words + right.lead + valueOf(right), Operand::Truth, false);
    }

    // Text compared without regard to case unless a column's own collation
    // decides, as the engine compares every text.
    Operand compare(const Operand& leftIn, const QString& op, const Operand& rightIn)
    {
        const Operand right = asText(rightIn);
        const Operand& left = leftIn;
        QString l = valueOf(left);
        if (!takesColumnCollation(left) && !takesColumnCollation(right) && !isNumeric(left) && !isNumeric(right)) {
            l = withNoCase(left, l);
        }
        return made(left.lead, l + op + right.lead + valueOf(right), Operand::Truth, false);
    }

    Operand concat(const Operand& left, const Operand& right)
    {
        Operand o = made(left.lead, QString(), Operand::Other, true);
        o.parts = left.parts.isEmpty() ? QStringList{valueOf(asText(left))} : left.parts;
        o.parts << valueOf(asText(right));
        o.sql = QStringLiteral("qz_concat(") + o.parts.join(QStringLiteral(", ")) + u')';
        return o;
    }

    Operand like(const Operand& left, const QString& words, bool negated)
    {
        const Operand pattern = asText(expr(40));
        if (cur().isWord("ESCAPE")) {
            // SQLite's own LIKE ... ESCAPE.
            const QString escape = take();
            const Operand e = expr(40);
            return made(left.lead, valueOf(left) + words + pattern.lead + valueOf(pattern) + escape + e.lead + e.sql,
                        Operand::Truth, false);
        }
        if (pattern.shape == Operand::Text) {
            if (const auto sqlite = LikePattern(pattern.text).asSqliteLike()) {
                return made(left.lead, valueOf(left) + words + u' ' + *sqlite, Operand::Truth, false);
            }
        }
        const QString test = QStringLiteral("qz_like(") + valueOf(left) + QStringLiteral(", ") + valueOf(pattern) + u')';
        return made(left.lead, negated ? QStringLiteral("NOT ") + test : test, Operand::Truth, !negated);
    }

    Operand in(const Operand& left, const QString& words)
    {
        QString list;
        bool numbersOnly = true;
        bool columns = false;
        if (cur().isSymbol("(") && !startsQuery(m_i + 1)) {
            list = take();
            while (!cur().isSymbol(")")) {
                if (atEnd()) { syntaxError(); }
                if (cur().isSymbol(",")) { list += take(); continue; }
                const Operand item = asText(expr(0));
                numbersOnly = numbersOnly && isNumeric(item);
                columns = columns || takesColumnCollation(item);
                list += item.lead + valueOf(item);
            }
            list += take();
        } else {
            const Operand set = expr(95);
            columns = true;
            list = set.lead + set.sql;
        }
        QString l = valueOf(left);
        if (!takesColumnCollation(left) && !isNumeric(left) && !numbersOnly && !columns) { l = withNoCase(left, l); }
        return made(left.lead, l + words + list, Operand::Truth, false);
    }

    Operand between(const Operand& left, const QString& words)
    {
        const Operand low = asText(expr(45));
        const QString andWord = takeWord("AND");
        const Operand high = asText(expr(45));
        QString l = valueOf(left);
        if (!takesColumnCollation(left) && !isNumeric(left) && !takesColumnCollation(low)
            && !takesColumnCollation(high) && !(isNumeric(low) && isNumeric(high))) {
            l = withNoCase(left, l);
        }
        return made(left.lead, l + words + low.lead + valueOf(low) + andWord + high.lead + valueOf(high),
                    Operand::Truth, false);
    }

    Operand prefix()
    {
        const Token& t = cur();
        switch (t.kind) {
        case Token::Number: return made(t.space, takeBare(), Operand::Number, true);
        case Token::String: {
            Operand o = made(t.space, takeBare(), Operand::Text, true);
            o.text = at(m_i - 1).unquoted();
            return o;
        }
        case Token::Date: {
            const QString inside = t.unquoted();
            const auto date = vb::parseDate(inside);
            if (!date) {
                raiseWith(Err::SyntaxError,
                          QStringLiteral("Syntax error in date in query expression '%1'.").arg(t.text));
            }
            Operand o = made(t.space, stringLiteral(DateText::toCanonical(*date)), Operand::Text, true);
            o.text = DateText::toCanonical(*date);
            ++m_i;
            return o;
        }
        case Token::Parameter: return made(t.space, takeBare(), Operand::Param, true);
        case Token::Word: return wordOperand();
        case Token::Bracketed:
        case Token::Quoted: return next().isSymbol("(") ? functionCall() : columnReference();
        case Token::Symbol:
            if (t.isSymbol("(")) { return parenthesized(); }
            if (t.isSymbol("*")) { return made(t.space, takeBare(), Operand::Star, true); }
            if (t.isSymbol("-") || t.isSymbol("+") || t.isSymbol("~")) {
                const QString lead = t.space;
                const QString sign = takeBare();
                const Operand operand = expr(75);
                Operand o = made(lead, sign + operand.lead + valueOf(operand), Operand::Other, false);
                if (operand.shape == Operand::Number) {
                    o.shape = Operand::Number;
                    o.primary = true;
                }
                return o;
            }
            syntaxError();
        case Token::End: syntaxError();
        }
        syntaxError();
    }

    QString takeBare()
    {
        const Token& t = cur();
        ++m_i;
        return t.text;
    }

    Operand wordOperand()
    {
        const Token& t = cur();
        const bool calls = next().isSymbol("(");
        if (t.isWord("NOT")) {
            const QString lead = t.space;
            const QString word = takeBare();
            const Operand operand = expr(30);
            return made(lead, word + operand.lead + operand.sql, Operand::Truth, false);
        }
        if (t.isWord("EXISTS") && calls) {
            const QString lead = t.space;
            const QString word = takeBare();
            const Operand sub = parenthesized();
            return made(lead, word + sub.lead + sub.sql, Operand::Truth, true);
        }
        if (t.isWord("CASE")) { return caseExpression(); }
        if (t.isWord("CAST") || t.isWord("RAISE")) {
            const bool raises = t.isWord("RAISE");
            const QString lead = t.space;
            QString sql = takeBare();
            sql += takeSymbol("(");
            while (!cur().isSymbol(")")) {
                if (atEnd()) { syntaxError(); }
                if (canStartExpression(cur())) {
                    const Operand e = expr(0);
                    sql += e.lead + valueOf(e);
                } else {
                    sql += take();
                }
            }
            sql += take();
            // A RAISE stops the statement and gives no value to compare.
            return made(lead, sql, raises ? Operand::Null : Operand::Other, true);
        }
        if (t.isWord("NULL")) { return made(t.space, takeBare(), Operand::Null, true); }
        if ((t.isWord("TRUE") || t.isWord("FALSE")) && !calls && !next().isSymbol(".")) {
            const QString lead = t.space;
            const bool truth = t.isWord("TRUE");
            ++m_i;
            return made(lead, truth ? QStringLiteral("-1") : QStringLiteral("0"), Operand::Number, true);
        }
        if (calls) { return functionCall(); }
        return columnReference();
    }

    // A column: a.b.c as written; a declared parameter becomes :name.
    Operand columnReference()
    {
        const Token& t = cur();
        const int first = static_cast<int>(m_i);
        const QString lead = t.space;
        QString sql = t.text;
        QString qualifier;
        ++m_i;
        bool star = false;
        while (cur().isSymbol(".") && (next().isName() || next().isSymbol("*"))) {
            qualifier = sql;
            sql += take();
            star = cur().isSymbol("*");
            sql += take();
        }
        if (cur().isSymbol("!") && next().isName()) {
            unsupported(QStringLiteral("the ! operator (a form or control reference)"));
        }
        Operand o = made(lead, sql, star ? Operand::Star : Operand::Column, true);
        if (static_cast<int>(m_i) == first + 1) {
            const QString plain = t.name();
            if (t.kind != Token::Quoted) {
                const auto p = m_parameters.constFind(plain.toLower());
                if (p != m_parameters.constEnd()) { return made(lead, u':' + *p, Operand::Param, true); }
            }
            if (t.kind == Token::Quoted) {
                o.quoted = true;
                o.text = plain;
            }
        }
        if (m_qualifiers) { m_qualifiers->append(qualifier); }
        return o;
    }

    Operand functionCall()
    {
        const Token& t = cur();
        const QString lead = t.space;
        // SQLite reads LEFT, RIGHT and ISNULL as keywords; quoted, they are
        // the engine's functions.
        QString sql = t.kind == Token::Word && inList(t.upper, {"LEFT", "RIGHT", "ISNULL"})
                          ? sqltext::quoteIdentifier(t.text)
                          : t.text;
        const QString upper = t.kind == Token::Word ? t.upper : t.unquoted().toUpper();
        const bool minOrMax = upper == QLatin1String("MIN") || upper == QLatin1String("MAX");
        if (m_aggregated && isAggregate(upper)) { *m_aggregated = true; }
        ++m_i;
        sql += take();   // (
        if (cur().isWord("DISTINCT") || cur().isWord("ALL")) { sql += take(); }
        if (cur().isSymbol("*")) { sql += take(); }
        while (!cur().isSymbol(")")) {
            if (atEnd()) { syntaxError(); }
            if (cur().isSymbol(",")) { sql += take(); continue; }
            const Operand arg = expr(0);
            // qz_truth takes a condition as it is; it makes the value itself.
            QString value = upper == QLatin1String("QZ_TRUTH") ? arg.sql : valueOf(arg);
            if (minOrMax && !takesColumnCollation(arg) && !isNumeric(arg)) { value = withNoCase(arg, value); }
            sql += arg.lead + value;
        }
        sql += take();   // )
        if (cur().isWord("FILTER")) {
            sql += take();
            sql += takeSymbol("(");
            sql += region({});
            sql += takeSymbol(")");
        }
        if (cur().isWord("OVER")) {
            sql += take();
            if (cur().isSymbol("(")) {
                sql += take();
                sql += region({});
                sql += takeSymbol(")");
            } else {
                sql += take();
            }
        }
        return made(lead, sql, givesNumber(upper) ? Operand::Number : Operand::Other, true);
    }

    Operand parenthesized()
    {
        const QString lead = cur().space;
        ++m_i;
        if (startsQuery(m_i)) {
            const QString q = query(nullptr);
            const QString close = takeSymbol(")");
            return made(lead, u'(' + q + close, Operand::Query, true);
        }
        Operand first = expr(0);
        if (cur().isSymbol(")")) {
            Operand o = first;
            o.lead = lead;
            o.sql = u'(' + first.lead + first.sql + take();
            o.primary = true;
            o.parts.clear();
            o.quoted = false;
            return o;
        }
        QString sql = u'(' + first.lead + valueOf(asText(first));
        while (cur().isSymbol(",")) {
            sql += take();
            const Operand item = asText(expr(0));
            sql += item.lead + valueOf(item);
        }
        sql += takeSymbol(")");
        return made(lead, sql, Operand::Row, true);
    }

    Operand caseExpression()
    {
        const QString lead = cur().space;
        QString sql = takeBare();
        std::optional<Operand> base;
        if (!cur().isWord("WHEN")) { base = expr(0); }
        QString whens;
        bool numbersOnly = true;
        while (cur().isWord("WHEN")) {
            whens += take();
            const Operand when = base ? asText(expr(0)) : expr(0);
            numbersOnly = numbersOnly && isNumeric(when);
            whens += when.lead + (base ? valueOf(when) : when.sql);
            whens += takeWord("THEN");
            const Operand then = expr(0);
            whens += then.lead + valueOf(then);
        }
        if (cur().isWord("ELSE")) {
            whens += take();
            const Operand otherwise = expr(0);
            whens += otherwise.lead + valueOf(otherwise);
        }
        whens += takeWord("END");
        if (base) {
            QString b = valueOf(*base);
            if (!takesColumnCollation(*base) && !isNumeric(*base) && !numbersOnly) { b = withNoCase(*base, b); }
            sql += base->lead + b;
        }
        return made(lead, sql + whens, Operand::Other, true);
    }

    const QString m_sql;
    std::vector<Token> m_t;
    std::size_t m_i = 0;
    sqlite3* m_db = nullptr;
    QHash<QString, QString> m_parameters;         // declared names by lower-case name
    std::vector<DeclaredParameter> m_declared;
    QStringList* m_qualifiers = nullptr;          // while reading a select list
    bool* m_aggregated = nullptr;
    const std::vector<int>* m_valueTypes = nullptr;  // an INSERT's field types for its VALUES
};

} // namespace

QString toSqlite(const QString& sql) { return Translator(sql, nullptr).script(); }

QString toSqlite(const QString& sql, sqlite3* connection) { return Translator(sql, connection).script(); }

QString conditionToSqlite(const QString& condition) { return Translator(condition, nullptr).condition(); }

std::vector<DeclaredParameter> declaredParameters(const QString& sql)
{
    return Translator(sql, nullptr).leadingParameters();
}

} // namespace dao::dialect
