// Pictures of the promotion window's four tabs, the picker over several
// promotions and the commission scale window, for a person to look at,
// written as PNG files into the folder named by QUENZAR_SCREENSHOTS. Run by
// hand under a display:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/promotions/test_promotions
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "platform/runtime/DateText.h"
#include "promotions/CommissionScales.h"
#include "promotions/frmPromotionAdd.h"
#include "promotions/frmPromotions.h"
#include "tests/promotions/PromotionsFixture.h"

#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QTabWidget>

namespace {

class PromotionScreens : public PromotionsFixture {};

TEST_F(PromotionScreens, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    const QString year = QString::number(DateText::today().year());
    for (int i = 1; i <= 6; ++i) {
        exec(QStringLiteral("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionTypeID,"
                            " PromotionActive, PaysatReceiverLevel, EffDate, ExpDate, Receivers, NumTVs,"
                            " DuefromCustomerInstallation, DuefromCustomerSystem, DuefromCustomerProgramming,"
                            " DuefromCustomerOther, DuefromCustomerCancellationFees, MinMonthlyPayment, CreditCardRequired,"
                            " PromotionTermMonths, ClaimCodeRequired, CommissionPayingPromotion, IncomeInstallationPrimary,"
                            " IncomeInstallationSecondary, IncomeInstallationThird, IncomeInstallationFourth,"
                            " IncomeEquipmentReinbursementPrimary, IncomeEquipmentReinbursementSecondary,"
                            " IncomeEquipmentReinbursementThird, IncomeEquipmentReinbursementFourth, IncomeBestFlex,"
                            " IncomeActivationCommissionPrimary, IncomeActivationCommissionSecondary,"
                            " IncomeActivationCommissionThird, IncomeActivationCommissionFourth, PayoutSalesRepCommission,"
                            " PayoutInstallationPrimary, PayoutInstallationSecondary, PayoutInstallationThird,"
                            " PayoutInstallationFourth, PayoutInstallationAdditional, SupportsMultiReceivers, TaxCode)"
                            " VALUES (%1, 'PROMO %1 FREE HD DVR', %2, 1, -1, -1, '%3-01-01', '%3-12-31', %1, %1, 49.99,"
                            " 99, 29.99, 0, 300, 39.99, %4, 24, 0, -1, 100, 80, 60, 40, 25, 20, 15, 5, 7.5, 50, 40,"
                            " 30, 10, 40, 100, 80, 60, 40, 20, -1, 'Tax')")
                 .arg(i)
                 .arg(i % 2 + 1)
                 .arg(year)
                 .arg(i % 3 == 0 ? -1 : 0));
    }
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation, PaysActivation) VALUES "
         "(1, 1, -1, -1), (1, 2, -1, 0)");

    auto* w = openEntry<frmPromotionAdd>(QStringLiteral("frmPromotionAdd"),
                                         {{QStringLiteral("PromoID"), 1}, {QStringLiteral("PushedButton"), 1}});
    for (int tab = 0; tab < w->vsTab->count(); ++tab) {
        w->vsTab->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frameOf(w)->grab().save(out + QStringLiteral("/frmPromotionAdd-%1.png").arg(tab)));
    }

    frmPromotions picker;
    picker.setDataDatabase(db);
    picker.Load();
    picker.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(picker.grab().save(out + QStringLiteral("/frmPromotions.png")));

    auto* scale = openEntry<frmCommissionScaleHeaderAdd>(QStringLiteral("frmCommissionScaleHeaderAdd"),
                                                         {{QStringLiteral("ScaleID"), -1}, {QStringLiteral("PushedButton"), 0}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(frameOf(scale)->grab().save(out + QStringLiteral("/frmCommissionScaleHeaderAdd.png")));
}

} // namespace
