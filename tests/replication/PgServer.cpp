#include "tests/replication/PgServer.h"

#include "replication/MasterSchema.h"

PgServer* PgServer::instance()
{
    static PgServer server;
    return PgCluster::instance() ? &server : nullptr;
}

QString PgServer::failure()
{
    return PgCluster::failure();
}

int PgServer::port() const { return PgCluster::instance()->port(); }

QString PgServer::socketFolder() const { return PgCluster::instance()->socketFolder(); }

void PgServer::stop()
{
    if (PgCluster* cluster = PgCluster::instance()) { cluster->stop(); }
}

replication::MasterSettings PgServer::ownerSettings(const QString& database) const
{
    replication::MasterSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port();
    s.database = database;
    s.role = owner();
    s.sslMode = QStringLiteral("disable");
    return s;
}

replication::MasterSettings PgServer::roleSettings(const QString& database, const QString& role,
                                                   const QString& password) const
{
    replication::MasterSettings s = ownerSettings(database);
    s.role = role;
    s.password = password;
    s.sslMode = QStringLiteral("prefer");
    return s;
}

QString PgServer::createEmptyDatabase()
{
    return PgCluster::instance()->createDatabase(QStringLiteral("master"));
}

QString PgServer::createMasterDatabase()
{
    const QString name = createEmptyDatabase();
    replication::MasterLink owner(ownerSettings(name));
    replication::createMasterSchema(owner);
    return name;
}
