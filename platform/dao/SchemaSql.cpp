#include "platform/dao/Metadata.h"
#include "platform/dao/SchemaPrivate.h"

#include "platform/dao/Catalogue.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>
#include <sqlite3.h>

namespace dao {
namespace detail {

void raiseNotFound(long number)
{
    raise(number);
}

namespace {

// Qt binds a null QString as NULL; the metadata keys use '' for "none".
QString key(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

const char* const metadataTables[] = {
    "qz_tables", "qz_fields", "qz_indexes", "qz_relations",
    "qz_relation_fields", "qz_querydefs", "qz_query_parameters", "qz_properties",
};

const char* const metadataDdl[] = {
    "CREATE TABLE IF NOT EXISTS qz_tables (name TEXT COLLATE NOCASE PRIMARY KEY, "
    "attributes INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS qz_fields (tbl TEXT COLLATE NOCASE NOT NULL, name TEXT COLLATE NOCASE NOT NULL, "
    "required INTEGER NOT NULL DEFAULT 0, allowZeroLength INTEGER NOT NULL DEFAULT 0, "
    "attributes INTEGER NOT NULL DEFAULT 0, defaultValue TEXT, PRIMARY KEY (tbl, name))",
    "CREATE TABLE IF NOT EXISTS qz_indexes (tbl TEXT COLLATE NOCASE NOT NULL, name TEXT COLLATE NOCASE NOT NULL, "
    "sqlName TEXT COLLATE NOCASE NOT NULL UNIQUE, isPrimary INTEGER NOT NULL DEFAULT 0, "
    "isUnique INTEGER NOT NULL DEFAULT 0, isRequired INTEGER NOT NULL DEFAULT 0, "
    "ignoreNulls INTEGER NOT NULL DEFAULT 0, clustered INTEGER NOT NULL DEFAULT 0, "
    "isForeign INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tbl, name))",
    "CREATE TABLE IF NOT EXISTS qz_relations (name TEXT COLLATE NOCASE PRIMARY KEY, "
    "tbl TEXT COLLATE NOCASE NOT NULL, foreignTable TEXT COLLATE NOCASE NOT NULL, "
    "attributes INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS qz_relation_fields (relation TEXT COLLATE NOCASE NOT NULL, seq INTEGER NOT NULL, "
    "name TEXT COLLATE NOCASE NOT NULL, foreignName TEXT COLLATE NOCASE NOT NULL, PRIMARY KEY (relation, seq))",
    "CREATE TABLE IF NOT EXISTS qz_querydefs (name TEXT COLLATE NOCASE PRIMARY KEY, sql TEXT NOT NULL, "
    "type INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS qz_query_parameters (query TEXT COLLATE NOCASE NOT NULL, seq INTEGER NOT NULL, "
    "name TEXT COLLATE NOCASE NOT NULL, type INTEGER NOT NULL, PRIMARY KEY (query, seq))",
    "CREATE TABLE IF NOT EXISTS qz_properties (kind TEXT NOT NULL, owner TEXT COLLATE NOCASE NOT NULL, "
    "sub TEXT COLLATE NOCASE NOT NULL, name TEXT COLLATE NOCASE NOT NULL, type INTEGER NOT NULL, value, "
    "PRIMARY KEY (kind, owner, sub, name))",
};

bool isNumberType(int type)
{
    switch (type) {
    case dbBoolean: case dbByte: case dbInteger: case dbLong: case dbCurrency: case dbSingle: case dbDouble:
    case dbBigInt: case dbNumeric: case dbDecimal: case dbFloat:
        return true;
    default:
        return false;
    }
}

QString uniqueObjectName(const QSqlDatabase& db, const QString& base)
{
    QString candidate = base;
    for (int n = 2; !objectType(db, candidate).isEmpty(); ++n) {
        candidate = QStringLiteral("%1_%2").arg(base).arg(n);
    }
    return candidate;
}

QVariant encodePropertyValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? -1 : 0;
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("1899-12-30 HH:mm:ss"));
    default: return value;
    }
}

} // namespace

std::shared_ptr<SchemaData> lockSchema(const std::weak_ptr<SchemaData>& schema)
{
    auto s = schema.lock();
    if (!s) { raise(Err::ObjectClosed); }
    return s;
}

