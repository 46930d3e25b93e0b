#include "replication/MasterLink.h"

#include "platform/runtime/MessageService.h"
#include "core/ShopServer.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/PostgresValues.h"
#include "platform/dao/SqlDialect.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QSettings>
#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace replication {

namespace {

constexpr const char* kGroup = "Replication";
constexpr const char* kPasswordKey = "MasterPassword";

// How the engine's server connection reaches the master the settings name:
// the exchange's link and the reach test go out alike.
dao::server::Settings serverSettingsOf(const MasterSettings& m)
{
    dao::server::Settings server;
    server.host = m.host;
    server.port = m.port;
    server.database = m.database;
    server.role = m.role;
    server.password = m.password;
    server.passFile = m.passFile;
    server.sslMode = m.sslMode;
    server.sslRootCert = m.sslRootCert;
    return server;
}

// A link that names a root certificate means to check who answers.
QString defaultSslMode(const QString& rootCert)
{
    return rootCert.isEmpty() ? QStringLiteral("prefer") : QStringLiteral("verify-full");
}

} // namespace

QString MasterSettings::describe() const
{
    return QStringLiteral("%1@%2:%3/%4").arg(role, host, QString::number(port), database);
}

MasterSettings MasterSettings::fromSettings(QSettings& s)
{
    MasterSettings m;
    s.beginGroup(QLatin1String(kGroup));
    m.host = s.value(QStringLiteral("MasterHost")).toString();
    m.port = s.value(QStringLiteral("MasterPort"), 5432).toInt();
    m.database = s.value(QStringLiteral("MasterDatabase")).toString();
    m.role = s.value(QStringLiteral("MasterRole")).toString();
    m.password = s.value(QLatin1String(kPasswordKey)).toString();
    m.passFile = s.value(QStringLiteral("MasterPassFile")).toString();
    m.sslRootCert = s.value(QStringLiteral("MasterSSLRootCert")).toString();
    m.sslMode = s.value(QStringLiteral("MasterSSLMode")).toString();
    if (m.sslMode.isEmpty()) { m.sslMode = defaultSslMode(m.sslRootCert); }
    s.endGroup();
    return m;
}

MasterSettings MasterSettings::fromSettings()
{
    QSettings settings;
    const PasswordMove moved = moveMasterPasswordOut(settings);
    if (!moved.file.isEmpty()) {
        MsgBox(QStringLiteral("The program's settings kept the password of this store's role on the stores' master. "
                              "It was moved to the password file %1, which only you may read, and is no longer in "
                              "the settings.")
                   .arg(moved.file),
               MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Stores' Master:"));
    } else if (!moved.error.isEmpty()) {
        MsgBox(QStringLiteral("The program's settings keep the password of this store's role on the stores' master, "
                              "and it could not be moved to a password file: %1")
                   .arg(moved.error),
               MsgButtons::OKOnly | MsgButtons::Exclamation, QStringLiteral("Stores' Master:"));
    }
    return fromSettings(settings);
}

void MasterSettings::save(QSettings& s) const
{
    s.beginGroup(QLatin1String(kGroup));
    s.setValue(QStringLiteral("MasterHost"), host);
    s.setValue(QStringLiteral("MasterPort"), port);
    s.setValue(QStringLiteral("MasterDatabase"), database);
    s.setValue(QStringLiteral("MasterRole"), role);
    s.remove(QLatin1String(kPasswordKey));
    s.setValue(QStringLiteral("MasterPassFile"), passFile);
    s.setValue(QStringLiteral("MasterSSLMode"), sslMode);
    s.setValue(QStringLiteral("MasterSSLRootCert"), sslRootCert);
    s.endGroup();
    if (!password.isEmpty()) { shopServer::keepSecret(serverSettingsOf(*this), password); }
}

PasswordMove moveMasterPasswordOut(QSettings& settings)
{
    PasswordMove moved;
    MasterSettings kept = MasterSettings::fromSettings(settings);
    if (kept.password.isEmpty()) {
        settings.remove(QLatin1String(kGroup) + u'/' + QLatin1String(kPasswordKey));
        return moved;
    }
    if (!kept.isComplete()) {
        // No server or role to file it under: it is of no use, and goes.
        settings.remove(QLatin1String(kGroup) + u'/' + QLatin1String(kPasswordKey));
        return moved;
    }
    try {
        moved.file = shopServer::keepSecret(serverSettingsOf(kept), kept.password);
    } catch (const AppError& e) {
        moved.error = e.description();
        return moved;
    }
    settings.remove(QLatin1String(kGroup) + u'/' + QLatin1String(kPasswordKey));
    settings.sync();
    return moved;
}

int MasterRows::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) { return i; }
    }
    return -1;
}

