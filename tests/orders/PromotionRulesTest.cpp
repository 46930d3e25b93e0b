// The promotion on an order: what choosing one copies into the order, the
// pays flags it gives the lines, the default sales tax and the service-call
// wording.

#include "orders/rules/DefaultSalesTax.h"
#include "orders/rules/OrderLines.h"
#include "orders/rules/PaysFlagsPlanner.h"
#include "orders/rules/PromotionFieldMap.h"
#include "orders/rules/ServiceCallWording.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"
#include "tests/orders/OrderRulesFixture.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

using namespace orders;

namespace {

const PromotionField* fieldOf(const char* member)
{
    for (const PromotionField& f : PromotionFieldMap::fields()) {
        if (qstrcmp(f.member, member) == 0) { return &f; }
    }
    return nullptr;
}

TEST(PromotionFieldMap, NamesThatDifferBetweenPromotionAndOrder)
{
    struct Case {
        const char* member;
        const char* control;
        const char* column;
    };
    const Case cases[] = {
        {"DuefromCustomerProgramming", "dbDuefromCustomerProgramming", "DueFromCustomerProgramming"},
        {"DuefromCustomerOther", "dbDueFromCustomerOther", "DueFromCustomerOther"},
        {"DuefromCustomerCancellationFees", "dbDuefromCustomerCancellationFees", "DueFromCustomerCancellationFees"},
        {"DuefromCustomerMinMonthlyPayment", "dbDueFromCustomerMinMonthlyPayment", "MinMonthlyPayment"},
        {"PromotionTermMonths", "txtProgrammingTerm", "PromotionTermsMonths"},
        {"CommissionPayingPromotion", "chkCommissionPayingOrder", "CommissionPayingOrder"},
        // The promotion's installer pays are what this order may pay, not what it pays.
        {"PayoutInstallationPrimary", "dbPayoutInstallationPossiblePrimary", "PayoutInstallationPossiblePrimary"},
        {"PayoutInstallationSecondary", "dbPayoutInstallationPossibleSecondary", "PayoutInstallationPossibleSecondary"},
        {"PayoutInstallationThird", "dbPayoutInstallationPossibleThird", "PayoutInstallationPossibleThird"},
        {"PayoutInstallationFourth", "dbPayoutInstallationPossibleFourth", "PayoutInstallationPossibleFourth"},
        {"PayoutInstallationAdditional", "dbPayoutInstallationPossibleAdditional",
         "PayoutInstallationPossibleAdditional"},
        {"NumTVs", "dbNumTVs", "NumTVs"},
        {"PromotionTypeID", "dbPromotionTypeID", "PromotionTypeID"},
    };
    for (const Case& c : cases) {
        const PromotionField* f = fieldOf(c.member);
        ASSERT_NE(f, nullptr) << c.member;
        EXPECT_STREQ(f->control, c.control) << c.member;
        EXPECT_STREQ(f->column, c.column) << c.member;
    }
}

class PromotionFieldMapOnTables : public OrderRulesFixture {};

INSTANTIATE_TEST_SUITE_P(, PromotionFieldMapOnTables, everyStore(), storeName);

TEST_P(PromotionFieldMapOnTables, EveryColumnIsAnOrderColumnSetOnceAndNothingElseIsSet)
{
    QSet<QString> columns;
    for (const PromotionField& f : PromotionFieldMap::fields()) {
        const QString column = QLatin1String(f.column);
        EXPECT_FALSE(columns.contains(column)) << f.column;
        columns.insert(column);
        EXPECT_NO_THROW(data->OpenRecordset(QStringLiteral("SELECT [%1] FROM tblOrderHeader").arg(column)))
            << f.column;
    }
    EXPECT_EQ(columns.size(), 36);
    for (const char* untouched : {"IncomeQuadLBReinbursement", "DueFromCustomerTripCharge", "TaxRate", "TaxGroupCode",
                                  "PayoutInstallationPrimary", "PayoutInstallationAdditional",
                                  "IncomeCommissionsCalculated", "PayoutInstallationCalculated", "IncomePaymentPaid"}) {
        EXPECT_FALSE(columns.contains(QLatin1String(untouched))) << untouched;
    }
}

TEST(PromotionFieldMap, HeaderValuesInCopyOrderWithFlagsTickedForTrueOnly)
{
    struct Case {
        QVariant flag;
        int ticked;
    };
    const Case cases[] = {
        {true, -1}, {-1, -1}, {1, -1}, {false, 0}, {0, 0}, {vb::Null(), 0}, {QVariant(), 0}, {QStringLiteral("x"), 0},
    };
    for (const Case& c : cases) {
        QHash<QString, QVariant> picker{{QStringLiteral("PromoID"), 17},
                                        {QStringLiteral("DuefromCustomerOther"), QVariant::fromValue(money("12.5"))},
                                        {QStringLiteral("CreditCardRequired"), c.flag},
                                        {QStringLiteral("ClaimCodeRequired"), c.flag},
                                        {QStringLiteral("CommissionPayingPromotion"), c.flag}};
        const auto values = PromotionFieldMap::headerValues([&](const QString& m) { return picker.value(m); });
        QHash<QString, QVariant> byColumn;
        for (const auto& [column, value] : values) { byColumn.insert(column, value); }
        for (const char* flagColumn : {"CreditCardRequired", "ClaimCodeRequired", "CommissionPayingOrder"}) {
            EXPECT_EQ(byColumn.value(QLatin1String(flagColumn)).toInt(), c.ticked) << flagColumn << " " << c.flag.toString().toStdString();
        }
        EXPECT_EQ(byColumn.value(QStringLiteral("DueFromCustomerOther")).value<Currency>(), money("12.5"));
        ASSERT_EQ(values.size(), 36);
        // The promotion key first, the tax code before the provider, the type last.
        EXPECT_EQ(values.first(), (std::pair<QString, QVariant>{QStringLiteral("PromoID"), 17}));
        EXPECT_EQ(values.at(4).first, QStringLiteral("TaxCode"));
        EXPECT_EQ(values.at(5).first, QStringLiteral("ProgrammingProviderID"));
        EXPECT_EQ(values.last().first, QStringLiteral("PromotionTypeID"));
    }
}

PaysFlags flags(const char* pattern)
{
    // Five letters for installation, equipment, best flex, activation and quad LNB: Y or N.
    auto at = [&](int i) { return pattern[i] == 'Y'; };
    return {at(0), at(1), at(2), at(3), at(4)};
}

OrderLine line(qint64 item, QVariant position, const char* type, const char* pays)
{
    OrderLine l;
    l.custNum = 7;
    l.orderLineItem = item;
    l.receiverLineNumber = std::move(position);
    l.productTypeCode = QLatin1String(type);
    l.pays = flags(pays);
    return l;
}

// Item and flags of each line the planner gives flags, as "item:flags".
QStringList planned(const QList<OrderLine>& lines)
{
    QStringList out;
    for (const OrderLine& l : lines) {
        QString f;
        for (bool b : {l.pays.installation, l.pays.equipmentReinbursement, l.pays.bestFlex, l.pays.activation,
                       l.pays.quadLandB}) {
            f += b ? u'Y' : u'N';
        }
        out << QStringLiteral("%1:%2").arg(l.orderLineItem).arg(f);
    }
    return out;
}

TEST(PaysFlagsPlanner, LinesTakeTheFlagsOfThePromotionOrOfTheirPosition)
{
    const QList<OrderLine> lines{line(1, 1, "REC", "NNNNN"), line(2, 2, "REC", "NNNNN"), line(5, 3, "REC", "YYYYY"),
                                line(6, 4, "DISH", "NNNNN"), line(7, vb::Null(), "REC", "NNNNN")};
    PromotionPays promotionLevel{false, flags("YNYNY"), {{1, flags("NNNNY")}}};
    PromotionPays receiverLevel{true, flags("YYYYY"), {{1, flags("YNNNN")}, {2, flags("NYNNN")}, {4, flags("NNNYN")}}};
    PromotionPays levelNull{std::nullopt, flags("YYYYY"), {{2, flags("NNYNN")}}};
    struct Case {
        const char* name;
        const PromotionPays* pays;
        QStringList chosen;
        QStringList renumbered;
    };
    const Case cases[] = {
        // Every line, receiver or not, takes the promotion's own flags.
        {"promotion level", &promotionLevel,
         {"1:YNYNY", "2:YNYNY", "5:YNYNY", "6:YNYNY", "7:YNYNY"}, {}},
        // Positions without a detail row keep their flags.
        {"receiver level", &receiverLevel, {"1:YNNNN", "2:NYNNN", "6:NNNYN"}, {"1:YNNNN", "2:NYNNN", "6:NNNYN"}},
        // A Null level counts as receiver level when a promotion is chosen, not after a move.
        {"level Null", &levelNull, {"2:NNYNN"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planned(PaysFlagsPlanner::forChosenPromotion(*c.pays, lines)), c.chosen) << c.name;
        EXPECT_EQ(planned(PaysFlagsPlanner::afterRenumbering(*c.pays, lines)), c.renumbered) << c.name;
    }
    EXPECT_EQ(PaysFlagsPlanner::forNewLine(promotionLevel, 3), flags("YNYNY"));
    EXPECT_EQ(PaysFlagsPlanner::forNewLine(receiverLevel, 2), flags("NYNNN"));
    EXPECT_EQ(PaysFlagsPlanner::forNewLine(receiverLevel, 3), std::nullopt);
    EXPECT_EQ(PaysFlagsPlanner::forNewLine(levelNull, 2), flags("NNYNN"));
}

class PaysFlagsOnTables : public OrderRulesFixture {
protected:
    void SetUp() override
    {
        OrderRulesFixture::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tblPromotion (PromoID, PaysatReceiverLevel, PaysInstallation, PaysEquipmentReinbursement, "
             "PaysBestFlex, PaysActivation, PaysQuadLandB) VALUES (10, 0, -1, 0, -1, 0, -1), (20, -1, 0, 0, 0, 0, 0)");
        exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation, PaysEquipmentReinbursement, "
             "PaysBestFlex, PaysActivation, PaysQuadLandB) VALUES (20, 1, -1, -1, 0, 0, 0), (20, 2, 0, 0, 0, -1, 0), "
             "(10, 1, 0, 0, 0, 0, 0)");
        // Order 500 of location 2 (customer 7) and, with the same number, order 500 of location 3.
        exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
             "ProductTypeCode, PrimaryReceiver, PaysInstallation, PaysEquipmentReinbursement, PaysBestFlex, "
             "PaysActivation, PaysQuadLandB) VALUES "
             "(2, 7, 500, 1, 2, 'REC', 0, 0, 0, 0, 0, 0), (2, 7, 500, 4, 1, 'REC', -1, 0, 0, 0, 0, 0), "
             "(2, 7, 500, 5, 3, 'LNB', 0, -1, -1, -1, -1, -1), (3, 7, 500, 1, 1, 'REC', 0, 0, 0, 0, 0, 0)");
    }

