#include "maintenance/ServerCompact.h"

#include "maintenance/FileInUse.h"
#include "platform/dao/PostgresStore.h"
#include "platform/runtime/AppError.h"

#include <libpq-fe.h>

namespace maintenance {

namespace {

constexpr long kCompactCallFailed = 3146;
constexpr long kCompactNoSuchFile = 3024;

// One connection, closed when it goes; every failure raises 3146.
class ServerCall {
public:
    explicit ServerCall(const dao::server::Settings& settings) : m_where(settings.describe())
    {
        QString why;
        m_conn = dao::server::connectLibpq(settings, "-c client_min_messages=warning", &why);
        if (!m_conn) { fail(QStringLiteral("refused the connection: ") + why); }
    }
    ~ServerCall() { PQfinish(m_conn); }
    ServerCall(const ServerCall&) = delete;
    ServerCall& operator=(const ServerCall&) = delete;

    // Runs one statement (each outside a transaction, as VACUUM must be);
    // the first column of its rows.
    QStringList run(const QByteArray& sql, const QByteArray& value = QByteArray())
    {
        const char* values[] = {value.constData()};
        PGresult* result = value.isNull() ? PQexec(m_conn, sql.constData())
                                          : PQexecParams(m_conn, sql.constData(), 1, nullptr, values, nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        QStringList rows;
        if (status == PGRES_TUPLES_OK) {
            for (int row = 0; row < PQntuples(result); ++row) { rows << QString::fromUtf8(PQgetvalue(result, row, 0)); }
        }
        const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) { fail(QStringLiteral("refused: ") + message); }
        return rows;
    }

    QByteArray identifier(const QString& name)
    {
        const QByteArray utf8 = name.toUtf8();
        char* quoted = PQescapeIdentifier(m_conn, utf8.constData(), std::size_t(utf8.size()));
        if (!quoted) { fail(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()); }
        const QByteArray out(quoted);
        PQfreemem(quoted);
        return out;
    }

private:
    [[noreturn]] void fail(const QString& what)
    {
        throw AppError(kCompactCallFailed, QStringLiteral("ODBC"),
                       QStringLiteral("ODBC--call failed. The shop's server %1 %2").arg(m_where, what));
    }

    QString m_where;
    PGconn* m_conn = nullptr;
};

} // namespace

bool shopDatabaseNamed(const QString& name, dao::server::ShopDatabase* which)
{
    QString bare = name.trimmed().toUpper();
    if (bare.endsWith(QLatin1String(".MDB"))) { bare.chop(4); }
    using dao::server::ShopDatabase;
    if (bare == QLatin1String("DATA")) {
        *which = ShopDatabase::Data;
    } else if (bare == QLatin1String("SYSTEM")) {
        *which = ShopDatabase::System;
    } else if (bare == QLatin1String("CONTRACTS")) {
        *which = ShopDatabase::Contracts;
    } else {
        return false;
    }
    return true;
}

void CompactServerDatabase(const dao::server::Settings& settings, const QString& database)
{
    dao::server::ShopDatabase which{};
    if (!shopDatabaseNamed(database, &which)) {
        throw AppError(kCompactNoSuchFile, QStringLiteral("DAO.DBEngine"),
                       QStringLiteral("Could not find file '%1'.").arg(database));
    }
    const QString schema = settings.schemaOf(which).toLower();
    if (!dao::server::isPlainName(schema)) {
        throw AppError(kCompactCallFailed, QStringLiteral("ODBC"),
                       QStringLiteral("'%1' is not a name the shop's schemas can have.").arg(schema));
    }
    // Rebuilding the indexes locks each table from the workstations' writes.
    refuseWhileServerConnected(settings);

    ServerCall server(settings);
    const QStringList tables = server.run("SELECT c.relname::text FROM pg_catalog.pg_class c "
                                          "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE n.nspname = $1 AND c.relkind IN ('r', 'm') ORDER BY 1",
                                          schema.toUtf8());
    if (tables.isEmpty()) { return; }
    const QByteArray quotedSchema = server.identifier(schema);
    QByteArray vacuum = "VACUUM (ANALYZE) ";
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (i) { vacuum += ", "; }
        vacuum += quotedSchema + '.' + server.identifier(tables[i]);
    }
    server.run(vacuum);
    server.run("REINDEX SCHEMA " + quotedSchema);
}

} // namespace maintenance
