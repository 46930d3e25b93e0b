// Replicas of a store's data file: design master, full and partial replicas,
// local-only tables, and the exchange of changes between them; and the
// internet exchange through the stores' PostgreSQL master.

#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "replication/MasterSchema.h"
#include "replication/clsJRO.h"
#include "tests/replication/ReplicationStores.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace replication;

namespace {

const QDateTime kChanged(QDate(2003, 8, 2), QTime(12, 0));

// The rows of a query, each row's values joined by "|".
QStringList rowsIn(dao::Database& db, const QString& sql, const QVariantMap& values = {})
{
    auto rs = db.OpenRecordset(sql, 4, 0, values);
    QStringList out;
    while (!rs->EOF_()) {
        QStringList row;
        for (int i = 0; i < rs->FieldCount(); ++i) { row.append(rs->Fields(i).Value().toString()); }
        out.append(row.join(u'|'));
        rs->MoveNext();
    }
    rs->Close();
    return out;
}

// The same on a file.
QStringList rowsOf(const QString& file, const QString& sql, const QVariantMap& values = {})
{
    auto db = dao::Database::open(file);
    const QStringList out = rowsIn(*db, sql, values);
    db->Close();
    return out;
}

void run(const QString& file, const QString& sql, const QVariantMap& values = {})
{
    auto db = dao::Database::open(file);
    db->Execute(sql, values);
    db->Close();
}

void addCustomer(const QString& file, int location, int custNum, const QString& name)
{
    run(file,
        QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID, DateLastChanged, InMaster) "
                       "VALUES (:l, :c, :n, :g, :d, 0)"),
        {{QStringLiteral("l"), location}, {QStringLiteral("c"), custNum}, {QStringLiteral("n"), name},
         {QStringLiteral("g"), QStringLiteral("{R-%1-%2}").arg(location).arg(custNum)},
         {QStringLiteral("d"), DateText::toCanonical(kChanged)}});
}

QStringList customers(const QString& file)
{
    return rowsOf(file, QStringLiteral("SELECT LocationNum, CustNum, LastName FROM tblCustomers ORDER BY LocationNum, CustNum"));
}

// A store's data file made a design master, with local-only tables.
struct ReplicaSet {
    ReplicaStore store;
    QString master = store.path() + QStringLiteral("DATA.MDB");
    QString replicaFolder(int n) const
    {
        const QString f = store.path() + QStringLiteral("replica/%1/").arg(n);
        QDir().mkpath(f);
        return f;
    }
    clsJRO jro;
    ReplicaSet()
    {
        jro.setDBPath(store.path());
        store.closeAll();
        jro.SetLocalData(master);
        jro.MakeColumnLevelDesignMaster(master);
    }
};

} // namespace

// Replicas on each store: the files of a data folder are what replicas are
// made of; a store on the shop's server refuses them.
class Replicas : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (GetParam() == Store::Server) {
            GTEST_SKIP() << "replicas are copies of a data folder's database files, exchanged file with file; a store "
                            "on the shop's server keeps no files to copy, refuses them "
                            "(ReplicasOnTheShopsServer) and exchanges through the stores' "
                            "master (InternetSync)";
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, Replicas, everyStore(), storeName);


TEST(ReplicaFilters, FiltersOfALocationInTheirOrder)
{
    const QList<ReplicaFilter> data = dataFilters(7);
    ASSERT_EQ(data.size(), 50);
    EXPECT_EQ(data.first().tableName, QStringLiteral("tblFileStructureHeader"));
    EXPECT_EQ(data[30].tableName, QStringLiteral("tblZipCode"));
    for (int i = 0; i < 31; ++i) { EXPECT_TRUE(data[i].criteria.isEmpty()) << data[i].tableName.toStdString(); }
    EXPECT_EQ(data[31].tableName, QStringLiteral("tblCustomers"));
    EXPECT_EQ(data.last().tableName, QStringLiteral("tlkpTaxItem"));
    for (int i = 31; i < 50; ++i) { EXPECT_EQ(data[i].criteria, QStringLiteral("LocationNum = 7")); }
    const QList<ReplicaFilter> system = systemFilters(7);
    ASSERT_EQ(system.size(), 11);
    EXPECT_EQ(system[8].criteria, QStringLiteral("RecordNum = 7"));
    EXPECT_EQ(system[9].criteria, QStringLiteral("DefaultModule = 7"));
    EXPECT_EQ(system[10].criteria, QStringLiteral("LocationNum = 7"));
    EXPECT_EQ(dataFilters(-3).last().criteria, QStringLiteral("LocationNum = -3"));
    EXPECT_EQ(localDataTables().size(), 12);
    EXPECT_EQ(localSystemTables().size(), 4);
}