    QStringList storedPays(int location)
    {
        return column(QStringLiteral("SELECT OrderLineItem || ':' || PaysInstallation || PaysEquipmentReinbursement || "
                                     "PaysBestFlex || PaysActivation || PaysQuadLandB FROM tblOrderDetail "
                                     "WHERE LocationNum = %1 ORDER BY OrderLineItem")
                          .arg(location));
    }
};

INSTANTIATE_TEST_SUITE_P(, PaysFlagsOnTables, everyStore(), storeName);

TEST_P(PaysFlagsOnTables, PromotionPaysAreReadAndLinesWrittenByTheirKey)
{
    EXPECT_EQ(readPromotionPays(*data, 99), std::nullopt);
    const auto atReceiverLevel = readPromotionPays(*data, 20);
    ASSERT_TRUE(atReceiverLevel);
    EXPECT_EQ(atReceiverLevel->paysAtReceiverLevel, true);
    EXPECT_EQ(atReceiverLevel->byReceiverNum.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(atReceiverLevel->byReceiverNum.value(1), flags("YYNNN"));
    EXPECT_EQ(readPromotionPays(*data, 10)->promotion, flags("YNYNY"));

    const QList<OrderLine> lines = readOrderLines(*data, 2, 500);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].orderLineItem, 4);  // position 1 first
    EXPECT_EQ(lines[2].productTypeCode, QStringLiteral("LNB"));
    EXPECT_EQ(lines[2].pays, flags("YYYYY"));

    writeOrderLines(*data, 2, 500, PaysFlagsPlanner::forChosenPromotion(*atReceiverLevel, lines));
    EXPECT_EQ(storedPays(2), (QStringList{"1:000-10", "4:-1-1000", "5:-1-1-1-1-1"}));
    writeOrderLines(*data, 2, 500, PaysFlagsPlanner::forChosenPromotion(*readPromotionPays(*data, 10), lines));
    EXPECT_EQ(storedPays(2), (QStringList{"1:-10-10-1", "4:-10-10-1", "5:-10-10-1"}));
    // The other location's order of the same number is not touched.
    EXPECT_EQ(storedPays(3), (QStringList{"1:00000"}));
}