std::shared_ptr<TableDefData> lockTable(const std::weak_ptr<TableDefData>& table)
{
    auto t = table.lock();
    if (!t) { raise(Err::ObjectClosed); }
    return t;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString quoteId(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString quoteText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void raiseSql(const QString& sqliteText)
{
    if (sqliteText.contains(QLatin1String("readonly database"))) { raise(Err::NotUpdatable); }
    if (auto failure = constraintFailure(sqliteText)) { raise(failure->number, failure->field); }
    raiseWith(Err::ReservedError, sqliteText);
}

namespace {
QString messageOf(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}
}

QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) { raiseSql(messageOf(query.lastError())); }
    for (const QVariant& v : values) { query.addBindValue(v); }
    if (!query.exec()) { raiseSql(messageOf(query.lastError())); }
    return query;
}

QString objectType(const QSqlDatabase& db, const QString& name)
{
    using catalogue::Kind;
    const auto found =
        catalogue::find(catalogue::handleOf(db), key(name), {Kind::Table, Kind::View, Kind::Index, Kind::Trigger});
    if (!found) { return QString(); }
    switch (found->kind) {
    case Kind::Table: return QStringLiteral("table");
    case Kind::View: return QStringLiteral("view");
    case Kind::Index: return QStringLiteral("index");
    case Kind::Trigger: return QStringLiteral("trigger");
    }
    return QString();
}

bool metadataExists(const QSqlDatabase& db)
{
    QStringList names;
    for (const char* n : metadataTables) { names << QLatin1String(n); }
    return catalogue::hasTables(catalogue::handleOf(db), names);
}

void ensureMetadata(const QSqlDatabase& db)
{
    if (metadataExists(db)) { return; }
    for (const char* ddl : metadataDdl) { exec(db, QLatin1String(ddl)); }
}

bool isReadOnly(const QSqlDatabase& db)
{
    sqlite3* h = catalogue::handleOf(db);
    return h && sqlite3_db_readonly(h, "main") == 1;
}

bool isHiddenTable(const QString& name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("qz_"), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------
// Schema changes and views

SchemaChange::SchemaChange(SchemaData& schema, bool lift) : m_schema(schema)
{
    m_level.emplace(schema.levels);
    try {
        ensureMetadata(schema.db);
        // Views are lifted once per outermost change; an inner change that
        // needs them lifted while the outer one did not lifts them itself.
        if (lift && schema.viewsLifted == 0) {
            liftViews(schema);
            m_lifted = true;
        }
        if (m_lifted) { ++schema.viewsLifted; }
    } catch (...) {
        if (m_lifted) { --schema.viewsLifted; }
        m_done = true;
        m_level.reset();
        throw;
    }
}

void SchemaChange::commit()
{
    if (m_done) { return; }
    if (m_lifted) {
        --m_schema.viewsLifted;
        m_lifted = false;
        createViews(m_schema);
    }
    m_level->commit();
    m_done = true;
}

SchemaChange::~SchemaChange()
{
    if (m_done) { return; }
    if (m_lifted) { --m_schema.viewsLifted; }
    // Rolled back before the state kept in memory is dropped.
    m_level.reset();
    if (m_undo) { m_undo(); }
}

// The SELECT of a CREATE VIEW statement.
QString viewBody(const QString& createSql)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*CREATE\\s+(?:TEMP\\s+|TEMPORARY\\s+)?VIEW\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?"
                       "(?:\"(?:[^\"]|\"\")*\"|\\[[^\\]]*\\]|`[^`]*`|[^\\s(]+)\\s*(?:\\([^)]*\\)\\s*)?AS\\s+(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = pattern.match(createSql);
    return m.hasMatch() ? m.captured(1).trimmed() : createSql;
}