TEST_P(Replicas, FullReplicaExchangesChangesBothWaysOnceAndRecordsConflicts)
{
    ReplicaSet set;
    addCustomer(set.master, 1, 3, QStringLiteral("Shared"));
    run(set.master, QStringLiteral("INSERT INTO tblLoginLog (LocationNum, SessionNum, UserName) VALUES (1, 1, 'at the master')"));
    EXPECT_EQ(clsJRO::replicaType(set.master), 1);
    set.jro.MakeColumnLevelDesignMaster(set.master); // already one: nothing changes
    EXPECT_EQ(clsJRO::replicaType(set.master), 1);

    const QString replica = set.replicaFolder(2) + QStringLiteral("DATA.MDB");
    set.jro.MakeNewFullReplica(set.master, replica, QStringLiteral("Main Database"));
    EXPECT_EQ(clsJRO::replicaType(replica), 2);
    EXPECT_EQ(customers(replica), QStringList{QStringLiteral("1|3|Shared")});
    EXPECT_TRUE(rowsOf(replica, QStringLiteral("SELECT UserName FROM tblLoginLog")).isEmpty()) << "local-only rows stay home";

    // Changes on each side, one row changed on both, local rows on both.
    addCustomer(set.master, 1, 10, QStringLiteral("O'Brien"));
    addCustomer(replica, 1, 20, QStringLiteral("D'Arcy"));
    run(set.master, QStringLiteral("UPDATE tblCustomers SET LastName = 'Master''s' WHERE CustNum = 3"));
    run(replica, QStringLiteral("UPDATE tblCustomers SET LastName = 'Replica''s' WHERE CustNum = 3"));
    run(replica, QStringLiteral("INSERT INTO tblLoginLog (LocationNum, SessionNum, UserName) VALUES (1, 2, 'at the store')"));

    const SyncOutcome first = set.jro.TwoWayDirectSync(set.master, replica);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.sent, 1);
    EXPECT_EQ(first.received, 2);
    EXPECT_EQ(first.conflicts, 1);
    const QStringList expected{QStringLiteral("1|3|Master's"), QStringLiteral("1|10|O'Brien"), QStringLiteral("1|20|D'Arcy")};
    EXPECT_EQ(customers(set.master), expected);
    EXPECT_EQ(customers(replica), expected);
    EXPECT_EQ(rowsOf(set.master, QStringLiteral("SELECT UserName FROM tblLoginLog")), QStringList{QStringLiteral("at the master")});
    EXPECT_EQ(rowsOf(replica, QStringLiteral("SELECT UserName FROM tblLoginLog")), QStringList{QStringLiteral("at the store")});
    const QStringList conflicts =
        rowsOf(replica, QStringLiteral("SELECT TableName, UniqueGUID, OriginalValue, NewValue FROM tblConflicts"));
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_TRUE(conflicts[0].startsWith(QStringLiteral("tblCustomers|{R-1-3}|"))) << conflicts[0].toStdString();
    EXPECT_TRUE(conflicts[0].contains(QStringLiteral("LastName: Replica's"))) << conflicts[0].toStdString();
    EXPECT_TRUE(conflicts[0].contains(QStringLiteral("LastName: Master's"))) << conflicts[0].toStdString();
    // The log names the fields both sides changed, as the window does.
    EXPECT_EQ(rowsOf(replica, QStringLiteral("SELECT FieldName FROM tblConflicts")), QStringList{QStringLiteral("LastName")});
    // The exchange hands the logged rows on, for the window to show.
    ASSERT_EQ(first.conflictRows.size(), 1);
    EXPECT_EQ(first.conflictRows[0].tableName + u'|' + first.conflictRows[0].uniqueGUID + u'|' + first.conflictRows[0].originalValue
                  + u'|' + first.conflictRows[0].newValue,
              conflicts[0]);
    EXPECT_EQ(first.conflictRows[0].rowName, QStringLiteral("Master's (LocationNum 1, CustNum 3)"));
    ASSERT_EQ(first.conflictRows[0].fields.size(), 1);
    EXPECT_EQ(first.conflictRows[0].fields[0].name, QStringLiteral("LastName"));
    EXPECT_EQ(first.conflictRows[0].fields[0].here, QStringLiteral("Replica's"));
    EXPECT_EQ(first.conflictRows[0].fields[0].master, QStringLiteral("Master's"));

    // Nothing new: nothing travels; a deletion travels once.
    const SyncOutcome again = set.jro.TwoWayDirectSync(set.master, replica);
    EXPECT_EQ(again.sent + again.received, 0);
    run(replica, QStringLiteral("DELETE FROM tblCustomers WHERE CustNum = 10"));
    EXPECT_EQ(set.jro.TwoWayDirectSync(set.master, replica).sent, 1);
    EXPECT_EQ(customers(set.master), (QStringList{QStringLiteral("1|3|Master's"), QStringLiteral("1|20|D'Arcy")}));
}

