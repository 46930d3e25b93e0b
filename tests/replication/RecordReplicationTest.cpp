// Record-level replication of the customers table between two stores and a
// master on the test program's own PostgreSQL server.

#include "platform/dao/Database.h"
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

// Now, to the whole second, as replication times are.
QDateTime nowSeconds(int offset)
{
    const QDateTime now = QDateTime::currentDateTime().addSecs(offset);
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2003, 8, day), QTime(hour, 0));
}

class RecordReplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = PgServer::instance();
        ASSERT_NE(pg, nullptr) << PgServer::failure().toStdString();
        db = pg->createMasterDatabase();
        owner = std::make_unique<MasterLink>(pg->ownerSettings(db));
        grantReplicationRole(*owner, kRole, kSecret);
    }

    // One run for a store as the wizard makes it: pull, then push, of location 1.
    std::pair<ReplicationResult, ReplicationResult> sync(ReplicaStore& store, const QDateTime& now,
                                                        const QDateTime& last, long syncNum = 1)
    {
        clsReplication r(pg->roleSettings(db, kRole, kSecret));
        r.useRemote(store.data(), store.system());
        r.OpenConnectionToMaster();
        r.setReplicationDate(now);
        r.setSyncNum(syncNum);
        auto pulled = r.ReplicateChangesFromMaster(QStringLiteral("dbData"), Customers, true, 1, last);
        auto pushed = r.ReplicateChangesFromRemote(QStringLiteral("dbData"), Customers, true, 1, last);
        return {pulled, pushed};
    }

    // The customers of a store as "number:name" in number order.
    static QStringList customers(ReplicaStore& store)
    {
        QStringList out;
        auto rs = store.data()->OpenRecordset(QStringLiteral("SELECT CustNum, LastName FROM tblCustomers ORDER BY CustNum"), 4);
        while (!rs->EOF_()) {
            out.append(rs->Fields(0).Value().toString() + u':' + rs->Fields(1).Value().toString());
            rs->MoveNext();
        }
        return out;
    }
    QStringList masterCustomers()
    {
        QStringList out;
        const auto rows = owner->QueryMaster(QStringLiteral("dbData"),
                                             QStringLiteral("SELECT CustNum, LastName FROM tblCustomers ORDER BY CustNum"));
        for (int i = 0; rows && i < rows->count(); ++i) {
            out.append(rows->value(i, QStringLiteral("CustNum")).toString() + u':' + rows->value(i, QStringLiteral("LastName")).toString());
        }
        return out;
    }

    PgServer* pg = nullptr;
    QString db;
    std::unique_ptr<MasterLink> owner;
};

} // namespace

TEST_F(RecordReplication, ChangesOfEachStoreArriveOnceWithQuotesIntact)
{
    ReplicaStore a, b;
    a.addCustomer(1, 1, QStringLiteral("O'Brien"), QStringLiteral("{A-1}"), at(2));
    a.addCustomer(1, 2, QStringLiteral("Say \"when\"; --"), QStringLiteral("{A-2}"), at(2));
    b.addCustomer(1, 3, QStringLiteral("D'Arcy ''twice''"), QStringLiteral("{B-3}"), at(3));
    b.addCustomer(2, 9, QStringLiteral("Other location"), QStringLiteral("{B-9}"), at(3));

    const QDateTime r1 = nowSeconds(-60);
    const QDateTime r2 = r1.addSecs(10);
    auto [pullA, pushA] = sync(a, r1, kFirst);
    EXPECT_TRUE(pullA.ok && pushA.ok) << pullA.error.toStdString() << pushA.error.toStdString();
    EXPECT_EQ(pushA.inserted, 2);
    auto [pullB, pushB] = sync(b, r1.addSecs(1), kFirst);
    EXPECT_TRUE(pullB.ok && pushB.ok) << pullB.error.toStdString() << pushB.error.toStdString();
    EXPECT_EQ(pullB.inserted, 2);
    EXPECT_EQ(pushB.inserted, 1) << "only the store's own new row is sent; the pulled ones are held by the master";
    // The second round: each store gets what the other sent, once.
    auto [pullA2, pushA2] = sync(a, r2, r1);
    EXPECT_TRUE(pullA2.ok && pushA2.ok) << pullA2.error.toStdString() << pushA2.error.toStdString();
    auto [pullB2, pushB2] = sync(b, r2.addSecs(1), r1.addSecs(1));
    EXPECT_TRUE(pullB2.ok && pushB2.ok);
    EXPECT_EQ(pushA2.inserted + pushB2.inserted, 0);

    const QStringList expected{QStringLiteral("1:O'Brien"), QStringLiteral("2:Say \"when\"; --"),
                               QStringLiteral("3:D'Arcy ''twice''")};
    EXPECT_EQ(masterCustomers(), expected);
    EXPECT_EQ(customers(a), expected);
    EXPECT_EQ(customers(b), expected + QStringList{QStringLiteral("9:Other location")});
    // Every replication field came along; the stores know the master holds the rows.
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT DateLastChanged FROM tblCustomers WHERE CustNum = 3")).toDateTime(), at(3));
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE InMaster = 0")).toInt(), 0);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE InMaster = 0")).toInt(), 1); // location 2
}