void liftViews(SchemaData& schema)
{
    struct View { QString name; QString sql; };
    std::vector<View> views;
    for (const catalogue::Object& view : catalogue::objects(catalogue::handleOf(schema.db), catalogue::Kind::View, true)) {
        views.push_back({view.name, view.sql});
    }
    if (views.empty()) { return; }
    ensureMetadata(schema.db);
    for (const View& v : views) {
        // A view made by plain SQL becomes a query definition, so that it comes back.
        const QString body = viewBody(v.sql);
        exec(schema.db, QStringLiteral("INSERT OR IGNORE INTO qz_querydefs (name, sql, type) VALUES (?, ?, ?)"),
             {v.name, body, queryTypeOf(body)});
        exec(schema.db, QStringLiteral("DROP VIEW ") + quoteId(v.name));
    }
}

void createViews(SchemaData& schema)
{
    if (schema.viewsDeferred || !metadataExists(schema.db)) { return; }
    struct Query { QString name; QString sql; };
    std::vector<Query> queries;
    {
        QSqlQuery q = exec(schema.db, QStringLiteral("SELECT name, sql FROM qz_querydefs ORDER BY name"));
        while (q.next()) { queries.push_back({q.value(0).toString(), q.value(1).toString()}); }
    }
    QStringList created;
    for (const Query& query : queries) {
        if (!queryParameterNames(query.sql).isEmpty()) { continue; }
        const QString type = objectType(schema.db, query.name);
        if (type == QLatin1String("view")) {
            exec(schema.db, QStringLiteral("DROP VIEW ") + quoteId(query.name));
        } else if (!type.isEmpty()) {
            continue;
        }
        QString body;
        try {
            body = dialect::toSqlite(sqltext::withoutTrailingSemicolons(query.sql));
        } catch (const AppError&) {
            continue;   // a form with no translation stays a definition without a view
        }
        QSqlQuery create(schema.db);
        if (create.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteId(query.name), body))) {
            created << query.name;
        }
    }
    // SQLite accepts a view whose names do not resolve; such a view would block
    // later changes of the schema, so only views that compile are kept. A view
    // on a dropped view fails in turn, hence the repeat.
    for (bool changed = true; changed;) {
        changed = false;
        for (qsizetype i = created.size() - 1; i >= 0; --i) {
            QSqlQuery probe(schema.db);
            if (probe.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteId(created[i])))) { continue; }
            probe.clear();
            exec(schema.db, QStringLiteral("DROP VIEW ") + quoteId(created[i]));
            created.removeAt(i);
            changed = true;
        }
    }
}

// ---------------------------------------------------------------------------
// Columns

QString defaultLiteral(const QString& defaultValue, int type)
{
    QString v = defaultValue.trimmed();
    if (v.startsWith(QLatin1Char('='))) { v = v.mid(1).trimmed(); }
    if (v.isEmpty()) { return QString(); }
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (number.match(v).hasMatch()) { return isTextType(type) ? quoteText(v) : v; }
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front()) {
        QString inner = v.mid(1, v.size() - 2);
        inner.replace(QString(2, v.front()), QString(v.front()));
        return quoteText(inner);
    }
    for (const char* yes : {"yes", "true", "on"}) {
        if (sameName(v, QLatin1String(yes))) { return QStringLiteral("-1"); }
    }
    for (const char* no : {"no", "false", "off"}) {
        if (sameName(v, QLatin1String(no))) { return QStringLiteral("0"); }
    }
    // An expression of the engine's (Date(), Now(), ...) has no SQLite form here;
    // it stays in the metadata only.
    return QString();
}

QString columnSql(const FieldDefData& f, bool forAddColumn)
{
    const QString col = quoteId(f.name);
    QString sql = col + QLatin1Char(' ') + declaredType(f.type, f.size);
    const bool counter = !forAddColumn && (f.attributes & dbAutoIncrField) && f.type == dbLong;
    if (counter) { sql += QLatin1String(" PRIMARY KEY AUTOINCREMENT"); }
    if (isTextType(f.type)) { sql += QLatin1String(" COLLATE NOCASE"); }
    if (f.required && !counter) { sql += QLatin1String(" NOT NULL"); }
    QString def = defaultLiteral(f.defaultValue, f.type);
    // A Yes/No field of the engine is never Null: rows written without it, and
    // the rows already there when it is added, hold No.
    if (def.isEmpty() && f.type == dbBoolean) { def = QStringLiteral("0"); }
    if (!def.isEmpty()) { sql += QLatin1String(" DEFAULT ") + def; }
    // The CHECK texts are what SQLite reports when one fails; constraintFailure()
    // reads the engine's error and the field back from them.
    if (f.unchecked) { return sql; }
    if (isTextType(f.type) && !f.allowZeroLength) {
        sql += QStringLiteral(" CHECK (length(%1) > 0)").arg(col);
    }
    if (f.type == dbText || f.type == dbChar) {
        sql += QStringLiteral(" CHECK (length(%1) <= %2)").arg(col).arg(f.size > 0 ? f.size : defaultSize(f.type));
    }
    if (isNumberType(f.type)) {
        sql += QStringLiteral(" CHECK (typeof(%1) IN ('integer','real','null'))").arg(col);
    }
    return sql;
}

