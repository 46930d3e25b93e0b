#include "core/ServerRoster.h"

#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/dao/postgres/ServerQuoting.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <algorithm>
#include <libpq-fe.h>
#include <vector>

namespace {

// The engine's number for a call to the server that failed.
constexpr long kRosterCallFailed = 3146;

// What a check calls itself; no roster lists it.
constexpr const char* kCheckName = "Quenzar check";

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

ServerCall::ServerCall(const dao::server::Settings& settings, const QString& purpose)
    : m_where(settings.describe()), m_database(settings.database)
{
    if (!settings.isComplete()) { fail(QStringLiteral("is not set: its address, database and role are needed.")); }
    QString why;
    m_conn = dao::server::connectLibpq(settings, "-c client_min_messages=warning", &why);
    if (!m_conn) { fail(QStringLiteral("refused the connection: ") + why); }
    // The name is a value, never part of the statement.
    const QByteArray name = purpose.isEmpty() ? QByteArray(kCheckName)
                                              : (dao::server::connectionName() + u' ' + purpose).toUtf8();
    try {
        rows("SELECT set_config('application_name', $1, false)", {name});
    } catch (...) {
        PQfinish(m_conn);
        throw;
    }
}

ServerCall::~ServerCall()
{
    PQfinish(m_conn);
}

void ServerCall::fail(const QString& what) const
{
    throw AppError(kRosterCallFailed, QStringLiteral("ODBC"),
                   QStringLiteral("ODBC--call failed. The shop's server %1 %2").arg(m_where, what));
}

QList<QStringList> ServerCall::rows(const QByteArray& sql, const QList<QByteArray>& values)
{
    std::vector<const char*> pointers;
    for (const QByteArray& value : values) { pointers.push_back(value.constData()); }
    PGresult* result = values.isEmpty()
                           ? PQexec(m_conn, sql.constData())
                           : PQexecParams(m_conn, sql.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                                          nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    QList<QStringList> out;
    for (int row = 0; status == PGRES_TUPLES_OK && row < PQntuples(result); ++row) {
        QStringList cells;
        for (int column = 0; column < PQnfields(result); ++column) {
            cells << QString::fromUtf8(PQgetvalue(result, row, column));
        }
        out << cells;
    }
    const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) { fail(QStringLiteral("refused: ") + message); }
    return out;
}

QStringList ServerCall::column(const QByteArray& sql, const QList<QByteArray>& values)
{
    QStringList out;
    for (const QStringList& row : rows(sql, values)) { out << row.value(0); }
    return out;
}

qint64 ServerCall::copyIn(const QByteArray& copyStatement, const std::function<bool(QByteArray& piece)>& next)
{
    PGresult* started = PQexec(m_conn, copyStatement.constData());
    const ExecStatusType status = PQresultStatus(started);
    const QString refusal = QString::fromUtf8(PQresultErrorMessage(started)).trimmed();
    PQclear(started);
    if (status != PGRES_COPY_IN) { fail(QStringLiteral("refused: ") + refusal); }

    // Ends the copy as failed and reads the server's answer to it, so that
    // the connection is ready for the caller's rollback.
    const auto abandon = [this](const char* why) {
        PQputCopyEnd(m_conn, why);
        while (PGresult* result = PQgetResult(m_conn)) { PQclear(result); }
    };
    QByteArray piece;
    try {
        while (next(piece)) {
            if (!piece.isEmpty() && PQputCopyData(m_conn, piece.constData(), int(piece.size())) != 1) {
                const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
                abandon("the rows could not be sent");
                fail(QStringLiteral("refused: ") + message);
            }
            piece.clear();
        }
        if (!piece.isEmpty() && PQputCopyData(m_conn, piece.constData(), int(piece.size())) != 1) {
            const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
            abandon("the rows could not be sent");
            fail(QStringLiteral("refused: ") + message);
        }
    } catch (const AppError&) {
        if (PQtransactionStatus(m_conn) == PQTRANS_ACTIVE) { abandon("the work stopped"); }
        throw;
    } catch (...) {
        abandon("the work stopped");
        throw;
    }
    if (PQputCopyEnd(m_conn, nullptr) != 1) {
        fail(QStringLiteral("refused: ") + QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    }
    qint64 taken = 0;
    QString message;
    bool ok = true;
    while (PGresult* result = PQgetResult(m_conn)) {
        if (PQresultStatus(result) == PGRES_COMMAND_OK) {
            taken = QByteArray(PQcmdTuples(result)).toLongLong();
        } else {
            ok = false;
            message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        }
        PQclear(result);
    }
    if (!ok) { fail(QStringLiteral("refused: ") + message); }
    return taken;
}

QByteArray ServerCall::identifier(const QString& name)
{
    return dao::server::quotedIdentifier(name);
}

int ServerCall::serverMajor() const
{
    return PQserverVersion(m_conn) / 10000;
}

const char* ServerRoster::connectionsQuery()
{
    return kConnections;
}

const char* ServerRoster::unlistedName()
{
    return kCheckName;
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

QList<RosterEntry> ServerRoster::entries(ServerCall& server)
{
    // The logins of the shop's people are named after its database and the
    // user ID (a name cut short to the server's length keeps no user ID).
    const QString loginPrefix =
        dao::server::shopRoleName(server.database(), dao::server::RoleKind::Login, QString());
    QList<RosterEntry> list;
    for (const QStringList& row : server.rows(kConnections)) {
        RosterEntry entry = fromConnectionName(row[1], row[2], row[3]);
        const QString& role = row[3];
        if (entry.programUser.isEmpty() && role.startsWith(loginPrefix) && role.size() > loginPrefix.size()
            && !role.contains(u'~')) {
            entry.programUser = role.mid(loginPrefix.size()).toUpper();
        }
        entry.processId = row[0].toLongLong();
        if (!row[4].isEmpty()) { entry.started = QDateTime::fromString(row[4], Qt::ISODate).toLocalTime(); }
        // A program has a connection per database of the shop: one entry each.
        const auto same = std::find_if(list.begin(), list.end(), [&](const RosterEntry& e) {
            return e.workstation == entry.workstation && e.loginName == entry.loginName && e.programUser == entry.programUser;
        });
        if (same == list.end()) { list.append(entry); }
    }
    return list;
}

QList<RosterEntry> ServerRoster::entries(const dao::server::Settings& settings, int waitMs)
{
    ServerCall server(settings);
    QList<RosterEntry> list = entries(server);
    QElapsedTimer waited;
    waited.start();
    while (!list.isEmpty() && waited.elapsed() < waitMs) {
        QThread::msleep(100);
        list = entries(server);
    }
    return list;
}
