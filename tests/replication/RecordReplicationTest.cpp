// Record-level replication of the customers table between stores and a
// master on the test program's own PostgreSQL server; every case with the
// stores' data in folders and with their data on the shop's server.

#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/DateText.h"
#include "replication/MasterSchema.h"
#include "replication/clsReplication.h"
#include "tests/replication/ReplicationStores.h"

#include <gtest/gtest.h>

using namespace replication;

namespace {

const QString kRole = QStringLiteral("store_role");
const QString kSecret = QStringLiteral("St0re'Secret");
const QString Customers = QStringLiteral("tblCustomers");
const QDateTime kFirst(QDate(2003, 8, 1), QTime(1, 0));

QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2003, 8, day), QTime(hour, 0));
}

} // namespace

class RecordReplication : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        pg = PgServer::instance();
        ASSERT_NE(pg, nullptr) << PgServer::failure().toStdString();
        db = pg->createMasterDatabase();
        owner = std::make_unique<MasterLink>(pg->ownerSettings(db));
        grantReplicationRole(*owner, kRole, kSecret, 1);
    }

    // One run for a store of location 1: pull, then push, of the customers.
    std::pair<ReplicationResult, ReplicationResult> sync(ReplicaStore& store, long syncNum = 1,
                                                        QList<ConflictRow>* conflicts = nullptr)
    {
        clsReplication r(pg->roleSettings(db, kRole, kSecret));
        r.useRemote(store.data(), store.system());
        r.OpenConnectionToMaster();
        r.setReplicationDate(DateText::now());
        r.setSyncNum(syncNum);
        auto pulled = r.ReplicateChangesFromMaster(QStringLiteral("dbData"), Customers, true, 1, kFirst);
        auto pushed = r.ReplicateChangesFromRemote(QStringLiteral("dbData"), Customers, true, 1, kFirst);
        if (conflicts) { *conflicts = r.conflicts(); }
        return {pulled, pushed};
    }

    // The customers of a store as "number:name" (or another field) in number order.
    static QStringList customers(ReplicaStore& store, const QString& field = QStringLiteral("LastName"))
    {
        QStringList out;
        auto rs = store.data()->OpenRecordset(QStringLiteral("SELECT CustNum, %1 FROM tblCustomers ORDER BY CustNum").arg(field), 4);
        while (!rs->EOF_()) {
            out.append(rs->Fields(0).Value().toString() + u':' + rs->Fields(1).Value().toString());
            rs->MoveNext();
        }
        return out;
    }
    QStringList masterCustomers(const QString& field = QStringLiteral("LastName"))
    {
        QStringList out;
        const auto rows = owner->QueryMaster(QStringLiteral("dbData"),
                                             QStringLiteral("SELECT CustNum, %1 FROM tblCustomers ORDER BY CustNum").arg(field));
        for (int i = 0; rows && i < rows->count(); ++i) {
            out.append(rows->rows[i][0].toString() + u':' + rows->rows[i][1].toString());
        }
        return out;
    }
    static QStringList conflictLog(ReplicaStore& store)
    {
        QStringList out;
        auto rs = store.data()->OpenRecordset(
            QStringLiteral("SELECT SyncNum, TableName, UniqueGUID, OriginalValue, NewValue, FieldName FROM tblConflicts "
                           "ORDER BY UniqueGUID"),
            4);
        while (!rs->EOF_()) {
            QStringList row;
            for (int i = 0; i < 6; ++i) { row.append(rs->Fields(i).Value().toString()); }
            out.append(row.join(u'|'));
            rs->MoveNext();
        }
        return out;
    }

    PgServer* pg = nullptr;
    QString db;
    std::unique_ptr<MasterLink> owner;
};

INSTANTIATE_TEST_SUITE_P(Stores, RecordReplication, everyStore(), storeName);

