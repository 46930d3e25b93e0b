// The promotion picker: the override rule as a table, which promotions are
// offered at a moment (bounds included), Select with its clear refusal of an
// empty value, and the dialog as the order window opens it.

#include "core/PromotionPicker.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "promotions/PromotionSelection.h"
#include "core/entry/RecordGrid.h"
#include "promotions/frmPromotions.h"
#include "tests/promotions/PromotionsFixture.h"

#include <QtGui/QScreen>
#include <QtWidgets/QPushButton>

namespace {

using promotions::CommissionOverride;
using promotions::PromotionPayouts;

Currency money(const char* text) { return vb::CCur(QString::fromLatin1(text)); }

TEST(PayoutOverrides, RepAndInstallerRowsReplaceThePromotionsPayoutsBySaleType)
{
    const PromotionPayouts own{QVariant(40.0), {QVariant(100.0), QVariant(80.0), QVariant(60.0), QVariant(40.0), QVariant(20.0)}};
    const CommissionOverride rep{QVariant(12.5), QVariant(15.0)};
    const CommissionOverride installer{QVariant(30.0), QVariant(35.0)};
    struct Case {
        bool repRow;
        bool installerRow;
        qint16 saleType;
        const char* salesRep;
        std::array<const char*, 5> installation;
    };
    const Case cases[] = {
        {false, false, 1, "40", {"100", "80", "60", "40", "20"}},
        {false, false, 2, "40", {"100", "80", "60", "40", "20"}},
        {true, false, 1, "12.5", {"100", "80", "60", "40", "20"}},
        {true, false, 2, "15", {"100", "80", "60", "40", "20"}},
        {true, false, 0, "12.5", {"100", "80", "60", "40", "20"}},  // no ad tracker type: outside
        {true, false, 3, "12.5", {"100", "80", "60", "40", "20"}},
        {false, true, 1, "40", {"30", "0", "0", "0", "0"}},
        {false, true, 2, "40", {"35", "0", "0", "0", "0"}},
        {true, true, 2, "15", {"35", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        const auto got = promotions::resolvePayouts(own, c.repRow ? std::optional(rep) : std::nullopt,
                                                    c.installerRow ? std::optional(installer) : std::nullopt, c.saleType);
        const std::string where = "rep " + std::to_string(c.repRow) + " installer " + std::to_string(c.installerRow)
            + " type " + std::to_string(c.saleType);
        EXPECT_EQ(got.salesRep, money(c.salesRep)) << where;
        for (std::size_t i = 0; i < 5; ++i) { EXPECT_EQ(got.installation[i], money(c.installation[i])) << where << " slot " << i; }
    }
}

TEST(PayoutOverrides, AnEmptyValueTheRuleTakesIsNamed)
{
    const PromotionPayouts own{QVariant(), {QVariant(1.0), QVariant(), QVariant(1.0), QVariant(1.0), QVariant(1.0)}};
    struct Case {
        std::optional<CommissionOverride> rep;
        std::optional<CommissionOverride> installer;
        qint16 saleType;
        const char* named;
    };
    const CommissionOverride full{QVariant(1.0), QVariant(2.0)};
    const CommissionOverride insideEmpty{QVariant(1.0), QVariant()};
    const Case cases[] = {
        {std::nullopt, full, 1, "the promotion's PayoutSalesRepCommission"},
        {full, std::nullopt, 1, "the promotion's PayoutInstallationSecondary"},
        {insideEmpty, full, 2, "the sales rep override's Commission2"},
        {full, insideEmpty, 2, "the installer override's Commission2"},
    };
    for (const Case& c : cases) {
        try {
            promotions::resolvePayouts(own, c.rep, c.installer, c.saleType);
            ADD_FAILURE() << c.named;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 94);
            EXPECT_TRUE(e.description().contains(QLatin1String(c.named))) << e.description().toStdString();
        }
    }
    // The inside commission alone may be empty for an outside sale.
    EXPECT_NO_THROW(promotions::resolvePayouts(own, insideEmpty, insideEmpty, 1));
}

class Picker : public OnEveryStore<PromotionsFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<PromotionsFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, ProgrammingProviderDescription) VALUES "
             "(3, 'Zenith')");
    }

    // A complete active promotion.
    void promotion(int id, const char* name, int provider, const char* eff, const char* exp, bool active = true)
    {
        exec(QStringLiteral(
                 "INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionTypeID, PromotionActive,"
                 " EffDate, ExpDate, Receivers, NumTVs, DuefromCustomerInstallation, DuefromCustomerSystem,"
                 " DuefromCustomerProgramming, DuefromCustomerOther, DuefromCustomerCancellationFees, MinMonthlyPayment,"
                 " CreditCardRequired, PromotionTermMonths, ClaimCodeRequired, CommissionPayingPromotion,"
                 " IncomeInstallationPrimary, IncomeInstallationSecondary, IncomeInstallationThird, IncomeInstallationFourth,"
                 " IncomeEquipmentReinbursementPrimary, IncomeEquipmentReinbursementSecondary,"
                 " IncomeEquipmentReinbursementThird, IncomeEquipmentReinbursementFourth, IncomeBestFlex,"
                 " IncomeActivationCommissionPrimary, IncomeActivationCommissionSecondary,"
                 " IncomeActivationCommissionThird, IncomeActivationCommissionFourth, PayoutSalesRepCommission,"
                 " PayoutInstallationPrimary, PayoutInstallationSecondary, PayoutInstallationThird,"
                 " PayoutInstallationFourth, PayoutInstallationAdditional, SupportsMultiReceivers)"
                 " VALUES (%1, '%2', %3, 2, %4, %5, %6, 2, 3, 49.99, 99, 29.99, 0, 300, 39.99, -1, 24, 0, -1,"
                 " 100, 80, 60, 40, 25, 20, 15, 5, 7.5, 50, 40, 30, 10, 40, 100, 80, 60, 40, 20, -1)")
                 .arg(id)
                 .arg(QLatin1String(name))
                 .arg(provider)
                 .arg(active ? -1 : 0)
                 .arg(QLatin1String(eff), QLatin1String(exp)));
    }

    QStringList offered(const QDateTime& now)
    {
        auto rs = db->OpenRecordset(promotions::offeredPromotionsSql(), dao::dbOpenSnapshot, 0,
                                    promotions::offeredPromotionsParams(now));
        QStringList names;
        for (; !rs->EOF_(); rs->MoveNext()) { names << vb::CStr(rs->Fields(QStringLiteral("PromoName")).Value()); }
        return names;
    }

    // Opens the picker as the order window does; `drive` works the shown dialog.
    std::optional<PromotionChoice> choose(const PromotionPickerInputs& inputs, const std::function<void(frmPromotions&)>& drive)
    {
        windowOpeners().setModalRunner([&drive](QWidget& w) {
            drive(static_cast<frmPromotions&>(w));
            return 0;
        });
        return promotionPicker::choosePromotion(inputs, db);
    }
};

