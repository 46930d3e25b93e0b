#include "platform/dao/Database.h"

#include "platform/dao/Counter.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Engine.h"
#include "platform/dao/Metadata.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/StoreOperations.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Schema.h"
#include "platform/dao/SchemaStore.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/StoreOpening.h"
#include "platform/dao/StatementGuard.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/TransactionLevels.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <functional>

namespace dao {

namespace {

// Whether a statement text changes what a table or view of the schema is
// (an index changes no column anything reads). A CREATE ... IF NOT EXISTS
// whose table or view is there already, or a DROP ... IF EXISTS whose is
// not, leaves it as it was: callers that make their own tables run such a
// statement before each use.
bool changesTablesOrViews(const QString& sql, const std::function<bool(const QString&)>& exists)
{
    static const QRegularExpression definition(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(QStringLiteral("^\\s*(CREATE\\s+(UNIQUE\\s+)?|DROP\\s+)INDEX\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression conditional(
        QStringLiteral("^\\s*(CREATE|DROP)\\s+(?:TABLE|VIEW)\\s+IF\\s+(NOT\\s+)?EXISTS\\s+"
                       "(?:\\[([^\\]]+)\\]|\"((?:[^\"]|\"\")+)\"|([A-Za-z_][A-Za-z0-9_]*))\\s*(?:$|[(;\\s])"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList statements = detail::statementsOf(sql);
    return std::any_of(statements.begin(), statements.end(), [&exists](const QString& statement) {
        if (!definition.match(statement).hasMatch() || index.match(statement).hasMatch()) { return false; }
        const auto m = conditional.match(statement);
        if (!m.hasMatch()) { return true; }
        const bool creates = m.captured(1).compare(QLatin1String("CREATE"), Qt::CaseInsensitive) == 0;
        // IF NOT EXISTS belongs to CREATE, IF EXISTS to DROP; another form is
        // the store's to refuse.
        if (creates != m.hasCaptured(2)) { return true; }
        QString name = m.captured(3) + m.captured(4) + m.captured(5);
        name.replace(QLatin1String("\"\""), QLatin1String("\""));
        return exists(name) != creates;
    });
}

} // namespace

std::shared_ptr<Database> Database::open(const QString& pathIn, bool readOnly, bool create)
{
    return openFile(pathIn, readOnly, create, false);
}

std::shared_ptr<Database> Database::openUnchanged(const QString& pathIn)
{
    return openFile(pathIn, true, false, true);
}

std::shared_ptr<Database> Database::openFile(const QString& pathIn, bool readOnly, bool create, bool unchanged)
{
    std::shared_ptr<Database> db(new Database);
    db->m_name = pathIn;
    db->m_readOnly = readOnly;
    db->m_store = store::openFile(pathIn, pathIn, readOnly, create, unchanged);
    db->keepLevels();
    return db;
}

std::shared_ptr<Database> Database::openServer(const server::Settings& settings, server::ShopDatabase which)
{
    std::shared_ptr<Database> db(new Database);
    db->m_store = server::openStore(settings, which);
    db->m_name = db->m_store->name();
    db->m_store->setLockWait(engine().busyTimeout());
    db->keepLevels();
    db->m_store->changeCount(true);
    return db;
}

void Database::keepLevels()
{
    m_levels = std::make_shared<detail::Levels>(m_store);
    // A rollback may have undone rows and definitions read meanwhile.
    m_levels->rolledBack = [this] {
        ++m_changes;
        if (m_schema) { m_schema->invalidate(); }
        m_fields.clear();
        m_fieldsMark.reset();
    };
}

quint64 Database::serverRoundTrips() const { return m_store ? m_store->roundTrips() : 0; }

bool Database::onServer() const { return hasFeature(store::Feature::Server); }
bool Database::hasFeature(store::Feature feature) const { return m_store && m_store->hasFeature(feature); }

std::shared_ptr<detail::SchemaStore> Database::definitions()
{
    if (!m_store) { raise(Err::ObjectClosed); }
    if (!m_definitions) { m_definitions = m_store->schemaStore(m_levels); }
    return m_definitions;
}

QHash<QString, FieldMeta> Database::fieldMeta(const QString& table)
{
    const auto store = definitions();
    const std::optional<store::DefinitionsMark> mark = m_store->definitionsMark();
    if (!mark) { return readTableFieldMeta(*store, table); }
    if (mark != m_fieldsMark) {
        m_fields.clear();
        m_fieldsMark = mark;
    }
    const QString key = table.toLower();
    auto it = m_fields.constFind(key);
    if (it == m_fields.constEnd()) { it = m_fields.insert(key, readTableFieldMeta(*store, table)); }
    return *it;
}

Database::~Database()
{
    Close();
}

void Database::Close()
{
    const auto recordsets = m_recordsets;
    for (Recordset* rs : recordsets) { rs->Close(); }
    m_recordsets.clear();
    m_schema.reset();
    m_definitions.reset();
    m_fields.clear();
    m_fieldsMark.reset();
    // The count goes on from where the store's stood.
    if (m_store) { m_changes += m_store->changeCount(false); }
    m_store.reset();
    // Closing rolls back what is open (the store closes with the levels'
    // hold on it); the guards of it find nothing left.
    if (m_levels) {
        m_levels->rolledBack = nullptr;
        m_levels->close();
    }
}

void Database::detach(Recordset* rs)
{
    m_recordsets.erase(std::remove(m_recordsets.begin(), m_recordsets.end(), rs), m_recordsets.end());
}

quint64 Database::changeCount(bool askOthers)
{
    if (!m_store) { return m_changes; }
    return m_changes + m_store->changeCount(askOthers);
}

std::optional<QString> Database::objectName(const QString& name, bool* isView) const
{
    if (!m_store) { raise(Err::ObjectClosed); }
    return m_store->objectName(name, isView);
}

void Database::Execute(const QString& sql, int options)
{
    executeText(sql, nullptr, (options & dbFailOnError) != 0);
}

long Database::Execute(const QString& sql, const QVariantMap& values, int options)
{
    return executeText(sql, &values, (options & dbFailOnError) != 0);
}

// A store that keeps views of its own over the tables (the server's masked
// views) runs a statement that changes a table or view with those views set
// aside, as they would hold a table or column back from its change, and made
// again after it from the tables as they are then, as a change of the table
// definitions does; all of it stands or falls together.
long Database::executeText(const QString& text, const QVariantMap* values, bool failOnError)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    m_recordsAffected = 0;
    const QString sql = storedQueryText(text);
    if (!m_store->hasFeature(store::Feature::OwnViewsOverTables)
        || !changesTablesOrViews(sql, [this](const QString& name) { return objectName(name).has_value(); })) {
        m_recordsAffected = detail::executeOn(*m_store, m_levels, sql, values, failOnError);
        return m_recordsAffected;
    }
    const std::shared_ptr<detail::SchemaStore> store = definitions();
    Transaction level(m_levels);
    store->liftOwnViews();
    const long changed = detail::executeOn(*m_store, m_levels, sql, values, failOnError);
    store->remakeOwnViews();
    level.commit();
    m_recordsAffected = changed;
    return m_recordsAffected;
}

QList<long> Database::ExecuteEach(const QString& sql, const QList<QVariantMap>& values)
{
    return executeEach(sql, values.size(),
                       [&](store::Statement& statement, qsizetype i) { return statement.bindByName(values[i]); });
}

QList<long> Database::ExecuteEachByPosition(const QString& sql, const QList<QVariantList>& values)
{
    return executeEach(sql, values.size(), [&](store::Statement& statement, qsizetype i) {
        return detail::bindByPosition(statement, values[i]);
    });
}

QList<long> Database::executeEach(const QString& sql, qsizetype runs,
                                  const std::function<int(store::Statement&, qsizetype)>& bind)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    m_recordsAffected = 0;
    QList<long> changed = detail::executeEachOn(*m_store, m_levels, sql, runs, bind);
    if (!changed.isEmpty()) { m_recordsAffected = changed.back(); }
    return changed;
}

std::shared_ptr<Recordset> Database::OpenRecordset(const QString& source, int type, int options,
                                                   const QVariantMap& params)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    return Recordset::open(shared_from_this(), source, type, options, params);
}

void Database::beginSavepoint()
{
    if (!isOpen()) { raise(Err::ObjectClosed); }
    m_levels->begin();
}

void Database::releaseSavepoint()
{
    if (!m_levels) { raise(Err::NoTransaction); }
    m_levels->commit();
}

void Database::rollbackSavepoint()
{
    if (!m_levels) { raise(Err::NoTransaction); }
    m_levels->rollback();
}

int Database::transactionLevel() const { return m_levels ? m_levels->depth() : 0; }

void Database::CommitTrans() { releaseSavepoint(); }

QString Database::storedQueryText(const QString& sql)
{
    // (A statement is told from a name at once, without reading it whole.)
    const auto name = sqltext::singleIdentifier(sql);
    if (!name) { return sql; }
    return storedQuery(*name).value_or(sql);
}

std::optional<QString> Database::storedQuery(const QString& name)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    return m_store->storedQuery(name, [this]() -> dao::Schema& { return schema(); });
}

dao::Schema& Database::schema()
{
    if (m_schema) { return *m_schema; }
    m_schema = std::make_unique<dao::Schema>(definitions(), m_levels);
    return *m_schema;
}

dao::TableDefs Database::TableDefs() { return schema().TableDefs(); }
dao::QueryDefs Database::QueryDefs() { return schema().QueryDefs(); }
dao::Relations Database::Relations() { return schema().Relations(); }
dao::Properties Database::Properties() { return schema().Properties(); }

dao::TableDef Database::CreateTableDef(const QString& name, int attributes)
{
    return schema().CreateTableDef(name, attributes);
}

dao::QueryDef Database::CreateQueryDef(const QString& name, const QString& sql)
{
    return schema().CreateQueryDef(name, sql);
}

dao::Relation Database::CreateRelation(const QString& name, const QString& table, const QString& foreignTable,
                                  int attributes)
{
    return schema().CreateRelation(name, table, foreignTable, attributes);
}

dao::Property Database::CreateProperty(const QString& name, int type, const QVariant& value)
{
    return schema().CreateProperty(name, type, value);
}
void Database::Rollback() { rollbackSavepoint(); }

} // namespace dao

