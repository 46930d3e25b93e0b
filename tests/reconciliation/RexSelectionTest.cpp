// Ticking, totals and the save of a reconciliation's rows without a window:
// ticks stay with the reconciliation until it is saved, the save stamps and
// releases the rows, and a row another workstation changed meanwhile stops
// the save with nothing of either workstation's work lost. On a data folder
// and on the shop's server.

#include "reconciliation/RexSelection.h"
#include "platform/dao/Transaction.h"
#include "tests/reconciliation/RexFixture.h"

using namespace rex;
using rex_test::PeriodEnd;

namespace {


class RexSelectionTest : public OnEveryStore<RexFixture> {
protected:
    void SetUp() override
    {
        RexFixture::SetUp();
        for (int o = 1; o <= 4; ++o) { addOrder({.cust = o, .order = o, .total = QStringLiteral("0.1")}); }
    }
    Selection candidates(const Category& category = orderTotalCategory())
    {
        Selection rows;
        rows.load(*db, newPaymentQuery(category, 7, PeriodEnd), category);
        return rows;
    }
    int rowOf(const Selection& rows, int order) { return rows.findOrder(order); }
    // "paid/num" of an order's header as stored: paid "1", "0" or "N".
    QString stored(int order)
    {
        const auto rs = db->OpenRecordset(
            QStringLiteral("SELECT IncomePaymentPaid, IncomePaymentNum FROM tblOrderHeader WHERE OrderNum = :o"),
            dao::dbOpenSnapshot, 0, {{QStringLiteral("o"), order}});
        const QVariant paid = rs->Fields(0).Value();
        const QVariant num = rs->Fields(1).Value();
        return (paid.isNull() ? QStringLiteral("N") : (paid.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0")))
            + u'/' + (num.isNull() ? QStringLiteral("N") : num.toString());
    }
};
INSTANTIATE_TEST_SUITE_P(, RexSelectionTest, everyStore(), storeName);

TEST_P(RexSelectionTest, ADoubleClickTicksWithThePaymentsNumberAndClearsATickedOrNullRow)
{
    struct Case {
        QVariant paid;
        QVariant num;
        qint32 payment;
        bool ticked;
        qint32 numAfter;
    } cases[] = {
        {0, QVariant(), -1, true, 0},    // a new payment has no number yet
        {0, 0, 7, true, 7},
        {0, QVariant(), 1, true, 1},     // payment 1 is stamped like any other
        {-1, 7, 7, false, 0},
        {QVariant(), QVariant(), 7, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("paid %1 num %2 payment %3").arg(c.paid.toString(), c.num.toString()).arg(c.payment).toStdString());
        exec(QStringLiteral("UPDATE tblOrderHeader SET IncomePaymentPaid = :p, IncomePaymentNum = :n WHERE OrderNum = 1"),
             {{QStringLiteral("p"), c.paid}, {QStringLiteral("n"), c.num}});
        Selection rows;
        rows.load(*db, savedPaymentQuery(orderTotalCategory(), c.num.isNull() ? -5 : c.num.toInt()),
                  orderTotalCategory());
        if (c.num.isNull() || c.num.toInt() < 1) { rows = candidates(); }
        const int row = rowOf(rows, 1);
        ASSERT_GE(row, 0);
        rows.tick(row, c.payment);
        EXPECT_EQ(rows.paid(row).toInt() != 0, c.ticked);
        EXPECT_EQ(rows.num(row).toInt(), c.numAfter);
    }
    EXPECT_EQ(stampNumber(-1), 0);
    EXPECT_EQ(stampNumber(0), 0);
    EXPECT_EQ(stampNumber(1), 1);
}

TEST_P(RexSelectionTest, TotalsCountTickedRowsAndSumTheirAmountsExactly)
{
    exec("UPDATE tblOrderHeader SET IncomeTotalPayment = NULL WHERE OrderNum = 4");
    Selection rows = candidates();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.totals().count, 0);
    rows.selectAll();
    const Totals all = rows.totals();
    EXPECT_EQ(all.count, 4);                                   // a Null amount counts as an install
    EXPECT_EQ(all.commission, Currency::fromRaw(3000));        // 0.1 three times is 0.30 exactly
    EXPECT_EQ(netAmount(Currency::fromInteger(-25), Currency::fromInteger(150)), Currency::fromInteger(125));
    EXPECT_EQ(netAmount(Currency::fromInteger(25), Currency::fromInteger(150)), Currency::fromInteger(175));
    rows.tick(rowOf(rows, 2), -1);
    EXPECT_EQ(rows.totals().count, 3);
    rows.clearAll();
    EXPECT_EQ(rows.totals().count, 0);
    EXPECT_EQ(rows.totals().commission, Currency());
    EXPECT_EQ(rows.num(0).toInt(), 0);
}

TEST_P(RexSelectionTest, TicksReachTheOrdersOnlyWhenTheReconciliationIsSaved)
{
    {
        Selection rows = candidates();
        rows.selectAll();
        rows.tick(rowOf(rows, 3), -1);
        EXPECT_TRUE(rows.hasChanges());
        // Never saved: the orders are as they were.
    }
    for (int o = 1; o <= 4; ++o) { EXPECT_EQ(stored(o), QStringLiteral("0/N")) << o; }

    Selection rows = candidates();
    rows.selectAll();
    rows.tick(rowOf(rows, 3), -1);
    dao::Transaction save(*db);
    EXPECT_TRUE(rows.write(*db, 21, rows.totals().count > 0).isEmpty());
    save.commit();
    EXPECT_EQ(stored(1), QStringLiteral("1/21"));
    EXPECT_EQ(stored(2), QStringLiteral("1/21"));
    EXPECT_EQ(stored(3), QStringLiteral("0/0"));
    EXPECT_EQ(stored(4), QStringLiteral("1/21"));
}

TEST_P(RexSelectionTest, SavingAgainStampsNewTicksReleasesUntickedRowsAndLeavesNullFlagsAlone)
{
    exec("UPDATE tblOrderHeader SET IncomePaymentPaid = -1, IncomePaymentNum = 21 WHERE OrderNum IN (1, 2)");
    exec("UPDATE tblOrderHeader SET IncomePaymentPaid = NULL, IncomePaymentNum = 21 WHERE OrderNum = 3");
    exec("UPDATE tblOrderHeader SET IncomePaymentPaid = 0, IncomePaymentNum = 21 WHERE OrderNum = 4");
    Selection rows;
    rows.load(*db, savedPaymentQuery(orderTotalCategory(), 21), orderTotalCategory());
    ASSERT_EQ(rows.size(), 4);
    rows.tick(rowOf(rows, 2), 21);   // unticked: 0
    dao::Transaction save(*db);
    EXPECT_TRUE(rows.write(*db, 21, rows.totals().count > 0).isEmpty());
    save.commit();
    EXPECT_EQ(stored(1), QStringLiteral("1/21"));
    EXPECT_EQ(stored(2), QStringLiteral("0/0"));
    EXPECT_EQ(stored(3), QStringLiteral("N/21"));
    EXPECT_EQ(stored(4), QStringLiteral("0/0"));   // listed unticked with a number: released

    // With no install counted, ticks are written but nothing is stamped.
    Selection open = candidates();
    open.tick(rowOf(open, 2), -1);
    dao::Transaction second(*db);
    EXPECT_TRUE(open.write(*db, 22, false).isEmpty());
    second.commit();
    EXPECT_EQ(stored(2), QStringLiteral("1/0"));
}

// Two workstations: the second stamps an order with its own payment while
// the first has it ticked; the first's save is refused as a whole and the
// second's payment keeps its order.
TEST_P(RexSelectionTest, AnOrderChangedByAnotherWorkstationStopsTheSaveAndNothingIsLost)
{
    const std::shared_ptr<dao::Database> other = openDatabase(dao::server::ShopDatabase::Data);
    Selection rows = candidates();
    rows.selectAll();
    other->Execute(QStringLiteral("UPDATE tblOrderHeader SET IncomePaymentPaid = -1, IncomePaymentNum = 30"
                                  " WHERE OrderNum = 3"),
                   QVariantMap{});
    {
        dao::Transaction save(*db);
        const QList<RowKey> conflicts = rows.write(*db, 21, true);
        ASSERT_EQ(conflicts.size(), 1);
        EXPECT_EQ(conflicts[0].order.order, 3);
        // The caller undoes the save.
    }
    EXPECT_EQ(stored(1), QStringLiteral("0/N"));
    EXPECT_EQ(stored(3), QStringLiteral("1/30"));

    // Read again, the first workstation saves the rest.
    Selection again = candidates();
    EXPECT_EQ(again.findOrder(3), -1);
    again.selectAll();
    dao::Transaction save(*db);
    EXPECT_TRUE(again.write(*db, 21, true).isEmpty());
    save.commit();
    EXPECT_EQ(stored(1), QStringLiteral("1/21"));
    EXPECT_EQ(stored(3), QStringLiteral("1/30"));

    // Receiver level: one line ticked here and stamped there.
    addLine(1, 1, 1, 1, 1, "REC", true);
    addLine(1, 1, 1, 2, 2, "REC", true);
    const Category lines = categoryFromCodes(
        ReceiverCategory, {{QStringLiteral("NUMField"), QStringLiteral("dIncomeActivationCommissionNum")},
                           {QStringLiteral("PaidField"), QStringLiteral("dIncomeActivationCommissionPaid")},
                           {QStringLiteral("AmountField"), QStringLiteral("dIncomeActivationCommissionAmount")},
                           {QStringLiteral("PaysField"), QStringLiteral("PaysActivation")}});
    Selection receivers;
    receivers.load(*db, newPaymentQuery(lines, 7, PeriodEnd), lines);
    ASSERT_EQ(receivers.size(), 2);
    receivers.selectAll();
    other->Execute(QStringLiteral("UPDATE tblOrderDetail SET dIncomeActivationCommissionNum = 31 WHERE OrderLineItem = 2"),
                   QVariantMap{});
    dao::Transaction lineSave(*db);
    const QList<RowKey> conflicts = receivers.write(*db, 22, true);
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_EQ(conflicts[0].lineItem.toInt(), 2);
}

} // namespace
