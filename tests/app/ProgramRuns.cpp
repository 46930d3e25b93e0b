#include "tests/app/ProgramRuns.h"

#include "tests/support/PgCluster.h"
#include "tests/support/TestPlaces.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

QStringList WorkstationAccount::Run::lines(const QString& prefix) const
{
    QStringList found;
    for (const QString& line : output.split(u'\n')) {
        if (line.startsWith(prefix)) { found << line.mid(prefix.size()); }
    }
    return found;
}

WorkstationAccount::Run WorkstationAccount::run(const QString& password, const QString& steps,
                                                const QStringList& values, const QString& secret) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.file(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.file(QStringLiteral(".local/share")));
    const QString runtime = m_home.file(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("PGPASSFILE"));
    if (secret.isEmpty()) {
        env.remove(QStringLiteral("QUENZAR_RUN_SECRET"));
    } else {
        env.insert(QStringLiteral("QUENZAR_RUN_SECRET"), secret);
    }
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(inBuild(PROGRAM_RUN), QStringList{password, steps} + values);
    Run result;
    if (!program.waitForFinished(240000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the program did not end";
    }
    result.status = program.exitStatus();
    result.code = program.exitCode();
    result.output = QString::fromLocal8Bit(program.readAll());
    return result;
}

QStringList WorkstationAccount::serverValues(const dao::server::Settings& server)
{
    QStringList values{QStringLiteral("server=%1:%2/%3").arg(server.host).arg(server.port).arg(server.database),
                       QStringLiteral("role=") + server.role, QStringLiteral("tls=") + server.sslMode};
    if (!server.sslRootCert.isEmpty()) { values << QStringLiteral("rootcert=") + server.sslRootCert; }
    return values;
}

QStringList WorkstationAccount::workOnServer(const dao::server::Settings& server)
{
    return serverValues(server) + QStringList{QStringLiteral("place=server")};
}

QString WorkstationAccount::settingsFile() const
{
    return m_home.file(QStringLiteral(".config/VessamarConsulting/Quenzar.conf"));
}

void WorkstationAccount::useFolder(const QString& folder) const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("DBType"), QStringLiteral("ACCESS"));
    settings.setValue(QStringLiteral("SystemDB"), folder);
}

void WorkstationAccount::useServer(const dao::server::Settings& server) const
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("DBType"), QStringLiteral("ODBC"));
    server.save(settings);
}

void makeReadmeShopDatabase(const QString& name, const QString& secret, dao::server::Settings& server)
{
    PgCluster* pg = PgCluster::instance();
    ASSERT_NE(pg, nullptr) << PgCluster::failure().toStdString();
    // Roles are the server's, not a database's: one of its own for each shop.
    static int shops = 0;
    const QString role = QStringLiteral("%1role%2").arg(name).arg(++shops);
    ASSERT_EQ(pg->runAsOwner(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'").arg(role, secret)),
              QString());
    const QString database = pg->createDatabase(
        name, QStringLiteral("OWNER %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'und'").arg(role));
    ASSERT_FALSE(database.isEmpty());
    server = dao::server::Settings();
    server.host = QStringLiteral("127.0.0.1");
    server.port = pg->port();
    server.database = database;
    server.role = role;
    server.sslRootCert = pg->rootCertificate();
    ASSERT_FALSE(server.sslRootCert.isEmpty()) << "the test server offers no TLS";
    server.sslMode = QStringLiteral("verify-full");
}
