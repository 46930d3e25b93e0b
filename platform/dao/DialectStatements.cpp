// Statements and queries of the engine's dialect in SQLite's terms.
#include "platform/dao/DaoError.h"
#include "platform/dao/DialectTranslator.h"
#include "platform/dao/ExpressionTypes.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/SqlText.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <algorithm>
#include <utility>

namespace dao::dialect::detail {

namespace {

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
    const int type = engineTypeNamed(upper);
    return type ? type : dbText;
}

} // namespace

int engineTypeNamed(const QString& upper)
{
    static const TypeName known[] = {
        {"BIT", dbBoolean}, {"YESNO", dbBoolean}, {"BOOLEAN", dbBoolean}, {"LOGICAL", dbBoolean},
        {"BYTE", dbByte}, {"SHORT", dbInteger}, {"SMALLINT", dbInteger}, {"INTEGER", dbLong},
        {"LONG", dbLong}, {"INT", dbLong}, {"CURRENCY", dbCurrency}, {"MONEY", dbCurrency},
        {"SINGLE", dbSingle}, {"IEEESINGLE", dbSingle}, {"REAL", dbSingle}, {"DOUBLE", dbDouble},
        {"IEEEDOUBLE", dbDouble}, {"FLOAT", dbDouble}, {"NUMBER", dbDouble}, {"DATETIME", dbDate},
        {"DATE", dbDate}, {"TIME", dbDate}, {"TEXT", dbText}, {"CHAR", dbText}, {"VARCHAR", dbText},
        {"STRING", dbText}, {"MEMO", dbMemo}, {"LONGTEXT", dbMemo}, {"LONGCHAR", dbMemo}, {"NOTE", dbMemo},
        {"BINARY", dbBinary}, {"LONGBINARY", dbLongBinary}, {"OLEOBJECT", dbLongBinary}, {"GUID", dbGUID},
    };
    return typeNamed(known, upper);
}

EngineColumnType engineColumnType(const QString& upper, int writtenSize)
{
    EngineColumnType column;
    column.counter = upper == QLatin1String("COUNTER") || upper == QLatin1String("AUTOINCREMENT");
    const int type = column.counter ? int(dbLong) : engineTypeNamed(upper);
    if (type == 0) { return column; }
    // A file's declared type: both stores read the type and size back from it.
    column.declared = declaredType(type, writtenSize);
    column.type = typeFromDeclared(column.declared, &column.size);
    return column;
}

QString Translator::statement()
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

void Translator::parameters()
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

QString Translator::selectStatement()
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

QString Translator::insertStatement()
{
    QString out = take();
    if (cur().isWord("OR")) {
        out += take();
        out += take();
    }
    out += takeWord("INTO");
    const QString table = nameChain();
    const QString tableName = at(m_i - 1).name();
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
            if (cur().isName()) { types.push_back(targetType(columns, tableName, cur().name())); }
            out += take();
        }
        out += take();
    } else {
        for (const Column& c : columns) { types.push_back(c.type); }
    }
    if (startsQuery(m_i)) {
        m_valueTypes = &types;
        m_valueTable = tableName;
        out += query(nullptr);
        m_valueTypes = nullptr;
        m_valueTable.clear();
    }
    return out + region({});
}

std::vector<Column> Translator::columnsOf(const QString& table) const
{
    std::vector<Column> columns;
    if (!m_columns) { return columns; }
    const auto found = m_columns(QStringLiteral("SELECT * FROM ") + table.trimmed() + QStringLiteral(" LIMIT 0"));
    for (const QueryColumn& c : found.value_or(QList<QueryColumn>())) {
        columns.push_back({c.name, c.declared.isEmpty() ? 0 : typeFromDeclared(c.declared)});
    }
    return columns;
}

int Translator::typeOf(const std::vector<Column>& columns, const QString& name)
{
    for (const Column& c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) { return c.type; }
    }
    return 0;
}

int Translator::targetType(const std::vector<Column>& columns, const QString& table, const QString& name) const
{
    if (m_postgres && m_columnTypes) { return (*m_columnTypes)(table, name); }
    return typeOf(columns, name);
}