TEST_P(Picker, OffersActivePromotionsValidAtTheMomentByProviderThenName)
{
    const QDateTime noon = DateText::makeDateTime(QDate(2026, 6, 15), QTime(12, 0));
    promotion(1, "ZULU", 1, "'2026-01-01'", "'2026-12-31'");
    promotion(2, "ALPHA", 1, "'2026-06-15'", "'2026-06-20'");       // starts today
    promotion(3, "ENDS TODAY", 1, "'2026-06-01'", "'2026-06-15'");  // ended at midnight
    promotion(4, "UNTIL NOON", 1, "'2026-06-01'", "'2026-06-15 12:00:00'");
    promotion(5, "ORBIT", 2, "'2026-01-01'", "'2026-12-31'");
    promotion(6, "RESTING", 1, "'2026-01-01'", "'2026-12-31'", false);
    promotion(7, "NO START", 1, "Null", "'2026-12-31'");
    promotion(8, "NO END", 1, "'2026-01-01'", "Null");
    promotion(9, "ORPHAN", 42, "'2026-01-01'", "'2026-12-31'");
    promotion(10, "LATER", 3, "'2026-06-16'", "'2026-12-31'");
    EXPECT_EQ(offered(noon), (QStringList{"ALPHA", "UNTIL NOON", "ZULU", "ORBIT"}));
    EXPECT_EQ(offered(noon.addSecs(1)), (QStringList{"ALPHA", "ZULU", "ORBIT"}));
    EXPECT_EQ(offered(DateText::makeDateTime(QDate(2026, 6, 16))), (QStringList{"ALPHA", "ZULU", "ORBIT", "LATER"}));
}

