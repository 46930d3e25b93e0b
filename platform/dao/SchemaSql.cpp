#include "platform/dao/Metadata.h"
#include "platform/dao/SchemaPrivate.h"

#include "platform/dao/SqlText.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>

namespace dao {
namespace detail {

void raiseNotFound(long number)
{
    raise(number);
}

namespace {

QString key(const QString& text) { return metaKey(text); }

} // namespace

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

namespace {

// A name no object of the store has yet, within the length the store keeps whole.
QString uniqueObjectName(const StoreRef& db, const QString& base)
{
    const int limit = db->maxNameLength();
    auto fitted = [limit](const QString& name, const QString& suffix) {
        if (limit <= 0) { return name + suffix; }
        QString head = name;
        while (!head.isEmpty() && (head + suffix).toUtf8().size() > limit) { head.chop(1); }
        return head + suffix;
    };
    QString candidate = fitted(base, QString());
    for (int n = 2; !objectType(db, candidate).isEmpty(); ++n) {
        candidate = fitted(base, QStringLiteral("_%1").arg(n));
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

QString metaKey(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

Rows exec(const StoreRef& db, const QString& sql, const QVariantList& values)
{
    return db->exec(sql, values);
}

QString objectType(const StoreRef& db, const QString& name)
{
    return db->objectType(key(name));
}

bool metadataExists(const StoreRef& db)
{
    QStringList names;
    for (const char* n : kMetadataTables) { names << QLatin1String(n); }
    return db->hasTables(names);
}

void ensureMetadata(const StoreRef& db)
{
    if (metadataExists(db)) { return; }
    db->createMetadata();
}

bool isReadOnly(const StoreRef& db)
{
    return db->readOnly();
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
    // A shop being made on the server is its maker's alone: with the views
    // deferred and lifted once, the schema holds none of the layer's, and
    // the server need not be asked again. (A file lifts a view made by plain
    // SQL too; it is always asked.)
    const bool making = schema.viewsDeferred && !schema.db->viewsReadBack() && schema.db->writesGoUnanswered();
    if (making && schema.liftedWhileDeferred) { return; }
    if (!making) { schema.db->liftOwnViews(); }
    const std::vector<StoredView> views = schema.db->views();
    schema.liftedWhileDeferred = making;
    if (views.empty()) { return; }
    ensureMetadata(schema.db);
    const bool readBack = schema.db->viewsReadBack();
    QStringList known;
    if (!readBack) {
        Rows q = exec(schema.db, QStringLiteral("SELECT name FROM qz_querydefs"));
        while (q.next()) { known << q.value(0).toString(); }
    }
    for (const StoredView& v : views) {
        if (readBack) {
            // A view made by plain SQL becomes a query definition, so that it comes back.
            const QString body = viewBody(v.body);
            schema.db->insertNew("qz_querydefs", {QStringLiteral("name"), QStringLiteral("sql"), QStringLiteral("type")},
                                 1, {v.name, body, queryTypeOf(body)});
        } else if (!known.contains(v.name, Qt::CaseInsensitive)) {
            // A view the store cannot give back in the engine's terms stays
            // as it was made.
            continue;
        }
        schema.db->dropView(v.name);
    }
}

void createViews(SchemaData& schema)
{
    if (schema.viewsDeferred || !metadataExists(schema.db)) { return; }
    struct Query { QString name; QString sql; };
    std::vector<Query> pending;
    {
        Rows q = exec(schema.db, QStringLiteral("SELECT name, sql FROM qz_querydefs ORDER BY name"));
        while (q.next()) {
            const QString sql = q.value(1).toString();
            if (!queryParameterNames(sql).isEmpty()) { continue; }
            pending.push_back({q.value(0).toString(), sql});
        }
    }
    QStringList created;
    // A view on another view is made after it, where the store checks the
    // names as it makes a view: passes until one makes nothing more.
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        const bool again = schema.db->checksViewNames();
        for (auto it = pending.begin(); it != pending.end();) {
            const QString type = objectType(schema.db, it->name);
            if (type == QLatin1String("view")) {
                schema.db->dropView(it->name);
            } else if (!type.isEmpty()) {
                it = pending.erase(it);
                continue;
            }
            // A form with no translation stays a definition without a view.
            if (schema.db->createView(it->name, sqltext::withoutTrailingSemicolons(it->sql))) {
                created << it->name;
                it = pending.erase(it);
                progress = again;
            } else {
                ++it;
            }
        }
    }
    // A file accepts a view whose names do not resolve; such a view would block
    // later changes of the schema, so only views that read are kept. A view
    // on a dropped view fails in turn, hence the repeat.
    for (bool changed = !schema.db->checksViewNames(); changed;) {
        changed = false;
        for (qsizetype i = created.size() - 1; i >= 0; --i) {
            if (schema.db->viewReads(created[i])) { continue; }
            schema.db->dropView(created[i]);
            created.removeAt(i);
            changed = true;
        }
    }
    schema.db->remakeOwnViews();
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

QString fileColumnSql(const FieldDefData& f, bool forAddColumn)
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
        sql += QStringLiteral(" CHECK (length(%1) <= %2)").arg(col, QString::number(f.size > 0 ? f.size : defaultSize(f.type)));
    }
    if (isNumberType(f.type)) {
        sql += QStringLiteral(" CHECK (typeof(%1) IN ('integer','real','null'))").arg(col);
    }
    return sql;
}

QString createTableSql(SchemaStore& store, const QString& name, const std::vector<const FieldDefData*>& columns)
{
    QStringList defs;
    bool keyUsed = false;
    for (const FieldDefData* f : columns) {
        // One counter a table: a file counts only an INTEGER PRIMARY KEY as one.
        const bool counter = !keyUsed && (f->attributes & dbAutoIncrField) && f->type == dbLong;
        QString sql = store.columnSql(*f, !counter);
        keyUsed = keyUsed || counter;
        defs << sql;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(store.quoteName(name), defs.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------------------
// Loading

void loadFields(TableDefData& table)
{
    if (!table.appended) { table.fieldsLoaded = true; return; }
    auto schema = lockSchema(table.schema);
    const StoreRef& db = schema->db;

    struct Meta { QString name; bool required; bool allowZeroLength; int attributes; QString defaultValue; };
    QHash<QString, Meta> meta;
    if (metadataExists(db)) {
        Rows q = exec(db, QStringLiteral("SELECT name, required, allowZeroLength, attributes, defaultValue "
                                         "FROM qz_fields WHERE tbl = ?"), {table.name});
        while (q.next()) {
            meta.insert(q.value(0).toString().toLower(), {q.value(0).toString(), q.value(1).toInt() != 0,
                                                          q.value(2).toInt() != 0, q.value(3).toInt(),
                                                          q.value(4).toString()});
        }
    }

    auto self = std::static_pointer_cast<TableDefData>(table.shared_from_this());
    std::vector<FieldDef> fields;
    int ordinal = 0;
    for (const StoredColumn& column : db->columns(table.name)) {
        const auto m = meta.constFind(column.name.toLower());
        const QString name = m != meta.constEnd() && !db->keepsNameCase() ? m->name : column.name;
        std::shared_ptr<FieldDefData> f;
        for (const FieldDef& old : table.fields) {
            if (sameName(old.Name(), name)) { f = old.data(); break; }
        }
        if (!f) { f = std::make_shared<FieldDefData>(); }
        f->table = self;
        f->name = name;
        f->type = column.type;
        f->size = column.size;
        f->ordinal = ordinal++;
        f->appended = true;
        f->userPropertiesLoaded = false;
        f->userProperties.clear();
        f->unchecked = m == meta.constEnd();
        if (m != meta.constEnd()) {
            f->required = m->required;
            f->allowZeroLength = m->allowZeroLength;
            f->attributes = m->attributes;
            f->defaultValue = m->defaultValue;
        } else {
            f->required = column.notNull;
            f->allowZeroLength = true;
            f->attributes = column.counter ? int(dbAutoIncrField) : 0;
            f->defaultValue = column.defaultText;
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
    const StoreRef& db = schema->db;

    struct Meta { QString name; bool primary, unique, required, ignoreNulls, clustered, foreign; };
    QHash<QString, Meta> meta;
    if (metadataExists(db)) {
        Rows q = exec(db, QStringLiteral("SELECT sqlName, name, isPrimary, isUnique, isRequired, ignoreNulls, "
                                         "clustered, isForeign FROM qz_indexes WHERE tbl = ?"), {table.name});
        while (q.next()) {
            meta.insert(q.value(0).toString().toLower(),
                        {q.value(1).toString(), q.value(2).toInt() != 0, q.value(3).toInt() != 0,
                         q.value(4).toInt() != 0, q.value(5).toInt() != 0, q.value(6).toInt() != 0,
                         q.value(7).toInt() != 0});
        }
    }

    auto self = std::static_pointer_cast<TableDefData>(table.shared_from_this());
    // Column names as the fields show them (a server keeps them folded).
    if (!db->keepsNameCase() && !table.fieldsLoaded) { loadFields(table); }
    auto shownName = [&](const QString& column) {
        if (db->keepsNameCase()) { return column; }
        for (const FieldDef& f : table.fields) {
            if (sameName(f.data()->name, column)) { return f.data()->name; }
        }
        return column;
    };
    std::vector<Index> indexes;
    for (const StoredIndex& stored : db->indexes(table.name)) {
        if (stored.expression) { continue; }
        std::vector<IndexField> fields;
        for (const auto& [name, descending] : stored.columns) {
            auto fd = std::make_shared<IndexFieldData>();
            fd->name = shownName(name);
            fd->attributes = descending ? dbDescending : 0;
            fields.emplace_back(fd);
        }
        std::shared_ptr<IndexData> idx;
        for (const Index& old : table.indexes) {
            if (sameName(old.sqlName(), stored.sqlName)) { idx = old.data(); break; }
        }
        if (!idx) { idx = std::make_shared<IndexData>(); }
        idx->table = self;
        idx->sqlName = stored.sqlName;
        idx->fields = std::move(fields);
        idx->appended = true;
        idx->userPropertiesLoaded = false;
        idx->userProperties.clear();
        const auto m = meta.constFind(stored.sqlName.toLower());
        if (m != meta.constEnd()) {
            idx->name = m->name;
            idx->primary = m->primary;
            idx->unique = m->unique || m->primary;
            idx->required = m->required;
            idx->ignoreNulls = m->ignoreNulls;
            idx->clustered = m->clustered;
            idx->foreign = m->foreign;
        } else {
            idx->name = stored.primary ? QStringLiteral("PrimaryKey") : stored.sqlName;
            idx->primary = stored.primary;
            idx->unique = stored.unique;
            idx->required = stored.primary;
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

namespace {

void replaceMetaRow(const StoreRef& db, const char* table, const QStringList& columns, int keyCount,
                    const QVariantList& values)
{
    db->replaceRow(table, columns, keyCount, values);
}

} // namespace

void writeFieldMeta(const StoreRef& db, const QString& table, const FieldDefData& f)
{
    replaceMetaRow(db, "qz_fields",
                   {QStringLiteral("tbl"), QStringLiteral("name"), QStringLiteral("required"),
                    QStringLiteral("allowZeroLength"), QStringLiteral("attributes"), QStringLiteral("defaultValue")},
                   2,
                   {table, f.name, f.required ? 1 : 0, f.allowZeroLength ? 1 : 0, f.attributes,
                    f.defaultValue.isEmpty() ? QVariant() : QVariant(f.defaultValue)});
}

void writeIndexMeta(const StoreRef& db, const QString& table, const IndexData& idx)
{
    replaceMetaRow(db, "qz_indexes",
                   {QStringLiteral("tbl"), QStringLiteral("name"), QStringLiteral("sqlName"),
                    QStringLiteral("isPrimary"), QStringLiteral("isUnique"), QStringLiteral("isRequired"),
                    QStringLiteral("ignoreNulls"), QStringLiteral("clustered"), QStringLiteral("isForeign")},
                   2,
                   {table, idx.name, idx.sqlName, idx.primary ? 1 : 0, (idx.unique || idx.primary) ? 1 : 0,
                    idx.required ? 1 : 0, idx.ignoreNulls ? 1 : 0, idx.clustered ? 1 : 0, idx.foreign ? 1 : 0});
}

void writeTableMeta(const StoreRef& db, const QString& table, int attributes)
{
    replaceMetaRow(db, "qz_tables", {QStringLiteral("name"), QStringLiteral("attributes")}, 1, {table, attributes});
}

void writeQueryMeta(const StoreRef& db, const QString& name, const QString& sql)
{
    replaceMetaRow(db, "qz_querydefs", {QStringLiteral("name"), QStringLiteral("sql"), QStringLiteral("type")}, 1,
                   {name, sql, queryTypeOf(sql)});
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
        columns << schema.db->quoteName(f.Name()) + ((f.Attributes() & dbDescending) ? QStringLiteral(" DESC") : QString());
    }
    // Index names repeat across tables in the engine; SQLite's are global.
    const QString sqlName = uniqueObjectName(schema.db, table.name + QLatin1String("__") + idx.name);
    const bool unique = idx.unique || idx.primary;
    exec(schema.db, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), schema.db->quoteName(sqlName), schema.db->quoteName(table.name),
                             columns.join(QStringLiteral(", "))));
    idx.sqlName = sqlName;
    writeIndexMeta(schema.db, table.name, idx);
}

void rebuildTable(SchemaData& schema, TableDefData& table, const std::vector<const FieldDefData*>& columns,
                  const QStringList& sources)
{
    const StoreRef& db = schema.db;
    QStringList indexSql;
    QStringList triggerSql;
    struct Converted { QString sqlName; QString name; bool primary; QStringList columns; };
    std::vector<Converted> converted;
    {
        Rows q = exec(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE "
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
            Rows origin = exec(db, QStringLiteral("SELECT origin FROM pragma_index_list(?) WHERE name = ?"),
                                    {table.name, autoIndex});
            const bool pk = origin.next() && origin.value(0).toString() == QLatin1String("pk");
            Converted c{QString(), pk ? QStringLiteral("PrimaryKey") : autoIndex, pk, {}};
            Rows cols = exec(db, QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 "
                                                     "ORDER BY seqno"), {autoIndex});
            while (cols.next()) {
                c.columns << quoteId(cols.value(0).toString())
                                 + (cols.value(1).toInt() ? QStringLiteral(" DESC") : QString());
            }
            converted.push_back(std::move(c));
        }
        // A rowid alias of such a table (INTEGER PRIMARY KEY) is kept as a unique
        // index unless the new table makes it a counter again.
        Rows pk = exec(db, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0"), {table.name});
        QStringList pkColumns;
        while (pk.next()) { pkColumns << pk.value(0).toString(); }
        if (pkColumns.size() == 1 && autoIndexes.isEmpty()) {
            bool kept = false;
            bool counter = false;
            for (const FieldDefData* f : columns) {
                if (!sameName(f->name, pkColumns[0])) { continue; }
                kept = true;
                counter = (f->attributes & dbAutoIncrField) != 0;
            }
            // A deleted column takes its key with it.
            if (kept && !counter) { converted.push_back({QString(), QStringLiteral("PrimaryKey"), true, {quoteId(pkColumns[0])}}); }
        }
    }

    const QString temp = uniqueObjectName(db, QStringLiteral("qz_rebuild_") + table.name);
    exec(db, createTableSql(*db, temp, columns));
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

namespace {

// The fields or indexes of the table `host` belongs to whose properties are
// not read yet, `host` among them; only `host` where it has no table.
std::vector<PropertyHost*> unloadedOfTable(PropertyHost& host)
{
    std::vector<PropertyHost*> hosts{&host};
    std::shared_ptr<TableDefData> table;
    if (const auto* field = dynamic_cast<const FieldDefData*>(&host)) { table = field->table.lock(); }
    if (table && table->fieldsLoaded) {
        for (const FieldDef& f : table->fields) {
            PropertyHost* other = f.data().get();
            if (other && other != &host && !other->userPropertiesLoaded) { hosts.push_back(other); }
        }
    }
    return hosts;
}

} // namespace

void loadUserProperties(PropertyHost& host)
{
    if (host.userPropertiesLoaded) { return; }
    auto store = host.propertyStore();
    if (!store) { host.userPropertiesLoaded = true; return; }
    // A table's fields have their properties read together, in one reading
    // (a window that shows a table's fields asks each of them in turn); they
    // stay with the definitions until those are read again.
    const std::vector<PropertyHost*> hosts = unloadedOfTable(host);
    QHash<QString, std::vector<Property>> bySub;
    if (metadataExists(store->db)) {
        const bool together = hosts.size() > 1;
        Rows q = together ? exec(store->db, QStringLiteral("SELECT name, type, value, sub FROM qz_properties "
                                                           "WHERE kind = ? AND owner = ? ORDER BY rowid"),
                                 {host.propertyKind(), key(host.propertyOwner())})
                          : exec(store->db, QStringLiteral("SELECT name, type, value, sub FROM qz_properties "
                                                           "WHERE kind = ? AND owner = ? AND sub = ? ORDER BY rowid"),
                                 {host.propertyKind(), key(host.propertyOwner()), key(host.propertySub())});
        while (q.next()) {
            const int type = q.value(1).toInt();
            Property p = makeProperty(q.value(0).toString(), type, decodePropertyValue(q.value(2), type));
            p.data()->appended = true;
            bySub[q.value(3).toString().toLower()].push_back(p);
        }
    }
    for (PropertyHost* h : hosts) {
        std::vector<Property> props = bySub.take(key(h->propertySub()).toLower());
        for (Property& p : props) { p.data()->host = h->weak_from_this(); }
        h->userProperties = std::move(props);
        h->userPropertiesLoaded = true;
    }
}

void storeProperty(PropertyHost& host, const PropertyData& p)
{
    auto store = host.propertyStore();
    if (!store) { return; }
    ensureMetadata(store->db);
    replaceMetaRow(store->db, "qz_properties",
                   {QStringLiteral("kind"), QStringLiteral("owner"), QStringLiteral("sub"), QStringLiteral("name"),
                    QStringLiteral("type"), QStringLiteral("value")},
                   4,
                   {host.propertyKind(), key(host.propertyOwner()), key(host.propertySub()), p.name, p.type,
                    encodePropertyValue(p.value)});
}

void storeAllProperties(PropertyHost& host)
{
    for (const Property& p : host.userProperties) { storeProperty(host, *p.data()); }
}

void moveProperties(const StoreRef& db, const QString& kind, const QString& owner, const QString& sub,
                    const QString& newOwner, const QString& newSub)
{
    if (!metadataExists(db)) { return; }
    exec(db, QStringLiteral("DELETE FROM qz_properties WHERE kind = ? AND owner = ? AND sub = ?"),
         {kind, key(newOwner), key(newSub)});
    exec(db, QStringLiteral("UPDATE qz_properties SET owner = ?, sub = ? WHERE kind = ? AND owner = ? AND sub = ?"),
         {key(newOwner), key(newSub), kind, key(owner), key(sub)});
}

void deleteProperties(const StoreRef& db, const QString& kind, const QString& owner, const QString& sub)
{
    if (!metadataExists(db)) { return; }
    exec(db, QStringLiteral("DELETE FROM qz_properties WHERE kind = ? AND owner = ? AND sub = ?"),
         {kind, key(owner), key(sub)});
}

} // namespace detail
} // namespace dao