bool Translator::writtenAsDate(int from, int to, const QString& table) const
{
    // Only the server writes a date into a text otherwise than as its text.
    if (!m_postgres || !m_columnTypes || from >= to) { return false; }
    const int start = at(std::size_t(from)).start;
    const QString written = m_sql.mid(start, at(std::size_t(to - 1)).end - start);
    const auto columnType = [&](const QString& column) {
        // The field's own name, without its table's.
        const std::vector<Token> parts = tokenize(column);
        return parts.size() > 1 ? (*m_columnTypes)(table, parts[parts.size() - 2].name()) : 0;
    };
    return sqltext::dateTypeOf(written, columnType) == dbDate;
}

QString Translator::storedForm(const Operand& value, int type, bool date) const
{
    if (date && isTextType(type)) { return QStringLiteral("qz_text(") + valueOf(value) + u')'; }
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

TableRef Translator::tableRef()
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

JoinSource Translator::joinSource()
{
    JoinSource source;
    joinSequence(source);
    return source;
}

void Translator::joinSequence(JoinSource& source)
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
            source.outerJoined = source.outerJoined || !t.isWord("CROSS");
            while (!cur().isWord("JOIN") && !atEnd()) { source.sql += take(); }
            source.sql += takeWord("JOIN");
        } else {
            return;
        }
        joinTerm(source);
        if (cur().isWord("ON")) {
            source.sql += take();
            const Operand on = expr(0);
            source.sql += on.lead + asCondition(on);
            source.conditions << asCondition(on);
        }
    }
}

