// The installer payout of an order by promotion type and receiver count, and
// what the payout and income-in commands do before they calculate.

#include "orders/rules/IncomeIn.h"
#include "orders/rules/InstallerPayout.h"
#include "orders/rules/OrderLineQueries.h"

#include "platform/runtime/VbValue.h"
#include "tests/orders/OrderRulesFixture.h"

namespace orders {
void PrintTo(const InstallerSlots& x, std::ostream* os)
{
    *os << x.primary.toString().toStdString() << " " << x.secondary.toString().toStdString() << " "
        << x.third.toString().toStdString() << " " << x.fourth.toString().toStdString() << " "
        << x.additional.toString().toStdString();
}
} // namespace orders

using orders::IncomeIn;
using orders::InstallerPayout;
using orders::InstallerSlots;
using orders::PromotionKind;

namespace {

InstallerSlots slots(const char* p, const char* s, const char* t, const char* f, const char* a)
{
    return {money(p), money(s), money(t), money(f), money(a)};
}

TEST(InstallerPayout, SlotsByPromotionTypeAndReceiverCount)
{
    const InstallerSlots noThird = slots("50", "40", "0", "30", "25");
    const InstallerSlots withThird = slots("50", "40", "35", "0", "20");
    const InstallerSlots before = slots("1", "2", "3", "4", "5");
    struct Case {
        PromotionKind kind;
        qint64 receivers;
        InstallerSlots possible;
        InstallerSlots expected;
    };
    const Case cases[] = {
        {PromotionKind::Sale, 0, noThird, slots("0", "0", "0", "0", "0")},
        {PromotionKind::Sale, 1, noThird, slots("50", "0", "0", "0", "0")},
        {PromotionKind::Sale, 2, noThird, slots("50", "40", "0", "0", "0")},
        // Without a third-slot pay the third and fourth are paid at the Additional rate ...
        {PromotionKind::Sale, 3, noThird, slots("50", "40", "25", "0", "0")},
        {PromotionKind::Sale, 4, noThird, slots("50", "40", "25", "25", "0")},
        {PromotionKind::Sale, 5, noThird, slots("50", "40", "25", "25", "25")},
        // ... with one the fourth is paid at the Fourth rate, even 0.
        {PromotionKind::Sale, 3, withThird, slots("50", "40", "35", "0", "0")},
        {PromotionKind::Sale, 4, withThird, slots("50", "40", "35", "0", "0")},
        {PromotionKind::Sale, 6, withThird, slots("50", "40", "35", "0", "40")},
        {PromotionKind::Sale, 4, slots("50", "40", "35", "30", "20"), slots("50", "40", "35", "30", "0")},
        {PromotionKind::Sale, 12, slots("50.05", "40", "35", "30", "20.01"), slots("50.05", "40", "35", "30", "160.08")},
        {PromotionKind::Sale, -1, noThird, before},
        // A service call pays its Primary whatever the count and keeps the rest.
        {PromotionKind::ServiceCall, 3, noThird, slots("50", "2", "3", "4", "5")},
        {PromotionKind::ServiceCall, 0, noThird, slots("50", "2", "3", "4", "5")},
        {PromotionKind::Other, 3, noThird, before},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstallerPayout::calculate(c.kind, c.receivers, c.possible, before), c.expected)
            << static_cast<int>(c.kind) << " with " << c.receivers << " receivers";
    }
}

TEST(InstallerPayout, PromotionTypeReadFromItsBox)
{
    struct Case {
        QVariant value;
        PromotionKind kind;
    };
    const Case cases[] = {
        {1, PromotionKind::Sale},
        {1.0, PromotionKind::Sale},
        {QStringLiteral("1"), PromotionKind::Sale},
        {2, PromotionKind::ServiceCall},
        {3, PromotionKind::Other},
        {0, PromotionKind::Other},
        {1.5, PromotionKind::Other},
        {QVariant(), PromotionKind::Other},
        {vb::Null(), PromotionKind::Other},
        {QStringLiteral("sale"), PromotionKind::Other},
    };
    for (const Case& c : cases) { EXPECT_EQ(orders::promotionKindOf(c.value), c.kind) << c.value.toString().toStdString(); }
}

TEST(InstallerPayout, CommandChecksTheReceiverCountOfASaleOnly)
{
    using C = InstallerPayout::Command;
    struct Case {
        PromotionKind kind;
        qint64 receivers;
        long lines;
        bool calculated;
        C expected;
    };
    const Case cases[] = {
        {PromotionKind::Sale, 2, 2, false, C::Calculate},
        {PromotionKind::Sale, 2, 2, true, C::AskRecalculate},
        {PromotionKind::Sale, 2, 1, false, C::RefuseReceiverCount},
        {PromotionKind::Sale, 2, 1, true, C::RefuseReceiverCount},
        {PromotionKind::ServiceCall, 2, 1, false, C::Calculate},
        {PromotionKind::ServiceCall, 0, 4, true, C::AskRecalculate},
        {PromotionKind::Other, 2, 2, false, C::Nothing},
    };
    for (const Case& c : cases) {
        int counted = 0;
        const auto count = [&] {
            ++counted;
            return c.lines;
        };
        EXPECT_EQ(InstallerPayout::command(c.kind, c.receivers, count, c.calculated), c.expected)
            << static_cast<int>(c.kind) << " " << c.receivers << "/" << c.lines;
        EXPECT_EQ(counted, c.kind == PromotionKind::Sale ? 1 : 0);
    }
    EXPECT_EQ(InstallerPayout::recalculateQuestion(),
              (orders::Prompt{QStringLiteral("Do you want to Re-Calculated the Installer's Payout?"), 276,
                              QStringLiteral("Payout Already Calculated:")}));
}

TEST(InstallerPayout, IncomeInCommandRefusesAWrongCountBeforeAsking)
{
    using C = IncomeIn::Command;
    EXPECT_EQ(IncomeIn::command(2, 2, false), C::Calculate);
    EXPECT_EQ(IncomeIn::command(2, 2, true), C::AskRecalculate);
    EXPECT_EQ(IncomeIn::command(2, 1, true), C::RefuseReceiverCount);
    EXPECT_EQ(IncomeIn::command(0, 1, false), C::RefuseReceiverCount);
    EXPECT_EQ(IncomeIn::recalculateQuestion(),
              (orders::Prompt{QStringLiteral("Do you want to Re-Calculated the Income-In Commissions?"), 276,
                              QStringLiteral("Income Already Calculated:")}));
    EXPECT_EQ(orders::receiverCountMismatch(),
              (orders::Prompt{QStringLiteral("The Number of Receivers Field and the Actual Equipment Receivers on "
                                             "the Order Do Not Match\n\nYou must correct the Receiver Count before "
                                             "you can Recalculate this order!"),
                              64, QStringLiteral("Invalid Receiver Count")}));
}

} // namespace
