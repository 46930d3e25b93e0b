// A connection to one schema of the shop's server: made and closed, the
// shop's schemas as a whole, transactions and locks.

#include "platform/dao/postgres/PostgresWire.h"

namespace dao::server {

PostgresConnection::PostgresConnection(const Settings& settings, ShopDatabase which)
    : m_settings(settings), m_which(which), m_name(settings.describe()), m_schema(settings.schemaOf(which))
{
    if (!isPlainName(m_schema)) {
        callFailed(QStringLiteral("'%1' is not a name the shop's schemas can have.").arg(m_schema));
    }
    auto conn = std::make_unique<Conn>();
    conn->pg = connectTo(settings);
    conn->settings = &m_settings;
    conn->wait = AnswerWait(settings);
    // The schema's tables first; the case-blind text type where the
    // database keeps its extensions. The value is bound, never spliced.
    conn->session.emplace_back("search_path", quotedIdentifier(m_schema.toLower()) + ", public");
    conn->maskedStandIns = true;
    conn->beginSession();
    m_conn = conn.release();
    m_name += u'/' + m_schema;
}

PostgresConnection::~PostgresConnection() { close(); }

quint64 PostgresConnection::roundTrips() const
{
    return (m_conn ? m_conn->roundTrips : 0) + (m_reader ? m_reader->roundTrips() : 0);
}

std::shared_ptr<PostgresReader> PostgresConnection::reader()
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    if (!m_reader && !m_readerFailed) {
        try {
            m_reader = std::make_shared<PostgresReader>(m_settings, m_schema, *this);
        } catch (const AppError&) {
            // The rows are read at once on this connection instead.
            m_readerFailed = true;
        }
    }
    return m_reader;
}

void PostgresConnection::close()
{
    if (m_reader) { m_reader->disconnect(); }
    m_reader.reset();
    delete m_conn;
    m_conn = nullptr;
}

void PostgresConnection::prepareShopDatabase(const Settings& settings)
{
    Conn conn;
    conn.pg = connectTo(settings);
    conn.wait = AnswerWait(settings);
    runOn(conn, "CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public");
    // The engine's operators and functions, which the dialect calls by name.
    runOn(conn, engineFunctionsScript());
    for (const QString& schema : {settings.dataSchema, settings.systemSchema, settings.contractsSchema}) {
        if (!isPlainName(schema)) {
            callFailed(QStringLiteral("'%1' is not a name the shop's schemas can have.").arg(schema));
        }
        runOn(conn, ("CREATE SCHEMA IF NOT EXISTS " + quotedIdentifier(schema.toLower())).constData());
    }
}

bool PostgresConnection::shopSchemasEmpty(const Settings& settings)
{
    PostgresConnection conn(settings, ShopDatabase::System);
    const QList<QStringList> rows = conn.catalogueRows(
        "SELECT count(*)::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname IN ($1, $2, $3) AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')",
        {settings.dataSchema.toLower().toUtf8(), settings.systemSchema.toLower().toUtf8(),
         settings.contractsSchema.toLower().toUtf8()});
    return rows.value(0).value(0) == QLatin1String("0");
}

namespace {

// The three schema names of the settings, each a name the shop's schemas can have.
QStringList plainSchemaNames(const Settings& settings)
{
    const QStringList names{settings.dataSchema.toLower(), settings.systemSchema.toLower(),
                            settings.contractsSchema.toLower()};
    for (const QString& name : names) {
        // The server cuts longer names short, which would make two names one.
        if (!isPlainName(name) || name.toUtf8().size() > 63) {
            callFailed(QStringLiteral("'%1' is not a name the shop's schemas can have.").arg(name));
        }
    }
    return names;
}

bool schemaExists(PostgresConnection& conn, const QString& name)
{
    return !conn.catalogueRows("SELECT 1 FROM pg_namespace WHERE nspname = $1", {name.toUtf8()}).isEmpty();
}

} // namespace

void PostgresConnection::dropShopSchemas(const Settings& settings)
{
    const QStringList names = plainSchemaNames(settings);
    PostgresConnection conn(settings, ShopDatabase::System);
    QByteArray script = "BEGIN;";
    for (const QString& name : names) {
        script += "DROP SCHEMA IF EXISTS " + quotedIdentifier(name) + " CASCADE;";
    }
    script += "COMMIT";
    runOn(*conn.m_conn, script.constData());
}