TEST_P(PaysFlagsOnTables, WritingALineThatIsGoneFails)
{
    QList<OrderLine> lines = readOrderLines(*data, 2, 500);
    exec("DELETE FROM tblOrderDetail WHERE LocationNum = 2 AND OrderLineItem = 5");
    EXPECT_THROW(writeOrderLines(*data, 2, 500, lines), AppError);
}

TEST(DefaultSalesTax, TaxableOrdersOfATaxingLocationTakeAGroupAndItsRate)
{
    using K = SalesTaxDecision::Kind;
    const QList<TaxGroupRow> groups{{QStringLiteral("NYC"), 8.875}, {QStringLiteral("ERIE"), 8.75},
                                    {QStringLiteral("NULLRATE"), vb::Null()}};
    const LocationSalesTax taxing{true, QStringLiteral("NYC")};
    const LocationSalesTax notTaxing{false, QStringLiteral("NYC")};
    struct Case {
        const char* name;
        std::optional<LocationSalesTax> location;
        bool taxable;
        const char* groupText;
        SalesTaxDecision expected;
    };
    const Case cases[] = {
        {"no Defaults row", std::nullopt, true, "ERIE", {}},
        {"empty group takes the default", taxing, true, "", {K::TaxGroup, QStringLiteral("NYC"), 8.875, true}},
        {"blank group takes the default", taxing, true, "  ", {K::TaxGroup, QStringLiteral("NYC"), 8.875, true}},
        {"chosen group stays", taxing, true, "ERIE", {K::TaxGroup, QStringLiteral("ERIE"), 8.75, true}},
        {"group found without regard to case", taxing, true, "erie", {K::TaxGroup, QStringLiteral("erie"), 8.75, true}},
        {"group with a Null rate", taxing, true, "NULLRATE", {K::TaxGroup, QStringLiteral("NULLRATE"), 0.0, true}},
        {"group not in the list", taxing, true, "GONE", {K::TaxGroup, QStringLiteral("GONE"), std::nullopt, false}},
        {"no default group", LocationSalesTax{true, QString()}, true, "", {K::TaxGroup, QString(), std::nullopt, false}},
        {"not taxable", taxing, false, "ERIE", {K::NoSalesTax, QString(), 0.0, true}},
        {"location charges none", notTaxing, true, "ERIE", {K::NoSalesTax, QString(), 0.0, true}},
    };
    for (const Case& c : cases) {
        const SalesTaxDecision d = DefaultSalesTax::decide(c.location, c.taxable, QLatin1String(c.groupText), groups);
        EXPECT_EQ(d.kind, c.expected.kind) << c.name;
        EXPECT_EQ(d.taxGroupCode, c.expected.taxGroupCode) << c.name;
        EXPECT_EQ(d.taxRate, c.expected.taxRate) << c.name;
        EXPECT_EQ(d.recomputeTotals, c.expected.recomputeTotals) << c.name;
    }
}

