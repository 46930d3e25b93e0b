#pragma once
// Replicas of a store's database files: a design master, full and partial
// replicas (a partial one holds the rows its filters select, filters kept in
// the order they were added), tables that stay local to one site, and the
// exchange of changes between a replica and its design master.
//
// Every replicable table is one of the catalogue's with a primary index.
// Changes are captured by triggers into the file's change log, whatever
// connection or workstation writes them, and survive a program that ends in
// the middle of its work; an exchange sends each changed row as it now
// stands, applied on the other side in one transaction together with the
// note of how far that side has taken the partner's log, so an exchange
// broken off is resumed with nothing lost or applied twice. A row changed on
// both sides since the last exchange takes the design master's version; the
// replica's version is written to its conflict log.
//
// Internet synchronisation goes through the stores' PostgreSQL master: the
// carried tables of the file (ReplicationSet.h) are pulled from and pushed to
// it record by record (clsReplication.h).
//
// A store whose data is on the shop's server exchanges with the stores'
// master as a folder's store does, its schemas in place of its files; the
// replicas of files (design master, full and partial replicas, their direct
// exchange, local tables) are a folder's alone and are refused for it.

#include "replication/MasterLink.h"
#include "replication/clsReplication.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

class DataAdministration;
namespace dao::server {
struct Settings;
}

namespace replication {

struct ReplicaFilter {
    QString tableName;
    QString criteria; // empty: the whole table
};

// The partial-replica filters of a location, in the order they are added.
QList<ReplicaFilter> dataFilters(int locationNum);
QList<ReplicaFilter> systemFilters(int locationNum);
// The tables that stay local to each site.
const QStringList& localDataTables();
const QStringList& localSystemTables();

// How an exchange ended.
struct SyncOutcome {
    bool ok = true;
    QString error;
    int sent = 0;      // rows the design master took
    int received = 0;  // rows the replica took
    int conflicts = 0; // rows of the replica overwritten by the design master
    int waiting = 0;   // rows changed on both sides while it ran: taken up by the next exchange
    long syncNum = 0;  // the conflict log's number of an exchange through the master
    QList<ConflictRow> conflictRows; // what an exchange through the master logged
};

class clsJRO {
public:
    clsJRO();

    QString DBPath() const { return m_dbPath; }
    void setDBPath(const QString& path) { m_dbPath = path; }

    void MakeRecordLevelDesignMaster(const QString& sDBPath);
    void MakeColumnLevelDesignMaster(const QString& sDBPath);
    void MakeNewFullReplica(const QString& sDesignMasterNameDBPath, const QString& sReplicaNameDBPath,
                            const QString& sDescription);
    void CreatePartial(const QString& sDesignMasterNameDBPath, const QString& sReplicaNameDBPath,
                       const QString& sDescription);
    void AddDataFiltersData(const QString& sDesignMasterNameDBPath, const QString& sReplicaNameDBPath, int iLocationNum);
    void AddDataFiltersSystem(const QString& sDesignMasterNameDBPath, const QString& sReplicaNameDBPath,
                              int iLocationNum);
    SyncOutcome TwoWayDirectSync(const QString& sDesignMaster, const QString& sReplica);
    SyncOutcome TwoWayInDirectSync(const QString& sDesignMaster, const QString& sReplica);
    // Exchanges the replica's rows with the stores' master; the address is the
    // replication server the location names, shown in messages only: the
    // master comes from the settings. A failure is returned, never hidden.
    SyncOutcome InternetSync(const QString& sDesignMasterURL, const QString& sReplica);
    void SetLocalData(const QString& sDesignMasterNameDBPath);
    void SetLocalSystem(const QString& sDesignMasterNameDBPath);

    // The master that InternetSync reaches (the settings' unless set).
    void setMasterSettings(const MasterSettings& settings) { m_master = settings; m_masterSet = true; }
    // The store's location, whose rows InternetSync exchanges (with those every
    // store shares); unless set, a partial replica's own, else every location
    // the master shows this store.
    void setLocationNum(int location) { m_location = location; }
    // The store's data is on the shop's server these settings name (unless
    // set, where the global data object has it): InternetSync exchanges its
    // schemas, whatever file the replica's path names, and every operation on
    // replica files is refused (3251).
    void setShopServer(const dao::server::Settings& settings);
    // Raises the refusal of replica files' operations for a store on the shop's server.
    void requireFolderStore() const;

    // Filters as given, then populate: for callers and tests of other locations.
    void addFilters(const QString& sDesignMasterNameDBPath, const QString& sReplicaNameDBPath,
                    const QList<ReplicaFilter>& filters);

    // What a file is: 0 not replicable, 1 design master, 2 full replica, 3 partial replica.
    static int replicaType(const QString& path);

private:
    QString m_dbPath;
    // The store whose data the replicas are of (core/DataAdministration.h).
    std::shared_ptr<const DataAdministration> m_store;
    MasterSettings m_master;
    bool m_masterSet = false;
    int m_location = 0;
};

} // namespace replication

namespace replication {
// For tests: runs `hook` between the two halves of an exchange (after the
// design master took the replica's rows, before the replica takes the
// master's), so a test can break an exchange off there.
void setExchangeHookForTests(std::function<void()> hook);
}