namespace dao {

qint64 Database::DrawNumbers(const Counter& counter, qint64 count)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    return detail::drawNumbersOn(*m_store, m_levels, counter, count);
}

std::optional<QVariant> Database::firstValue(const QString& sql, const QVariantMap& values)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    return detail::firstValueOn(*m_store, sql, values);
}

void Database::setBusyTimeout(int milliseconds)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    m_store->setLockWait(milliseconds);
}

std::optional<bool> Database::isOneReadingStatement(const QString& sql)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    if (const auto told = m_store->isOneReadingStatement(sql)) { return told; }
    if (detail::statementsOf(sql).size() > 1) { return false; }
    // What the statement's plan tells (planStatements); nothing where no
    // plan can be made of it.
    try {
        const StatementActions plan = planStatements(*this, sql);
        return plan.kinds == ReadRows && plan.refused.isEmpty();
    } catch (const AppError&) {
        // Not known; running the statement raises what stands in its way.
        return std::nullopt;
    }
}

QStringList Database::objectNames(ObjectKind kind)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    return m_store->objectNames(kind);
}

bool Database::hasObject(ObjectKind kind, const QString& name)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    return m_store->hasObject(kind, name);
}

QStringList Database::columnNames(const QString& tableOrView)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    return m_store->columnNames(tableOrView);
}

std::optional<int> Database::schemaStamp(int applicationId)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    return m_store->schemaStamp(applicationId);
}

void Database::setSchemaStamp(int applicationId, int version)
{
    if (!m_store) { raise(Err::ObjectClosed); }
    m_store->setSchemaStamp(applicationId, version);
}

void Database::ensureSystemCatalogue()
{
    if (!m_store) { raise(Err::ObjectClosed); }
    m_store->ensureSystemCatalogue();
}

store::Connection* detail::storeIfOpen(const Database& db) { return db.m_store.get(); }

store::Connection& detail::storeOf(const Database& db)
{
    if (!db.m_store) { raise(Err::ObjectClosed); }
    return *db.m_store;
}

} // namespace dao
