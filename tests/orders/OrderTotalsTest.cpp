// The running totals of an order: which change recomputes which total, the
// totals themselves to the 1/10000, and the tax group's rate.

#include "orders/rules/OrderTotals.h"

#include "platform/runtime/VbValue.h"
#include "tests/orders/OrderRulesFixture.h"

#include <QtCore/QHash>
#include <QtCore/QVariant>

using orders::ColumnAmount;
using orders::OrderTotals;
using orders::RunningTotal;

namespace {

TEST(OrderTotals, EachAmountRecomputesItsOwnTotalAndNothingElseRecomputes)
{
    struct Case {
        const char* column;
        RunningTotal total;
    };
    const Case cases[] = {
        {"DueFromCustomerInstallation", RunningTotal::AmountsDue},
        {"DueFromCustomerSystem", RunningTotal::AmountsDue},
        {"DueFromCustomerProgramming", RunningTotal::AmountsDue},
        {"duefromcustomerprogramming", RunningTotal::AmountsDue},
        {"DueFromCustomerOther", RunningTotal::AmountsDue},
        {"DueFromCustomerTripCharge", RunningTotal::AmountsDue},
        {"IncomeInstallationPrimary", RunningTotal::IncomeIn},
        {"IncomeInstallationSecondary", RunningTotal::IncomeIn},
        {"IncomeInstallationThird", RunningTotal::IncomeIn},
        {"IncomeInstallationFourth", RunningTotal::IncomeIn},
        {"IncomeEquipmentReinbursementPrimary", RunningTotal::IncomeIn},
        {"IncomeEquipmentReinbursementSecondary", RunningTotal::IncomeIn},
        {"IncomeEquipmentReinbursementThird", RunningTotal::IncomeIn},
        {"IncomeEquipmentReinbursementFourth", RunningTotal::IncomeIn},
        {"IncomeActivationCommissionPrimary", RunningTotal::IncomeIn},
        {"IncomeActivationCommissionSecondary", RunningTotal::IncomeIn},
        {"IncomeActivationCommissionThird", RunningTotal::IncomeIn},
        {"IncomeActivationCommissionFourth", RunningTotal::IncomeIn},
        {"IncomeQuadLBReinbursement", RunningTotal::IncomeIn},
        {"IncomeBestFlex", RunningTotal::IncomeIn},
        {"IncomePaymentAdjustment", RunningTotal::IncomeIn},
        {"PayoutInstallationPrimary", RunningTotal::InstallerPayout},
        {"PayoutInstallationSecondary", RunningTotal::InstallerPayout},
        {"PayoutInstallationThird", RunningTotal::InstallerPayout},
        {"PayoutInstallationFourth", RunningTotal::InstallerPayout},
        {"PayoutInstallationAdditional", RunningTotal::InstallerPayout},
        {"PayoutInstallationTripCharge", RunningTotal::InstallerPayout},
        {"PayoutInstallationAdjustment", RunningTotal::InstallerPayout},
        {"PayoutSalesRepCommission", RunningTotal::SalesRepPayout},
        {"PayoutSalesRepAdjustment", RunningTotal::SalesRepPayout},
        // What was paid lowers the balance of the amounts due.
        {"CustomerPayAmount", RunningTotal::AmountsDue},
        // The rate, the results, the offered payouts and the receiver count run nothing.
        {"TaxRate", RunningTotal::None},
        {"SubTotal", RunningTotal::None},
        {"TaxAmount", RunningTotal::None},
        {"PromoCost", RunningTotal::None},
        {"Balance", RunningTotal::None},
        {"IncomeTotalPayment", RunningTotal::None},
        {"PayoutInstallationTotalPaid", RunningTotal::None},
        {"PayoutSalesRepTotalPaid", RunningTotal::None},
        {"PayoutInstallationPossiblePrimary", RunningTotal::None},
        {"PayoutInstallationPossibleAdditional", RunningTotal::None},
        {"Receivers", RunningTotal::None},
        {"DueFromCustomerCancellationFees", RunningTotal::None},
        {"MinMonthlyPayment", RunningTotal::None},
        {"", RunningTotal::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrderTotals::recomputedBy(QString::fromLatin1(c.column)), c.total) << c.column;
    }
}

// Reads the amounts of a case: columns not named are empty boxes (0).
OrderTotals::AmountOf amounts(const QHash<QString, Currency>& values)
{
    return [values](const QString& column) { return values.value(column); };
}

TEST(OrderTotals, AmountsDueGiveSubtotalTaxAndTotalExactly)
{
    struct Case {
        const char* installation;
        const char* system;
        const char* programming;
        const char* other;
        const char* trip;
        double rate;
        const char* subTotal;
        const char* tax;
        const char* total;
    };
    const Case cases[] = {
        {"100", "50", "30", "0", "20", 7, "200", "14", "214"},
        {"100", "50", "30", "10", "20", 7, "210", "14.7", "224.7"},
        // Three-decimal rates and sub-cent taxes are kept to 1/10000.
        {"10", "0", "0", "0", "0", 8.875, "10", "0.8875", "10.8875"},
        {"19.99", "0.01", "0", "0", "0", 8.25, "20", "1.65", "21.65"},
        // Sums that floating point gets wrong are exact.
        {"0.1", "0.2", "0", "0", "0", 0, "0.3", "0", "0.3"},
        {"1000000.07", "0.01", "0.01", "0.01", "0", 0, "1000000.1", "0", "1000000.1"},
        // The tax is rounded once, halves to even: 6.25 % of 0.02 is 0.00125.
        {"0.02", "0", "0", "0", "0", 6.25, "0.02", "0.0012", "0.0212"},
        {"0.06", "0", "0", "0", "0", 6.25, "0.06", "0.0038", "0.0638"},
        // A rate summed in floating point counts as the rate it stands for.
        {"100", "0", "0", "0", "0", 6.25 + 1.1 + 0.375, "100", "7.725", "107.725"},
        // A negative amount (a discount) lowers the subtotal and its tax.
        {"100", "0", "0", "-25", "0", 8, "75", "6", "81"},
        {"0", "0", "0", "0", "0", 7, "0", "0", "0"},
    };
    for (const Case& c : cases) {
        const QHash<QString, Currency> values{
            {QStringLiteral("DueFromCustomerInstallation"), money(c.installation)},
            {QStringLiteral("DueFromCustomerSystem"), money(c.system)},
            {QStringLiteral("DueFromCustomerProgramming"), money(c.programming)},
            {QStringLiteral("DueFromCustomerOther"), money(c.other)},
            {QStringLiteral("DueFromCustomerTripCharge"), money(c.trip)},
        };
        // Nothing paid: the whole total is owed.
        const QList<ColumnAmount> expected{{QStringLiteral("SubTotal"), money(c.subTotal)},
                                           {QStringLiteral("TaxAmount"), money(c.tax)},
                                           {QStringLiteral("PromoCost"), money(c.total)},
                                           {QStringLiteral("Balance"), money(c.total)}};
        EXPECT_EQ(OrderTotals::recompute(RunningTotal::AmountsDue, amounts(values), c.rate), expected)
            << c.installation << " " << c.other << " at " << c.rate;
    }
}

// The balance is the total due less what was paid, worked out with the total,
// so a stored order always has one (the invoice prints it).
TEST(OrderTotals, TheBalanceIsTheTotalDueLessThePayment)
{
    struct Case {
        const char* installation;
        double rate;
        const char* paid;
        const char* balance;
    };
    const Case cases[] = {
        {"49.99", 0, "0", "49.99"},
        {"49.99", 0, "49.99", "0"},
        {"100", 8.875, "50", "58.875"},
        // Paid more than owed: the shop owes the difference.
        {"20", 0, "25", "-5"},
    };
    for (const Case& c : cases) {
        const QHash<QString, Currency> values{{QStringLiteral("DueFromCustomerInstallation"), money(c.installation)},
                                              {QStringLiteral("CustomerPayAmount"), money(c.paid)}};
        const QList<ColumnAmount> results = OrderTotals::recompute(RunningTotal::AmountsDue, amounts(values), c.rate);
        ASSERT_EQ(results.size(), 4);
        EXPECT_EQ(results.last(), (ColumnAmount{QStringLiteral("Balance"), money(c.balance)})) << c.installation << " " << c.paid;
        // The payment is no amount due: the subtotal is the installation alone.
        EXPECT_EQ(results.first(), (ColumnAmount{QStringLiteral("SubTotal"), money(c.installation)}));
    }
}

TEST(OrderTotals, PayoutAndIncomeTotalsAddEveryAmountOnce)
{
    struct Case {
        RunningTotal total;
        QHash<QString, Currency> values;
        const char* result;
        const char* expected;
    };
    const Case cases[] = {
        {RunningTotal::InstallerPayout,
         {{QStringLiteral("PayoutInstallationPrimary"), money("50")},
          {QStringLiteral("PayoutInstallationSecondary"), money("40")},
          {QStringLiteral("PayoutInstallationThird"), money("30")},
          {QStringLiteral("PayoutInstallationFourth"), money("20")},
          {QStringLiteral("PayoutInstallationTripCharge"), money("15")},
          {QStringLiteral("PayoutInstallationAdjustment"), money("-5")}},
         "PayoutInstallationTotalPaid", "150"},
        // The Additional amount is the total beyond the fourth receiver: added once.
        {RunningTotal::InstallerPayout,
         {{QStringLiteral("PayoutInstallationPrimary"), money("50")},
          {QStringLiteral("PayoutInstallationAdditional"), money("30")}},
         "PayoutInstallationTotalPaid", "80"},
        // The offered pays are not part of the payout.
        {RunningTotal::InstallerPayout,
         {{QStringLiteral("PayoutInstallationPossiblePrimary"), money("50")}},
         "PayoutInstallationTotalPaid", "0"},
        {RunningTotal::SalesRepPayout,
         {{QStringLiteral("PayoutSalesRepCommission"), money("75.5")},
          {QStringLiteral("PayoutSalesRepAdjustment"), money("-10.25")}},
         "PayoutSalesRepTotalPaid", "65.25"},
        {RunningTotal::IncomeIn,
         {{QStringLiteral("IncomeInstallationPrimary"), money("100")},
          {QStringLiteral("IncomeInstallationSecondary"), money("0.1")},
          {QStringLiteral("IncomeInstallationThird"), money("0.2")},
          {QStringLiteral("IncomeInstallationFourth"), money("1")},
          {QStringLiteral("IncomeEquipmentReinbursementPrimary"), money("2")},
          {QStringLiteral("IncomeEquipmentReinbursementSecondary"), money("3")},
          {QStringLiteral("IncomeEquipmentReinbursementThird"), money("4")},
          {QStringLiteral("IncomeEquipmentReinbursementFourth"), money("5")},
          {QStringLiteral("IncomeQuadLBReinbursement"), money("6")},
          {QStringLiteral("IncomeBestFlex"), money("7")},
          {QStringLiteral("IncomeActivationCommissionPrimary"), money("8")},
          {QStringLiteral("IncomeActivationCommissionSecondary"), money("9")},
          {QStringLiteral("IncomeActivationCommissionThird"), money("10")},
          {QStringLiteral("IncomeActivationCommissionFourth"), money("11")},
          {QStringLiteral("IncomePaymentAdjustment"), money("-0.3")},
          {QStringLiteral("IncomeTotalPayment"), money("999")}},
         "IncomeTotalPayment", "166"},
    };
    for (const Case& c : cases) {
        const QList<ColumnAmount> expected{{QLatin1String(c.result), money(c.expected)}};
        EXPECT_EQ(OrderTotals::recompute(c.total, amounts(c.values), 7), expected) << c.result << " " << c.expected;
    }
    EXPECT_TRUE(OrderTotals::recompute(RunningTotal::None, amounts({}), 7).isEmpty());
}

TEST(OrderTotals, TaxGroupGivesItsRateOnlyWhenOneIsShown)
{
    struct Case {
        const char* groupText;
        QVariant totalTaxRate;
        std::optional<double> rate;
    };
    const Case cases[] = {
        {"NYC", 8.875, 8.875},
        {" NYC ", 8.875, 8.875},
        {"NYC", vb::Null(), 0.0},
        {"NYC", QStringLiteral("7.5"), 7.5},
        {"", 8.875, std::nullopt},
        {"   ", 8.875, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrderTotals::rateOfTaxGroup(QString::fromLatin1(c.groupText), c.totalTaxRate), c.rate)
            << "'" << c.groupText << "'";
    }
}

} // namespace