TEST_P(Replicas, PartialReplicaHoldsOnlyItsLocationsRows)
{
    ReplicaSet set;
    addCustomer(set.master, 1, 1, QStringLiteral("One"));
    addCustomer(set.master, 2, 2, QStringLiteral("Two"));
    run(set.master, QStringLiteral("INSERT INTO tblChanges (TableName, LocationNum, FieldName, DateLastChanged) "
                                   "VALUES ('tblCustomers', 1, 'LastName', #08/02/2003#)"));
    const QString partial = set.replicaFolder(2) + QStringLiteral("DATA.MDB");
    set.jro.CreatePartial(set.master, partial, QStringLiteral("Loc #: 02 - Main Database"));
    set.jro.AddDataFiltersData(set.master, partial, 2);
    EXPECT_EQ(clsJRO::replicaType(partial), 3);
    EXPECT_EQ(customers(partial), QStringList{QStringLiteral("2|2|Two")});
    EXPECT_TRUE(rowsOf(partial, QStringLiteral("SELECT * FROM tblChanges")).isEmpty()) << "a table without a filter holds nothing";
    EXPECT_EQ(rowsOf(partial, QStringLiteral("SELECT count(*) FROM qzReplicaFilters")), QStringList{QStringLiteral("50")});
    EXPECT_EQ(rowsOf(partial, QStringLiteral("SELECT TableName FROM qzReplicaFilters WHERE Position = 32")),
              QStringList{QStringLiteral("tblCustomers")});

    // Filling the partial replica sent no deletion back to the master.
    addCustomer(set.master, 1, 3, QStringLiteral("New at one"));
    addCustomer(set.master, 2, 4, QStringLiteral("New at two"));
    addCustomer(partial, 2, 5, QStringLiteral("Made at two"));
    const SyncOutcome s = set.jro.TwoWayDirectSync(set.master, partial);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(customers(set.master).size(), 5);
    EXPECT_EQ(customers(partial), (QStringList{QStringLiteral("2|2|Two"), QStringLiteral("2|4|New at two"),
                                               QStringLiteral("2|5|Made at two")}));
    // A row that moves to another location leaves the partial replica.
    run(set.master, QStringLiteral("UPDATE tblCustomers SET LocationNum = 1 WHERE CustNum = 4"));
    set.jro.TwoWayDirectSync(set.master, partial);
    EXPECT_EQ(customers(partial), (QStringList{QStringLiteral("2|2|Two"), QStringLiteral("2|5|Made at two")}));
    EXPECT_EQ(customers(set.master).size(), 5);
}