TEST_P(RecordReplication, ChangesOfEachStoreArriveOnceWithQuotesIntact)
{
    ReplicaStore a(GetParam()), b(GetParam());
    a.addCustomer(1, 1, QStringLiteral("O'Brien"), QStringLiteral("{A-1}"), at(2));
    a.addCustomer(1, 2, QStringLiteral("Say \"when\"; --"), QStringLiteral("{A-2}"), at(2));
    b.addCustomer(1, 3, QStringLiteral("D'Arcy ''twice''"), QStringLiteral("{B-3}"), at(3));
    b.addCustomer(2, 9, QStringLiteral("Other location"), QStringLiteral("{B-9}"), at(3));

    auto [pullA, pushA] = sync(a);
    EXPECT_TRUE(pullA.ok && pushA.ok) << pullA.error.toStdString() << pushA.error.toStdString();
    EXPECT_EQ(pushA.inserted, 2);
    auto [pullB, pushB] = sync(b);
    EXPECT_TRUE(pullB.ok && pushB.ok) << pullB.error.toStdString() << pushB.error.toStdString();
    EXPECT_EQ(pullB.inserted, 2);
    EXPECT_EQ(pushB.inserted, 1) << "only the store's own new row is sent; the pulled ones are held by the master";
    // The second round: each store gets what the other sent, once; nothing goes back.
    auto [pullA2, pushA2] = sync(a);
    EXPECT_TRUE(pullA2.ok && pushA2.ok) << pullA2.error.toStdString() << pushA2.error.toStdString();
    EXPECT_EQ(pullA2.inserted, 1);
    auto [pullB2, pushB2] = sync(b);
    EXPECT_TRUE(pullB2.ok && pushB2.ok);
    EXPECT_EQ(pullB2.inserted + pullB2.updated + pullB2.merged, 0) << "a store's own rows do not come back to it";
    EXPECT_EQ(pushA2.inserted + pushA2.updated + pushB2.inserted + pushB2.updated, 0);

    const QStringList expected{QStringLiteral("1:O'Brien"), QStringLiteral("2:Say \"when\"; --"),
                               QStringLiteral("3:D'Arcy ''twice''")};
    EXPECT_EQ(masterCustomers(), expected);
    EXPECT_EQ(customers(a), expected);
    EXPECT_EQ(customers(b), expected + QStringList{QStringLiteral("9:Other location")});
    // The stores know the master holds the rows; location 2's row is not this store's to send.
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE InMaster = 0")).toInt(), 0);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE InMaster = 0")).toInt(), 1);
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT UniqueGUID FROM tblCustomers WHERE CustNum = 3")).toString(), QStringLiteral("{B-3}"));
}

