// The schema objects' primitives on a database file (see SchemaStore.h): the
// file's own catalogue, its declared column types (which carry the engine's
// type codes) and its Qt SQL connection.

#include "platform/dao/SchemaPrivate.h"

#include "platform/dao/Metadata.h"
#include "platform/dao/Schema.h"
#include "platform/dao/sqlite/Catalogue.h"
#include "platform/dao/sqlite/SqliteStore.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <atomic>
#include <sqlite3.h>

namespace dao::detail {

namespace {

std::atomic<quint64> definitionWrites{0};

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

QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

QString messageOf(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

class FileStore final : public SchemaStore {
public:
    explicit FileStore(const QSqlDatabase& db) : m_db(db) {}

    QString name() const override { return m_db.databaseName(); }
    QString quoteName(const QString& name) const override { return quoteId(name); }

    bool readOnly() override
    {
        sqlite3* h = handle();
        return h && sqlite3_db_readonly(h, "main") == 1;
    }

    Rows exec(const QString& sql, const QVariantList& values) override
    {
        if (sqltext::leadingKeyword(sql) != QLatin1String("SELECT")) { ++definitionWrites; }
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.prepare(sql)) { raiseSql(messageOf(query.lastError())); }
        for (const QVariant& v : values) { query.addBindValue(v); }
        if (!query.exec()) { raiseSql(messageOf(query.lastError())); }
        return Rows(std::move(query));
    }

    void replaceRow(const char* table, const QStringList& columns, int, const QVariantList& values) override
    {
        exec(QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                 .arg(QLatin1String(table), columns.join(QStringLiteral(", ")), placeholders(columns.size())),
             values);
    }

    void insertNew(const char* table, const QStringList& columns, int, const QVariantList& values) override
    {
        exec(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                 .arg(QLatin1String(table), columns.join(QStringLiteral(", ")), placeholders(columns.size())),
             values);
    }

    QString tryExec(const QString& sql) override
    {
        ++definitionWrites;
        QSqlQuery query(m_db);
        return query.exec(sql) ? QString() : messageOf(query.lastError());
    }

    void createMetadata() override
    {
        for (const char* ddl : metadataDdl) { exec(QLatin1String(ddl), {}); }
    }

    bool hasTables(const QStringList& names) override { return catalogue::hasTables(handle(), names); }

    QString objectType(const QString& name) override
    {
        using catalogue::Kind;
        const auto found = catalogue::find(handle(), name, {Kind::Table, Kind::View, Kind::Index, Kind::Trigger});
        if (!found) { return QString(); }
        switch (found->kind) {
        case Kind::Table: return QStringLiteral("table");
        case Kind::View: return QStringLiteral("view");
        case Kind::Index: return QStringLiteral("index");
        case Kind::Trigger: return QStringLiteral("trigger");
        }
        return QString();
    }

    QStringList tableNames() override { return catalogue::names(handle(), catalogue::Kind::Table); }

    std::vector<StoredView> views() override
    {
        std::vector<StoredView> found;
        for (const catalogue::Object& view : catalogue::objects(handle(), catalogue::Kind::View, true)) {
            found.push_back({view.name, view.sql});
        }
        return found;
    }

    std::vector<StoredColumn> columns(const QString& table) override
    {
        // Only a table made with AUTOINCREMENT numbers its key as a counter does.
        bool counterTable = false;
        {
            Rows q = exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                                         "COLLATE NOCASE"), {table});
            counterTable = q.next() && q.value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
        }
        std::vector<StoredColumn> found;
        Rows q = exec(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk "
                                     "FROM pragma_table_info(?) ORDER BY cid"), {table});
        while (q.next()) {
            StoredColumn c;
            c.name = q.value(1).toString();
            c.type = typeFromDeclared(q.value(2).toString(), &c.size);
            c.notNull = q.value(3).toInt() != 0;
            c.defaultText = q.value(4).toString();
            c.counter = counterTable && q.value(5).toInt() == 1 && c.type == dbLong;
            found.push_back(c);
        }
        return found;
    }

    std::vector<StoredIndex> indexes(const QString& table) override
    {
        std::vector<StoredIndex> found;
        {
            Rows q = exec(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)"), {table});
            while (q.next()) {
                StoredIndex i;
                i.sqlName = q.value(0).toString();
                i.unique = q.value(1).toInt() != 0;
                i.primary = q.value(2).toString() == QLatin1String("pk");
                // Made by a key or UNIQUE constraint rather than CREATE INDEX.
                i.constraint = q.value(2).toString() != QLatin1String("c");
                found.push_back(i);
            }
        }
        for (StoredIndex& i : found) {
            Rows q = exec(QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 "
                                         "ORDER BY seqno"), {i.sqlName});
            while (q.next()) {
                if (q.value(0).isNull()) { i.expression = true; break; }
                i.columns.emplace_back(q.value(0).toString(), q.value(1).toInt() != 0);
            }
        }
        return found;
    }

    qint64 rowCount(const QString& table) override
    {
        Rows q = exec(QStringLiteral("SELECT count(*) FROM ") + quoteId(table), {});
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    bool keepsNameCase() const override { return true; }
    int maxNameLength() const override { return 0; }

    QString columnSql(const FieldDefData& field, bool forAddColumn) override
    {
        return fileColumnSql(field, forAddColumn);
    }
    // The declared type carries the engine's type.
    void describeColumns(const QString&, const std::vector<const FieldDefData*>&) override {}
    void columnRenamed(const QString&, const QString&, const QString&) override {}
    // A file's table is built again with a field in its place.
    void dropIntoPlace(const QString&, const QString&, const FieldDefData&) override { raise(Err::OperationNotSupported); }
    bool altersColumns() const override { return false; }
    void alterColumn(const QString&, const FieldDefData&, const FieldDefData&) override
    {
        raise(Err::InvalidOperation);
    }
    // A file drops a key of its table only by building the table again.
    bool dropConstraintIndex(const QString&, const StoredIndex&) override { return false; }

    bool createView(const QString& name, const QString& engineSql) override
    {
        QString body;
        try {
            body = dialect::toSqlite(engineSql);
        } catch (const AppError&) {
            // A form with no translation stays a definition without a view.
            return false;
        }
        return tryExec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteId(name), body)).isEmpty();
    }

    bool checksViewNames() const override { return false; }
    bool viewReads(const QString& name) override
    {
        QSqlQuery probe(m_db);
        return probe.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteId(name)));
    }

    void dropView(const QString& name) override { exec(QStringLiteral("DROP VIEW ") + quoteId(name), {}); }
    bool viewsReadBack() const override { return true; }

    // A file keeps its relations in the metadata only; its connections run
    // without SQLite's foreign keys.
    void addForeignKey(const ForeignKey&) override {}
    void dropForeignKey(const QString&, const QString&) override {}

