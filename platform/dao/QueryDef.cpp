#include "platform/dao/QueryDef.h"

#include "platform/dao/SchemaPrivate.h"
#include "platform/dao/DialectLexer.h"
#include "platform/dao/SqlDialect.h"

#include <algorithm>

namespace dao {

using namespace detail;

namespace {

// The tokens of a text, or none when it cannot be read (an unclosed quote).
std::vector<dialect::Token> tokensOf(const QString& sql)
{
    try {
        return dialect::tokenize(sql);
    } catch (const AppError&) {
        // The statement's own run raises it, where a person can be told.
        return {};
    }
}

// The PARAMETERS clause of a text, or nothing when it has none or cannot be read.
std::vector<dialect::DeclaredParameter> declarationsOf(const QString& sql)
{
    try {
        return dialect::declaredParameters(sql);
    } catch (const AppError&) {
        // As for the tokens above: the run raises it.
        return {};
    }
}

void refreshParameters(QueryDefData& q)
{
    std::vector<std::shared_ptr<ParameterData>> params;
    const auto declared = declarationsOf(q.sql);
    for (const QString& name : queryParameterNames(q.sql)) {
        std::shared_ptr<ParameterData> p;
        for (const auto& old : q.parameters) {
            if (sameName(old->name, name)) { p = old; break; }
        }
        if (!p) {
            p = std::make_shared<ParameterData>();
            p->name = name;
            for (const auto& d : declared) {
                if (sameName(d.name, name)) { p->type = d.type; }
            }
        }
        params.push_back(p);
    }
    q.parameters = std::move(params);
}

void writeParameters(const StoreRef& db, const QueryDefData& q)
{
    exec(db, QStringLiteral("DELETE FROM qz_query_parameters WHERE query = ?"), {q.name});
    int seq = 0;
    for (const auto& p : q.parameters) {
        exec(db, QStringLiteral("INSERT INTO qz_query_parameters (query, seq, name, type) VALUES (?, ?, ?, ?)"),
             {q.name, seq++, p->name, p->type});
    }
}

// A query's name is taken by another query, a table or a view.
bool nameTaken(SchemaData& s, const QString& name, const QueryDefData* except)
{
    for (const QueryDef& q : QueryDefs(s.self())) {
        if (q.data().get() != except && sameName(q.Name(), name)) { return true; }
    }
    return objectType(s.db, name) == QLatin1String("table");
}

} // namespace

QStringList queryParameterNames(const QString& sql)
{
    QStringList names;
    for (const auto& d : declarationsOf(sql)) {
        if (!names.contains(d.name, Qt::CaseInsensitive)) { names << d.name; }
    }
    for (const dialect::Token& t : tokensOf(sql)) {
        if (t.kind != dialect::Token::Parameter || !t.text.startsWith(u':')) { continue; }
        const QString name = t.text.mid(1);
        if (!names.contains(name, Qt::CaseInsensitive)) { names << name; }
    }
    return names;
}

int queryTypeOf(const QString& sql)
{
    const std::vector<dialect::Token> tokens = tokensOf(sql);
    // The statement's first word, after a PARAMETERS clause and opening parentheses.
    std::size_t first = 0;
    if (!tokens.empty() && tokens.front().isWord("PARAMETERS")) {
        while (first < tokens.size() && !tokens[first].isSymbol(";")) { ++first; }
        ++first;
    }
    while (first < tokens.size() && tokens[first].isSymbol("(")) { ++first; }
    const QString word = first < tokens.size() ? tokens[first].upper : QString();
    if (word == QLatin1String("INSERT") || word == QLatin1String("REPLACE")) { return dbQAppend; }
    if (word == QLatin1String("UPDATE")) { return dbQUpdate; }
    if (word == QLatin1String("DELETE")) { return dbQDelete; }
    if (word == QLatin1String("CREATE") || word == QLatin1String("DROP") || word == QLatin1String("ALTER")) {
        return dbQDDL;
    }
    if (word == QLatin1String("TRANSFORM")) { return dbQCrosstab; }
    bool setOperation = false;
    bool fromSeen = false;
    for (std::size_t k = first; k < tokens.size(); ++k) {
        const dialect::Token& t = tokens[k];
        fromSeen = fromSeen || t.isWord("FROM");
        // SELECT ... INTO makes a table.
        if (t.isWord("INTO") && !fromSeen && word == QLatin1String("SELECT")) { return dbQMakeTable; }
        setOperation = setOperation || t.isWord("UNION") || t.isWord("INTERSECT") || t.isWord("EXCEPT");
    }
    return setOperation ? dbQSetOperation : dbQSelect;
}

namespace detail {

void loadQueryDefs(SchemaData& schema)
{
    struct Row { QString name; QString sql; };
    std::vector<Row> rows;
    QHash<QString, QHash<QString, int>> types;
    if (metadataExists(schema.db)) {
        Rows q = exec(schema.db, QStringLiteral("SELECT name, sql FROM qz_querydefs"));
        while (q.next()) { rows.push_back({q.value(0).toString(), q.value(1).toString()}); }
        Rows p = exec(schema.db, QStringLiteral("SELECT query, name, type FROM qz_query_parameters"));
        while (p.next()) { types[p.value(0).toString().toLower()].insert(p.value(1).toString().toLower(), p.value(2).toInt()); }
    }
    // Views made by plain SQL are query definitions too.
    for (const StoredView& view : schema.db->views()) {
        const bool known = std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return sameName(r.name, view.name); });
        if (!known) { rows.push_back({view.name, viewBody(view.body)}); }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });

    std::vector<QueryDef> queries;
    for (const Row& row : rows) {
        std::shared_ptr<QueryDefData> q;
        for (const QueryDef& old : schema.queries) {
            if (sameName(old.Name(), row.name)) { q = old.data(); break; }
        }
        if (!q) { q = std::make_shared<QueryDefData>(); }
        q->schema = schema.self();
        q->name = row.name;
        q->sql = row.sql;
        q->appended = true;
        q->userPropertiesLoaded = false;
        refreshParameters(*q);
        const auto known = types.value(row.name.toLower());
        for (const auto& p : q->parameters) { p->type = known.value(p->name.toLower(), p->type); }
        queries.emplace_back(q);
    }
    schema.queries = std::move(queries);
    schema.queriesLoaded = true;
}

} // namespace detail