TEST_P(Picker, SelectHandsBackThePromotionWithTheOverridesOfTheOrdersRepAndInstaller)
{
    promotion(1, "FIRST", 1, "'2000-01-01'", "'2099-12-31'");
    exec("UPDATE tblPromotion SET TaxCode = 'Tax' WHERE PromoID = 1");
    // Overrides of another location count too; another promotion's do not.
    exec("INSERT INTO tblPromotionSalesReps (LocationNum, PromoID, SalesmanCode, Commission, Commission2) VALUES "
         "(1, 1, 'S1', 12.5, 15), (2, 9, 'S2', 1, 1)");
    exec("INSERT INTO tblPromotionInstaller (LocationNum, PromoID, InstallerID, Commission, Commission2) VALUES "
         "(2, 1, 7, 30, 35)");

    const auto select = [](frmPromotions& w) { w.cmdSelect()->click(); };
    std::optional<PromotionChoice> c = choose({QStringLiteral("s1"), 7, 2}, select);
    ASSERT_TRUE(c.has_value()) << texts().join(u'|').toStdString();
    EXPECT_EQ(c->PromoID, 1);
    EXPECT_EQ(c->PromoName, QStringLiteral("FIRST"));
    EXPECT_EQ(c->TaxCode, QStringLiteral("Tax"));
    EXPECT_EQ(c->Receivers, 2);
    EXPECT_EQ(c->NumTVs, 3);
    EXPECT_EQ(c->PromotionTypeID, 2);
    EXPECT_EQ(c->DueFromCustomerInstallation, money("49.99"));
    EXPECT_EQ(c->DuefromCustomerMinMonthlyPayment, money("39.99"));
    EXPECT_TRUE(c->CreditCardRequired);
    EXPECT_FALSE(c->ClaimCodeRequired);
    EXPECT_EQ(c->IncomeEquipmentReinbursementFourth, money("5"));
    EXPECT_EQ(c->IncomeBestFlex, money("7.5"));
    EXPECT_EQ(c->PayoutSalesRepCommission, money("15"));
    EXPECT_EQ(c->PayoutInstallationPrimary, money("35"));
    EXPECT_EQ(c->PayoutInstallationAdditional, money("0"));
    EXPECT_EQ(c->value(QStringLiteral("PayoutSalesRepCommission")).value<Currency>(), money("15"));

    // Neither the rep nor the installer (0) has a row: the promotion's own payouts.
    exec("UPDATE tblPromotion SET TaxCode = Null WHERE PromoID = 1");
    c = choose({QStringLiteral("S2"), 0, 1}, select);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->TaxCode, QString());
    EXPECT_EQ(c->PayoutSalesRepCommission, money("40"));
    EXPECT_EQ(c->PayoutInstallationSecondary, money("80"));
    EXPECT_EQ(c->PayoutInstallationAdditional, money("20"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// A promotion that pays at the receiver level without a receiver position
// gives an order's lines no pays flags: the pick says so (and still picks it).
TEST_P(Picker, APromotionPayingAtTheReceiverLevelWithoutPositionsIsPickedWithAWarning)
{
    promotion(1, "LEVELS", 1, "'2000-01-01'", "'2099-12-31'");
    const auto select = [](frmPromotions& w) { w.cmdSelect()->click(); };
    struct Case {
        const char* what;
        const char* sql;
        bool warned;
    };
    const Case cases[] = {
        {"paid at the promotion's level", "UPDATE tblPromotion SET PaysatReceiverLevel = 0", false},
        {"at the receiver level, no position", "UPDATE tblPromotion SET PaysatReceiverLevel = -1", true},
        {"at the receiver level, a position", "INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysActivation) "
                                              "VALUES (1, 1, -1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(c.sql);
        messages.clear();
        const std::optional<PromotionChoice> choice = choose({QStringLiteral("S1"), 0, 1}, select);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->PromoID, 1);
        if (c.warned) {
            ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
            EXPECT_EQ(messages.last().title, QStringLiteral("No Receiver Positions:"));
            EXPECT_TRUE(messages.last().text.contains(QLatin1String("LEVELS"))) << messages.last().text.toStdString();
        } else {
            EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        }
    }
}

TEST_P(Picker, AFailedSelectShowsItsBoxAndTheDialogStaysOpen)
{
    promotion(1, "FIRST", 1, "'2000-01-01'", "'2099-12-31'");
    exec("UPDATE tblPromotion SET DuefromCustomerSystem = Null WHERE PromoID = 1");
    bool stayedOpen = false;
    QString pushed = QStringLiteral("<unset>");
    std::optional<PromotionChoice> c = choose({}, [&](frmPromotions& w) {
        w.show();
        w.cmdSelect()->click();
        stayedOpen = w.isVisible();
        pushed = w.PushedButton();
        w.cmdClose()->click();
    });
    EXPECT_FALSE(c.has_value());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(pushed, QString());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(texts().first().contains(QLatin1String("frmPromotions.cmdSelect_Click")));
    EXPECT_TRUE(texts().first().contains(QLatin1String("the promotion's DuefromCustomerSystem is empty")))
        << texts().first().toStdString();

    // An empty list: the same box, and Close gives Cancel.
    exec("DELETE FROM tblPromotion");
    c = choose({}, [&](frmPromotions& w) {
        w.show();
        w.cmdSelect()->click();
        stayedOpen = w.isVisible();
        w.cmdClose()->click();
        pushed = w.PushedButton();
    });
    EXPECT_FALSE(c.has_value());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(pushed, QStringLiteral("Cancel"));
    EXPECT_EQ(messages.shown().size(), 2);
}

TEST_P(Picker, TheGridShowsTheOfferedPromotionsInItsColumns)
{
    promotion(1, "FIRST", 1, "'2000-01-01'", "'2099-12-31'");
    choose({}, [](frmPromotions& w) {
        RecordGrid* grid = w.dbGridCurrentPromotions();
        ASSERT_EQ(grid->model()->rowCount(), 1);
        QStringList headers;
        QStringList row;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
            row << grid->model()->index(0, c).data().toString();
        }
        EXPECT_EQ(headers, (QStringList{"PromoName", "Provider", "# of Receivers", "Installation Fee", "System Fee",
                                        "First Month Programming PrePay", "Credit Card Req.", "EffDate", "ExpDate",
                                        "Sup Multi Rec", "Tax Code"}));
        EXPECT_EQ(row.mid(0, 6), (QStringList{"FIRST", "Skyline", "2", "49.99", "99.00", "29.99"}));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Promotion Selection"));
    });
}

INSTANTIATE_TEST_SUITE_P(Stores, Picker, everyStore(), storeName);

} // namespace

// The picker opens over the main window that owns it and within it, also on a
// screen wider than the main window, however wide its columns would have it.
class PickerPlacement : public Picker {};
INSTANTIATE_TEST_SUITE_P(, PickerPlacement, everyStore(), storeName);

TEST_P(PickerPlacement, OpensWithinTheMainWindowThatOwnsIt)
{
    promotion(1, "SPRING PROMOTION WITH THREE RECEIVERS AND A DVR", 1, "'2000-01-01'", "'2099-12-31'");
    const QRect screen = area.screen()->availableGeometry();
    // A main window narrower than the screen, at its left edge.
    area.setGeometry(screen.x(), screen.y() + 40, screen.width() * 4 / 5, screen.height() - 80);
    QCoreApplication::processEvents();
    bool opened = false;
    choose({}, [&](frmPromotions& w) {
        opened = true;
        EXPECT_EQ(w.parentWidget(), &area);
        const QRect placed(w.pos(), w.size());
        EXPECT_TRUE(area.geometry().contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << " x " << placed.height() << " in "
            << area.x() << "," << area.y() << " " << area.width() << " x " << area.height();
        EXPECT_GE(w.width(), area.width() - 60) << "as wide as the main window lets it be";
    });
    EXPECT_TRUE(opened);
}