void PostgresConnection::putShopSchemasInPlace(const Settings& built, const Settings& target)
{
    const QStringList from = plainSchemaNames(built);
    const QStringList to = plainSchemaNames(target);
    PostgresConnection conn(target, ShopDatabase::System);
    Conn& c = *conn.m_conn;
    runOn(c, "BEGIN");
    try {
        for (qsizetype i = 0; i < to.size(); ++i) {
            const QByteArray place = quotedIdentifier(to[i]);
            if (schemaExists(conn, to[i])) {
                // Only an empty schema gives way (DROP without CASCADE
                // refuses one that something was put into meanwhile).
                const QList<QStringList> held = conn.catalogueRows(
                    "SELECT count(*)::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                    "WHERE n.nspname = $1",
                    {to[i].toUtf8()});
                if (held.value(0).value(0) != QLatin1String("0")) {
                    raiseWith(Err::DatabaseExists,
                              QStringLiteral("The schema \"%1\" of the database \"%2\" on the shop's server holds "
                                             "data already; nothing was changed.")
                                  .arg(to[i], target.database));
                }
                runOn(c, ("DROP SCHEMA " + place).constData());
            }
            runOn(c, ("ALTER SCHEMA " + quotedIdentifier(from[i]) + " RENAME TO " + place).constData());
        }
        runOn(c, "COMMIT");
    } catch (...) {
        if (PQtransactionStatus(c.pg) != PQTRANS_IDLE) { PQclear(c.execPlain("ROLLBACK")); }
        throw;
    }
}

std::unique_ptr<PostgresConnection> PostgresConnection::lockShop(const Settings& settings, const char* purpose,
                                                                 int waitMilliseconds)
{
    auto conn = std::make_unique<PostgresConnection>(settings, ShopDatabase::System);
    conn->setLockWait(waitMilliseconds);
    // The key is the purpose with the database and the system schema, so
    // that two shops of one server never wait for each other.
    const QByteArray key = QByteArray(purpose) + ':' + settings.database.toUtf8() + '.'
        + settings.systemSchema.toLower().toUtf8();
    try {
        conn->catalogueRows("SELECT pg_advisory_lock(hashtextextended($1, 0))::text", {key});
    } catch (const AppError& error) {
        if (error.number() == Err::RecordLocked) { return nullptr; }
        throw;
    }
    // Statements on this connection wait as any other.
    conn->runNative("RESET lock_timeout");
    return conn;
}

void PostgresConnection::runNative(const char* sql)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    if (qstrcmp(sql, "ROLLBACK") == 0) { m_conn->prefixIndexesDue = false; }
    // The prefix indexes left for the end of the transaction (UnansweredWrites.h).
    if (qstrcmp(sql, "COMMIT") == 0 && std::exchange(m_conn->prefixIndexesDue, false)) { matchPrefixIndexes(); }
    if (m_conn->keptBack(sql)) { return; }
    // A transaction's start changes nothing: where the connection had
    // ended, it begins on a new one.
    runOn(*m_conn, sql, {}, qstrcmp(sql, beginVerb()) == 0);
}

bool PostgresConnection::inTransaction()
{
    if (!m_conn) { return false; }
    // A transaction the server dropped as the connection ended stays open
    // here until it is rolled back; one whose BEGIN is still kept back is open.
    if (m_conn->transactionLost || m_conn->beginKept()) { return true; }
    const PGTransactionStatusType status = PQtransactionStatus(m_conn->pg);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void PostgresConnection::lockForNumbers(const QString& table)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    // Names are folded to lower case as the dialect folds them. Reads go on;
    // another connection's write to the table waits for this transaction.
    runOn(*m_conn, ("LOCK TABLE " + quotedIdentifier(table.toLower()) + " IN EXCLUSIVE MODE").constData());
}

void PostgresConnection::setLockWait(int milliseconds)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    m_conn->setSession("lock_timeout", QByteArray::number(qMax(1, milliseconds)) + "ms");
}

} // namespace dao::server
