// The order's pages in the page table: read in, written back whole in one
// transaction, page numbers and gaps kept, other orders left alone, and a
// save that fails or comes after another window's save leaving what is stored.

#include "imaging/PageSet.h"
#include "imaging/PageStore.h"
#include "platform/runtime/AppError.h"
#include "tests/imaging/ImagingFixture.h"

using namespace imaging;

namespace {

class PageStore : public ContractsFixture {
protected:
    const OrderPagesKey key{QStringLiteral("tblContracts"), QStringLiteral("OrderNum"), 2, 57};

    // The order's rows as the entry class opens them, read into a page set.
    PagesFingerprint load(PageSet& pages)
    {
        rows = db->OpenRecordset(orderPagesSql(key), dao::dbOpenDynaset);
        if (!(rows->BOF() && rows->EOF_())) {
            rows->MoveLast();
            rows->MoveFirst();
        }
        return LoadOrderPages(*rows, pages);
    }

    std::shared_ptr<dao::Recordset> rows;
};


TEST(PageStoreSql, TheOrdersRowsAreNamedByLocationAndOrder)
{
    const OrderPagesKey key{QStringLiteral("tblContracts"), QStringLiteral("OrderNum"), 2, 57};
    EXPECT_EQ(orderPagesSql(key), QStringLiteral("SELECT * FROM [tblContracts] WHERE [LocationNum] = 2 AND [OrderNum] = 57"));
    EXPECT_EQ(deleteOrderPagesSql(key),
              QStringLiteral("DELETE * FROM [tblContracts] WHERE [LocationNum] = 2 AND [OrderNum] = 57"));
    for (const OrderPagesKey& bad : {OrderPagesKey{QStringLiteral("tblContracts] WHERE 1=1 --"), key.fieldName, 2, 57},
                                     OrderPagesKey{key.tableName, QStringLiteral("x]=[x"), 2, 57},
                                     OrderPagesKey{QString(), key.fieldName, 2, 57}}) {
        try {
            orderPagesSql(bad);
            ADD_FAILURE() << "a name that leaves its brackets";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 3125);
        }
    }
}

TEST_P(PageStore, PagesGoBackWithTheirNumbersAndGapsAndOtherOrdersStay)
{
    const QImage p0 = letterPage(100, 1);
    const QImage p2 = letterPage(100, 2);
    const QImage p5 = letterPage(100, 5);
    storePage(2, 57, 5, p5);
    storePage(2, 57, 0, p0);
    storePage(2, 57, 2, p2);
    storePage(1, 57, 0, letterPage(100, 9)); // the same order number at another location
    storePage(2, 58, 0, letterPage(100, 8));

    PageSet pages;
    const PagesFingerprint read = load(pages);
    EXPECT_EQ(pages.indexes(), (QList<int>{0, 2, 5}));
    EXPECT_EQ(pages.pageCount(), 3);
    EXPECT_EQ(pages.rowCountAtOpen(), 3);
    EXPECT_TRUE(samePixels(pages.image(5), p5));
    EXPECT_EQ(read, storedFingerprint(*db, key));

    // A scan after the gaps, then two saves in a row.
    const int scanned = pages.addScanned(letterPage(100, 6));
    EXPECT_EQ(scanned, 6);
    const PagesFingerprint first = ReplaceOrderPages(*db, *rows, key, pages, read);
    const PagesFingerprint second = ReplaceOrderPages(*db, *rows, key, pages, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{0, 2, 5, 6}));
    EXPECT_TRUE(samePixels(storedPage(2, 57, 6), letterPage(100, 6)));
    EXPECT_TRUE(samePixels(storedPage(2, 57, 2), p2));
    EXPECT_EQ(storedNumbers(1, 57), QList<int>{0});
    EXPECT_EQ(storedNumbers(2, 58), QList<int>{0});

    // Read again, the order is as it was saved.
    PageSet again;
    load(again);
    EXPECT_EQ(again.shownIndexes(), (QList<int>{0, 2, 5, 6}));
}