QVariant MasterRows::value(int row, const QString& name) const
{
    const int c = columnIndex(name);
    return c < 0 ? QVariant() : rows.at(row).value(c);
}

QString masterSchemaOf(const QString& odbcSource)
{
    if (odbcSource == QLatin1String("dbData")) { return QStringLiteral("quenzar_data"); }
    if (odbcSource == QLatin1String("dbSystem")) { return QStringLiteral("quenzar_system"); }
    return QString();
}

namespace {

// Connects to the master's address and port; what that found, Reached when
// something there took the connection.
MasterReach connectToAddress(const MasterSettings& settings, int waitMilliseconds)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray port = QByteArray::number(settings.port);
    const int resolved = getaddrinfo(settings.host.toUtf8().constData(), port.constData(), &hints, &found);
    if (resolved != 0) {
        // A name that cannot be looked up at all means no network.
        return resolved == EAI_NONAME ? MasterReach::UnknownAddress : MasterReach::NoNetwork;
    }
    MasterReach reach = MasterReach::NoNetwork;
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) { continue; }
        int error = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                const int ready = poll(&p, 1, waitMilliseconds);
                socklen_t length = sizeof(error);
                if (ready <= 0) {
                    error = ETIMEDOUT;
                } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                    error = errno;
                }
            }
        }
        ::close(fd);
        if (error == 0) {
            reach = MasterReach::Reached;
            break;
        }
        if (error == ECONNREFUSED) {
            reach = MasterReach::Refused;
        } else if (error == ETIMEDOUT && reach != MasterReach::Refused) {
            reach = MasterReach::NoAnswer;
        }
    }
    freeaddrinfo(found);
    return reach;
}

} // namespace

MasterReach reachMaster(const MasterSettings& settings, int waitMilliseconds)
{
    // The exchange logs on with all three: without one it reaches nothing.
    if (!settings.isComplete() || settings.host.trimmed().isEmpty()) { return MasterReach::NotSet; }
    const MasterReach address = connectToAddress(settings, waitMilliseconds);
    if (address != MasterReach::Reached) { return address; }
    // The server itself, with the exchange's TLS settings; libpq waits two
    // seconds at the least.
    dao::server::Settings server = serverSettingsOf(settings);
    QList<std::pair<QByteArray, QByteArray>> parameters = dao::server::connectionParameters(server, QByteArray(), false);
    const int waitSeconds = std::max(2, (waitMilliseconds + 999) / 1000);
    for (auto& [key, value] : parameters) {
        if (key == "connect_timeout") { value = QByteArray::number(waitSeconds); }
    }
    QElapsedTimer took;
    took.start();
    switch (dao::server::pingWith(parameters)) {
    case PQPING_OK: return MasterReach::Reached;
    case PQPING_REJECT: return MasterReach::Refused;
    case PQPING_NO_ATTEMPT: return MasterReach::Refused;
    case PQPING_NO_RESPONSE: break;
    }
    // The address took the connection. A server that kept silent held the
    // ping to its wait (counted in whole seconds, so up to one short); one
    // that ended it sooner refused the session itself, its TLS most likely.
    const qint64 silentFor = (waitSeconds - 1) * 1000 - 50;
    return took.elapsed() >= silentFor ? MasterReach::NoAnswer : MasterReach::NoSession;
}