QString createTableSql(const QString& name, const std::vector<const FieldDefData*>& columns)
{
    QStringList defs;
    bool keyUsed = false;
    for (const FieldDefData* f : columns) {
        // SQLite counts only an INTEGER PRIMARY KEY, one per table, as a counter.
        const bool counter = !keyUsed && (f->attributes & dbAutoIncrField) && f->type == dbLong;
        QString sql = columnSql(*f, !counter);
        keyUsed = keyUsed || counter;
        defs << sql;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(name), defs.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------------------
// Loading

void loadFields(TableDefData& table)
{
    if (!table.appended) { table.fieldsLoaded = true; return; }
    auto schema = lockSchema(table.schema);
    const QSqlDatabase& db = schema->db;

    struct Meta { bool required; bool allowZeroLength; int attributes; QString defaultValue; };
    QHash<QString, Meta> meta;
    if (metadataExists(db)) {
        QSqlQuery q = exec(db, QStringLiteral("SELECT name, required, allowZeroLength, attributes, defaultValue "
                                              "FROM qz_fields WHERE tbl = ?"), {table.name});
        while (q.next()) {
            meta.insert(q.value(0).toString().toLower(),
                        {q.value(1).toInt() != 0, q.value(2).toInt() != 0, q.value(3).toInt(), q.value(4).toString()});
        }
    }
    bool counterTable = false;
    {
        QSqlQuery q = exec(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                                              "COLLATE NOCASE"), {table.name});
        counterTable = q.next() && q.value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    }

    auto self = std::static_pointer_cast<TableDefData>(table.shared_from_this());
    std::vector<FieldDef> fields;
    QSqlQuery q = exec(db, QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk "
                                          "FROM pragma_table_info(?) ORDER BY cid"), {table.name});
    while (q.next()) {
        const QString name = q.value(1).toString();
        std::shared_ptr<FieldDefData> f;
        for (const FieldDef& old : table.fields) {
            if (sameName(old.Name(), name)) { f = old.data(); break; }
        }
        if (!f) { f = std::make_shared<FieldDefData>(); }
        f->table = self;
        f->name = name;
        f->type = typeFromDeclared(q.value(2).toString(), &f->size);
        f->ordinal = q.value(0).toInt();
        f->appended = true;
        f->userPropertiesLoaded = false;
        f->userProperties.clear();
        const auto m = meta.constFind(name.toLower());
        f->unchecked = m == meta.constEnd();
        if (m != meta.constEnd()) {
            f->required = m->required;
            f->allowZeroLength = m->allowZeroLength;
            f->attributes = m->attributes;
            f->defaultValue = m->defaultValue;
        } else {
            f->required = q.value(3).toInt() != 0;
            f->allowZeroLength = true;
            f->attributes = (counterTable && q.value(5).toInt() == 1 && f->type == dbLong) ? int(dbAutoIncrField) : 0;
            f->defaultValue = q.value(4).toString();
        }
        fields.emplace_back(f);
    }
    table.fields = std::move(fields);
    table.fieldsLoaded = true;
}

