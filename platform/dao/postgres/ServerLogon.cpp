#include "platform/dao/postgres/ServerLogon.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerRoles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <libpq-fe.h>
#include <vector>

namespace dao::server {

namespace {

[[noreturn]] void fail(LogonFailure kind, LogonFailure* failure, const QString& description)
{
    if (failure) { *failure = kind; }
    raiseWith(kLogonFailed, description);
}

// libpq's words for each failure (its messages are not translated on this
// system; an unknown text is shown as it is).
LogonFailure kindOf(const QString& why)
{
    if (why.contains(QLatin1String("password authentication failed")) || why.contains(QLatin1String("no password supplied"))
        || why.contains(QLatin1String("authentication failed")) || why.contains(QLatin1String("no pg_hba.conf entry"))
        || (why.contains(QLatin1String("role \"")) && why.contains(QLatin1String("does not exist")))) {
        return LogonFailure::Refused;
    }
    if (why.contains(QLatin1String("is not permitted to log in"))) { return LogonFailure::Locked; }
    if (why.contains(QLatin1String("database \"")) && why.contains(QLatin1String("does not exist"))) {
        return LogonFailure::NoDatabase;
    }
    if (why.contains(QLatin1String("SSL"), Qt::CaseInsensitive) || why.contains(QLatin1String("certificate"))) {
        return LogonFailure::Tls;
    }
    if (why.contains(QLatin1String("too many clients")) || why.contains(QLatin1String("remaining connection slots"))) {
        return LogonFailure::Full;
    }
    if (why.contains(QLatin1String("the database system is starting up"))
        || why.contains(QLatin1String("the database system is shutting down"))
        || why.contains(QLatin1String("the database system is in recovery mode"))) {
        return LogonFailure::Starting;
    }
    if (why.contains(QLatin1String("Connection refused")) || why.contains(QLatin1String("could not connect"))
        || why.contains(QLatin1String("timeout expired"))) {
        return LogonFailure::Unreachable;
    }
    return LogonFailure::Other;
}

QString hostAndPort(const Settings& settings)
{
    return QStringLiteral("%1:%2").arg(settings.host, QString::number(settings.port));
}

// The first four fields of a line, unescaped; fewer when the line has fewer.
QList<QByteArray> leadingFields(const QByteArray& line)
{
    QList<QByteArray> fields{QByteArray()};
    for (qsizetype i = 0; i < line.size() && fields.size() <= 4; ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            fields.last() += line[++i];
        } else if (c == ':') {
            fields.append(QByteArray());
        } else {
            fields.last() += c;
        }
    }
    return fields.mid(0, 4);
}

} // namespace

void checkLogon(const Settings& settings, LogonFailure* failure)
{
    if (!settings.isComplete()) {
        fail(LogonFailure::Settings, failure,
             QStringLiteral("The shop's server is not set: give its address, the database and the role."));
    }
    // Whether anything answers there, before any secret is sent: as the
    // logon goes out (the role, the TLS mode and root certificate), so that
    // the look is never made without the TLS the settings ask for, nor as
    // the computer's own user, whom the server would refuse and log.
    const QList<std::pair<QByteArray, QByteArray>> parameters = connectionParameters(settings, QByteArray(), false);
    switch (pingWith(parameters)) {
    case PQPING_NO_RESPONSE:
        // A secure connection the settings insist on that cannot be made
        // looks the same: the logon tells which (its TLS comes before any
        // secret is sent).
        if (settings.sslMode == QLatin1String("require") || settings.sslMode.startsWith(QLatin1String("verify-"))) {
            break;
        }
        fail(LogonFailure::Unreachable, failure,
             QStringLiteral("The shop's server at %1 does not answer. Check the server's address and port, that the "
                            "server is running, and that this computer may reach it.")
                 .arg(hostAndPort(settings)));
    case PQPING_NO_ATTEMPT:
        fail(LogonFailure::Settings, failure,
             QStringLiteral("The settings of the shop's server at %1 are not understood. Check the address, the port "
                            "and the TLS mode.")
                 .arg(hostAndPort(settings)));
    default: break;
    }
    QString why;
    PGconn* conn = connectLibpq(settings, QByteArray(), &why);
    if (conn) {
        PQfinish(conn);
        return;
    }
    LogonFailure kind = LogonFailure::Other;
    const QString description = logonFailureText(settings, why, &kind);
    fail(kind, failure, description);
}