QStringList connectionStateLines(MasterReach reach, const MasterSettings& settings, int waitMilliseconds)
{
    const QString where = QStringLiteral("%1:%2").arg(settings.host.trimmed()).arg(settings.port);
    switch (reach) {
    case MasterReach::Reached:
        return {QStringLiteral("Local system has a valid connection to the Internet, but it may or may not be "
                               "currently connected."),
                QStringLiteral("Local system uses a local area network to connect to the Internet.")};
    case MasterReach::NotSet:
        return {QStringLiteral("No stores' master is set for this workstation: the Replication settings name no "
                               "address, database or role of it.")};
    case MasterReach::UnknownAddress:
        return {QStringLiteral("The stores' master's address %1 is no name this computer can look up.")
                    .arg(settings.host.trimmed())};
    case MasterReach::Refused:
        return {QStringLiteral("The stores' master at %1 refused the connection: no server there takes it.").arg(where)};
    case MasterReach::NoAnswer:
        return {QStringLiteral("The stores' master at %1 did not answer within %2 seconds.")
                    .arg(where)
                    .arg((waitMilliseconds + 999) / 1000)};
    case MasterReach::NoSession:
        return {QStringLiteral("The stores' master at %1 began no session: no master's server is there, or its "
                               "certificate is not trusted here.")
                    .arg(where)};
    case MasterReach::NoNetwork: break;
    }
    return {QStringLiteral("Local system is in offline mode."),
            QStringLiteral("No network leads to the stores' master at %1.").arg(where)};
}

struct MasterLink::Connection {
    PGconn* conn = nullptr;
    ~Connection()
    {
        if (conn) { PQfinish(conn); }
    }
};

MasterLink::MasterLink(MasterSettings settings) : m_settings(std::move(settings)) {}
MasterLink::~MasterLink() = default;

void MasterLink::connect(const QString& odbcSource)
{
    if (!connectionOf(odbcSource)) {
        dao::raiseWith(kMasterCallFailed, QStringLiteral("ODBC--call failed. No master source named '%1'.").arg(odbcSource));
    }
}

MasterLink::Connection* MasterLink::connectionOf(const QString& odbcSource)
{
    const QString schema = masterSchemaOf(odbcSource);
    if (schema.isEmpty()) { return nullptr; }
    std::unique_ptr<Connection>& slot = odbcSource == QLatin1String("dbData") ? m_data : m_system;
    if (slot && PQstatus(slot->conn) == CONNECTION_OK) { return slot.get(); }
    if (!m_settings.isComplete()) {
        dao::raiseWith(kMasterCallFailed,
                       QStringLiteral("ODBC--call failed. The master's address, database and role are not set."));
    }
    if (!m_refused.isEmpty()) { dao::raiseWith(kMasterCallFailed, m_refused); }
    const dao::server::Settings server = serverSettingsOf(m_settings);
    auto c = std::make_unique<Connection>();
    QString why;
    c->conn = dao::server::connectLibpq(server, "-c search_path=" + schema.toUtf8() + " -c client_min_messages=warning",
                                        &why);
    if (!c->conn) {
        m_refused = QStringLiteral("ODBC--call failed. Cannot reach the master %1: %2").arg(m_settings.describe(), why);
        dao::raiseWith(kMasterCallFailed, m_refused);
    }
    slot = std::move(c);
    return slot.get();
}

namespace {

// A refused statement's result freed and raised as the engine's call failure.
void raiseUnlessDone(PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        dao::raiseWith(kMasterCallFailed, QStringLiteral("ODBC--call failed. %1").arg(message));
    }
}

PGresult* runOn(PGconn* conn, const QString& sql, const QVariantMap& values)
{
    QStringList names;
    const QByteArray text = dao::dialect::toPostgres(sql, &names).toUtf8();
    // The values by name without regard to case, looked up once each (a
    // batch of rows binds thousands).
    QHash<QString, const QVariant*> byName;
    byName.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) { byName.insert(it.key().toLower(), &it.value()); }
    QList<QByteArray> buffers;
    buffers.reserve(names.size());
    std::vector<const char*> pointers;
    for (const QString& name : names) {
        const auto found = byName.constFind(name.toLower());
        if (found == byName.cend()) { dao::raise(dao::Err::TooFewParameters, QStringLiteral("1")); }
        bool isNull = false;
        buffers.append(dao::postgres::parameterText(**found, &isNull));
        pointers.push_back(isNull ? nullptr : buffers.last().constData());
    }
    PGresult* result = PQexecParams(conn, text.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                                    nullptr, 0);
    raiseUnlessDone(result);
    return result;
}

// One column of rows as an array in the master's text form: each element
// quoted with its quotes and backslashes escaped, a Null bare.
QByteArray arrayText(const QList<QVariantList>& rows, int column)
{
    QByteArray out;
    out.reserve(rows.size() * 16 + 2);
    out += '{';
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0) { out += ','; }
        bool isNull = false;
        const QVariantList& row = rows[r];
        const QByteArray text = dao::postgres::parameterText(column < row.size() ? row[column] : QVariant(), &isNull);
        if (isNull) {
            out += "NULL";
            continue;
        }
        out += '"';
        for (const char ch : text) {
            if (ch == '"' || ch == '\\') { out += '\\'; }
            out += ch;
        }
        out += '"';
    }
    out += '}';
    return out;
}