void loadIndexes(TableDefData& table)
{
    if (!table.appended) { table.indexesLoaded = true; return; }
    auto schema = lockSchema(table.schema);
    const QSqlDatabase& db = schema->db;

    struct Meta { QString name; bool primary, unique, required, ignoreNulls, clustered, foreign; };
    QHash<QString, Meta> meta;
    if (metadataExists(db)) {
        QSqlQuery q = exec(db, QStringLiteral("SELECT sqlName, name, isPrimary, isUnique, isRequired, ignoreNulls, "
                                              "clustered, isForeign FROM qz_indexes WHERE tbl = ?"), {table.name});
        while (q.next()) {
            meta.insert(q.value(0).toString().toLower(),
                        {q.value(1).toString(), q.value(2).toInt() != 0, q.value(3).toInt() != 0,
                         q.value(4).toInt() != 0, q.value(5).toInt() != 0, q.value(6).toInt() != 0,
                         q.value(7).toInt() != 0});
        }
    }

    auto self = std::static_pointer_cast<TableDefData>(table.shared_from_this());
    struct Listed { QString sqlName; bool unique; QString origin; };
    std::vector<Listed> listed;
    {
        QSqlQuery q = exec(db, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)"), {table.name});
        while (q.next()) { listed.push_back({q.value(0).toString(), q.value(1).toInt() != 0, q.value(2).toString()}); }
    }
    std::vector<Index> indexes;
    for (const Listed& l : listed) {
        std::vector<IndexField> fields;
        bool expression = false;
        QSqlQuery q = exec(db, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 "
                                              "ORDER BY seqno"), {l.sqlName});
        while (q.next()) {
            if (q.value(0).isNull()) { expression = true; break; }
            auto fd = std::make_shared<IndexFieldData>();
            fd->name = q.value(0).toString();
            fd->attributes = q.value(1).toInt() != 0 ? dbDescending : 0;
            fields.emplace_back(fd);
        }
        if (expression) { continue; }
        std::shared_ptr<IndexData> idx;
        for (const Index& old : table.indexes) {
            if (sameName(old.sqlName(), l.sqlName)) { idx = old.data(); break; }
        }
        if (!idx) { idx = std::make_shared<IndexData>(); }
        idx->table = self;
        idx->sqlName = l.sqlName;
        idx->fields = std::move(fields);
        idx->appended = true;
        idx->userPropertiesLoaded = false;
        idx->userProperties.clear();
        const auto m = meta.constFind(l.sqlName.toLower());
        if (m != meta.constEnd()) {
            idx->name = m->name;
            idx->primary = m->primary;
            idx->unique = m->unique || m->primary;
            idx->required = m->required;
            idx->ignoreNulls = m->ignoreNulls;
            idx->clustered = m->clustered;
            idx->foreign = m->foreign;
        } else {
            const bool pk = l.origin == QLatin1String("pk");
            idx->name = pk ? QStringLiteral("PrimaryKey") : l.sqlName;
            idx->primary = pk;
            idx->unique = l.unique;
            idx->required = pk;
            idx->ignoreNulls = idx->clustered = idx->foreign = false;
        }
        indexes.emplace_back(idx);
    }
    std::sort(indexes.begin(), indexes.end(), [](const Index& a, const Index& b) {
        return a.Name().compare(b.Name(), Qt::CaseInsensitive) < 0;
    });
    table.indexes = std::move(indexes);
    table.indexesLoaded = true;
}

// ---------------------------------------------------------------------------
// Writing

void writeFieldMeta(const QSqlDatabase& db, const QString& table, const FieldDefData& f)
{
    exec(db, QStringLiteral("INSERT OR REPLACE INTO qz_fields (tbl, name, required, allowZeroLength, attributes, "
                            "defaultValue) VALUES (?, ?, ?, ?, ?, ?)"),
         {table, f.name, f.required ? 1 : 0, f.allowZeroLength ? 1 : 0, f.attributes,
          f.defaultValue.isEmpty() ? QVariant() : QVariant(f.defaultValue)});
}

void writeIndexMeta(const QSqlDatabase& db, const QString& table, const IndexData& idx)
{
    exec(db, QStringLiteral("INSERT OR REPLACE INTO qz_indexes (tbl, name, sqlName, isPrimary, isUnique, isRequired, "
                            "ignoreNulls, clustered, isForeign) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {table, idx.name, idx.sqlName, idx.primary ? 1 : 0, (idx.unique || idx.primary) ? 1 : 0,
          idx.required ? 1 : 0, idx.ignoreNulls ? 1 : 0, idx.clustered ? 1 : 0, idx.foreign ? 1 : 0});
}