TEST_P(Replicas, ExchangeBrokenOffIsResumedWithNothingLostOrDoubled)
{
    ReplicaSet set;
    const QString replica = set.replicaFolder(3) + QStringLiteral("DATA.MDB");
    set.jro.MakeNewFullReplica(set.master, replica, QStringLiteral("Main Database"));
    for (int i = 1; i <= 5; ++i) {
        addCustomer(set.master, 1, i, QStringLiteral("M%1").arg(i));
        addCustomer(replica, 1, 100 + i, QStringLiteral("R%1").arg(i));
    }
    setExchangeHookForTests([] { throw AppError(3146, QStringLiteral("test"), QStringLiteral("link lost")); });
    EXPECT_THROW(set.jro.TwoWayDirectSync(set.master, replica), AppError);
    setExchangeHookForTests({});
    EXPECT_EQ(customers(set.master).size(), 10) << "the master took the replica's rows before the break";
    EXPECT_EQ(customers(replica).size(), 5);

    const SyncOutcome resumed = set.jro.TwoWayDirectSync(set.master, replica);
    EXPECT_EQ(resumed.sent, 0) << "the replica's rows are not sent twice";
    EXPECT_EQ(resumed.received, 5);
    EXPECT_EQ(customers(set.master), customers(replica));
    EXPECT_EQ(customers(replica).size(), 10);
    EXPECT_EQ(set.jro.TwoWayDirectSync(set.master, replica).received, 0);
}

TEST_P(Replicas, OperationsOnFilesThatAreNoReplicasFail)
{
    ReplicaStore plain;
    plain.closeAll();
    clsJRO jro;
    const QString file = plain.path() + QStringLiteral("DATA.MDB");
    EXPECT_EQ(clsJRO::replicaType(file), 0);
    EXPECT_THROW(jro.MakeNewFullReplica(file, plain.path() + QStringLiteral("copy.mdb"), QStringLiteral("x")), AppError);
    EXPECT_THROW(jro.TwoWayDirectSync(file, file), AppError);
    EXPECT_THROW(jro.TwoWayDirectSync(plain.path() + QStringLiteral("missing.mdb"), file), AppError);
}

// The exchange with the stores' master, for a store whose data is in its
// folder and for one whose data is on the shop's server.
class InternetSync : public ::testing::TestWithParam<Store> {
protected:
    // The exchange of a store's database (its file's name) as the windows start it.
    static SyncOutcome exchange(clsJRO& jro, ReplicaStore& store, const QString& address, const QString& file)
    {
        if (store.store() == Store::Server) { jro.setShopServer(store.server()); }
        return jro.InternetSync(address, store.path() + file);
    }
    static QStringList customersOf(ReplicaStore& store)
    {
        return rowsIn(*store.data(),
                      QStringLiteral("SELECT LocationNum, CustNum, LastName FROM tblCustomers ORDER BY LocationNum, CustNum"));
    }
    // The masked view of a store's customers on the shop's server, by its
    // identity there (made again, it is another); none for a folder.
    static QString maskedCustomers(const ReplicaStore& store)
    {
        if (store.store() != Store::Server) { return QString(); }
        dao::server::PostgresConnection conn(store.server(), dao::server::ShopDatabase::Data);
        const QList<QStringList> rows = conn.catalogueRows(
            "SELECT c.oid::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = $1 AND c.relname = 'tblcustomers'",
            {dao::server::maskedSchemaOf(store.server().dataSchema).toUtf8()});
        return rows.isEmpty() ? QStringLiteral("<none>") : rows[0].value(0);
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, InternetSync, everyStore(), storeName);

TEST_P(InternetSync, GoesThroughTheStoresMaster)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    grantReplicationRole(owner, QStringLiteral("store_net"), QStringLiteral("net-secret"), 1);
    ReplicaStore a(GetParam()), b(GetParam());
    a.addCustomer(1, 1, QStringLiteral("O'Brien"), QStringLiteral("{N-1}"), kChanged);
    b.addCustomer(1, 2, QStringLiteral("Second"), QStringLiteral("{N-2}"), kChanged);
    a.closeAll();
    b.closeAll();
    const QString server = QStringLiteral("http://replication.example");
    // The first exchange makes the store's book of what it exchanged; later
    // ones change rows, never a definition: the shop's masked views stand
    // as they were, not set aside and made again for each table.
    QString maskedAfterFirst;
    for (ReplicaStore* store : {&a, &b, &a}) {
        clsJRO jro;
        jro.setMasterSettings(pg->roleSettings(db, QStringLiteral("store_net"), QStringLiteral("net-secret")));
        jro.setLocationNum(1);
        const SyncOutcome s = exchange(jro, *store, server + QStringLiteral("/Data.mdb"), QStringLiteral("DATA.MDB"));
        EXPECT_TRUE(s.ok) << s.error.toStdString();
        const SyncOutcome sys = exchange(jro, *store, server + QStringLiteral("/System.mdb"), QStringLiteral("System.MDB"));
        EXPECT_TRUE(sys.ok) << sys.error.toStdString();
        if (maskedAfterFirst.isEmpty()) { maskedAfterFirst = maskedCustomers(a); }
    }
    EXPECT_NE(maskedAfterFirst, QStringLiteral("<none>"));
    const QStringList both{QStringLiteral("1|1|O'Brien"), QStringLiteral("1|2|Second")};
    EXPECT_EQ(customersOf(a), both);
    EXPECT_EQ(customersOf(b), both);
    EXPECT_EQ(maskedCustomers(a), maskedAfterFirst);
    a.closeAll();