// The rows of an answer, or none when it has no row.
std::optional<MasterRows> rowsOf(PGresult* result)
{
    MasterRows rows;
    const int columns = PQnfields(result);
    for (int i = 0; i < columns; ++i) { rows.columns.append(QString::fromUtf8(PQfname(result, i))); }
    const int count = PQntuples(result);
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            row.append(dao::postgres::fromText(PQftype(result, i), PQfmod(result, i), PQgetvalue(result, r, i),
                                               PQgetlength(result, r, i), PQgetisnull(result, r, i) != 0));
        }
        rows.rows.append(row);
    }
    PQclear(result);
    if (rows.rows.isEmpty()) { return std::nullopt; }
    return rows;
}

} // namespace

std::optional<MasterRows> MasterLink::QueryMaster(const QString& odbcSource, const QString& sql,
                                                  const QVariantMap& values)
{
    Connection* c = connectionOf(odbcSource);
    if (!c) { return std::nullopt; }
    return rowsOf(runOn(c->conn, sql, values));
}

std::optional<MasterRows> MasterLink::queryForRows(const QString& odbcSource, const QString& sql,
                                                   const QList<QVariantList>& rows, int columns)
{
    Connection* c = connectionOf(odbcSource);
    if (!c) { return std::nullopt; }
    QList<QByteArray> arrays;
    arrays.reserve(columns);
    std::vector<const char*> pointers;
    for (int i = 0; i < columns; ++i) {
        arrays.append(arrayText(rows, i));
        pointers.push_back(arrays.last().constData());
    }
    PGresult* result = PQexecParams(c->conn, sql.toUtf8().constData(), columns, nullptr, pointers.data(), nullptr,
                                    nullptr, 0);
    raiseUnlessDone(result);
    return rowsOf(result);
}

long MasterLink::ExecuteOnMaster(const QString& odbcSource, const QString& sql, const QVariantMap& values)
{
    Connection* c = connectionOf(odbcSource);
    if (!c) { return 0; }
    PGresult* result = runOn(c->conn, sql, values);
    const long changed = QByteArray(PQcmdTuples(result)).toLong();
    PQclear(result);
    return changed;
}

void MasterLink::executeNative(const QString& odbcSource, const QString& sql)
{
    Connection* c = connectionOf(odbcSource);
    if (!c) { return; }
    PGresult* result = PQexec(c->conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        dao::raiseWith(kMasterCallFailed, QStringLiteral("ODBC--call failed. %1").arg(message));
    }
    PQclear(result);
}

QString MasterLink::passwordHash(const QString& odbcSource, const QString& role, const QString& password)
{
    Connection* c = connectionOf(odbcSource);
    if (!c) { dao::raiseWith(kMasterCallFailed, QStringLiteral("ODBC--call failed. No master source named '%1'.").arg(odbcSource)); }
    // SCRAM whatever the server's password_encryption says: an md5 hash is
    // as good as the password to whoever reads it.
    char* hashed = PQencryptPasswordConn(c->conn, password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256");
    if (!hashed) {
        dao::raiseWith(kMasterCallFailed,
                       QStringLiteral("ODBC--call failed. %1").arg(QString::fromUtf8(PQerrorMessage(c->conn)).trimmed()));
    }
    const QString out = QString::fromUtf8(hashed);
    PQfreemem(hashed);
    return out;
}

void MasterLink::begin(const QString& odbcSource) { ExecuteOnMaster(odbcSource, QStringLiteral("BEGIN")); }
void MasterLink::commit(const QString& odbcSource) { ExecuteOnMaster(odbcSource, QStringLiteral("COMMIT")); }
void MasterLink::rollback(const QString& odbcSource)
{
    Connection* c = connectionOf(odbcSource);
    if (c) { PQclear(PQexec(c->conn, "ROLLBACK")); }
}

bool MasterLink::usesTls(const QString& odbcSource)
{
    Connection* c = connectionOf(odbcSource);
    return c && PQsslInUse(c->conn) == 1;
}

} // namespace replication
