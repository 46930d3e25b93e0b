#pragma once
// Record-level replication of the carried tables (ReplicationSet.h) between a
// store (the "remote", seen from the master) and the master: the pull brings
// the master's changed rows into the store, the push sends the store's
// changed rows to the master.
//
// What tells what changed:
// - at the master, every row carries a version that grows with each change
//   the master takes; a store pulls the rows past the version it has read;
// - at the store, a row whose InMaster is false (the database's own mark of a
//   changed row, dao/ChangeMarks.h) is one the master does not hold as it now
//   stands; a table without the replication fields is compared with the rows
//   as last exchanged;
// - for each row it exchanged, the store keeps the row as the master held it
//   then (StoreBook.h): the base both sides started from.
//
// A run never overwrites a change of this store that the master has not
// taken: a master row pulled onto a row changed here is merged field by field
// with it against the base. A field only one side changed takes that side's
// value; a field both sides changed to different values takes the master's,
// and the store's value goes to the conflict log (tblConflicts) with the
// master's, here and at the master; the fields only this store changed are
// sent by the push. The push changes a master row only while it still is the
// version the store started from: a row changed at the master meanwhile waits
// for the next run's pull to merge it.
//
// A store's first pull of a table starts it from the master's rows, as a
// replica starts from its design master: a row the store made before it ever
// exchanged the table (its first run's organisation row and first user) and
// the master holds too takes the master's values, with no conflict logged.
//
// Shape: the pull writes to the store only, a page of rows in one store
// transaction (a failure leaves the page and the master untouched, and the
// next run reads it again); the push writes a batch of rows in one master
// transaction, its new rows in one statement and its changed rows in another
// (a row the master refuses makes the batch go a row at a time, each in a
// savepoint of its own, so that the others go), and marks in the store what
// the master took once the master has committed. A run broken off anywhere is resumed by the
// next one with nothing lost or applied twice.

#include "replication/MasterLink.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>
#include <memory>

namespace dao {
class Database;
}

namespace replication {

struct CarriedTable;

// A field both sides changed: this store's value gave way to the master's
// (a null QString for Null).
struct ConflictField {
    QString name;
    QString here;
    QString master;
};

// A row both sides changed, as logged in tblConflicts, and for the person
// told of it: the row as they know it and each field both sides changed.
struct ConflictRow {
    long syncNum = 0;
    QString tableName;
    QString uniqueGUID;      // the row's GUID, or its key where the table has none
    QString originalValue;   // this store's value(s), overwritten
    QString newValue;        // the master's value(s)
    QString rowName;         // readableRow
    QList<ConflictField> fields;
};

// The conflict log's names of the fields both sides changed: "City; Phone".
QString conflictFieldNames(const QList<ConflictField>& fields);

// A row as a person knows it: the name the table keeps for it where it keeps
// one (a customer's, an installer's, a description), then its key:
// "Rosa Diaz (LocationNum 1, CustNum 5)". `valueOf` answers a field's value,
// invalid where the row has no such field.
QString readableRow(const QStringList& key, const std::function<QVariant(const QString& field)>& valueOf);
// Whether a field's values may be shown to a person: a password field's
// (the workgroup's, a hash) never are.
bool showsValuesOf(const QString& field);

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
    int waiting = 0;      // rows the master changed meanwhile: merged by the next run

    void add(const ReplicationResult& other);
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

    // One table, named exactly as the catalogue names it; a table
    // synchronisation does not carry is refused before anything changes. A
    // location of 1 or more takes that location's rows of a table whose rows
    // belong to a location, 0 or less every location's the master shows this
    // store. What the store has already read or sent it knows itself: the
    // date of the last replication is not needed.
    ReplicationResult ReplicateChangesFromMaster(const QString& odbcSource, const QString& sTableName,
                                                 bool bMultiFiltered, int iLocationNum,
                                                 const QDateTime& dDateLastReplicated);
    ReplicationResult ReplicateChangesFromRemote(const QString& odbcSource, const QString& sTableName,
                                                 bool bMultiFiltered, int iLocationNum,
                                                 const QDateTime& dDateLastReplicated);
    // Every carried table of a source, each pulled and then pushed; a table
    // that fails does not hold the others up. What the pulls did, then the pushes.
    std::pair<ReplicationResult, ReplicationResult> synchronise(const QString& odbcSource, int iLocationNum);

    long SyncNum() const { return m_syncNum; }
    void setSyncNum(long lSyncNum) { m_syncNum = lSyncNum; }
    QDateTime ReplicationDate() const { return m_replicationDate; }
    void setReplicationDate(const QDateTime& d) { m_replicationDate = d; }
    // The next synchronisation number of the store's conflict log.
    long nextSyncNum();

    // The rows both sides changed in this object's runs, as logged.
    const QList<ConflictRow>& conflicts() const { return m_conflicts; }

    // Saves the result of a query on the store's database as an XML rowset
    // (the persistence form of the rowsets: schema, then one z:row per row).
    void CreateXMLFile(const QString& odbcSource, const QString& sSql, const QString& sXMLFile);

    MasterLink* master() { return m_master.get(); }

private:
    std::shared_ptr<dao::Database> localOf(const QString& odbcSource) const;
    ReplicationResult pull(const CarriedTable& table, const QString& odbcSource, int location);
    ReplicationResult push(const CarriedTable& table, const QString& odbcSource, int location);
    qlonglong masterHighWater(const QString& odbcSource);
    void sendConflicts(const QString& odbcSource, const QList<ConflictRow>& rows);

    MasterSettings m_settings;
    std::unique_ptr<MasterLink> m_master;
    std::shared_ptr<dao::Database> m_data;
    std::shared_ptr<dao::Database> m_system;
    bool m_masterOpened = false;
    bool m_localOpened = false;
    long m_syncNum = 0;
    QDateTime m_replicationDate;
    QList<ConflictRow> m_conflicts;
};

} // namespace replication