void Translator::joinTerm(JoinSource& source)
{
    if (cur().isSymbol("(")) {
        if (startsQuery(m_i + 1)) {
            const Operand sub = expr(0);
            source.sql += sub.lead + sub.sql;
            source.innerOnly = false;
            ++source.terms;
            const QString alias = region({"INNER", "JOIN", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "ON",
                                          "WHERE", "SET", "GROUP", "ORDER", "HAVING", "WINDOW", "LIMIT", "UNION",
                                          "INTERSECT", "EXCEPT"},
                                         true);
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
    ++source.terms;
}

QString Translator::updateStatement()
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

QString Translator::joinedUpdate(const QString& lead, const JoinSource& source)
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
        where = conditionRegion({"RETURNING"});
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

QString Translator::setList(const std::vector<TableRef>& tables, int* target)
{
    struct Assignment {
        QString column;     // as written, with what precedes it
        QString name;       // unquoted; empty for a row of columns
        QString equals;
        Operand value;
        int from = 0;       // its tokens
        int to = 0;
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
        a.from = m_i;
        a.value = asText(expr(0));
        a.to = m_i;
        assignments.push_back(std::move(a));
        if (!cur().isSymbol(",")) { break; }
        ++m_i;
    }
    if (target) { *target = written; }
    const TableRef* writtenTo = tables.empty() ? nullptr : &tables[static_cast<std::size_t>(std::max(written, 0))];
    const std::vector<Column> columns = writtenTo ? columnsOf(writtenTo->table) : std::vector<Column>();
    const QString targetName = writtenTo ? writtenTo->name : QString();
    QString out;
    for (const Assignment& a : assignments) {
        if (!out.isEmpty()) { out += u','; }
        const int type = targetType(columns, targetName, a.name);
        out += a.column + a.equals + a.value.lead
               + storedForm(a.value, type, isTextType(type) && writtenAsDate(a.from, a.to, targetName));
    }
    return out;
}

QString Translator::deleteStatement()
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

QString Translator::createStatement()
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
        // On the server a view reads with the rights of whoever reads it,
        // never with its maker's: a stored query reaches no further than
        // the person's own grants and row policies. (The value quoted: the
        // text may be read again, which would take a bare true for -1.)
        if (m_postgres) { out += QStringLiteral(" WITH (security_invoker = 'true')"); }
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

QString Translator::alterStatement()
{
    QString out = take();
    out += takeWord("TABLE");
    out += nameChain();
    if (cur().isWord("ADD")) {
        out += take();
        if (cur().isWord("COLUMN")) { out += take(); }
        if (cur().kind == Token::Word && inList(cur().upper, {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})) {
            return out + region({});
        }
        return out + columnDefinition(ColumnPlace::AddedColumn);
    }
    return out + region({});
}

QString Translator::columnDefinitions()
{
    // Whether the table has a key: a counter that is not it cannot be one.
    bool keyed = false;
    int depth = 0;
    for (std::size_t k = m_i; k < m_t.size() && m_t[k].kind != Token::End; ++k) {
        if (m_t[k].isSymbol("(")) { ++depth; }
        if (m_t[k].isSymbol(")") && --depth == 0) { break; }
        if (depth == 1 && m_t[k].isWord("PRIMARY")) { keyed = true; }
    }
    QString out = takeSymbol("(");
    for (;;) {
        const Token& t = cur();
        if (t.isWord("CONSTRAINT") || t.isWord("PRIMARY") || t.isWord("UNIQUE") || t.isWord("CHECK")
            || t.isWord("FOREIGN")) {
            out += region({}, true);
        } else {
            out += columnDefinition(keyed ? ColumnPlace::NewTableWithKey : ColumnPlace::NewTable);
        }
        if (cur().isSymbol(",")) { out += take(); continue; }
        return out + takeSymbol(")");
    }
}

QString Translator::columnDefinition(ColumnPlace place)
{
    if (!cur().isName()) { syntaxError(); }
    QString out = take();
    QString type;
    QString typeUpper;
    int words = 0;
    while (cur().kind == Token::Word
           && !inList(cur().upper, {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK", "DEFAULT",
                                    "COLLATE", "REFERENCES", "GENERATED", "AS"})) {
        typeUpper += (typeUpper.isEmpty() ? QString() : QStringLiteral(" ")) + cur().upper;
        type += take();
        ++words;
    }
    int writtenSize = 0;
    bool plainSize = true;   // no size, or one number
    if (!type.isEmpty() && cur().isSymbol("(")) {
        plainSize = next().kind == Token::Number && next(2).isSymbol(")");
        if (plainSize) { writtenSize = next().text.toInt(); }
        type += parenthesesAsWritten();
    }
    const EngineColumnType engine = words == 1 && plainSize ? engineColumnType(typeUpper, writtenSize) : EngineColumnType();
    bool collated = false;
    bool key = false;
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
        if (depth == 0 && t.isWord("PRIMARY")) { key = true; }
    }
    const QString lead = type.left(type.size() - type.trimmed().size());
    if (engine.counter) {
        // A file numbers a table's rows only by its key (an INTEGER
        // PRIMARY KEY made with AUTOINCREMENT): a counter is that key.
        if (place == ColumnPlace::AddedColumn || (place == ColumnPlace::NewTableWithKey && !key)) {
            unsupported(typeUpper + QStringLiteral(" (a counter that is not the key of the table made with it)"));
        }
        out += lead + QStringLiteral("INTEGER");
        if (!key) { return out + QStringLiteral(" PRIMARY KEY AUTOINCREMENT") + region({}, true); }
        out += region({"PRIMARY"}, true);
        out += takeWord("PRIMARY");
        out += takeWord("KEY");
        if (cur().isWord("ASC") || cur().isWord("DESC")) { out += take(); }
        if (cur().isWord("ON") && next().isWord("CONFLICT")) {
            out += take();
            out += take();
            out += take();
        }
        return out + QStringLiteral(" AUTOINCREMENT") + region({}, true);
    }
    if (engine.type != 0) {
        // Written as the file declares the type, unless it reads back as the same.
        int size = 0;
        if (typeFromDeclared(type.trimmed(), &size) != engine.type || size != engine.size) {
            type = lead + engine.declared;
        }
    }
    const QString trimmedType = type.trimmed();
    const bool text = trimmedType.isEmpty() || isTextType(typeFromDeclared(trimmedType));
    out += type;
    if (text && !collated) { out += QStringLiteral(" COLLATE NOCASE"); }
    return out + region({}, true);
}

QString Translator::tableFromQuery(const QString& create, const QString& name, const QString& querySql, bool ifNotExists)
{
    const QString body = u' ' + querySql.trimmed();
    const QString plain = create + name + QStringLiteral(" AS") + body;
    if (!m_columns || ifNotExists) { return plain; }
    const auto result = m_columns(body);
    // Left to SQLite, which reports what is wrong with the query, or runs it
    // when it names a table made earlier in the same text.
    if (!result) { return plain; }
    QStringList columns;
    QSet<QString> seen;
    for (const QueryColumn& c : *result) {
        QString column = c.name;
        for (int n = 1; seen.contains(column.toLower()); ++n) { column = c.name + u'_' + QString::number(n); }
        seen.insert(column.toLower());
        const QString& declared = c.declared;
        QString definition = sqltext::quoteIdentifier(column);
        if (!declared.isEmpty()) { definition += u' ' + declared; }
        if (declared.isEmpty() || isTextType(typeFromDeclared(declared))) {
            definition += QStringLiteral(" COLLATE NOCASE");
        }
        columns << definition;
    }
    return create + name + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral("); INSERT INTO ")
           + name.trimmed() + body;
}

QString Translator::query(QString* into)
{
    const QString with = withClause();
    return with + queryBody(into);
}

QString Translator::withClause()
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

QString Translator::queryBody(QString* into)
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
        // The columns of one SELECT's tables; after a UNION the terms name its result.
        const auto* outer = m_orderTables;
        const SelectCore* outerCore = m_orderCore;
        m_orderTables = cores.size() == 1 ? &cores.front().tables : nullptr;
        m_orderCore = cores.size() == 1 ? &cores.front() : nullptr;
        terms = orderTerms(true);
        m_orderTables = outer;
        m_orderCore = outerCore;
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
                   + (m_postgres ? QStringLiteral(") AS qz_top") : QStringLiteral(")"));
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

QString Translator::topLimit(const SelectCore& core, const std::vector<OrderTerm>& terms)
{
    const QString n = *core.top;
    if (terms.empty()) { return QStringLiteral(" LIMIT ") + n; }
    // The server gives the rows tied with the last one itself.
    if (m_postgres) { return QStringLiteral(" FETCH FIRST ") + n + QStringLiteral(" ROWS WITH TIES"); }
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

QString Translator::coreSql(const SelectCore& core)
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

SelectCore Translator::selectCore()
{
    SelectCore core;
    // The field types of an INSERT's columns, for its own VALUES or select list.
    const std::vector<int>* types = std::exchange(m_valueTypes, nullptr);
    const QString valueTable = std::exchange(m_valueTable, QString());
    if (cur().isWord("VALUES")) {
        core.values = take();
        for (;;) {
            const Token& open = cur();
            core.values += open.space + QStringLiteral("(");
            takeSymbol("(");
            for (std::size_t k = 0;; ++k) {
                if (k > 0) { core.values += takeSymbol(","); }
                const int from = m_i;
                const Operand e = asText(expr(0));
                const int type = types && k < types->size() ? (*types)[k] : 0;
                core.values += e.lead + storedForm(e, type, isTextType(type) && writtenAsDate(from, m_i, valueTable));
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
    SelectListFields fields;
    QStringList* outerQualifiers = std::exchange(m_qualifiers, &qualifiers);
    bool* outerAggregated = std::exchange(m_aggregated, &aggregated);
    // (The fields of a query inside are that query's own.)
    SelectListFields* outerFields = std::exchange(m_selectFields, &fields);
    const int outerDepth = std::exchange(m_aggregateDepth, 0);
    for (;;) {
        const std::size_t k = core.items.size();
        core.items.push_back(selectItem(types && k < types->size() ? (*types)[k] : 0, valueTable));
        if (!cur().isSymbol(",")) { break; }
        ++m_i;
    }
    m_qualifiers = outerQualifiers;
    m_aggregated = outerAggregated;
    m_selectFields = nullptr;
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
        core.from = take();
        // Joins nest in parentheses in the engine's dialect: "(a LEFT JOIN b ON ...) LEFT JOIN c ON ...".
        const JoinSource source = joinSource();
        core.from += source.sql;
        core.joined = source.terms > 1;
        core.tables = source.tables;
        core.outerJoined = source.outerJoined;
        core.from += region(clauseEnds);
        if (core.from.contains(QLatin1String(" IN '"), Qt::CaseInsensitive)) {
            unsupported(QStringLiteral("FROM ... IN (another database)"));
        }
    }
    if (cur().isWord("WHERE")) {
        core.where = take();
        core.where += conditionRegion(clauseEnds);
    }
    if (cur().isWord("GROUP") && next().isWord("BY")) {
        core.group = take();
        core.group += take();
        const auto* outer = m_orderTables;
        m_orderTables = &core.tables;
        core.group += joinTerms(orderTerms());
        m_orderTables = outer;
    }
    if (cur().isWord("HAVING")) {
        core.having = take();
        core.having += conditionRegion(clauseEnds);
    }
    if (cur().isWord("WINDOW")) {
        core.window = take();
        core.window += region(clauseEnds);
    }
    m_selectFields = outerFields;
    m_aggregateDepth = outerDepth;
    // Totals beside a field that is neither grouped nor totalled: the
    // engine refuses the query, where a file would take any row's value.
    if (aggregated && core.group.isEmpty() && !fields.windowed && !fields.bare.isEmpty()) {
        raise(Err::NotInAggregate, fields.bare.trimmed());
    }
    return core;
}

SelectItem Translator::selectItem(int type, const QString& table)
{
    SelectItem item;
    const Token& t = cur();
    if (t.isSymbol("*")) {
        item.sql = take();
        item.expr = QStringLiteral("*");
        item.star = true;
        return item;
    }
    const int from = m_i;
    const Operand e = expr(0);
    item.star = e.shape == Operand::Star;
    QString sql = storedForm(e, type, isTextType(type) && writtenAsDate(from, m_i, table));
    if (!item.star && !takesColumnCollation(e) && !isNumeric(e)) { sql = noCase(e, sql); }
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

std::vector<OrderTerm> Translator::orderTerms(bool ordering)
{
    std::vector<OrderTerm> terms;
    for (;;) {
        OrderTerm term;
        term.expr = expr(0);
        QString sql = valueOf(term.expr);
        if (!takesColumnCollation(term.expr) && !isNumeric(term.expr)) { sql = noCase(term.expr, sql); }
        else if (term.expr.shape == Operand::Column && !term.expr.collated && isTextColumn(term.expr)) {
            sql = noCase(term.expr, sql);
        }
        term.sql = term.expr.lead + sql;
        if (cur().isWord("ASC") || cur().isWord("DESC")) { term.suffix += take(); }
        if (cur().isWord("NULLS")) {
            term.suffix += take();
            term.suffix += take();
        } else if (m_postgres && ordering && !isNeverNull(term.expr)) {
            // Null comes first going up and last going down, as a file and
            // the original engine sort it; the server's own order is the other.
            const bool down = term.suffix.trimmed().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            term.suffix += down ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
        }
        terms.push_back(term);
        if (!cur().isSymbol(",")) { return terms; }
        ++m_i;
    }
}

bool Translator::isTextColumn(const Operand& column) const
{
    if (!m_orderTables || !m_columns) { return false; }
    const QString name = m_t[static_cast<std::size_t>(column.last)].name();
    QString qualifier;
    if (column.last - 2 >= column.first && m_t[static_cast<std::size_t>(column.last - 1)].isSymbol(".")) {
        qualifier = m_t[static_cast<std::size_t>(column.last - 2)].name();
    }
    for (const TableRef& table : *m_orderTables) {
        if (!qualifier.isEmpty() && !table.named(qualifier)) { continue; }
        if (const int type = typeOf(columnsOf(table.table), name)) { return isTextType(type); }
    }
    return false;
}

bool Translator::isNeverNull(const Operand& column) const
{
    if (!m_neverNull || !m_orderCore || m_orderCore->outerJoined || column.shape != Operand::Column || column.collated) {
        return false;
    }
    const QString name = m_t[static_cast<std::size_t>(column.last)].name();
    QString qualifier;
    if (column.last - 2 >= column.first && m_t[static_cast<std::size_t>(column.last - 1)].isSymbol(".")) {
        qualifier = m_t[static_cast<std::size_t>(column.last - 2)].name();
    } else {
        // A name of the select list is its expression's.
        for (const SelectItem& item : m_orderCore->items) {
            if (item.alias.compare(name, Qt::CaseInsensitive) == 0) { return false; }
        }
    }
    for (const TableRef& table : m_orderCore->tables) {
        if (!qualifier.isEmpty() && !table.named(qualifier)) { continue; }
        if ((*m_neverNull)(table.name, name)) { return true; }
    }
    return false;
}

QString Translator::joinTerms(const std::vector<OrderTerm>& terms)
{
    QString out;
    for (std::size_t k = 0; k < terms.size(); ++k) {
        if (k > 0) { out += u','; }
        out += terms[k].sql + terms[k].suffix;
    }
    return out;
}

} // namespace dao::dialect::detail