// Two stores change the same customer: the field both changed keeps the
// master's value and the other store's value lands in the conflict log, here
// and at the master; the fields only one side changed are kept; nothing is
// emptied and no run takes the master's old row over a change it has not sent.
TEST_P(RecordReplication, RowChangedOnBothSidesIsMergedAndItsConflictLogged)
{
    ReplicaStore a(GetParam()), b(GetParam());
    a.addCustomer(1, 5, QStringLiteral("ROSA"), QStringLiteral("{ROSA}"), at(2));
    ASSERT_TRUE(sync(a).second.ok);
    ASSERT_TRUE(sync(b).first.ok);
    ASSERT_EQ(customers(b), QStringList{QStringLiteral("5:ROSA")});

    // A plain change at one store reaches the others and is never lost to the
    // master's older row.
    b.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Keller' WHERE CustNum = 5"));
    auto [pullB0, pushB0] = sync(b);
    EXPECT_TRUE(pullB0.ok && pushB0.ok) << pullB0.error.toStdString() << pushB0.error.toStdString();
    EXPECT_EQ(pushB0.updated, 1);
    EXPECT_EQ(customers(b, QStringLiteral("City")), QStringList{QStringLiteral("5:Keller")});
    EXPECT_EQ(masterCustomers(QStringLiteral("City")), QStringList{QStringLiteral("5:Keller")});
    ASSERT_TRUE(sync(a).first.ok);
    EXPECT_EQ(customers(a, QStringLiteral("City")), QStringList{QStringLiteral("5:Keller")});

    // Both change the City; each also changes a field of its own.
    a.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Arlington', ZipCode = '76010' WHERE CustNum = 5"));
    b.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Denton', HomePhoneNumber = '(940) 555-0100' WHERE CustNum = 5"));
    auto [pullA, pushA] = sync(a, 3);
    EXPECT_TRUE(pullA.ok && pushA.ok) << pullA.error.toStdString() << pushA.error.toStdString();
    QList<ConflictRow> shown;
    auto [pullB, pushB] = sync(b, 4, &shown);
    EXPECT_TRUE(pullB.ok && pushB.ok) << pullB.error.toStdString() << pushB.error.toStdString();
    EXPECT_EQ(pullB.merged, 1);
    EXPECT_EQ(pullB.conflicts, 1);
    EXPECT_EQ(pushB.updated, 1) << "the field only this store changed goes to the master";
    ASSERT_TRUE(sync(a, 5).first.ok);

    for (const QString& field : {QStringLiteral("City"), QStringLiteral("ZipCode"), QStringLiteral("HomePhoneNumber")}) {
        const QString expected = field == QLatin1String("City")      ? QStringLiteral("5:Arlington")
                                 : field == QLatin1String("ZipCode") ? QStringLiteral("5:76010")
                                                                     : QStringLiteral("5:(940) 555-0100");
        EXPECT_EQ(masterCustomers(field), QStringList{expected}) << field.toStdString();
        EXPECT_EQ(customers(a, field), QStringList{expected}) << field.toStdString();
        EXPECT_EQ(customers(b, field), QStringList{expected}) << field.toStdString();
    }
    // Store B's value is logged with the master's and the field's name, at B
    // and at the master, and handed to the window that shows it after the run.
    const QString logged = QStringLiteral("4|tblCustomers|{ROSA}|Denton|Arlington|City");
    EXPECT_EQ(conflictLog(b), QStringList{logged});
    EXPECT_TRUE(conflictLog(a).isEmpty());
    const auto atMaster = owner->QueryMaster(
        QStringLiteral("dbData"),
        QStringLiteral("SELECT SyncNum, TableName, UniqueGUID, OriginalValue, NewValue, FieldName FROM tblConflicts"));
    ASSERT_TRUE(atMaster.has_value());
    ASSERT_EQ(atMaster->count(), 1);
    QStringList masterRow;
    for (const QVariant& v : atMaster->rows[0]) { masterRow.append(v.toString()); }
    EXPECT_EQ(masterRow.join(u'|'), logged);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].originalValue, QStringLiteral("Denton"));
    EXPECT_EQ(shown[0].newValue, QStringLiteral("Arlington"));
    // For the person: the row as they know it, and the field both changed.
    EXPECT_EQ(shown[0].rowName, QStringLiteral("ROSA (LocationNum 1, CustNum 5)"));
    ASSERT_EQ(shown[0].fields.size(), 1);
    EXPECT_EQ(shown[0].fields[0].name, QStringLiteral("City"));
    EXPECT_EQ(shown[0].fields[0].here, QStringLiteral("Denton"));
    EXPECT_EQ(shown[0].fields[0].master, QStringLiteral("Arlington"));
    // Everything is held by the master again.
    for (ReplicaStore* s : {&a, &b}) {
        EXPECT_EQ(s->scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE InMaster = 0")).toInt(), 0);
    }
}

