// Receiver-level pays: which promotion amount each box of a position edits,
// and the window on a position beyond the fourth slot.

#include "core/controls/NumericEdit.h"
#include "promotions/ReceiverSlots.h"
#include "promotions/frmPromoPaysDetailAdd.h"
#include "tests/promotions/PromotionsFixture.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QLabel>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

namespace {

using promotions::SlotBox;
using promotions::slotColumn;

TEST(ReceiverSlots, EachPositionBindsItsOwnSlotAndTheSingleAmountsOneEach)
{
    struct Case {
        int position;
        const char* installation;
        const char* activation;
        const char* equipment;
        const char* bestFlex;
        const char* quad;
    };
    const Case cases[] = {
        {1, "IncomeInstallationPrimary", "IncomeActivationCommissionPrimary", "IncomeEquipmentReinbursementPrimary",
         "IncomeBestFlex", ""},
        {2, "IncomeInstallationSecondary", "IncomeActivationCommissionSecondary",
         "IncomeEquipmentReinbursementSecondary", "", ""},
        {3, "IncomeInstallationThird", "IncomeActivationCommissionThird", "IncomeEquipmentReinbursementThird", "",
         "IncomeQuadLBReinbursement"},
        {4, "IncomeInstallationFourth", "IncomeActivationCommissionFourth", "IncomeEquipmentReinbursementFourth", "", ""},
        {0, "", "", "", "", ""},
        {5, "", "", "", "", ""},
        {-1, "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slotColumn(c.position, SlotBox::Installation), QLatin1String(c.installation)) << c.position;
        EXPECT_EQ(slotColumn(c.position, SlotBox::Activation), QLatin1String(c.activation)) << c.position;
        EXPECT_EQ(slotColumn(c.position, SlotBox::Equipment), QLatin1String(c.equipment)) << c.position;
        EXPECT_EQ(slotColumn(c.position, SlotBox::BestFlex), QLatin1String(c.bestFlex)) << c.position;
        EXPECT_EQ(slotColumn(c.position, SlotBox::QuadLandB), QLatin1String(c.quad)) << c.position;
    }
}

// The window writes through sysQuery_PromotionLink, on a folder's file and on the shop's server.
class ReceiverPays : public OnEveryStore<PromotionsFixture> {
protected:
    frmPromoPaysDetailAdd* open(qint32 promo, qint32 position)
    {
        return openEntry<frmPromoPaysDetailAdd>(QStringLiteral("frmPromoPaysDetailAdd"),
                                                {{QStringLiteral("PromoID"), promo},
                                                 {QStringLiteral("ReceiverNum"), position},
                                                 {QStringLiteral("PushedButton"), 1}});
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, ReceiverPays, everyStore(), storeName);

TEST_P(ReceiverPays, APositionBeyondTheFourthKeepsItsFlagsAndTouchesNoAmount)
{
    exec("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionTypeID, "
         "IncomeInstallationPrimary, IncomeBestFlex) VALUES (9, 'NINE', 1, 1, 20, 5)");
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation) VALUES (9, 1, 0), (9, 5, 0)");
    frmPromoPaysDetailAdd* w = open(9, 5);
    w->chkPaysInstallation->setChecked(true);
    w->dbInstallationAmount->setValue(QStringLiteral("99.00"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT PaysInstallation FROM tblPromotionDetail WHERE PromoID = 9 AND ReceiverNum = 5"), true);
    EXPECT_EQ(scalar("SELECT PaysInstallation FROM tblPromotionDetail WHERE PromoID = 9 AND ReceiverNum = 1"), false);
    EXPECT_EQ(text("SELECT IncomeInstallationPrimary FROM tblPromotion") + u'/' + text("SELECT IncomeBestFlex FROM tblPromotion"),
              QStringLiteral("20/5"));

    // The first position shows the promotion's primary amounts.
    frmPromoPaysDetailAdd* first = open(9, 1);
    EXPECT_EQ(first->dbInstallationAmount->text(), QStringLiteral("20.00"));
    EXPECT_EQ(first->dbBestFlexAmount->text(), QStringLiteral("5.00"));
}

// The window names its position, not only the promotion whose window bears
// "Edit PromoID: 9" too, and its ticks read as the promotion's pays flags do.
TEST_P(ReceiverPays, TheWindowNamesItsPositionAndItsTicksReadAsThePromotionsFlags)
{
    exec("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionTypeID) VALUES (9, 'NINE', 1, 1)");
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation) VALUES (9, 2, -1)");
    frmPromoPaysDetailAdd* stored = open(9, 2);
    EXPECT_EQ(stored->windowTitle(), QStringLiteral("Edit PromoID: 9 and ReceiverNum: 2"));
    const std::pair<QCheckBox*, const char*> ticks[] = {
        {stored->chkPaysBestFlex, "Pays Best Flex"},
        {stored->chkPaysInstallation, "Pays Installation"},
        {stored->chkPaysActivation, "Pays Activation"},
        {stored->chkPaysEquipmentReinbursement, "Pays Equipment Reinbursement"},
        {stored->chkPaysQuadLandB, "Pays Quad L and B"},
    };
    for (const auto& [tick, caption] : ticks) { EXPECT_EQ(tick->text(), QLatin1String(caption)); }

    auto* added = openEntry<frmPromoPaysDetailAdd>(QStringLiteral("frmPromoPaysDetailAdd"),
                                                   {{QStringLiteral("PromoID"), 9},
                                                    {QStringLiteral("ReceiverNum"), -1},
                                                    {QStringLiteral("PushedButton"), 0}});
    EXPECT_EQ(added->windowTitle(), QStringLiteral("Enter New Promotion Pays Detail"));
    added->dbReceiverNum->setValue(3);
    added->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(added->windowTitle(), QStringLiteral("Edit PromoID: 9 and ReceiverNum: 3"));
}

TEST_P(ReceiverPays, OnlyTheAmountsAPositionKeepsCanBeTypedAndTheWindowSaysWhy)
{
    exec("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionTypeID) VALUES (9, 'NINE', 1, 1)");
    struct Case {
        qint32 position;
        QStringList editable;  // the amount boxes that take typing once the position is saved
        const char* note;
    };
    const QString kept = QStringLiteral("Best Flex is typed with receiver 1 and Quad L and B with receiver 3; "
                                        "the grey amounts are not kept for this receiver.");
    const Case cases[] = {
        {1, {"dbBestFlexAmount", "dbInstallationAmount", "dbActivationAmount", "dbEquipmentAmount"}, nullptr},
        {2, {"dbInstallationAmount", "dbActivationAmount", "dbEquipmentAmount"}, nullptr},
        {3, {"dbInstallationAmount", "dbActivationAmount", "dbEquipmentAmount", "dbQuadAmount"}, nullptr},
        {5, {}, "Receivers beyond the fourth keep their pays flags only: no amount is kept for them."},
    };
    const QStringList boxes = {"dbBestFlexAmount", "dbInstallationAmount", "dbActivationAmount", "dbEquipmentAmount",
                               "dbQuadAmount"};
    for (const Case& c : cases) {
        auto* w = openEntry<frmPromoPaysDetailAdd>(QStringLiteral("frmPromoPaysDetailAdd"),
                                                   {{QStringLiteral("PromoID"), 9},
                                                    {QStringLiteral("ReceiverNum"), -1},
                                                    {QStringLiteral("PushedButton"), 0}});
        // New: nothing can be typed yet, and the window says what to do first.
        EXPECT_EQ(w->lblAmountsNote->text(),
                  QStringLiteral("Save the receiver number first: its amounts can be typed once it is saved."));
        for (const QString& name : boxes) { EXPECT_TRUE(w->findChild<NumericEdit*>(name)->isReadOnly()) << name.toStdString(); }
        w->dbReceiverNum->setValue(c.position);
        w->chkPaysInstallation->setChecked(true);
        w->cmdNew()->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(w->lblAmountsNote->text(), c.note ? QString::fromLatin1(c.note) : kept) << c.position;
        // The note changed while the window stood open at its size: it is read whole, not cut.
        QCoreApplication::processEvents();
        QLabel* note = w->lblAmountsNote;
        auto* scroll = w->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_GE(note->height(), note->heightForWidth(note->width())) << c.position;
        EXPECT_TRUE(scroll->viewport()->rect().contains(QRect(note->mapTo(scroll->viewport(), QPoint(0, 0)), note->size())))
            << c.position;
        for (const QString& name : boxes) {
            EXPECT_EQ(w->findChild<NumericEdit*>(name)->isReadOnly(), !c.editable.contains(name))
                << c.position << " " << name.toStdString();
        }
        // What can be typed is stored with the next save.
        if (c.editable.contains(QStringLiteral("dbEquipmentAmount"))) {
            w->dbEquipmentAmount->setValue(QStringLiteral("12.50"));
            w->cmdNew()->click();
            EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
            const QString column = promotions::slotColumn(c.position, promotions::SlotBox::Equipment);
            EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM tblPromotion WHERE PromoID = 9").arg(column)).toDouble(), 12.5)
                << c.position;
        }
    }
}

} // namespace
