#include "core/ServerRoster.h"

#include "core/clsData.h"
#include "platform/dao/PostgresStore.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <algorithm>
#include <libpq-fe.h>

namespace {

// The engine's number for a call to the server that failed.
constexpr long kRosterCallFailed = 3146;

[[noreturn]] void rosterCallFailed(const QString& detail)
{
    throw AppError(kRosterCallFailed, QStringLiteral("ODBC"), QStringLiteral("ODBC--call failed. %1").arg(detail));
}

// Client connections to this database but the asking one. Without the right
// to read other roles' statistics a row still tells its process, role and
// name, but not its kind: a row with a role is a client's (the server's own
// workers have none).
constexpr const char* kConnections =
    "SELECT pid, coalesce(application_name, ''), coalesce(host(client_addr), ''), coalesce(usename::text, ''), "
    "coalesce(to_char(backend_start AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), '') "
    "FROM pg_catalog.pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
    "AND usesysid IS NOT NULL AND coalesce(backend_type, 'client backend') = 'client backend' "
    "AND coalesce(application_name, '') <> 'Quenzar check' "
    "ORDER BY backend_start NULLS LAST, pid";

} // namespace

void ServerRoster::markAsCheck(pg_conn* conn)
{
    PQclear(PQexec(conn, "SET application_name = 'Quenzar check'"));
}

const char* ServerRoster::connectionsQuery()
{
    return kConnections;
}

RosterEntry ServerRoster::fromConnectionName(const QString& applicationName, const QString& address, const QString& role)
{
    RosterEntry entry;
    const QString prefix = QStringLiteral("Quenzar ");
    const QStringList parts = applicationName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (applicationName.startsWith(prefix) && parts.size() >= 3) {
        entry.workstation = parts[1];
        entry.loginName = parts[2];
        // What follows names the work (a backup's pg_dump) or the user.
        entry.programUser = parts.mid(3).join(QLatin1Char(' '));
        return entry;
    }
    entry.workstation = address.isEmpty() ? QStringLiteral("server") : address;
    entry.loginName = role;
    entry.programUser = applicationName;
    return entry;
}

QList<RosterEntry> ServerRoster::entries(pg_conn* conn)
{
    PGresult* result = PQexec(conn, kConnections);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        rosterCallFailed(message);
    }
    QList<RosterEntry> list;
    for (int row = 0; row < PQntuples(result); ++row) {
        const auto text = [&](int column) { return QString::fromUtf8(PQgetvalue(result, row, column)); };
        RosterEntry entry = fromConnectionName(text(1), text(2), text(3));
        entry.processId = text(0).toLongLong();
        const QString started = text(4);
        if (!started.isEmpty()) { entry.started = QDateTime::fromString(started, Qt::ISODate).toLocalTime(); }
        // A program has a connection per database of the shop: one entry each.
        const auto same = std::find_if(list.begin(), list.end(), [&](const RosterEntry& e) {
            return e.workstation == entry.workstation && e.loginName == entry.loginName && e.programUser == entry.programUser;
        });
        if (same == list.end()) { list.append(entry); }
    }
    PQclear(result);
    return list;
}

QList<RosterEntry> ServerRoster::entries(const dao::server::Settings& settings, int waitMs)
{
    if (!settings.isComplete()) { rosterCallFailed(QStringLiteral("The shop's server address, database and role are not set.")); }
    QString why;
    PGconn* conn = dao::server::connectLibpq(settings, "-c client_min_messages=warning", &why);
    if (!conn) { rosterCallFailed(QStringLiteral("Cannot reach the shop's server %1: %2").arg(settings.describe(), why)); }
    markAsCheck(conn);
    try {
        QList<RosterEntry> list = entries(conn);
        QElapsedTimer waited;
        waited.start();
        while (!list.isEmpty() && waited.elapsed() < waitMs) {
            QThread::msleep(100);
            list = entries(conn);
        }
        PQfinish(conn);
        return list;
    } catch (...) {
        PQfinish(conn);
        throw;
    }
}

dao::server::Settings shopServerSettings()
{
    QSettings settings;
    return dao::server::Settings::fromSettings(settings);
}

bool dataOnServer()
{
    return gclsData && gclsData->DBType().toUpper() == QLatin1String("ODBC");
}