TEST_F(RecordReplication, RowChangedOnBothSidesLandsInTheConflictLog)
{
    ReplicaStore a, b;
    for (ReplicaStore* s : {&a, &b}) {
        s->addCustomer(1, 5, QStringLiteral("Start"), QStringLiteral("{C-5}"), at(2), true);
        s->addCustomer(1, 6, QStringLiteral("Start"), QStringLiteral("{C-6}"), at(2), true);
    }
    const QDateTime r0 = nowSeconds(-120);
    ASSERT_TRUE(sync(a, r0, kFirst).second.ok);
    const QDateTime last = r0;
    // Both stores change both rows after the last replication.
    a.execute(QStringLiteral("UPDATE tblCustomers SET LastName = 'Alpha', DateLastChanged = :d"),
              {{QStringLiteral("d"), DateText::toCanonical(r0.addSecs(10))}});
    b.execute(QStringLiteral("UPDATE tblCustomers SET LastName = 'Beta', DateLastChanged = :d"),
              {{QStringLiteral("d"), DateText::toCanonical(r0.addSecs(20))}});
    b.execute(QStringLiteral("UPDATE tblCustomers SET City = 'Springfield' WHERE CustNum = 6"));
    // Row 6 has field-by-field logs on both sides; row 5 has none.
    const QString logRow = QStringLiteral("INSERT INTO tblChanges (TableName, LocationNum, FieldName, DateLastChanged, FieldType, "
                                          "OldValue, NewValue, ChangedBy, UniqueGUID) VALUES ('tblCustomers', 1, :f, :d, 200, "
                                          "'Start', :v, 'tester', '{C-6}')");
    owner->ExecuteOnMaster(QStringLiteral("dbData"), logRow,
                           {{QStringLiteral("f"), QStringLiteral("LastName")}, {QStringLiteral("d"), DateText::toCanonical(r0.addSecs(10))},
                            {QStringLiteral("v"), QStringLiteral("Alpha")}});
    b.execute(logRow, {{QStringLiteral("f"), QStringLiteral("LastName")}, {QStringLiteral("d"), DateText::toCanonical(r0.addSecs(20))},
                       {QStringLiteral("v"), QStringLiteral("Beta")}});
    b.execute(logRow, {{QStringLiteral("f"), QStringLiteral("City")}, {QStringLiteral("d"), DateText::toCanonical(r0.addSecs(21))},
                       {QStringLiteral("v"), QStringLiteral("Springfield")}});

    const QDateTime ra = r0.addSecs(30), rb = r0.addSecs(40);
    auto [pullA, pushA] = sync(a, ra, last, 7);
    ASSERT_TRUE(pushA.ok) << pushA.error.toStdString();
    auto [pullB, pushB] = sync(b, rb, last, 7);
    ASSERT_TRUE(pullB.ok) << pullB.error.toStdString();
    EXPECT_EQ(pullB.merged, 2);
    EXPECT_EQ(pullB.conflicts, 2);

    // The master's value won at the store; the store's overwritten value is logged.
    EXPECT_EQ(customers(b), (QStringList{QStringLiteral("5:Alpha"), QStringLiteral("6:Alpha")}));
    EXPECT_EQ(masterCustomers(), (QStringList{QStringLiteral("5:Alpha"), QStringLiteral("6:Alpha")}));
    auto conflicts = b.data()->OpenRecordset(
        QStringLiteral("SELECT SyncNum, UniqueGUID, OriginalValue, NewValue, DateOverWritten FROM tblConflicts ORDER BY UniqueGUID"), 4);
    QStringList logged;
    while (!conflicts->EOF_()) {
        logged.append(QStringList{conflicts->Fields(0).Value().toString(), conflicts->Fields(1).Value().toString(),
                                  conflicts->Fields(2).Value().toString(), conflicts->Fields(3).Value().toString(),
                                  DateText::toCanonical(conflicts->Fields(4).Value().toDateTime())}
                          .join(u'|'));
        conflicts->MoveNext();
    }
    const QString when = DateText::toCanonical(rb);
    EXPECT_EQ(logged, (QStringList{QStringLiteral("7|{C-5}|Beta|Alpha|") + when,
                                   QStringLiteral("7|{C-6}|Beta|Alpha|") + when}));
    // The field only the store changed went to the master; the other row's
    // City, changed without a log, did not overwrite anything silently.
    EXPECT_EQ(owner->QueryMaster(QStringLiteral("dbData"), QStringLiteral("SELECT City FROM tblCustomers WHERE CustNum = 6"))
                  ->rows[0][0].toString(),
              QStringLiteral("Springfield"));
    // The merged rows carry this replication's time, so the push left them out.
    EXPECT_EQ(pushB.updated + pushB.inserted, 0);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT DateLastChanged FROM tblCustomers WHERE CustNum = 5")).toDateTime(), rb);
}

