#include "platform/dao/QueryDef.h"

#include "platform/dao/SchemaPrivate.h"

#include <QtCore/QRegularExpression>
#include <algorithm>

namespace dao {

using namespace detail;

namespace {

template <class D>
const std::shared_ptr<D>& require(const std::shared_ptr<D>& d)
{
    if (!d) { raise(Err::ObjectClosed); }
    return d;
}

// The text with quoted strings, quoted names and comments blanked out, so
// that words and parameters are found only in the statement itself.
QString blankLiterals(const QString& sql)
{
    QString out = sql;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        QChar close;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) { close = c; }
        else if (c == QLatin1Char('[')) { close = QLatin1Char(']'); }
        if (!close.isNull()) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            for (qsizetype k = i; k <= std::min(j, n - 1); ++k) { out[k] = QLatin1Char(' '); }
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype j = i;
            while (j < n && sql[j] != QLatin1Char('\n')) { out[j++] = QLatin1Char(' '); }
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype j = end < 0 ? n : end + 2;
            for (qsizetype k = i; k < j; ++k) { out[k] = QLatin1Char(' '); }
            i = j;
            continue;
        }
        ++i;
    }
    return out;
}

void refreshParameters(QueryDefData& q)
{
    std::vector<std::shared_ptr<ParameterData>> params;
    for (const QString& name : queryParameterNames(q.sql)) {
        std::shared_ptr<ParameterData> p;
        for (const auto& old : q.parameters) {
            if (sameName(old->name, name)) { p = old; break; }
        }
        if (!p) {
            p = std::make_shared<ParameterData>();
            p->name = name;
        }
        params.push_back(p);
    }
    q.parameters = std::move(params);
}

void writeParameters(const QSqlDatabase& db, const QueryDefData& q)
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
    static const QRegularExpression param(QStringLiteral("(?<![:\\w]):([A-Za-z_][A-Za-z0-9_]*)"));
    QStringList names;
    auto it = param.globalMatch(blankLiterals(sql));
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (!names.contains(name, Qt::CaseInsensitive)) { names << name; }
    }
    return names;
}

int queryTypeOf(const QString& sql)
{
    const QString text = blankLiterals(sql).trimmed();
    static const QRegularExpression firstWord(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    const QString word = firstWord.match(text).captured(1).toUpper();
    if (word == QLatin1String("INSERT") || word == QLatin1String("REPLACE")) { return dbQAppend; }
    if (word == QLatin1String("UPDATE")) { return dbQUpdate; }
    if (word == QLatin1String("DELETE")) { return dbQDelete; }
    if (word == QLatin1String("CREATE") || word == QLatin1String("DROP") || word == QLatin1String("ALTER")) {
        return dbQDDL;
    }
    if (word == QLatin1String("TRANSFORM")) { return dbQCrosstab; }
    static const QRegularExpression setOperation(QStringLiteral("\\b(UNION|INTERSECT|EXCEPT)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (setOperation.match(text).hasMatch()) { return dbQSetOperation; }
    return dbQSelect;
}

namespace detail {

void loadQueryDefs(SchemaData& schema)
{
    struct Row { QString name; QString sql; };
    std::vector<Row> rows;
    QHash<QString, QHash<QString, int>> types;
    if (metadataExists(schema.db)) {
        QSqlQuery q = exec(schema.db, QStringLiteral("SELECT name, sql FROM qz_querydefs"));
        while (q.next()) { rows.push_back({q.value(0).toString(), q.value(1).toString()}); }
        QSqlQuery p = exec(schema.db, QStringLiteral("SELECT query, name, type FROM qz_query_parameters"));
        while (p.next()) { types[p.value(0).toString().toLower()].insert(p.value(1).toString().toLower(), p.value(2).toInt()); }
    }
    // Views made by plain SQL are query definitions too.
    QSqlQuery v = exec(schema.db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view'"));
    while (v.next()) {
        const QString name = v.value(0).toString();
        const bool known = std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return sameName(r.name, name); });
        if (!known) { rows.push_back({name, viewBody(v.value(1).toString())}); }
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
    exec(s->db, QStringLiteral("INSERT OR REPLACE INTO qz_querydefs (name, sql, type) VALUES (?, ?, ?)"),
         {q->name, sql, queryTypeOf(sql)});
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
    exec(s->db, QStringLiteral("INSERT OR REPLACE INTO qz_querydefs (name, sql, type) VALUES (?, ?, ?)"),
         {q->name, q->sql, queryTypeOf(q->sql)});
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
