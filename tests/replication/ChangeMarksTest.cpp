// A change of a replicated row marks it for the next synchronisation, made by
// the database itself whatever writes the row: the customer window's save
// (the entry template), a recordset's Update, a statement. A replication run's
// own writes are not changes of the store.

#include "core/Globals.h"
#include "core/clsData.h"
#include "orders/frmCustomerAdd.h"
#include "platform/dao/ChangeMarks.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/MessageService.h"
#include "tests/replication/ReplicationStores.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Marks {
    int inMaster = 1; // the flag as stored: -1 or 0
    QDateTime changed;
    QString guid;
    QString city;
};

Marks marksOf(dao::Database& db, int custNum)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT InMaster, DateLastChanged, UniqueGUID, City FROM tblCustomers "
                                              "WHERE CustNum = :c"),
                               dao::dbOpenSnapshot, 0, {{QStringLiteral("c"), custNum}});
    Marks m;
    if (!rs->EOF_()) {
        m.inMaster = rs->Fields(0).Value().toBool() ? -1 : 0;
        m.changed = rs->Fields(1).Value().toDateTime();
        m.guid = rs->Fields(2).Value().toString();
        m.city = rs->Fields(3).Value().toString();
    }
    rs->Close();
    return m;
}

// The row as the master holds it: written as a replication run writes.
void heldByMaster(dao::Database& db, int custNum)
{
    dao::Transaction transaction(db);
    dao::UnmarkedWrites unmarked(db);
    db.Execute(QStringLiteral("UPDATE tblCustomers SET InMaster = -1, DateLastChanged = '2003-08-02 12:00:00', City = '' "
                              "WHERE CustNum = :c"),
               {{QStringLiteral("c"), custNum}});
    unmarked.end();
    transaction.commit();
}

} // namespace

// Every case on a store's folder and on a store whose data is on the shop's server.
class ChangeMarks : public ::testing::TestWithParam<Store> {};

INSTANTIATE_TEST_SUITE_P(Stores, ChangeMarks, everyStore(), storeName);

TEST_P(ChangeMarks, EveryWayOfSavingARowMarksItForTheMaster)
{
    ReplicaStore store(GetParam());
    store.openGlobal(); // the program makes the marks as it opens the folder
    ASSERT_NE(gclsData, nullptr);
    auto db = gclsData->dbData();
    db->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName, UniqueGUID) "
                               "VALUES (1, 5, 'ROSA', '{R-5}')"),
                QVariantMap{});

    struct Case {
        const char* how;
        const char* city;
        std::function<void()> change;
    } cases[] = {
        {"the customer window's save", "Keller",
         [&] {
             frmCustomerAdd w;
             w.setDataDatabase(db);
             w.setLocationNum(1);
             w.setCustNum(5);
             w.setPushedButton(1);
             w.Display();
             w.txtCity->setText(QStringLiteral("Keller"));
             w.cmdNew()->click();
         }},
        {"a recordset's Update", "Denton",
         [&] {
             auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblCustomers WHERE CustNum = 5"));
             rs->Edit();
             rs->Fields(QStringLiteral("City")).setValue(QStringLiteral("Denton"));
             rs->Update();
             rs->Close();
         }},
        {"a statement", "Arlington",
         [&] { db->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Arlington' WHERE CustNum = 5"), QVariantMap{}); }},
    };
    for (const Case& c : cases) {
        heldByMaster(*db, 5);
        ASSERT_EQ(marksOf(*db, 5).inMaster, -1) << c.how;
        ScopedScriptedMessages messages;
        const QDateTime before = DateText::now();
        c.change();
        const QDateTime after = DateText::now();
        EXPECT_TRUE(messages.shown().isEmpty()) << c.how << ": " << messages.last().text.toStdString();
        const Marks m = marksOf(*db, 5);
        EXPECT_EQ(m.city, QString::fromLatin1(c.city)) << c.how;
        EXPECT_EQ(m.inMaster, 0) << c.how << ": the master does not hold the row as it now stands";
        EXPECT_GE(m.changed, before) << c.how;
        EXPECT_LE(m.changed, after) << c.how;
        EXPECT_EQ(m.guid, QStringLiteral("{R-5}")) << c.how << ": the row keeps its name at every site";
    }

    // A new row made without a GUID gets one of its own, in the program's form.
    db->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES (1, 6, 'New')"), QVariantMap{});
    db->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES (1, 7, 'Newer')"), QVariantMap{});
    const Marks added = marksOf(*db, 6);
    EXPECT_EQ(added.inMaster, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}$"))
                    .match(added.guid)
                    .hasMatch())
        << added.guid.toStdString();
    EXPECT_NE(marksOf(*db, 7).guid, added.guid);
    gclsData.reset();
}

