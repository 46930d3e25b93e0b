// Which orders and receiver lines a reconciliation lists for a category, on
// a small store of two providers; the check of the column names a category
// stores; and the income of listed orders brought up to date. On a data
// folder and on the shop's server.

#include "reconciliation/RexCandidates.h"
#include "reconciliation/RexSelection.h"
#include "platform/runtime/AppError.h"
#include "tests/reconciliation/RexFixture.h"

#include <algorithm>

using namespace rex;
using rex_test::PeriodEnd;

namespace {

class RexCandidates : public OnEveryStore<RexFixture> {
protected:
    void SetUp() override
    {
        RexFixture::SetUp();
        addOrder({.cust = 1, .order = 1});                                                    // open
        addOrder({.cust = 2, .order = 2, .activated = QDateTime(QDate(2004, 6, 30), QTime(14, 30))});  // on the last day
        addOrder({.cust = 3, .order = 3, .activated = QDate(2004, 7, 1)});                    // after the period
        addOrder({.location = 2, .cust = 4, .order = 4});                                     // another location
        addOrder({.cust = 5, .order = 5, .paymentNum = 12, .installationNum = 12});            // paid by 12
        addOrder({.cust = 6, .order = 6, .paying = false});                                   // pays no commission
        addOrder({.cust = 7, .order = 7, .activationCompleted = false});                      // not activated
        addOrder({.cust = 8, .order = 8, .provider = 8});                                     // another provider
        addOrder({.cust = 9, .order = 9, .paymentNum = 0, .installationNum = -1});             // numbers below 1

        addLine(1, 1, 1, 1, 1, "REC", true);              // open
        addLine(1, 1, 1, 2, 2, "REC", true, 3);           // paid by 3
        addLine(1, 1, 1, 3, 3, "ACC", true);              // not a receiver
        addLine(1, 2, 2, 1, 1, "REC", false);             // activation not paid on it
        addLine(1, 2, 2, 2, 2, "REC", true, 0);           // open (0)
        addLine(2, 4, 4, 1, 1, "REC", true);              // other location, open
        addLine(1, 5, 5, 1, 1, "REC", true, 12);          // paid by 12
        addLine(1, 8, 8, 1, 1, "REC", true);              // other provider
        addLine(1, 3, 3, 1, 1, "REC", true);              // activated after the period
    }