// ---------------------------------------------------------------------------
// Parameters

QString Parameter::Name() const { return require(d)->name; }
int Parameter::Type() const { return require(d)->type; }
QVariant Parameter::Value() const { return require(d)->value; }
void Parameter::setValue(const QVariant& value) { require(d)->value = value; }

void Parameter::setType(int type)
{
    require(d);
    auto q = m_query.lock();
    if (q && q->appended) {
        auto s = lockSchema(q->schema);
        ensureMetadata(s->db);
        const int old = d->type;
        d->type = type;
        try {
            writeParameters(s->db, *q);
        } catch (...) {
            d->type = old;
            throw;
        }
        return;
    }
    d->type = type;
}

const std::vector<Parameter>& Parameters::items() const
{
    m_items.clear();
    for (const auto& p : require(m_query)->parameters) { m_items.emplace_back(p, m_query); }
    return m_items;
}

// ---------------------------------------------------------------------------
// QueryDef

std::shared_ptr<SchemaData> QueryDefData::propertyStore() const
{
    return appended ? schema.lock() : nullptr;
}

std::vector<BuiltInProperty> QueryDefData::builtIns() const
{
    return {{"Name", dbText}, {"SQL", dbMemo}, {"Type", dbInteger}, {"Updatable", dbBoolean}};
}

QVariant QueryDefData::builtInValue(const QString& n) const
{
    QueryDef q(std::const_pointer_cast<QueryDefData>(std::static_pointer_cast<const QueryDefData>(shared_from_this())));
    if (sameName(n, QLatin1String("Name"))) { return q.Name(); }
    if (sameName(n, QLatin1String("SQL"))) { return q.SQL(); }
    if (sameName(n, QLatin1String("Type"))) { return q.Type(); }
    if (sameName(n, QLatin1String("Updatable"))) { return q.Updatable(); }
    return QVariant();
}

void QueryDefData::setBuiltIn(const QString& n, const QVariant& v)
{
    QueryDef q(std::static_pointer_cast<QueryDefData>(shared_from_this()));
    if (sameName(n, QLatin1String("Name"))) { q.setName(v.toString()); }
    else if (sameName(n, QLatin1String("SQL"))) { q.setSQL(v.toString()); }
    else { raise(Err::InvalidOperation); }
}

QString QueryDef::Name() const { return require(d)->name; }
QString QueryDef::SQL() const { return require(d)->sql; }
int QueryDef::Type() const { return queryTypeOf(require(d)->sql); }
bool QueryDef::isAppended() const { return d && d->appended; }

