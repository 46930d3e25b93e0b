#pragma once
// A store's data for tests: on a data folder, the workgroup file and the three
// database files; on the shop's server, a schema set of the test's own with
// the workgroup kept beside its system tables. Either way with the tables the
// global data object and the counters read, and the workgroup's account, its
// password in the settings so that clsData can log on to a folder.

#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Workgroup.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <memory>

namespace dao {
class Database;
}

class DataFolder {
public:
    static const QString UserID;
    static const QString Password;

    // Makes the store's databases; DEFAULTS gets one row unless `withDefaultsRow` is false.
    explicit DataFolder(Store store = Store::File, bool withDefaultsRow = true);
    ~DataFolder();

    // The folder: the store's files, or on the server the folder the test
    // writes its own files to.
    QString path() const { return m_folder.path(); }
    QString file(const QString& name) const { return m_folder.file(name); }
    Store store() const { return m_store; }
    bool onServer() const { return m_store == Store::Server; }
    // On the server: how the test reaches its schemas.
    const dao::server::Settings& server() const { return m_server; }
    // Where the store keeps its workgroup's accounts.
    dao::WorkgroupPlace workgroup() const;

    // A new connection to one of the store's databases ("DATA.MDB",
    // "System.MDB", "Contracts.MDB"): another workstation's.
    std::shared_ptr<dao::Database> openDatabase(const QString& fileName) const;
    // Runs SQL on one of the databases through a connection of its own, closed afterwards.
    void execute(const QString& fileName, const QString& sql) const;
    // The first column of the first row of a query on one of the databases.
    QVariant scalar(const QString& fileName, const QString& sql) const;

    // Sets one column of the DEFAULTS row.
    void setDefault(const QString& column, const QVariant& value) const;
    void addCounter(const QString& code, const QVariant& lastId) const;
    void addDatabaseName(const QString& name) const;

    // Creates gclsData on the store as the program's start-up does: for a
    // folder DBPath, then DBType "ACCESS", then dbOpenAccess; for the server,
    // the server in the settings, then DBType "ODBC", then dbOpenODBC.
    void open() const;

private:
    TempFolder m_folder;
    Store m_store;
    dao::server::Settings m_server;
};

// Creates gclsData on a folder as the program's start-up does: DBPath, then
// DBType "ACCESS", then dbOpenAccess.
void openGlobalData(const QString& folder);
// Creates gclsData on the shop's server as the program's start-up does: the
// server in the settings, then DBType "ODBC", then dbOpenODBC.
void openGlobalDataOnServer(const dao::server::Settings& server);
