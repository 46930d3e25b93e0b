// Deleting a promotion or a commission scale takes its child rows with it in
// one transaction, and the counts that keep a named record from being deleted.

#include "promotions/CatalogueDeletes.h"
#include "tests/promotions/PromotionsFixture.h"

namespace {

class Deletes : public OnEveryStore<PromotionsFixture> {
protected:
    void SetUp() override
    {
        PromotionsFixture::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID) VALUES (5, 'FIVE', 1), "
             "(6, 'SIX', 1)");
        exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum) VALUES (5, 1), (5, 2), (6, 1)");
        exec("INSERT INTO tblPromotionSalesReps (LocationNum, PromoID, SalesmanCode, Commission) VALUES "
             "(1, 5, 'S1', 10), (2, 5, 'S1', 11), (1, 6, 'S1', 12)");
        exec("INSERT INTO tblPromotionInstaller (LocationNum, PromoID, InstallerID, Commission) VALUES "
             "(1, 5, 7, 20), (1, 6, 7, 21)");
    }

    // The rows of each table of the promotions, by promotion.
    QVariantList rowsOf(qint32 promo)
    {
        QVariantList counts;
        for (const char* table : {"tblPromotion", "tblPromotionDetail", "tblPromotionSalesReps", "tblPromotionInstaller"}) {
            counts << scalar(QStringLiteral("SELECT Count(*) FROM [%1] WHERE PromoID = %2").arg(QLatin1String(table)).arg(promo));
        }
        return counts;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, Deletes, everyStore(), storeName);

TEST_P(Deletes, APromotionGoesWithItsPositionsAndOverridesOfEveryLocationAndNothingElse)
{
    promotions::DeletePromotion(*db, 5);
    EXPECT_EQ(rowsOf(5), (QVariantList{0, 0, 0, 0}));
    EXPECT_EQ(rowsOf(6), (QVariantList{1, 1, 1, 1}));
}

TEST_P(Deletes, APromotionThatCannotGoWholeStaysWhole)
{
    refuseDeletes("tblPromotion");
    EXPECT_THROW(promotions::DeletePromotion(*db, 5), AppError);
    EXPECT_EQ(rowsOf(5), (QVariantList{1, 2, 2, 1}));
}

TEST_P(Deletes, ScaleGoesWithItsRangesOnly)
{
    exec("INSERT INTO tlkpCommissionScaleHeader (ScaleID, ScaleDescription) VALUES (1, 'Reps'), (2, 'Installers')");
    exec("INSERT INTO tlkpCommissionScale (ScaleID, ScaleNum, ScaleStartRange, ScaleEndRange, Amount) VALUES "
         "(1, 1, 0, 10, 5), (1, 2, 11, 20, 7), (2, 1, 0, 99, 3)");
    promotions::DeleteCommissionScale(*db, 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tlkpCommissionScaleHeader"), 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tlkpCommissionScale WHERE ScaleID = 1"), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tlkpCommissionScale WHERE ScaleID = 2"), 1);

    refuseDeletes("tlkpCommissionScaleHeader");
    EXPECT_THROW(promotions::DeleteCommissionScale(*db, 2), AppError);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tlkpCommissionScale WHERE ScaleID = 2"), 1);
}

TEST_P(Deletes, WhatNamesARecordIsCountedWhateverItsLocation)
{
    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, PromoID) VALUES (1, 1, 1, 5), (2, 1, 1, 5), "
         "(1, 2, 2, 6)");
    exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, CommissionScaleID) VALUES "
         "(1, 1, 'Ann', 3), (2, 1, 'Bo', 3), (1, 2, 'Cy', 4)");
    exec("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SalesmanFullName, CommissionScaleID) VALUES "
         "(1, 'S1', 'Sam', 3)");
    EXPECT_EQ(promotions::ordersNamingPromotion(*db, 5), 2);
    EXPECT_EQ(promotions::ordersNamingPromotion(*db, 7), 0);
    EXPECT_EQ(promotions::promotionsOfProvider(*db, 1), 2);
    EXPECT_EQ(promotions::promotionsOfProvider(*db, 2), 0);
    EXPECT_EQ(promotions::payeesOnScale(*db, 3), 3);
    EXPECT_EQ(promotions::payeesOnScale(*db, 9), 0);
}

} // namespace