    // A master that refuses the store: the failure is reported, not hidden.
    clsJRO jro;
    jro.setMasterSettings(pg->roleSettings(db, QStringLiteral("store_net"), QStringLiteral("wrong")));
    const SyncOutcome failed = exchange(jro, a, server + QStringLiteral("/Data.mdb"), QStringLiteral("DATA.MDB"));
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(server)) << failed.error.toStdString();
}

// Replicas of files are a folder's: for a store whose data is on the shop's
// server each operation on them is refused, naming the server and the way it
// exchanges instead, and no file is touched.
// (A data folder's files, with the settings of a store on the shop's server:
// the refusal comes before any file or server is reached.)
TEST(ReplicasOnTheShopsServer, ReplicaFilesOfAStoreOnTheShopsServerAreRefused)
{
    ReplicaStore plain;
    plain.closeAll();
    const QString file = plain.path() + QStringLiteral("DATA.MDB");
    const QString copy = plain.path() + QStringLiteral("copy.mdb");
    dao::server::Settings shop;
    shop.host = QStringLiteral("shop-server.example");
    shop.database = QStringLiteral("quenzar");
    shop.role = QStringLiteral("quenzar");
    clsJRO jro;
    jro.setShopServer(shop);
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"design master", [&] { jro.MakeColumnLevelDesignMaster(file); }},
        {"record-level design master", [&] { jro.MakeRecordLevelDesignMaster(file); }},
        {"full replica", [&] { jro.MakeNewFullReplica(file, copy, QStringLiteral("x")); }},
        {"partial replica", [&] { jro.CreatePartial(file, copy, QStringLiteral("x")); }},
        {"data filters", [&] { jro.AddDataFiltersData(file, copy, 1); }},
        {"system filters", [&] { jro.AddDataFiltersSystem(file, copy, 1); }},
        {"direct exchange", [&] { jro.TwoWayDirectSync(file, file); }},
        {"indirect exchange", [&] { jro.TwoWayInDirectSync(file, file); }},
        {"local data tables", [&] { jro.SetLocalData(file); }},
        {"local system tables", [&] { jro.SetLocalSystem(file); }},
    };
    for (const auto& [what, operation] : operations) {
        try {
            operation();
            ADD_FAILURE() << what << " was not refused";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), 3251) << what;
            EXPECT_TRUE(error.description().contains(QStringLiteral("shop's server %1").arg(shop.describe())))
                << what << ": " << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(QStringLiteral("Internet Sync"))) << what;
        }
    }
    EXPECT_EQ(clsJRO::replicaType(file), 0);
    EXPECT_FALSE(QFile::exists(copy));
}