void createSqlIndex(SchemaData& schema, TableDefData& table, IndexData& idx)
{
    if (idx.fields.empty()) { raise(Err::NoFieldDefined); }
    if (!table.fieldsLoaded) { loadFields(table); }
    QStringList columns;
    for (const IndexField& f : idx.fields) {
        bool known = false;
        for (const FieldDef& tf : table.fields) { known = known || sameName(tf.Name(), f.Name()); }
        if (!known) { raise(Err::ItemNotFound); }
        columns << quoteId(f.Name()) + ((f.Attributes() & dbDescending) ? QStringLiteral(" DESC") : QString());
    }
    // Index names repeat across tables in the engine; SQLite's are global.
    const QString sqlName = uniqueObjectName(schema.db, table.name + QLatin1String("__") + idx.name);
    const bool unique = idx.unique || idx.primary;
    exec(schema.db, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(sqlName), quoteId(table.name),
                             columns.join(QStringLiteral(", "))));
    idx.sqlName = sqlName;
    writeIndexMeta(schema.db, table.name, idx);
}

void rebuildTable(SchemaData& schema, TableDefData& table, const std::vector<const FieldDefData*>& columns,
                  const QStringList& sources)
{
    const QSqlDatabase& db = schema.db;
    QStringList indexSql;
    QStringList triggerSql;
    struct Converted { QString sqlName; QString name; bool primary; QStringList columns; };
    std::vector<Converted> converted;
    {
        QSqlQuery q = exec(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE "
                                              "AND type IN ('index', 'trigger') ORDER BY type, rowid"), {table.name});
        QStringList autoIndexes;
        while (q.next()) {
            const QString sql = q.value(1).toString();
            if (sql.isEmpty()) { autoIndexes << q.value(0).toString(); }
            else if (sql.startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive)) { triggerSql << sql; }
            else { indexSql << sql; }
        }
        // UNIQUE and PRIMARY KEY constraints of a table made by plain SQL become
        // named indexes, so that they survive the new table and can be dropped.
        for (const QString& autoIndex : autoIndexes) {
            QSqlQuery origin = exec(db, QStringLiteral("SELECT origin FROM pragma_index_list(?) WHERE name = ?"),
                                    {table.name, autoIndex});
            const bool pk = origin.next() && origin.value(0).toString() == QLatin1String("pk");
            Converted c{QString(), pk ? QStringLiteral("PrimaryKey") : autoIndex, pk, {}};
            QSqlQuery cols = exec(db, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 "
                                                     "ORDER BY seqno"), {autoIndex});
            while (cols.next()) {
                c.columns << quoteId(cols.value(0).toString())
                                 + (cols.value(1).toInt() ? QStringLiteral(" DESC") : QString());
            }
            converted.push_back(std::move(c));
        }
        // A rowid alias of such a table (INTEGER PRIMARY KEY) is kept as a unique
        // index unless the new table makes it a counter again.
        QSqlQuery pk = exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0"), {table.name});
        QStringList pkColumns;
        while (pk.next()) { pkColumns << pk.value(0).toString(); }
        if (pkColumns.size() == 1 && autoIndexes.isEmpty()) {
            bool counter = false;
            for (const FieldDefData* f : columns) {
                counter = counter || (sameName(f->name, pkColumns[0]) && (f->attributes & dbAutoIncrField));
            }
            if (!counter) { converted.push_back({QString(), QStringLiteral("PrimaryKey"), true, {quoteId(pkColumns[0])}}); }
        }
    }

    const QString temp = uniqueObjectName(db, QStringLiteral("qz_rebuild_") + table.name);
    exec(db, createTableSql(temp, columns));
    QStringList targets;
    QStringList exprs;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString source = i < std::size_t(sources.size()) ? sources[qsizetype(i)] : QString();
        if (source.isEmpty()) { continue; }
        targets << quoteId(columns[i]->name);
        exprs << source;
    }
    if (!targets.isEmpty()) {
        exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                     .arg(quoteId(temp), targets.join(QStringLiteral(", ")), exprs.join(QStringLiteral(", ")),
                          quoteId(table.name)));
    }
    exec(db, QStringLiteral("DROP TABLE ") + quoteId(table.name));
    exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteId(temp), quoteId(table.name)));
    for (const QString& sql : indexSql) { exec(db, sql); }
    for (Converted& c : converted) {
        IndexData idx;
        idx.name = c.name;
        idx.primary = c.primary;
        idx.unique = true;
        idx.required = c.primary;
        idx.sqlName = uniqueObjectName(db, table.name + QLatin1String("__") + c.name);
        exec(db, QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                     .arg(quoteId(idx.sqlName), quoteId(table.name), c.columns.join(QStringLiteral(", "))));
        writeIndexMeta(db, table.name, idx);
    }
    for (const QString& sql : triggerSql) { exec(db, sql); }
    table.fieldsLoaded = false;
    table.indexesLoaded = false;
}