private:
    sqlite3* handle() const { return catalogue::handleOf(m_db); }

    QSqlDatabase m_db;
};

} // namespace

StoreRef fileStore(const QSqlDatabase& db)
{
    return std::make_shared<FileStore>(db);
}

quint64 fileDefinitionWrites() { return definitionWrites.load(); }

} // namespace dao::detail

namespace dao {

namespace {

// Readers never create the metadata tables and never raise: a database this
// layer has not written to simply has no metadata.
bool hasTable(const QSqlDatabase& db, const char* name)
{
    return detail::catalogue::hasTables(detail::catalogue::handleOf(db), {QLatin1String(name)});
}

} // namespace

Schema::Schema(const QSqlDatabase& db, std::shared_ptr<detail::Levels> levels) : d(std::make_shared<SchemaData>())
{
    d->db = detail::fileStore(db);
    d->levels = levels ? std::move(levels) : sqlite::borrowedLevels(detail::catalogue::handleOf(db), db.databaseName());
}

QHash<QString, FieldMeta> readTableFieldMeta(const QSqlDatabase& db, const QString& table)
{
    return readTableFieldMeta(*detail::fileStore(db), table);
}

std::optional<FieldMeta> readFieldMeta(const QSqlDatabase& db, const QString& table, const QString& field)
{
    const auto all = readTableFieldMeta(db, table);
    const auto it = all.constFind(field.toLower());
    if (it == all.constEnd()) { return std::nullopt; }
    return *it;
}

std::optional<QString> readQueryDefSql(const QSqlDatabase& db, const QString& name)
{
    if (hasTable(db, "qz_querydefs")) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT sql FROM qz_querydefs WHERE name = ?"));
        q.addBindValue(name);
        if (q.exec() && q.next()) { return q.value(0).toString(); }
    }
    // A view made by plain SQL is a query definition too.
    if (const auto view = detail::catalogue::find(detail::catalogue::handleOf(db), name, {detail::catalogue::Kind::View})) {
        return detail::viewBody(view->sql);
    }
    return std::nullopt;
}

} // namespace dao