TEST_P(RecordReplication, FailedOrKilledPushIsResumedWithNothingLostOrDoubled)
{
    ReplicaStore a(GetParam());
    a.addCustomer(1, 1, QStringLiteral("First"), QStringLiteral("{K-1}"), at(2));
    a.addCustomer(1, 2, QStringLiteral("Second"), QStringLiteral("{K-2}"), at(2));
    // The master refuses new rows for a while.
    owner->ExecuteOnMaster(QStringLiteral("dbData"), QStringLiteral("REVOKE INSERT ON tblCustomers FROM %1").arg(kRole));
    auto [pull1, push1] = sync(a);
    EXPECT_FALSE(push1.ok) << "a refused push is reported as failed";
    EXPECT_EQ(push1.failed, 2);
    EXPECT_FALSE(push1.error.isEmpty());
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE InMaster = 0")).toInt(), 2);
    EXPECT_TRUE(masterCustomers().isEmpty());

    // A run killed after the master took row 2 and before the store marked it.
    owner->ExecuteOnMaster(QStringLiteral("dbData"), QStringLiteral("GRANT INSERT ON tblCustomers TO %1").arg(kRole));
    owner->ExecuteOnMaster(QStringLiteral("dbData"),
                           QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID, InMaster) "
                                          "VALUES (1, 2, 'Second', '{K-2}', 0)"));
    auto [pull2, push2] = sync(a);
    EXPECT_TRUE(pull2.ok && push2.ok) << pull2.error.toStdString() << push2.error.toStdString();
    EXPECT_EQ(push2.inserted, 1);
    EXPECT_EQ(masterCustomers(), (QStringList{QStringLiteral("1:First"), QStringLiteral("2:Second")}));
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE InMaster = 0")).toInt(), 0);
    EXPECT_TRUE(conflictLog(a).isEmpty()) << "the same row on both sides is no conflict";

    // A later change is sent over the row the master holds.
    a.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Later' WHERE CustNum = 1"));
    EXPECT_EQ(sync(a).second.updated, 1);
    EXPECT_EQ(masterCustomers(QStringLiteral("City")), (QStringList{QStringLiteral("1:Later"), QStringLiteral("2:")}));
}

// A push sends a batch of rows in one statement. A row the master refuses
// stays pending and is named while the others of its batch go; a row the
// master changed since the store last read it waits for the next pull's
// merge while the others are updated; a rerun stores no row twice, and the
// merge still logs the conflict.
TEST_P(RecordReplication, RowsOfAPushBatchTheMasterRefusesOrChangedStayPendingWhileTheOthersGo)
{
    ReplicaStore a(GetParam()), b(GetParam());
    for (int n = 1; n <= 4; ++n) {
        a.addCustomer(1, n, n == 3 ? QStringLiteral("Refused") : QStringLiteral("Name %1").arg(n),
                      QStringLiteral("{P-%1}").arg(n), at(2));
    }
    owner->executeNative(QStringLiteral("dbData"),
                         QStringLiteral("ALTER TABLE tblcustomers ADD CONSTRAINT no_refused_name CHECK (lastname <> 'Refused')"));
    auto pushOnly = [&](ReplicaStore& store) {
        clsReplication r(pg->roleSettings(db, kRole, kSecret));
        r.useRemote(store.data(), store.system());
        r.OpenConnectionToMaster();
        r.setReplicationDate(DateText::now());
        return r.ReplicateChangesFromRemote(QStringLiteral("dbData"), Customers, true, 1, kFirst);
    };
    for (int run = 0; run < 2; ++run) {
        const ReplicationResult pushed = pushOnly(a);
        EXPECT_FALSE(pushed.ok) << run;
        EXPECT_EQ(pushed.inserted, run == 0 ? 3 : 0) << run;
        EXPECT_EQ(pushed.failed, 1) << run;
        EXPECT_TRUE(pushed.error.contains(QStringLiteral("no_refused_name"))) << pushed.error.toStdString();
        EXPECT_EQ(masterCustomers(), (QStringList{QStringLiteral("1:Name 1"), QStringLiteral("2:Name 2"), QStringLiteral("4:Name 4")}));
        EXPECT_EQ(a.scalar(QStringLiteral("SELECT CustNum FROM tblCustomers WHERE InMaster = 0")).toInt(), 3);
    }
    owner->executeNative(QStringLiteral("dbData"), QStringLiteral("ALTER TABLE tblcustomers DROP CONSTRAINT no_refused_name"));
    owner->executeNative(QStringLiteral("dbData"),
                         QStringLiteral("ALTER TABLE tblcustomers ADD CONSTRAINT no_refused_city CHECK (city <> 'Refused')"));
    auto [pullA, pushA] = sync(a);
    EXPECT_TRUE(pullA.ok && pushA.ok) << pullA.error.toStdString() << pushA.error.toStdString();
    EXPECT_EQ(pushA.inserted, 1);

    // Store B changes row 1 first; store A then changes rows 1, 2 and 4 and
    // pushes without pulling.
    ASSERT_TRUE(sync(b).first.ok);
    b.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Keller' WHERE CustNum = 1"));
    ASSERT_EQ(sync(b).second.updated, 1);
    a.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Mine' WHERE CustNum = 1"));
    a.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Denton' WHERE CustNum = 2"));
    a.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Refused' WHERE CustNum = 4"));
    const ReplicationResult pushed = pushOnly(a);
    EXPECT_FALSE(pushed.ok);
    EXPECT_EQ(pushed.updated, 1);
    EXPECT_EQ(pushed.waiting, 1);
    EXPECT_EQ(pushed.failed, 1);
    EXPECT_TRUE(pushed.error.contains(QStringLiteral("no_refused_city"))) << pushed.error.toStdString();
    EXPECT_EQ(masterCustomers(QStringLiteral("City")),
              (QStringList{QStringLiteral("1:Keller"), QStringLiteral("2:Denton"), QStringLiteral("3:"), QStringLiteral("4:")}));

    owner->executeNative(QStringLiteral("dbData"), QStringLiteral("ALTER TABLE tblcustomers DROP CONSTRAINT no_refused_city"));
    QList<ConflictRow> shown;
    auto [pull, push] = sync(a, 7, &shown);
    EXPECT_TRUE(pull.ok && push.ok) << pull.error.toStdString() << push.error.toStdString();
    EXPECT_EQ(pull.merged, 1);
    EXPECT_EQ(pull.conflicts, 1);
    EXPECT_EQ(push.updated, 1) << "row 4, refused before, goes now; row 2 is not sent again";
    const QStringList cities{QStringLiteral("1:Keller"), QStringLiteral("2:Denton"), QStringLiteral("3:"), QStringLiteral("4:Refused")};
    EXPECT_EQ(masterCustomers(QStringLiteral("City")), cities);
    EXPECT_EQ(customers(a, QStringLiteral("City")), cities);
    EXPECT_EQ(conflictLog(a), QStringList{QStringLiteral("7|tblCustomers|{P-1}|Mine|Keller|City")});
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE InMaster = 0")).toInt(), 0);
    const auto masterRows = owner->QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT count(*) FROM tblCustomers"));
    ASSERT_TRUE(masterRows.has_value());
    EXPECT_EQ(masterRows->rows[0][0].toInt(), 4);
}