QString logonFailureText(const Settings& settings, const QString& why, LogonFailure* kind)
{
    *kind = kindOf(why);
    switch (*kind) {
    case LogonFailure::Refused: {
        if (settings.password.isEmpty()) {
            // Without a password typed libpq reads the user's password file,
            // where there is one (an older installation's).
            const QString passFile = passFileOf(settings);
            if (QFileInfo::exists(passFile)) {
                return QStringLiteral("The shop's server at %1 refused the role \"%2\" with the password the password "
                                      "file %3 holds for it (none was typed). Check the role, and type its password.")
                    .arg(hostAndPort(settings), settings.role, QDir::toNativeSeparators(passFile));
            }
            return QStringLiteral("The shop's server at %1 refused the role \"%2\": no password was typed. Check the "
                                  "role, and type its password.")
                .arg(hostAndPort(settings), settings.role);
        }
        QString text = QStringLiteral("The shop's server at %1 refused the role \"%2\" with the password typed: the "
                                      "server has no such role, does not let it log on from this computer, or the "
                                      "password is not the role's. Check the role, and type its password again.")
                           .arg(hostAndPort(settings), settings.role);
        if (settings.role.startsWith(shopRoleName(settings.database, RoleKind::Login, QString()))) {
            text += QStringLiteral(" The login of a user of the shop takes the user's password in capitals, as the "
                                   "program's login does.");
        }
        return text;
    }
    case LogonFailure::Locked:
        return QStringLiteral("The shop's server at %1 does not let the role \"%2\" log on: it is locked out. Ask the "
                              "shop's manager to let it in again.")
            .arg(hostAndPort(settings), settings.role);
    case LogonFailure::NoDatabase:
        return QStringLiteral("The shop's server at %1 has no database \"%2\". Check the database name.")
            .arg(hostAndPort(settings), settings.database);
    case LogonFailure::Tls:
        return QStringLiteral("No secure connection to the shop's server at %1 could be made (TLS mode \"%2\"). Check "
                              "the TLS mode and the root certificate. The server said: %3")
            .arg(hostAndPort(settings), settings.sslMode, why);
    case LogonFailure::Full:
        return QStringLiteral("The shop's server at %1 takes no more connections: every one it allows is in use. "
                              "Close the program on a workstation that does not need it now (or have the server "
                              "allow more connections), then try again.")
            .arg(hostAndPort(settings));
    case LogonFailure::Starting:
        return QStringLiteral("The shop's server at %1 is starting or stopping and takes no connections yet. Try "
                              "again in a moment.")
            .arg(hostAndPort(settings));
    case LogonFailure::Unreachable:
        return QStringLiteral("The shop's server at %1 does not answer. Check that the server is running and that "
                              "this computer may reach it, then try again. (%2)")
            .arg(hostAndPort(settings), why);
    default:
        // libpq's message names the host and the failure, never the secret.
        return QStringLiteral("Cannot log on to the shop's server %1: %2").arg(settings.describe(), why);
    }
}

QString loginRefusedText(const Settings& settings, LogonFailure kind, bool saving)
{
    QString why;
    QString next;
    if (kind == LogonFailure::Locked) {
        why = QStringLiteral("the login \"%1\" is locked out").arg(settings.role);
        next = QStringLiteral("Ask the shop's manager to let you in again.");
    } else if (kind == LogonFailure::Refused) {
        why = QStringLiteral("it no longer takes the login \"%1\" with the password given at the program's login (the "
                             "user was deleted, or given another password)")
                  .arg(settings.role);
        next = QStringLiteral("Ask the shop's manager; with a new password, start the program again and log in with it.");
    } else {
        return QString();
    }
    return QStringLiteral("The shop's server at %1 ended this workstation's session and does not let it log on again: "
                          "%2.%3 %4")
        .arg(hostAndPort(settings), why, saving ? QStringLiteral(" Nothing of the save was made.") : QString(), next);
}

QByteArray passFileField(const QString& field)
{
    QByteArray out;
    for (const char c : field.toUtf8()) {
        if (c == ':' || c == '\\') { out += '\\'; }
        out += c;
    }
    return out;
}

QString passFileOf(const Settings& settings)
{
    if (!settings.passFile.isEmpty()) { return settings.passFile; }
    const QByteArray named = qgetenv("PGPASSFILE");
    if (!named.isEmpty()) { return QString::fromLocal8Bit(named); }
    return QDir::homePath() + QStringLiteral("/.pgpass");
}

QByteArray passFileWithSecret(const QByteArray& text, const Settings& settings, const QString& secret)
{
    const QList<QByteArray> key{settings.host.toUtf8(), QByteArray::number(settings.port), settings.database.toUtf8(),
                                settings.role.toUtf8()};
    const QByteArray line = passFileField(settings.host) + ':' + QByteArray::number(settings.port) + ':'
        + passFileField(settings.database) + ':' + passFileField(settings.role) + ':' + passFileField(secret);
    QByteArray out;
    bool placed = false;
    QList<QByteArray> lines = text.split('\n');
    // The text's last line break leaves an empty piece, which is no line.
    if (!lines.isEmpty() && lines.last().isEmpty()) { lines.removeLast(); }
    for (const QByteArray& existing : lines) {
        const QByteArray bare = existing.endsWith('\r') ? existing.chopped(1) : existing;
        if (!bare.startsWith('#') && leadingFields(bare) == key) {
            // The line for the same four is replaced where it stood; a second one goes.
            if (!placed) { out += line + '\n'; }
            placed = true;
            continue;
        }
        out += existing + '\n';
    }
    if (!placed) { out += line + '\n'; }
    return out;
}

} // namespace dao::server
