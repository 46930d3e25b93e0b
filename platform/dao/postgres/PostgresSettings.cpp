// Where the shop's server is, as the program's settings keep it, and how a
// connection to it is made.

#include "platform/dao/postgres/PostgresWire.h"

namespace dao::server {

namespace {

constexpr const char* kGroup = "Server";

} // namespace

QString Settings::schemaOf(ShopDatabase which) const
{
    switch (which) {
    case ShopDatabase::Data: return dataSchema;
    case ShopDatabase::System: return systemSchema;
    case ShopDatabase::Contracts: return contractsSchema;
    }
    return QString();
}

QString Settings::describe() const
{
    return QStringLiteral("%1@%2:%3/%4").arg(role, host, QString::number(port), database);
}

int Settings::answerWaitMilliseconds() const { return std::max(answerWait, 2) * 1000; }

Settings Settings::fromSettings(QSettings& s)
{
    Settings m;
    s.beginGroup(QLatin1String(kGroup));
    m.host = s.value(QStringLiteral("Host")).toString();
    m.port = s.value(QStringLiteral("Port"), 5432).toInt();
    m.database = s.value(QStringLiteral("Database")).toString();
    m.role = s.value(QStringLiteral("Role")).toString();
    m.password = s.value(QStringLiteral("Password")).toString();
    m.passFile = s.value(QStringLiteral("PassFile")).toString();
    m.sslMode = s.value(QStringLiteral("SSLMode"), QStringLiteral("prefer")).toString();
    m.sslRootCert = s.value(QStringLiteral("SSLRootCert")).toString();
    m.dataSchema = s.value(QStringLiteral("DataSchema"), m.dataSchema).toString();
    m.systemSchema = s.value(QStringLiteral("SystemSchema"), m.systemSchema).toString();
    m.contractsSchema = s.value(QStringLiteral("ContractsSchema"), m.contractsSchema).toString();
    m.answerWait = s.value(QStringLiteral("AnswerWait"), m.answerWait).toInt();
    s.endGroup();
    return m;
}

void Settings::save(QSettings& s) const
{
    s.beginGroup(QLatin1String(kGroup));
    s.setValue(QStringLiteral("Host"), host);
    s.setValue(QStringLiteral("Port"), port);
    s.setValue(QStringLiteral("Database"), database);
    s.setValue(QStringLiteral("Role"), role);
    // A secret kept in a password file stays out of the settings.
    if (passFile.isEmpty()) {
        s.setValue(QStringLiteral("Password"), password);
    } else {
        s.remove(QStringLiteral("Password"));
    }
    s.setValue(QStringLiteral("PassFile"), passFile);
    s.setValue(QStringLiteral("SSLMode"), sslMode);
    s.setValue(QStringLiteral("SSLRootCert"), sslRootCert);
    s.setValue(QStringLiteral("DataSchema"), dataSchema);
    s.setValue(QStringLiteral("SystemSchema"), systemSchema);
    s.setValue(QStringLiteral("ContractsSchema"), contractsSchema);
    s.setValue(QStringLiteral("AnswerWait"), answerWait);
    s.endGroup();
}

QString connectionName()
{
    static const QString name = [] {
        const passwd* account = ::getpwuid(::geteuid());
        const QString login = account ? QString::fromLocal8Bit(account->pw_name) : QString::number(::geteuid());
        return QStringLiteral("Quenzar %1 %2").arg(QSysInfo::machineHostName(), login);
    }();
    return name;
}

int pingWith(const QList<std::pair<QByteArray, QByteArray>>& parameters)
{
    std::vector<const char*> keys, values;
    for (const auto& [key, value] : parameters) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return PQpingParams(keys.data(), values.data(), 0);
}

QList<std::pair<QByteArray, QByteArray>> connectionParameters(const Settings& settings, const QByteArray& options,
                                                               bool withSecret)
{
    // A peer that stops answering is found out by the kernel at both ends:
    // probes after the wait's time of silence, three more a third of it
    // apart, and data sent that stays unacknowledged for twice the wait. The
    // server's end, told the same, ends a session whose workstation went
    // silent (and rolls back its transaction, whose locks others wait for)
    // rather than after the system's two hours.
    const int wait = settings.answerWaitMilliseconds() / 1000;
    const QByteArray idle = QByteArray::number(wait);
    const QByteArray interval = QByteArray::number(std::max(1, wait / 3));
    const QByteArray count = "3";
    const QByteArray unacknowledged = QByteArray::number(2 * wait * 1000);
    const QByteArray serverEnd = " -c tcp_keepalives_idle=" + idle + " -c tcp_keepalives_interval=" + interval
                                 + " -c tcp_keepalives_count=" + count + " -c tcp_user_timeout=" + unacknowledged;
    QList<std::pair<QByteArray, QByteArray>> parameters{{"host", settings.host.toUtf8()},
                                                        {"port", QByteArray::number(settings.port)},
                                                        {"dbname", settings.database.toUtf8()},
                                                        {"user", settings.role.toUtf8()},
                                                        {"sslmode", settings.sslMode.toUtf8()},
                                                        {"application_name", connectionName().toUtf8()},
                                                        {"options", (options + serverEnd).trimmed()},
                                                        {"connect_timeout", idle},
                                                        {"keepalives", "1"},
                                                        {"keepalives_idle", idle},
                                                        {"keepalives_interval", interval},
                                                        {"keepalives_count", count},
                                                        {"tcp_user_timeout", unacknowledged}};
    if (withSecret && !settings.password.isEmpty()) { parameters.append({"password", settings.password.toUtf8()}); }
    if (withSecret && !settings.passFile.isEmpty()) { parameters.append({"passfile", settings.passFile.toUtf8()}); }
    if (!settings.sslRootCert.isEmpty()) { parameters.append({"sslrootcert", settings.sslRootCert.toUtf8()}); }
    return parameters;
}

pg_conn* connectLibpq(const Settings& settings, const QByteArray& options, QString* why)
{
    const QList<std::pair<QByteArray, QByteArray>> parameters = connectionParameters(settings, options, true);
    std::vector<const char*> k, v;
    for (const auto& [key, value] : parameters) {
        k.push_back(key.constData());
        v.push_back(value.constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (PQstatus(conn) == CONNECTION_OK) { return conn; }
    // libpq's message names the host and the failure, never the secret.
    if (why) { *why = QString::fromUtf8(PQerrorMessage(conn)).trimmed(); }
    PQfinish(conn);
    return nullptr;
}

bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

} // namespace dao::server