bool QueryDef::Updatable() const
{
    if (!require(d)->appended) { return true; }
    auto s = d->schema.lock();
    return s && !isReadOnly(s->db);
}

bool QueryDef::hasView() const
{
    if (!require(d)->appended) { return false; }
    auto s = d->schema.lock();
    return s && objectType(s->db, d->name) == QLatin1String("view");
}

void QueryDef::setSQL(const QString& sql)
{
    auto q = require(d);
    if (!q->appended) {
        q->sql = sql;
        refreshParameters(*q);
        return;
    }
    auto s = lockSchema(q->schema);
    const QString oldSql = q->sql;
    const auto oldParams = q->parameters;
    SchemaChange change(*s);
    change.onRollback([q, oldSql, oldParams] { q->sql = oldSql; q->parameters = oldParams; });
    q->sql = sql;
    refreshParameters(*q);
    writeQueryMeta(s->db, q->name, sql);
    writeParameters(s->db, *q);
    change.commit();
}

void QueryDef::setName(const QString& name)
{
    auto q = require(d);
    if (!q->appended) { q->name = name; return; }
    if (name == q->name) { return; }
    if (name.isEmpty()) { raise(Err::InvalidArgument); }
    auto s = lockSchema(q->schema);
    if (nameTaken(*s, name, q.get())) { raise(Err::RelationshipExists, name); }
    const QString old = q->name;
    SchemaChange change(*s);
    exec(s->db, QStringLiteral("UPDATE qz_querydefs SET name = ? WHERE name = ?"), {name, old});
    exec(s->db, QStringLiteral("UPDATE qz_query_parameters SET query = ? WHERE query = ?"), {name, old});
    moveProperties(s->db, QStringLiteral("query"), old, QString(), name, QString());
    change.commit();
    q->name = name;
}

dao::Parameters QueryDef::Parameters() const { return dao::Parameters(require(d)); }

QVariantMap QueryDef::parameterValues() const
{
    QVariantMap values;
    for (const auto& p : require(d)->parameters) { values.insert(p->name, p->value); }
    return values;
}

dao::Properties QueryDef::Properties() const { return dao::Properties(require(d)); }

Property QueryDef::CreateProperty(const QString& name, int type, const QVariant& value) const
{
    require(d);
    return makeProperty(name, type, value);
}

// ---------------------------------------------------------------------------
// QueryDefs

const std::vector<QueryDef>& QueryDefs::items() const
{
    auto s = require(m_schema);
    if (!s->queriesLoaded) { loadQueryDefs(*s); }
    return s->queries;
}

bool QueryDefs::retryAfterReload() const
{
    loadQueryDefs(*require(m_schema));
    return true;
}

void QueryDefs::Refresh()
{
    loadQueryDefs(*require(m_schema));
}

void QueryDefs::Append(const QueryDef& query)
{
    auto s = require(m_schema);
    auto q = require(query.data());
    if (q->name.isEmpty()) { raise(Err::InvalidArgument); }
    if (q->appended || nameTaken(*s, q->name, q.get())) { raise(Err::RelationshipExists, q->name); }
    refreshParameters(*q);
    SchemaChange change(*s);
    change.onRollback([q] { q->appended = false; });
    writeQueryMeta(s->db, q->name, q->sql);
    writeParameters(s->db, *q);
    q->schema = s;
    q->appended = true;
    deleteProperties(s->db, QStringLiteral("query"), q->name, QString());
    storeAllProperties(*q);
    change.commit();
    if (s->queriesLoaded) {
        s->queries.push_back(query);
        std::sort(s->queries.begin(), s->queries.end(), [](const QueryDef& a, const QueryDef& b) {
            return a.Name().compare(b.Name(), Qt::CaseInsensitive) < 0;
        });
    }
}

void QueryDefs::Delete(const QString& name)
{
    auto s = require(m_schema);
    QueryDef query = Item(name);
    auto q = query.data();
    SchemaChange change(*s);
    exec(s->db, QStringLiteral("DELETE FROM qz_querydefs WHERE name = ?"), {q->name});
    exec(s->db, QStringLiteral("DELETE FROM qz_query_parameters WHERE query = ?"), {q->name});
    deleteProperties(s->db, QStringLiteral("query"), q->name, QString());
    change.commit();
    q->appended = false;
    s->queries.erase(std::remove_if(s->queries.begin(), s->queries.end(),
                                    [&](const QueryDef& x) { return x.data() == q; }),
                     s->queries.end());
}

} // namespace dao
