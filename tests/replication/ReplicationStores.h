#pragma once
// Stores for the replication tests: each the data of one store, on either of
// the two stores a shop's data lives on (tests/support/TestStores.h): a data
// folder made and upgraded to the current schema once per build and copied,
// or a new shop made on the test program's server once and copied as a
// database of its own; with helpers to read and write its rows; and a master
// database on the same server.

#include "tests/replication/PgServer.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>
#include <memory>

namespace dao {
class Database;
}

class ReplicaStore {
public:
    explicit ReplicaStore(Store store = Store::File);
    // Takes the server out of the settings again when openGlobal put it there.
    ~ReplicaStore();
    ReplicaStore(const ReplicaStore&) = delete;
    ReplicaStore& operator=(const ReplicaStore&) = delete;
    Store store() const { return m_store; }
    // The data folder (for a store on the server, a folder of its own with nothing in it).
    QString path() const { return m_folder.path(); }
    std::shared_ptr<dao::Database> data();
    std::shared_ptr<dao::Database> system();
    // A connection of its own to the store's data, as another workstation has.
    std::shared_ptr<dao::Database> anotherData();
    // Where the store's data is on the server (empty settings for a folder).
    const dao::server::Settings& server() const { return m_server; }

    // Runs a statement on DATA.MDB with bound values.
    void execute(const QString& sql, const QVariantMap& values = {});
    QVariant scalar(const QString& sql, const QVariantMap& values = {});

    // Adds a customer row. A row the master does not hold yet is added as any
    // write of the store is, and marked by the database (changed now, not in
    // the master); one the master holds is written as a replication run
    // writes it, with the given change time.
    void addCustomer(int location, int custNum, const QString& lastName, const QString& guid,
                     const QDateTime& changed, bool inMaster = false);
    // Runs a statement on DATA.MDB as a replication run writes (unmarked).
    void executeUnmarked(const QString& sql, const QVariantMap& values = {});
    // The store refuses a new customer of that name (its database's own rule,
    // outside the engine's), until allowed again.
    void refuseCustomerNamed(const QString& lastName);
    void allowEveryCustomer();
    void closeAll();
    // Whether the user of location 1 logs on with `password` at the store:
    // the hash of the user's row in a folder, the user's own login on the
    // server (whose rows keep no hash).
    bool passwordIs(const QString& userId, const QString& password);
    // Opens the global data object on the store as the start-up does.
    void openGlobal();

private:
    Store m_store;
    TempFolder m_folder;
    dao::server::Settings m_server;
    std::shared_ptr<dao::Database> m_data;
    std::shared_ptr<dao::Database> m_system;
    bool m_serverInSettings = false;
};

// The test's PostgreSQL server, failing the test when none could be started.
#define REQUIRE_PG_SERVER()                                                                              \
    PgServer* pg = PgServer::instance();                                                                 \
    ASSERT_NE(pg, nullptr) << PgServer::failure().toStdString()