TEST_P(PageStore, DeletedAndEmptyPagesAreNotStored)
{
    storePage(2, 57, 1, letterPage(50, 1));
    storePage(2, 57, 2, letterPage(50, 2));
    storeRow(2, 57, 3, QByteArray());

    PageSet pages;
    PagesFingerprint stored = load(pages);
    // No row 0: member 0 is there but empty; the empty row counts.
    EXPECT_EQ(pages.indexes(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(pages.shownIndexes(), (QList<int>{1, 2}));
    EXPECT_EQ(pages.pageCount(), 3);

    stored = ReplaceOrderPages(*db, *rows, key, pages, stored);
    EXPECT_EQ(storedNumbers(2, 57), (QList<int>{1, 2}));

    pages.select(1);
    pages.deleteSelected();
    pages.select(2);
    pages.deleteSelected();
    ReplaceOrderPages(*db, *rows, key, pages, stored);
    EXPECT_TRUE(storedNumbers(2, 57).isEmpty());
}

TEST_P(PageStore, ASaveThatFailsMidwayLeavesTheStoredPages)
{
    storePage(2, 57, 0, letterPage(50, 1));
    storePage(2, 57, 1, letterPage(50, 2));
    const std::map<int, QByteArray> before = storedBytes(2, 57);

    PageSet pages;
    const PagesFingerprint read = load(pages);
    pages.select(0);
    pages.editSelected([](const QImage&) { return letterPage(50, 3); });
    pages.addScanned(letterPage(50, 4));
    pages.addScanned(letterPage(50, 5));
    // The row of page 3 cannot be added: pages 0 to 2 were written by then.
    failAddingPage(3);
    try {
        ReplaceOrderPages(*db, *rows, key, pages, read);
        ADD_FAILURE() << "saved";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("disk I/O error"))) << e.description().toStdString();
    }
    EXPECT_EQ(storedBytes(2, 57), before);
    EXPECT_EQ(db->transactionLevel(), 0);
    // The window still holds every page.
    EXPECT_EQ(pages.shownIndexes(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(storedFingerprint(*db, key), read);
}

TEST_P(PageStore, APageThatCannotBeStoredStopsTheSaveBeforeItTouchesAnything)
{
    storePage(2, 57, 0, letterPage(50, 1));
    const std::map<int, QByteArray> before = storedBytes(2, 57);
    PageSet pages;
    const PagesFingerprint read = load(pages);
    pages.select(0);
    // An image too wide for a TIFF file.
    pages.editSelected([](const QImage&) { return QImage(); });
    EXPECT_EQ(storedBytes(2, 57), before);
    EXPECT_EQ(storedFingerprint(*db, key), read);
}

TEST_P(PageStore, PagesSavedFromAnotherWindowAreNotWrittenOverUnasked)
{
    storePage(2, 57, 0, letterPage(50, 1));
    PageSet mine;
    const PagesFingerprint read = load(mine);

    // Another window on the same order adds a page and saves first.
    auto otherDb = openContracts();
    auto otherRows = otherDb->OpenRecordset(orderPagesSql(key), dao::dbOpenDynaset);
    PageSet theirs;
    const PagesFingerprint theirsRead = LoadOrderPages(*otherRows, theirs);
    theirs.addScanned(letterPage(50, 2));
    ReplaceOrderPages(*otherDb, *otherRows, key, theirs, theirsRead);
    const std::map<int, QByteArray> theirsStored = storedBytes(2, 57);

    mine.select(0);
    mine.deleteSelected();
    try {
        ReplaceOrderPages(*db, *rows, key, mine, read);
        ADD_FAILURE() << "wrote over the other window's pages";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), PagesChangedError);
    }
    EXPECT_EQ(storedBytes(2, 57), theirsStored);

    // Told that it is the stored pages it replaces, the save goes ahead.
    ReplaceOrderPages(*db, *rows, key, mine, storedFingerprint(*db, key));
    EXPECT_TRUE(storedNumbers(2, 57).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stores, PageStore, everyStore(), storeName);

} // namespace
