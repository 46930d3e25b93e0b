// The pages a viewer holds: which number a scanned page gets, what deleting
// does to the set and its counts, the selection, and Undo.

#include "imaging/PageSet.h"
#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

using namespace imaging;

namespace {

QImage dot(int shade)
{
    QImage image(4, 4, QImage::Format_Grayscale8);
    image.fill(shade);
    return image;
}

PageSet loaded(const QList<int>& docNums)
{
    PageSet set;
    for (int n : docNums) { set.loadPage(n, dot(n)); }
    if (!docNums.isEmpty()) { set.setRowCountAtOpen(docNums.size()); }
    return set;
}

} // namespace

TEST(PageSet, AScannedPageTakesTheNumberAfterTheHighestOrZeroWhenNoneAreLeft)
{
    struct Case {
        const char* what;
        QList<int> stored;
        QList<int> deleted;
        int expected;
    };
    const Case cases[] = {
        {"an order without pages", {}, {}, 0},
        {"pages with gaps", {0, 2, 5}, {}, 6},
        {"no page 0", {1, 2}, {}, 3},
        {"the highest page deleted", {0, 2, 5}, {5}, 3},
        {"every page deleted", {0, 2, 5}, {0, 2, 5}, 0},
        {"page 0 deleted, others left", {0, 1}, {0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageSet set = loaded(c.stored);
        for (int n : c.deleted) {
            set.select(n);
            set.deleteSelected();
        }
        EXPECT_EQ(set.addScanned(dot(9)), c.expected);
        EXPECT_TRUE(set.hasImage(c.expected));
        EXPECT_EQ(set.pageCount(), c.stored.size() - c.deleted.size() + 1);
        EXPECT_FALSE(set.selected()) << "a scan selects nothing";
    }
}

TEST(PageSet, DeletingPageZeroEmptiesItsMemberAndOthersGo)
{
    PageSet set = loaded({0, 2, 5});
    EXPECT_FALSE(set.selected());
    set.select(2);
    ASSERT_EQ(set.selected(), 2);
    EXPECT_EQ(set.selectionMark(2), 3);
    EXPECT_EQ(set.selectionMark(0), 0);

    set.deleteSelected();
    EXPECT_EQ(set.indexes(), (QList<int>{0, 5}));
    EXPECT_FALSE(set.selected());
    EXPECT_EQ(set.selectionMark(2), 0);
    EXPECT_EQ(set.pageCount(), 2);
    EXPECT_EQ(set.rowCountAtOpen(), 2);

    set.select(0);
    set.deleteSelected();
    EXPECT_EQ(set.indexes(), (QList<int>{0, 5}));
    EXPECT_FALSE(set.hasImage(0));
    EXPECT_EQ(set.shownIndexes(), QList<int>{5});
    EXPECT_EQ(set.pageCount(), 1);
    EXPECT_EQ(set.rowCountAtOpen(), 1);
    // Nothing is selected, so a second delete does nothing.
    set.deleteSelected();
    EXPECT_EQ(set.pageCount(), 1);
}

TEST(PageSet, StoredPagesWithoutAnImageCountButAreNotShown)
{
    PageSet set;
    set.loadPage(1, dot(1));
    set.loadPage(2, QImage());
    EXPECT_EQ(set.indexes(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(set.shownIndexes(), QList<int>{1});
    EXPECT_EQ(set.pageCount(), 2);
    EXPECT_FALSE(set.rowCountAtOpen());
}

TEST(PageSet, UndoPutsBackTheImagesBeforeEachEditInTurn)
{
    PageSet set = loaded({0});
    set.select(0);
    for (int shade = 1; shade <= PageSet::UndoDepth + 2; ++shade) {
        set.editSelected([shade](const QImage&) { return dot(shade); });
    }
    EXPECT_EQ(set.image(0).pixelColor(0, 0).red(), PageSet::UndoDepth + 2);
    int undone = 0;
    while (set.undoSelected()) { ++undone; }
    EXPECT_EQ(undone, PageSet::UndoDepth);
    EXPECT_EQ(set.image(0).pixelColor(0, 0).red(), 2);

    // An edit that fails changes nothing.
    EXPECT_THROW(set.editSelected([](const QImage&) -> QImage { throw AppError(5, QString(), QString()); }), AppError);
    EXPECT_EQ(set.image(0).pixelColor(0, 0).red(), 2);
    EXPECT_FALSE(set.undoSelected());
}

TEST(PageSet, PageNumbersStayWithinSixteenBits)
{
    PageSet set;
    set.loadPage(PageSet::HighestIndex, dot(1));
    try {
        set.addScanned(dot(2));
        ADD_FAILURE() << "numbered past the highest page number";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), RuntimeError::Overflow);
    }
    EXPECT_EQ(set.pageCount(), 1);
    EXPECT_THROW(set.loadPage(-1, dot(1)), AppError);
    EXPECT_THROW(set.select(3), AppError);
}

TEST(PageSet, APageIsFoundByItsPlaceAmongThePagesShown)
{
    // Pages 0, 2 and 5, page 0 without its picture: the pages shown are 2 and 5.
    PageSet set = loaded({0, 2, 5});
    set.select(0);
    set.deleteSelected();
    struct Case {
        int place;
        int selected;  // the member then selected
        int position;  // its place, as "page n of m" names it
    };
    const Case cases[] = {{1, 2, 1}, {2, 5, 2}, {3, 5, 2}, {0, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        ASSERT_TRUE(set.selectPosition(c.place));
        EXPECT_EQ(set.selected(), c.selected);
        EXPECT_EQ(set.selectedPosition(), c.position);
    }
    set.deleteSelected();
    set.selectPosition(1);
    set.deleteSelected();
    EXPECT_FALSE(set.selectPosition(1)) << "no page left to show";
    EXPECT_FALSE(set.selected());
    EXPECT_FALSE(set.selectedPosition());
}
