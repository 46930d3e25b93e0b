// Keys of many rows bound as one value: a row of columns compared with a key
// list finds exactly the rows of those keys on each store, whichever
// statement takes it (a reading, a reading that holds its rows for a write,
// an update guarded by a row's own value, a delete).

#include "platform/dao/KeyList.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Field.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "tests/platform/dao/StoreFixture.h"

#include <QtCore/QStringList>

namespace {

struct Key {
    qint64 loc, cust, ord;
};

dao::KeyList keys(std::initializer_list<Key> list)
{
    dao::KeyList out(3);
    for (const Key& k : list) { out.append({k.loc, k.cust, k.ord}); }
    return out;
}

class KeyLists : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure()) { return; }
        db = openStore();
        db->Execute(QStringLiteral("CREATE TABLE Lines (Loc LONG NOT NULL, Cust LONG NOT NULL, Ord LONG NOT NULL,"
                                   " Stamp LONG, Note TEXT(20))"),
                    dao::dbFailOnError);
        db->Execute(QStringLiteral("CREATE UNIQUE INDEX Lines_Key ON Lines (Loc, Cust, Ord)"), dao::dbFailOnError);
        // The same customer and order numbers at three locations.
        db->Execute(QStringLiteral("INSERT INTO Lines (Loc, Cust, Ord, Note) VALUES (1, 10, 100, 'a'), (2, 10, 100, 'b'),"
                                   " (2, 11, 101, 'c'), (2, 12, 102, 'd'), (3, 12, 102, 'e')"),
                    dao::dbFailOnError);
    }

    // The notes of the rows a reading finds, in key order.
    QString notes(const QString& where, const dao::KeyList& list, int options = 0)
    {
        QStringList out;
        const auto rs = db->OpenRecordset(QStringLiteral("SELECT Note FROM Lines WHERE ") + where
                                              + QStringLiteral(" ORDER BY Loc, Cust, Ord"),
                                          dao::dbOpenSnapshot, options,
                                          {{QStringLiteral("keys"), QVariant::fromValue(list)}});
        for (; !rs->EOF_(); rs->MoveNext()) { out.append(rs->Fields(0).Value().toString()); }
        return out.join(u',');
    }

    std::shared_ptr<dao::Database> db;
};

TEST_P(KeyLists, ARowOfColumnsInOneListFindsTheRowsOfItsKeysAlone)
{
    const QString in = QStringLiteral("(Loc, Cust, Ord) IN (:keys)");
    const struct {
        const char* what;
        QString where;
        dao::KeyList list;
        const char* found;
    } cases[] = {
        {"two keys of one location, not the same numbers elsewhere", in, keys({{2, 10, 100}, {2, 12, 102}}), "b,d"},
        {"a key of another location", in, keys({{3, 12, 102}}), "e"},
        {"a key repeated", in, keys({{2, 11, 101}, {2, 11, 101}}), "c"},
        {"a key no row has", in, keys({{2, 10, 101}}), ""},
        {"no key", in, keys({}), ""},
        {"the columns named with their table", QStringLiteral("(Lines.Loc, Lines.Cust, Lines.Ord) IN (:keys)"),
         keys({{1, 10, 100}}), "a"},
        {"the other rows", QStringLiteral("(Loc, Cust, Ord) NOT IN (:keys)"), keys({{2, 10, 100}, {2, 12, 102}}), "a,c,e"},
        {"beside another condition", QStringLiteral("Loc = 2 AND (Loc, Cust, Ord) IN (:keys) OR Note = 'a'"),
         keys({{2, 11, 101}, {3, 12, 102}}), "a,c"},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(notes(c.where, c.list), QLatin1String(c.found)) << c.what;
        } catch (const AppError& e) {
            ADD_FAILURE() << c.what << ": " << e.description().toStdString();
        }
    }
}

// A Pay's order: its rows read and held, then written by what was read, each
// only while its own value allows it, in one transaction; a list of more
// keys than a statement takes values (SQLite's limit is 32,766) goes whole.
TEST_P(KeyLists, AListHeldForItsWritesStampsOnlyTheRowsItsGuardAllows)
{
    try {
        db->Execute(QStringLiteral("UPDATE Lines SET Stamp = 9 WHERE Loc = 2 AND Ord = 101"), dao::dbFailOnError);
        dao::KeyList list = keys({{2, 10, 100}, {2, 11, 101}, {2, 12, 102}});
        for (qint64 n = 0; n < 40000; ++n) { list.append({4, n, n}); }
        const QVariantMap values{{QStringLiteral("keys"), QVariant::fromValue(list)}, {QStringLiteral("n"), 5}};
        dao::Transaction pay(*db);
        EXPECT_EQ(notes(QStringLiteral("(Loc, Cust, Ord) IN (:keys)"), list, dao::dbLockRows), QStringLiteral("b,c,d"));
        EXPECT_EQ(db->Execute(QStringLiteral("UPDATE Lines SET Stamp = :n WHERE (Stamp IS NULL OR Stamp = :n)"
                                             " AND (Loc, Cust, Ord) IN (:keys)"),
                              values),
                  2);
        pay.commit();
        EXPECT_EQ(notes(QStringLiteral("Stamp = 5 AND (Loc, Cust, Ord) IN (:keys)"), list), QStringLiteral("b,d"));
        EXPECT_EQ(notes(QStringLiteral("Stamp = 9 AND (Loc, Cust, Ord) IN (:keys)"), list), QStringLiteral("c"));
        EXPECT_EQ(db->Execute(QStringLiteral("DELETE FROM Lines WHERE (Loc, Cust, Ord) IN (:keys)"),
                              {{QStringLiteral("keys"), QVariant::fromValue(keys({{1, 10, 100}, {3, 12, 102}}))}}),
                  2);
        EXPECT_EQ(notes(QStringLiteral("Loc > 0 OR (Loc, Cust, Ord) IN (:keys)"), keys({})), QStringLiteral("b,c,d"));
    } catch (const AppError& e) {
        ADD_FAILURE() << e.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyLists, everyStore(), storeName);

} // namespace
