#pragma once
// Stores for the replication tests: each a data folder made and upgraded to
// the current schema once per build and copied, with helpers to read and
// write its rows; and a master database on the test program's own server.

#include "tests/replication/PgServer.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>
#include <memory>

namespace dao {
class Database;
}

class ReplicaStore {
public:
    ReplicaStore();
    QString path() const { return m_folder.path(); }
    std::shared_ptr<dao::Database> data();
    std::shared_ptr<dao::Database> system();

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
    void closeAll();
    // Opens the global data object on the folder as the start-up does.
    void openGlobal();

private:
    TempFolder m_folder;
    std::shared_ptr<dao::Database> m_data;
    std::shared_ptr<dao::Database> m_system;
};

// The test's PostgreSQL server, failing the test when none could be started.
#define REQUIRE_PG_SERVER()                                                                              \
    PgServer* pg = PgServer::instance();                                                                 \
    ASSERT_NE(pg, nullptr) << PgServer::failure().toStdString()