// ---------------------------------------------------------------------------
// Properties

QVariant decodePropertyValue(const QVariant& stored, int type)
{
    if (stored.isNull()) { return stored; }
    switch (type) {
    case dbBoolean: return stored.toLongLong() != 0;
    case dbByte: case dbInteger: case dbLong: return stored.toInt();
    case dbBigInt: return stored.toLongLong();
    case dbSingle: case dbDouble: case dbCurrency: case dbFloat: case dbNumeric: case dbDecimal:
        return stored.toDouble();
    case dbDate: {
        const QString text = stored.toString();
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) { dt = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0)); }
        return dt;
    }
    case dbText: case dbMemo: case dbChar: return stored.toString();
    default: return stored;
    }
}

Property makeProperty(const QString& name, int type, const QVariant& value)
{
    auto p = std::make_shared<PropertyData>();
    p->name = name;
    p->type = type;
    p->value = value;
    return Property(p);
}

void loadUserProperties(PropertyHost& host)
{
    if (host.userPropertiesLoaded) { return; }
    auto store = host.propertyStore();
    if (!store) { host.userPropertiesLoaded = true; return; }
    std::vector<Property> props;
    if (metadataExists(store->db)) {
        QSqlQuery q = exec(store->db, QStringLiteral("SELECT name, type, value FROM qz_properties "
                                                     "WHERE kind = ? AND owner = ? AND sub = ? ORDER BY rowid"),
                           {host.propertyKind(), key(host.propertyOwner()), key(host.propertySub())});
        while (q.next()) {
            const int type = q.value(1).toInt();
            Property p = makeProperty(q.value(0).toString(), type, decodePropertyValue(q.value(2), type));
            p.data()->appended = true;
            p.data()->host = host.weak_from_this();
            props.push_back(p);
        }
    }
    host.userProperties = std::move(props);
    host.userPropertiesLoaded = true;
}

void storeProperty(PropertyHost& host, const PropertyData& p)
{
    auto store = host.propertyStore();
    if (!store) { return; }
    ensureMetadata(store->db);
    exec(store->db, QStringLiteral("INSERT OR REPLACE INTO qz_properties (kind, owner, sub, name, type, value) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
         {host.propertyKind(), key(host.propertyOwner()), key(host.propertySub()), p.name, p.type,
          encodePropertyValue(p.value)});
}

void storeAllProperties(PropertyHost& host)
{
    for (const Property& p : host.userProperties) { storeProperty(host, *p.data()); }
}

void moveProperties(const QSqlDatabase& db, const QString& kind, const QString& owner, const QString& sub,
                    const QString& newOwner, const QString& newSub)
{
    if (!metadataExists(db)) { return; }
    exec(db, QStringLiteral("DELETE FROM qz_properties WHERE kind = ? AND owner = ? AND sub = ?"),
         {kind, key(newOwner), key(newSub)});
    exec(db, QStringLiteral("UPDATE qz_properties SET owner = ?, sub = ? WHERE kind = ? AND owner = ? AND sub = ?"),
         {key(newOwner), key(newSub), kind, key(owner), key(sub)});
}

void deleteProperties(const QSqlDatabase& db, const QString& kind, const QString& owner, const QString& sub)
{
    if (!metadataExists(db)) { return; }
    exec(db, QStringLiteral("DELETE FROM qz_properties WHERE kind = ? AND owner = ? AND sub = ?"),
         {kind, key(owner), key(sub)});
}

} // namespace detail
} // namespace dao
