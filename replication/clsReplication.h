#pragma once
// Record-level replication of one table between a store (the "remote", seen
// from the master) and the master: the pull brings the master's changed rows
// into the store, the push sends the store's changed rows to the master, row
// by row, each row in one transaction on each side.
//
// What a run does that the plain statements alone would not:
// - a table without key criteria is refused before anything changes;
// - a row is marked as held by the master only once the master has taken it,
//   and a row the master does not hold yet stays pending and is sent again by
//   the next push, whatever its change time;
// - a row sent twice (a run killed after the master took it) is found by its
//   UniqueGUID and updated, never added a second time;
// - a row changed on both sides is never overwritten silently: each field
//   both sides changed is recorded in the conflict log; without change logs
//   the store's whole row is recorded there before the master's row
//   replaces it.

#include "replication/MasterLink.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <memory>

namespace dao {
class Database;
}

namespace replication {

// What one pull or push did.
struct ReplicationResult {
    bool ok = true;
    QString error;        // the first failure's description
    QString procedure;    // the failing procedure, for the error box
    int inserted = 0;     // rows added (to the store by a pull, to the master by a push)
    int updated = 0;      // rows overwritten or updated
    int merged = 0;       // rows changed on both sides
    int conflicts = 0;    // conflict rows written
    int failed = 0;       // rows left pending by a failure
};

class clsReplication {
public:
    explicit clsReplication(MasterSettings settings = MasterSettings::fromSettings());
    ~clsReplication();

    // Opens the store's databases of `folder` ("DATA.MDB" and "System.MDB");
    // without a folder, the global data object's. Only the first call opens.
    bool OpenConnectionToRemote(const QString& folder = QString());
    // Or takes databases the caller has open.
    void useRemote(std::shared_ptr<dao::Database> data, std::shared_ptr<dao::Database> system);
    // Prepares the link to the master; only the first call does.
    bool OpenConnectionToMaster();

    ReplicationResult ReplicateChangesFromMaster(const QString& odbcSource, const QString& sTableName,
                                                 bool bMultiFiltered, int iLocationNum,
                                                 const QDateTime& dDateLastReplicated);
    ReplicationResult ReplicateChangesFromRemote(const QString& odbcSource, const QString& sTableName,
                                                 bool bMultiFiltered, int iLocationNum,
                                                 const QDateTime& dDateLastReplicated);

    long SyncNum() const { return m_syncNum; }
    void setSyncNum(long lSyncNum) { m_syncNum = lSyncNum; }
    QDateTime ReplicationDate() const { return m_replicationDate; }
    void setReplicationDate(const QDateTime& d) { m_replicationDate = d; }

    // Saves the result of a query on the store's database as an XML rowset
    // (the persistence form of the rowsets: schema, then one z:row per row).
    void CreateXMLFile(const QString& odbcSource, const QString& sSql, const QString& sXMLFile);

    MasterLink* master() { return m_master.get(); }

private:
    std::shared_ptr<dao::Database> localOf(const QString& odbcSource) const;
    std::shared_ptr<dao::Database> logsOf() const { return m_data; }

    MasterSettings m_settings;
    std::unique_ptr<MasterLink> m_master;
    std::shared_ptr<dao::Database> m_data;
    std::shared_ptr<dao::Database> m_system;
    bool m_masterOpened = false;
    bool m_localOpened = false;
    long m_syncNum = 0;
    QDateTime m_replicationDate;
};

} // namespace replication