// A pull that fails midway changes neither the store nor the master: the
// store's rows are written a page in one transaction, and nothing of a pull
// goes to the master. The next run, the cause gone, converges.
TEST_P(RecordReplication, PullFailingAfterItsFirstRowLeavesStoreAndMasterAsTheyWere)
{
    ReplicaStore a(GetParam()), b(GetParam());
    b.addCustomer(1, 1, QStringLiteral("First"), QStringLiteral("{F-1}"), at(2));
    ASSERT_TRUE(sync(b).second.ok);
    ASSERT_TRUE(sync(a).first.ok);
    // The master's row 1 changes (B's zip), then a row 2 comes that store A refuses.
    b.execute(QStringLiteral("UPDATE tblCustomers SET ZipCode = '10001' WHERE CustNum = 1"));
    ASSERT_TRUE(sync(b).second.ok);
    b.addCustomer(1, 2, QStringLiteral("Refused"), QStringLiteral("{F-2}"), at(2));
    ASSERT_TRUE(sync(b).second.ok);
    a.refuseCustomerNamed(QStringLiteral("Refused"));
    // Store A changed row 1's City meanwhile: the pull merges it first.
    a.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Mine' WHERE CustNum = 1"));
    const QStringList masterBefore = masterCustomers(QStringLiteral("City"));

    clsReplication r(pg->roleSettings(db, kRole, kSecret));
    r.useRemote(a.data(), a.system());
    r.OpenConnectionToMaster();
    r.setReplicationDate(DateText::now());
    r.setSyncNum(1);
    const ReplicationResult failed = r.ReplicateChangesFromMaster(QStringLiteral("dbData"), Customers, true, 1, kFirst);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(customers(a, QStringLiteral("City")), QStringList{QStringLiteral("1:Mine")});
    EXPECT_EQ(customers(a, QStringLiteral("ZipCode")), QStringList{QStringLiteral("1:")}) << "the merged row is undone";
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT InMaster FROM tblCustomers WHERE CustNum = 1")).toInt(), 0);
    EXPECT_EQ(masterCustomers(QStringLiteral("City")), masterBefore) << "a failed pull writes nothing to the master";
    EXPECT_TRUE(conflictLog(a).isEmpty());

    a.allowEveryCustomer();
    auto [pull, push] = sync(a);
    EXPECT_TRUE(pull.ok && push.ok) << pull.error.toStdString() << push.error.toStdString();
    EXPECT_EQ(pull.merged, 1);
    EXPECT_EQ(pull.inserted, 1);
    EXPECT_EQ(pull.conflicts, 0);
    for (const QString& field : {QStringLiteral("City"), QStringLiteral("ZipCode")}) {
        EXPECT_EQ(customers(a, field), masterCustomers(field)) << field.toStdString();
    }
    EXPECT_EQ(masterCustomers(QStringLiteral("City")), (QStringList{QStringLiteral("1:Mine"), QStringLiteral("2:")}));
    EXPECT_EQ(masterCustomers(QStringLiteral("ZipCode")), (QStringList{QStringLiteral("1:10001"), QStringLiteral("2:")}));
}