TEST_F(RecordReplication, FailedOrKilledPushIsResumedWithNothingLostOrDoubled)
{
    ReplicaStore a;
    a.addCustomer(1, 1, QStringLiteral("First"), QStringLiteral("{K-1}"), at(2));
    a.addCustomer(1, 2, QStringLiteral("Second"), QStringLiteral("{K-2}"), at(2));
    // The master refuses new rows for a while.
    owner->ExecuteOnMaster(QStringLiteral("dbData"), QStringLiteral("REVOKE INSERT ON tblCustomers FROM %1").arg(kRole));
    const QDateTime r1 = nowSeconds(-60);
    auto [pull1, push1] = sync(a, r1, kFirst);
    EXPECT_FALSE(push1.ok) << "a refused push is reported as failed";
    EXPECT_EQ(push1.failed, 2);
    EXPECT_FALSE(push1.error.isEmpty());
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE InMaster = 0")).toInt(), 2);
    EXPECT_TRUE(masterCustomers().isEmpty());

    // A run killed after the master took row 2 and before the store marked it.
    owner->ExecuteOnMaster(QStringLiteral("dbData"), QStringLiteral("GRANT INSERT ON tblCustomers TO %1").arg(kRole));
    owner->ExecuteOnMaster(QStringLiteral("dbData"),
                           QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID, DateLastChanged, InMaster, "
                                          "MasterChanged) VALUES (1, 2, 'Second', '{K-2}', #08/02/2003 12:00:00#, 0, :taken)"),
                           {{QStringLiteral("taken"), DateText::toCanonical(r1)}});
    // The next run comes after both rows' change times: they are still pending.
    auto [pull2, push2] = sync(a, r1.addSecs(10), r1);
    EXPECT_TRUE(push2.ok) << push2.error.toStdString();
    EXPECT_EQ(push2.inserted, 1);
    EXPECT_EQ(push2.updated, 1);
    EXPECT_EQ(masterCustomers(), (QStringList{QStringLiteral("1:First"), QStringLiteral("2:Second")}));
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM tblCustomers WHERE InMaster = 0")).toInt(), 0);

    // A pull killed halfway: the store has one of the master's two new rows.
    ReplicaStore b;
    b.addCustomer(1, 1, QStringLiteral("First"), QStringLiteral("{K-1}"), at(2), true);
    auto [pull3, push3] = sync(b, r1.addSecs(20), kFirst);
    EXPECT_TRUE(pull3.ok) << pull3.error.toStdString();
    EXPECT_EQ(pull3.inserted, 1);
    EXPECT_EQ(customers(b), (QStringList{QStringLiteral("1:First"), QStringLiteral("2:Second")}));
    EXPECT_EQ(masterCustomers().size(), 2);
}

TEST_F(RecordReplication, TableWithoutKeyCriteriaIsRefusedBeforeAnyChange)
{
    ReplicaStore a;
    const int before = a.scalar(QStringLiteral("SELECT count(*) FROM tblZipCode")).toInt();
    clsReplication r(pg->roleSettings(db, kRole, kSecret));
    r.useRemote(a.data(), a.system());
    r.OpenConnectionToMaster();
    r.setReplicationDate(QDateTime::currentDateTime());
    for (const QString& table : {QStringLiteral("tblZipCode"), QStringLiteral("tblcustomers"), QStringLiteral("tblChanges")}) {
        const ReplicationResult pulled = r.ReplicateChangesFromMaster(QStringLiteral("dbData"), table, true, 0, kFirst);
        const ReplicationResult pushed = r.ReplicateChangesFromRemote(QStringLiteral("dbData"), table, true, 0, kFirst);
        EXPECT_FALSE(pulled.ok) << table.toStdString();
        EXPECT_FALSE(pushed.ok) << table.toStdString();
        EXPECT_TRUE(pulled.error.contains(table)) << pulled.error.toStdString();
        EXPECT_EQ(pushed.procedure, QStringLiteral("clsReplication.ReplicateChangesFromRemote"));
    }
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM tblZipCode")).toInt(), before);
}

TEST_F(RecordReplication, MasterThatCannotBeReachedFailsTheRun)
{
    ReplicaStore a;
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
