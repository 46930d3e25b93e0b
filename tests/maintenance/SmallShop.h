#pragma once
// A small shop's data for the maintenance tests, on either store: in a data
// folder (the workgroup file and the three database files) or in a schema set
// of the test's own on the server the test program starts. It holds the
// tables the global data object and the counters read and a table of order
// lines, made in the engine's dialect alike on both; the global data object
// opens it as the start-up does. Beside it: another workstation working on
// the shop's data, and a look at the server's data beneath the program.

#include "platform/dao/postgres/PostgresStore.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>

namespace dao {
class Database;
}
class RosterRegistration;
struct pg_conn;

using dao::server::ShopDatabase;

class SmallShop {
public:
    explicit SmallShop(Store store);
    ~SmallShop();
    SmallShop(const SmallShop&) = delete;
    SmallShop& operator=(const SmallShop&) = delete;

    Store store() const { return m_store; }
    bool onServer() const { return m_store == Store::Server; }
    // The data folder; on the server, a folder of the test's own.
    QString path() const { return m_folder.path(); }
    QString file(const QString& name) const { return m_folder.file(name); }
    // On the server: where the shop's schemas are.
    const dao::server::Settings& server() const { return m_server; }
    // Where the windows say the shop's data is: its folder, or the server.
    QString place() const
    {
        return onServer() ? QStringLiteral("The shop's server ") + m_server.describe() : path();
    }
    // The data folder the global data object reads; none on the server.
    QString dataFolder() const { return onServer() ? QString() : path(); }

    // A new connection to one of the shop's databases.
    std::shared_ptr<dao::Database> open(ShopDatabase which) const;
    // Runs a statement of the engine's dialect through a connection of its
    // own, closed afterwards; the first field of its first row.
    void execute(ShopDatabase which, const QString& sql) const;
    QVariant scalar(ShopDatabase which, const QString& sql) const;

    // Order lines 1..count of location 1: customer i, order `firstOrder` + i,
    // line 1 + i % 3, described as "line <i>".
    void addOrderLines(int count, int firstOrder = 0) const;
    qint64 orderLines() const;
    void addCounter(const QString& code, int lastId) const;
    void addDatabaseName(const QString& name) const;
    void setDefault(const QString& column, const QVariant& value) const;

    // Opens gclsData on the shop as the start-up does: the folder's type
    // "ACCESS", or "ODBC" with the server in the settings' group "Server".
    void openGlobal() const;

private:
    Store m_store;
    TempFolder m_folder;
    dao::server::Settings m_server;
};

// Another workstation of the shop at work on its data, for as long as it
// lives: on a folder's roster, or connected to the shop's server as the
// program connects ("Quenzar <computer> <login>"). `user` is its login.
class AnotherWorkstation {
public:
    AnotherWorkstation(const SmallShop& shop, const QString& user);
    ~AnotherWorkstation();
    AnotherWorkstation(const AnotherWorkstation&) = delete;
    AnotherWorkstation& operator=(const AnotherWorkstation&) = delete;

private:
    std::unique_ptr<RosterRegistration> m_roster;
    pg_conn* m_conn = nullptr;
};

// A connection of its own to a database of the test program's server, as
// its owner: another program, or the test looking beneath the program. Gone
// from the server's list of connections when it is destroyed.
class ServerLook {
public:
    explicit ServerLook(const QString& database, const QString& applicationName = QStringLiteral("maintenance test"));
    ~ServerLook();
    ServerLook(const ServerLook&) = delete;
    ServerLook& operator=(const ServerLook&) = delete;

    // Every row of the statement, its columns joined by '|'.
    QStringList rows(const QString& sql);
    QString value(const QString& sql) { return rows(sql).value(0); }
    void run(const QString& sql) { rows(sql); }

private:
    pg_conn* m_conn = nullptr;
};

// What a restore must bring back of a shop on the server: every table of
// its three schemas with every row, in order, and their indexes.
QStringList serverContents(const dao::server::Settings& settings);