TEST_P(ChangeMarks, AReplicationRunsOwnWritesAreNotMarked)
{
    ReplicaStore store(GetParam());
    store.openGlobal();
    ASSERT_NE(gclsData, nullptr);
    auto db = gclsData->dbData();
    db->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES (1, 5, 'ROSA')"), QVariantMap{});
    heldByMaster(*db, 5);
    EXPECT_EQ(marksOf(*db, 5).changed, DateText::makeDateTime(QDate(2003, 8, 2), QTime(12, 0)));

    // A run that fails and rolls back leaves the marks on.
    {
        dao::Transaction transaction(*db);
        dao::UnmarkedWrites unmarked(*db);
        db->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Lost' WHERE CustNum = 5"), QVariantMap{});
    }
    db->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Mine' WHERE CustNum = 5"), QVariantMap{});
    EXPECT_EQ(marksOf(*db, 5).inMaster, 0);
    // Another workstation's connection marks its writes too.
    heldByMaster(*db, 5);
    auto other = store.anotherData();
    other->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Other' WHERE CustNum = 5"), QVariantMap{});
    other->Close();
    EXPECT_EQ(marksOf(*db, 5).inMaster, 0);
    // Unmarked writes need a transaction that ends them.
    EXPECT_THROW(dao::UnmarkedWrites outside(*db), AppError);
    gclsData.reset();
}

// On the shop's server several workstations write at once: the switch of one
// replication run is its transaction's alone, and the rows another
// workstation writes meanwhile are marked.
TEST_P(ChangeMarks, TheSwitchOfARunIsNotAnotherWorkstations)
{
    if (GetParam() == Store::File) { GTEST_SKIP() << "a folder's file takes one writer at a time"; }
    ReplicaStore store(GetParam());
    auto db = store.data();
    db->Execute(QStringLiteral("INSERT INTO tblCustomers (LocationNum, CustNum, LastName) VALUES (1, 5, 'ROSA'), "
                               "(1, 6, 'IVAN')"),
                QVariantMap{});
    heldByMaster(*db, 5);
    heldByMaster(*db, 6);
    auto other = store.anotherData();
    {
        dao::Transaction transaction(*db);
        dao::UnmarkedWrites unmarked(*db);
        db->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Pulled' WHERE CustNum = 5"), QVariantMap{});
        other->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Typed' WHERE CustNum = 6"), QVariantMap{});
        unmarked.end();
        transaction.commit();
    }
    EXPECT_EQ(marksOf(*db, 5).inMaster, -1) << "the run's own write";
    EXPECT_EQ(marksOf(*db, 6).inMaster, 0) << "the other workstation's write";
    EXPECT_EQ(marksOf(*db, 6).city, QStringLiteral("Typed"));
    // The run is over: its connection marks again.
    db->Execute(QStringLiteral("UPDATE tblCustomers SET City = 'Mine' WHERE CustNum = 5"), QVariantMap{});
    EXPECT_EQ(marksOf(*db, 5).inMaster, 0);
    other->Close();
}