    // The rows of a query as "location/order" or "location/order/line", sorted.
    QStringList listed(const Query& query, const Category& category)
    {
        Selection rows;
        rows.load(*db, query, category);
        QStringList out;
        for (int i = 0; i < rows.size(); ++i) {
            const RowKey k = rows.key(i);
            QString text = QStringLiteral("%1/%2").arg(k.order.location).arg(k.order.order);
            if (!k.lineItem.isNull()) { text += u'/' + k.lineItem.toString(); }
            out.append(text);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static Category code(int type, const char* pays, const char* stem, const char* amount, int count = 0,
                         int level = 0)
    {
        return categoryFromCodes(type, {{QStringLiteral("NUMField"), QString::fromLatin1(stem) + "Num"},
                                        {QStringLiteral("PaidField"), QString::fromLatin1(stem) + "Paid"},
                                        {QStringLiteral("AmountField"), QString::fromLatin1(amount)},
                                        {QStringLiteral("FieldCaption"), QStringLiteral("Caption")},
                                        {QStringLiteral("PaysField"), QString::fromLatin1(pays)},
                                        {QStringLiteral("ReceiverCount"), count},
                                        {QStringLiteral("ReceiverCountLevel"), level}});
    }
};
INSTANTIATE_TEST_SUITE_P(, RexCandidates, everyStore(), storeName);


TEST_P(RexCandidates, ANewPaymentListsTheProvidersOpenActivatedOrdersAndLinesUpToThePeriodsEnd)
{
    struct Case {
        const char* what;
        Category category;
        QStringList expected;
    } cases[] = {
        {"order total", orderTotalCategory(), {"1/1", "1/2", "1/9", "2/4"}},
        {"order category installation",
         code(OrderCategory, "PaysInstallation", "IncomeInstallation", "IncomeInstallationTotal"),
         {"1/1", "1/2", "1/9", "2/4"}},
        {"receiver activation", code(ReceiverActivation, "PaysActivation", "dIncomeActivationCommission",
                                     "dIncomeActivationCommissionAmount"),
         {"1/1/1", "1/2/2", "2/4/1"}},
        {"receiver category, any position", code(ReceiverCategory, "PaysActivation", "dIncomeActivationCommission",
                                                 "dIncomeActivationCommissionAmount", 2, 0),
         {"1/1/1", "1/2/2", "2/4/1"}},
        {"receiver category, second position only",
         code(ReceiverCategory, "PaysActivation", "dIncomeActivationCommission", "dIncomeActivationCommissionAmount",
              2, 1),
         {"1/2/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed(newPaymentQuery(c.category, 7, PeriodEnd), c.category), c.expected);
    }
}

TEST_P(RexCandidates, ASavedPaymentListsTheRowsStampedWithItsNumberWhateverProviderOrDate)
{
    exec("UPDATE tblOrderHeader SET IncomePaymentNum = 12 WHERE OrderNum IN (3, 8)");
    exec("UPDATE tblOrderDetail SET dIncomeActivationCommissionNum = 12 WHERE OrderNum = 8");
    const Category receiver = code(ReceiverCategory, "PaysActivation", "dIncomeActivationCommission",
                                   "dIncomeActivationCommissionAmount");
    EXPECT_EQ(listed(savedPaymentQuery(orderTotalCategory(), 12), orderTotalCategory()),
              (QStringList{"1/3", "1/5", "1/8"}));
    EXPECT_EQ(listed(savedPaymentQuery(receiver, 12), receiver), (QStringList{"1/5/1", "1/8/1"}));
    EXPECT_TRUE(listed(savedPaymentQuery(receiver, 44), receiver).isEmpty());
    EXPECT_TRUE(listed(placeholderQuery(), orderTotalCategory()).isEmpty());
}

// Switching to "unassigned and assigned" never lists what another payment
// holds, nor another provider's orders, so ticking there cannot take them over.
TEST_P(RexCandidates, TheUnassignedAndAssignedListHoldsThisPaymentsRowsAndTheProvidersOpenOnes)
{
    const Category receiver = code(ReceiverCategory, "PaysActivation", "dIncomeActivationCommission",
                                   "dIncomeActivationCommissionAmount");
    // Order level: payment 12's order, and the provider's orders no payment holds.
    EXPECT_EQ(listed(unassignedAndAssignedQuery(orderTotalCategory(), 12, 7, PeriodEnd), orderTotalCategory()),
              (QStringList{"1/1", "1/2", "1/3", "1/5", "1/6", "1/7", "1/9", "2/4"}));
    // Receiver level: lines of installed, activated, paying orders by the
    // period's end; line 1/1/2 (paid by 3) is not offered to payment 12.
    EXPECT_EQ(listed(unassignedAndAssignedQuery(receiver, 12, 7, PeriodEnd), receiver),
              (QStringList{"1/1/1", "1/1/3", "1/2/2", "1/5/1", "2/4/1"}));
}

TEST_P(RexCandidates, StoredColumnNamesMustBeIncomeInColumnsOfTheCategorysLevel)
{
    for (const int type : {int(OrderCategory), int(ReceiverActivation), int(ReceiverCategory)}) {
        for (const PaysFieldChoice& choice : paysFieldChoices(type)) {
            SCOPED_TRACE(choice.numField.toStdString());
            const Category c = categoryFromCodes(type, {{QStringLiteral("NumField"), choice.numField},
                                                        {QStringLiteral("PaidField"), choice.paidField},
                                                        {QStringLiteral("AmountField"), choice.amountField},
                                                        {QStringLiteral("PaysField"), choice.paysField}});
            EXPECT_TRUE(unknownColumns(c).isEmpty());
            // Every choice lists and stamps on this store.
            Selection rows;
            EXPECT_NO_THROW(rows.load(*db, newPaymentQuery(c, 7, PeriodEnd), c));
        }
    }
    struct Bad {
        int type;
        const char* num;
        const char* paid;
        const char* amount;
        const char* pays;
        const char* unknown;
    } bad[] = {
        // The seed's Best Flex total: no such column.
        {OrderCategory, "IncomeBestFlexNum", "IncomeBestFlexPaid", "IncomeBestFlexTotal", "", "IncomeBestFlexTotal"},
        // A line column on an order-level category.
        {OrderCategory, "dIncomeInstallationNum", "IncomeInstallationPaid", "IncomeInstallationTotal", "",
         "dIncomeInstallationNum"},
        {ReceiverCategory, "dIncomeInstallationNum", "dIncomeInstallationPaid", "dIncomeInstallationAmount",
         "PaysNothing", "PaysNothing"},
        // Text that would change the statement.
        {OrderCategory, "IncomeInstallationNum] = 0 OR 1=1 OR [x", "IncomeInstallationPaid",
         "IncomeInstallationTotal", "", "IncomeInstallationNum] = 0 OR 1=1 OR [x"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.unknown);
        try {
            categoryFromCodes(b.type, {{QStringLiteral("NUMField"), QString::fromLatin1(b.num)},
                                       {QStringLiteral("PaidField"), QString::fromLatin1(b.paid)},
                                       {QStringLiteral("AmountField"), QString::fromLatin1(b.amount)},
                                       {QStringLiteral("PaysField"), QString::fromLatin1(b.pays)}});
            ADD_FAILURE() << "accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 3265);
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(b.unknown))) << e.description().toStdString();
        }
    }
    // Names compare without regard to case, as the database's do.
    EXPECT_NO_THROW(code(OrderCategory, "", "incomeinstallation", "INCOMEINSTALLATIONTOTAL"));
}

TEST_P(RexCandidates, IncomeOfListedOrdersIsCalculatedOnceAndOnlyWhereItWasNotYet)
{
    exec("INSERT INTO tblPromotion (PromoID, IncomeInstallationPrimary, PaysInstallation) VALUES (1, 35, -1)");
    addOrder({.cust = 20, .order = 20, .calculated = 0});
    addOrder({.cust = 21, .order = 21, .calculated = QVariant()});
    const QList<OrderKey> orders{{1, 20, 20}, {1, 20, 20}, {1, 21, 21}, {1, 1, 1}};
    EXPECT_EQ(calcPendingIncome(*db, orders), 1);
    EXPECT_EQ(Currency::fromVariant(
                  scalar(QStringLiteral("SELECT IncomeInstallationPrimary FROM tblOrderHeader WHERE OrderNum = 20"))),
              Currency::fromInteger(35));
    EXPECT_NE(scalar(QStringLiteral("SELECT IncomeCommissionsCalculated FROM tblOrderHeader WHERE OrderNum = 20")).toInt(),
              0);
    // Null is not False: left alone.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT IncomeCommissionsCalculated FROM tblOrderHeader WHERE OrderNum = 21")).isNull());
    EXPECT_EQ(calcPendingIncome(*db, orders), 0);
}

} // namespace