class SalesTaxSetting : public OrderRulesFixture {};

INSTANTIATE_TEST_SUITE_P(, SalesTaxSetting, everyStore(), storeName);

TEST_P(SalesTaxSetting, ReadFromTheLocationsDefaultsRow)
{
    execSystem("INSERT INTO Defaults (DefaultModule, DoYouChargeSalesTax, TaxGroupCode) VALUES (2, -1, 'NYC'), "
               "(3, NULL, NULL), (4, 0, 'ERIE')");
    struct Case {
        long location;
        std::optional<std::pair<bool, const char*>> expected;
    };
    const Case cases[] = {
        {2, std::pair{true, "NYC"}}, {3, std::pair{false, ""}}, {4, std::pair{false, "ERIE"}}, {5, std::nullopt}};
    for (const Case& c : cases) {
        const auto setting = readLocationSalesTax(*system, c.location);
        ASSERT_EQ(setting.has_value(), c.expected.has_value()) << c.location;
        if (!setting) { continue; }
        EXPECT_EQ(setting->chargesSalesTax, c.expected->first) << c.location;
        EXPECT_EQ(setting->taxGroupCode, QLatin1String(c.expected->second)) << c.location;
    }
}

TEST(ServiceCallWording, ServiceCallsHideTheActivation)
{
    const ServiceCallWording serviceCall{QStringLiteral("Service Call Code:"), QStringLiteral("Completed By:"),
                                         QStringLiteral("Serivce Call Completed:"), QStringLiteral("Date Completed:"),
                                         false};
    const ServiceCallWording installation{QStringLiteral("Installation Code:"), QStringLiteral("Installer:"),
                                          QStringLiteral("Installation Completed:"),
                                          QStringLiteral("Installation Date:"), true};
    struct Case {
        QVariant type;
        const ServiceCallWording* wording;
    };
    const Case cases[] = {{2, &serviceCall}, {1, &installation}, {3, &installation}, {0, &installation},
                          {vb::Null(), &installation}};
    for (const Case& c : cases) {
        EXPECT_EQ(ServiceCallWording::of(promotionKindOf(c.type)), *c.wording) << c.type.toString().toStdString();
    }
}

} // namespace
