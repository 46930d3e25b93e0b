// The promotion listing: the toggle's cycle with its captions and rows, and
// Delete, which takes a promotion whole and keeps one that orders name.

#include "promotions/frmPromotionLst.h"
#include "tests/promotions/PromotionsFixture.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

class PromotionListing : public OnEveryStore<PromotionsFixture> {
protected:
    void SetUp() override
    {
        PromotionsFixture::SetUp();
        if (HasFatalFailure()) { return; }
        // Provider 2 first by number; 9 has no provider row.
        exec("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionActive) VALUES "
             "(5, 'E', 2, -1), (3, 'C', 1, 0), (1, 'A', 1, -1), (4, 'D', 2, 0), (2, 'B', 1, -1), (9, 'ORPHAN', 7, -1)");
    }

    frmPromotionLst* listing() { return showListing<frmPromotionLst>(QStringLiteral("frmPromotionLst")); }

    static QStringList names(frmPromotionLst* w)
    {
        QStringList out;
        for (int r = 0; r < w->model()->rowCount(); ++r) { out << w->model()->index(r, 1).data().toString(); }
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, PromotionListing, everyStore(), storeName);

TEST_P(PromotionListing, TheToggleCyclesActiveAllInactiveWithItsCaptions)
{
    frmPromotionLst* w = listing();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Promotion Listing"));
    struct Step {
        const char* status;
        const char* toggle;
        QStringList rows;
    };
    const Step steps[] = {
        {"Active Promotions", "&All Promotions", {"A", "B", "E"}},
        {"All Promotions", "In&Active Promotions", {"A", "B", "C", "D", "E"}},
        {"Inactive Promotions", "&Active Promotions", {"C", "D"}},
        {"Active Promotions", "&All Promotions", {"A", "B", "E"}},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(w->statusBand()->text(), QLatin1String(s.status));
        EXPECT_EQ(w->cmdPromotionToggle()->text(), QLatin1String(s.toggle));
        EXPECT_EQ(names(w), s.rows) << s.status;
        EXPECT_EQ(rowCount, QStringLiteral("Row Count: %1").arg(s.rows.size()));
        w->cmdPromotionToggle()->click();
    }
    EXPECT_EQ(w->model()->columnCount(), 29);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(PromotionListing, AStateChosenStaysWhenAnAddedPromotionIsReadOnReturn)
{
    frmPromotionLst* w = listing();
    w->cmdPromotionToggle()->click();  // All
    w->cmdAdd()->click();
    exec("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionActive) VALUES (6, 'F', 2, 0)");
    activate(w);
    EXPECT_EQ(w->statusBand()->text(), QStringLiteral("All Promotions"));
    EXPECT_EQ(names(w), (QStringList{"A", "B", "C", "D", "E", "F"}));
}

TEST_P(PromotionListing, DeleteNeedsTheRightTakesThePromotionWholeAndKeepsOneOnOrders)
{
    frmPromotionLst* w = listing();
    EXPECT_FALSE(w->cmdDelete()->isEnabled());
    w->close();
    settle();

    gbDeleteAuthority = true;
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum) VALUES (1, 1), (2, 1)");
    exec("INSERT INTO tblPromotionSalesReps (LocationNum, PromoID, SalesmanCode, Commission) VALUES (2, 1, 'S1', 1)");
    exec("INSERT INTO tblPromotionInstaller (LocationNum, PromoID, InstallerID, Commission) VALUES (1, 1, 7, 1)");
    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, PromoID) VALUES (1, 1, 100, 2)");
    w = listing();
    ASSERT_TRUE(w->cmdDelete()->isEnabled());

    w->gridTable()->setCurrentIndex(w->model()->index(1, 0));  // B, on an order
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDelete()->click();
    EXPECT_EQ(texts(), (QStringList{"Do you want to DELETE this Promotion?",
                                    "This Promotion is on 1 order and cannot be deleted. Clear its \"Promotion Active\" "
                                    "box to stop offering it."}));
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblPromotion WHERE PromoID = 2"), 1);

    w->gridTable()->setCurrentIndex(w->model()->index(0, 0));  // A
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdDelete()->click();
    EXPECT_EQ(names(w), (QStringList{"B", "E"}));
    EXPECT_EQ(rowCount, QStringLiteral("Row Count: 2"));
    for (const char* table : {"tblPromotion", "tblPromotionDetail", "tblPromotionSalesReps", "tblPromotionInstaller"}) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE PromoID = 1").arg(QLatin1String(table))), 0) << table;
    }
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblPromotionDetail"), 1);
}

} // namespace