// Internet synchronisation carries the system database (organisation
// information, defaults and users of the location) and the tables without
// key criteria that every store shares; a store of another location takes the
// shared rows but none of the location's own. What stays at each store stays.
TEST_P(InternetSync, CarriesTheSystemDatabaseAndTheSharedTables)
{
    REQUIRE_PG_SERVER();
    const QString db = pg->createMasterDatabase();
    MasterLink owner(pg->ownerSettings(db));
    grantReplicationRole(owner, QStringLiteral("store_one"), QStringLiteral("one-pw"), 1);
    grantReplicationRole(owner, QStringLiteral("store_two"), QStringLiteral("two-pw"), 2);
    ReplicaStore a(GetParam()), b(GetParam()), other(GetParam());
    dao::Database& sys = *a.system();
    sys.Execute(QStringLiteral("DELETE FROM Company_Info WHERE RecordNum = 1"), QVariantMap{});
    sys.Execute(QStringLiteral("INSERT INTO Company_Info (RecordNum, CompanyName) VALUES (1, 'O''Neil Satellite')"), QVariantMap{});
    sys.Execute(QStringLiteral("DELETE FROM Users WHERE LocationNum = 1 AND UserID = 'CLERK7'"), QVariantMap{});
    sys.Execute(QStringLiteral("INSERT INTO Users (LocationNum, UserID, FirstName) VALUES (1, 'CLERK7', 'Kim')"), QVariantMap{});
    sys.Execute(QStringLiteral("UPDATE [DEFAULTS] SET ReplicationServer = 'https://corporate.example' WHERE DefaultModule = 1"),
                QVariantMap{});
    a.execute(QStringLiteral("INSERT INTO tlkpAdTracker (AdTrackerID, AdTrackerDescription) VALUES (901, 'County fair')"));
    const QString counter = QStringLiteral("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'CustNum'");
    a.execute(QStringLiteral("UPDATE tblUniqueID SET LastID = 4711 WHERE UniqueIDCode = 'CustNum'"));
    const QStringList counterBefore = rowsIn(*b.data(), counter);
    for (ReplicaStore* s : {&a, &b, &other}) { s->closeAll(); }

    auto exchangeAll = [&](ReplicaStore& store, const QString& role, const QString& password, int location) {
        clsJRO jro;
        jro.setMasterSettings(pg->roleSettings(db, role, password));
        jro.setLocationNum(location);
        for (const QString& file : {QStringLiteral("DATA.MDB"), QStringLiteral("System.MDB")}) {
            const SyncOutcome s = exchange(jro, store, QStringLiteral("http://replication.example/") + file, file);
            EXPECT_TRUE(s.ok) << file.toStdString() << ": " << s.error.toStdString();
        }
    };
    exchangeAll(a, QStringLiteral("store_one"), QStringLiteral("one-pw"), 1);
    exchangeAll(b, QStringLiteral("store_one"), QStringLiteral("one-pw"), 1);
    exchangeAll(other, QStringLiteral("store_two"), QStringLiteral("two-pw"), 2);

    dao::Database& bSys = *b.system();
    EXPECT_EQ(rowsIn(bSys, QStringLiteral("SELECT CompanyName FROM Company_Info WHERE RecordNum = 1")),
              QStringList{QStringLiteral("O'Neil Satellite")});
    EXPECT_EQ(rowsIn(bSys, QStringLiteral("SELECT FirstName FROM Users WHERE UserID = 'CLERK7'")), QStringList{QStringLiteral("Kim")});
    EXPECT_EQ(rowsIn(bSys, QStringLiteral("SELECT ReplicationServer FROM [DEFAULTS] WHERE DefaultModule = 1")),
              QStringList{QStringLiteral("https://corporate.example")});
    EXPECT_EQ(rowsIn(*b.data(), QStringLiteral("SELECT AdTrackerDescription FROM tlkpAdTracker WHERE AdTrackerID = 901")),
              QStringList{QStringLiteral("County fair")});
    // The other location's store takes what every store shares, not location 1's own.
    EXPECT_EQ(rowsIn(*other.data(), QStringLiteral("SELECT AdTrackerDescription FROM tlkpAdTracker WHERE AdTrackerID = 901")),
              QStringList{QStringLiteral("County fair")});
    EXPECT_TRUE(rowsIn(*other.system(), QStringLiteral("SELECT UserID FROM Users WHERE UserID = 'CLERK7'")).isEmpty());
    // A counter stays at each store.
    EXPECT_EQ(rowsIn(*b.data(), counter), counterBefore);
}