TEST_P(RecordReplication, TableNotCarriedIsRefusedBeforeAnyChange)
{
    ReplicaStore a(GetParam());
    const int before = a.scalar(QStringLiteral("SELECT count(*) FROM tblUniqueID")).toInt();
    clsReplication r(pg->roleSettings(db, kRole, kSecret));
    r.useRemote(a.data(), a.system());
    r.OpenConnectionToMaster();
    r.setReplicationDate(QDateTime::currentDateTime());
    // A table each store keeps its own, a name in another case, a log.
    for (const QString& table : {QStringLiteral("tblUniqueID"), QStringLiteral("tblcustomers"), QStringLiteral("tblChanges")}) {
        const ReplicationResult pulled = r.ReplicateChangesFromMaster(QStringLiteral("dbData"), table, true, 0, kFirst);
        const ReplicationResult pushed = r.ReplicateChangesFromRemote(QStringLiteral("dbData"), table, true, 0, kFirst);
        EXPECT_FALSE(pulled.ok) << table.toStdString();
        EXPECT_FALSE(pushed.ok) << table.toStdString();
        EXPECT_TRUE(pulled.error.contains(table)) << pulled.error.toStdString();
        EXPECT_EQ(pushed.procedure, QStringLiteral("clsReplication.ReplicateChangesFromRemote"));
    }
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM tblUniqueID")).toInt(), before);
}

TEST_P(RecordReplication, MasterThatCannotBeReachedFailsTheRun)
{
    ReplicaStore a(GetParam());
    a.addCustomer(1, 1, QStringLiteral("First"), QStringLiteral("{U-1}"), at(2));
    MasterSettings nowhere = pg->roleSettings(db, kRole, QStringLiteral("not-the-secret"));
    clsReplication r(nowhere);
    r.useRemote(a.data(), a.system());
    r.OpenConnectionToMaster();
    r.setReplicationDate(QDateTime::currentDateTime());
    const ReplicationResult pulled = r.ReplicateChangesFromMaster(QStringLiteral("dbData"), Customers, true, 1, kFirst);
    const ReplicationResult pushed = r.ReplicateChangesFromRemote(QStringLiteral("dbData"), Customers, true, 1, kFirst);
    EXPECT_FALSE(pulled.ok);
    EXPECT_FALSE(pushed.ok);
    EXPECT_FALSE(pushed.error.contains(QStringLiteral("not-the-secret")));
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT InMaster FROM tblCustomers")).toInt(), 0);
}
