#include "maintenance/ServerCompact.h"

#include "core/ServerRoster.h"
#include "maintenance/FileInUse.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/runtime/AppError.h"

namespace maintenance {

namespace {

constexpr long kCompactCallFailed = 3146;
constexpr long kCompactNoSuchFile = 3024;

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

    ServerCall server(settings, QStringLiteral("compaction"));
    const QStringList tables = server.column("SELECT c.relname::text FROM pg_catalog.pg_class c "
                                          "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE n.nspname = $1 AND c.relkind IN ('r', 'm') ORDER BY 1",
                                          {schema.toUtf8()});
    if (tables.isEmpty()) { return; }
    const QByteArray quotedSchema = server.identifier(schema);
    QByteArray vacuum = "VACUUM (ANALYZE) ";
    for (qsizetype i = 0; i < tables.size(); ++i) {
        if (i) { vacuum += ", "; }
        vacuum += quotedSchema + '.' + server.identifier(tables[i]);
    }
    server.rows(vacuum);
    server.rows("REINDEX SCHEMA " + quotedSchema);
}

} // namespace maintenance
