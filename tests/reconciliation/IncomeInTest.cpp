// The income-in calculator and the income-paid check on small orders, in a
// data database whose order, promotion and provider tables are those of the
// current schema.

#include "core/calculators/clsIncomeInPayments.h"

#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/VbValue.h"
#include "schema/Catalogue.h"
#include "tests/reconciliation/ReconTables.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include <sqlite3.h>

using dao::Database;
using dao::Recordset;

namespace {

using recon_tables::createCatalogueTable;

Currency money(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// The expected value of an amount column: "" for Null.
QVariant amount(const char* text)
{
    return *text ? QVariant::fromValue(money(text)) : vb::Null();
}

// Each case on a data folder and on the shop's server.
class IncomeInTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (GetParam() == Store::Server) {
            makeOwnServerSchemas(server);
            if (HasFatalFailure()) { return; }
        }
        db = openShopDatabase(GetParam(), folder.path(), server, dao::server::ShopDatabase::Data);
        for (const char* table : {"tblOrderHeader", "tblOrderDetail", "tblPromotion", "tlkpProgrammingProviders"}) {
            createCatalogueTable(*db, QLatin1String(table));
        }
        // Providers by income-in payment type: 1 order total, 2 order category,
        // 3 receiver activation, 5 receiver category, 4 and 9 without behaviour,
        // 6 none stored.
        for (int type : {1, 2, 3, 4, 5, 9}) {
            exec(QStringLiteral("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, IncomeInPaymentType)"
                                " VALUES (%1, %1)")
                     .arg(type));
        }
        exec(QStringLiteral("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID) VALUES (6)"));
    }

    void exec(const QString& sql) { db->Execute(sql, dao::dbFailOnError); }

    QVariant value(const QString& table, const QString& column, const QString& where)
    {
        const auto rs = db->OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, where),
                                          dao::dbOpenSnapshot);
        EXPECT_FALSE(rs->EOF_()) << where.toStdString();
        return rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    }
    QVariant header(const QString& column, int orderNum = 1)
    {
        return value(QStringLiteral("tblOrderHeader"), column, QStringLiteral("OrderNum = %1").arg(orderNum));
    }
    QVariant line(int lineItem, const QString& column)
    {
        return value(QStringLiteral("tblOrderDetail"), column, QStringLiteral("OrderLineItem = %1").arg(lineItem));
    }

    // Promotion 10 with every income amount set: slot n of installation n0.00,
    // of equipment n00.00, of activation n.50; Quad LNB 7.00, Best Flex 9.00.
    void addPromotion(int promoId = 10)
    {
        exec(QStringLiteral(
                 "INSERT INTO tblPromotion (PromoID, ProgrammingProviderID, IncomeInstallationPrimary, IncomeInstallationSecondary,"
                 " IncomeInstallationThird, IncomeInstallationFourth, IncomeEquipmentReinbursementPrimary,"
                 " IncomeEquipmentReinbursementSecondary, IncomeEquipmentReinbursementThird, IncomeEquipmentReinbursementFourth,"
                 " IncomeActivationCommissionPrimary, IncomeActivationCommissionSecondary, IncomeActivationCommissionThird,"
                 " IncomeActivationCommissionFourth, IncomeQuadLBReinbursement, IncomeBestFlex)"
                 " VALUES (%1, 5, 10, 20, 30, 40, 100, 200, 300, 400, 1.5, 2.5, 3.5, 4.5, 7, 9)")
                 .arg(promoId));
    }
    // Order 1 of customer 27 at location 1 on promotion 10, with every header
    // amount 55.55 and Quad LNB and Best Flex 66.00 and 77.00.
    void addOrder(const QString& extraColumns = QString(), const QString& extraValues = QString())
    {
        QString columns = QStringLiteral("LocationNum, CustNum, OrderNum, PromoID, IncomeQuadLBReinbursement, IncomeBestFlex");
        QString values = QStringLiteral("1, 27, 1, 10, 66, 77");
        for (const char* word : {"Installation", "EquipmentReinbursement", "ActivationCommission"}) {
            for (const char* slot : {"Primary", "Secondary", "Third", "Fourth"}) {
                columns += QStringLiteral(", Income%1%2").arg(QLatin1String(word), QLatin1String(slot));
                values += QStringLiteral(", 55.55");
            }
        }
        if (!extraColumns.isEmpty()) {
            columns += QStringLiteral(", ") + extraColumns;
            values += QStringLiteral(", ") + extraValues;
        }
        exec(QStringLiteral("INSERT INTO tblOrderHeader (%1) VALUES (%2)").arg(columns, values));
    }
    // A line of order 1 with every line amount 11.11.
    void addLine(int lineItem, const QVariant& receiverLineNumber, const char* productType = "REC", int locationNum = 1)
    {
        exec(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber,"
                            " ProductTypeCode, dIncomeInstallationAmount, dIncomeEquipmentReinbursementAmount,"
                            " dIncomeActivationCommissionAmount, dIncomeQuadLBReinbursementAmount, dIncomeBestFlexAmount)"
                            " VALUES (%1, 27, 1, %2, %3, '%4', 11.11, 11.11, 11.11, 11.11, 11.11)")
                 .arg(locationNum)
                 .arg(lineItem)
                 .arg(receiverLineNumber.isNull() ? QStringLiteral("Null") : receiverLineNumber.toString(),
                      QLatin1String(productType)));
    }

    void calculate(long receivers)
    {
        clsIncomeInPayments calc(db);
        calc.setReceivers(receivers);
        calc.setLocationNum(1);
        calc.setOrderNum(1);
        calc.calcIncomePayments();
    }

    void expectHeaderSlots(const char* word, std::initializer_list<const char*> expected)
    {
        const char* slots[] = {"Primary", "Secondary", "Third", "Fourth"};
        int i = 0;
        for (const char* e : expected) {
            const QString column = QStringLiteral("Income%1%2").arg(QLatin1String(word), QLatin1String(slots[i++]));
            EXPECT_EQ(header(column), amount(e)) << column.toStdString();
        }
    }
    void expectLineAmounts(int lineItem, const char* installation, const char* equipment, const char* activation,
                           const char* quadLB, const char* bestFlex)
    {
        EXPECT_EQ(line(lineItem, QStringLiteral("dIncomeInstallationAmount")), amount(installation)) << lineItem;
        EXPECT_EQ(line(lineItem, QStringLiteral("dIncomeEquipmentReinbursementAmount")), amount(equipment)) << lineItem;
        EXPECT_EQ(line(lineItem, QStringLiteral("dIncomeActivationCommissionAmount")), amount(activation)) << lineItem;
        EXPECT_EQ(line(lineItem, QStringLiteral("dIncomeQuadLBReinbursementAmount")), amount(quadLB)) << lineItem;
        EXPECT_EQ(line(lineItem, QStringLiteral("dIncomeBestFlexAmount")), amount(bestFlex)) << lineItem;
    }
    void expectTotals(const char* installation, const char* equipment, const char* activation, const char* total)
    {
        EXPECT_EQ(header(QStringLiteral("IncomeInstallationTotal")), amount(installation));
        EXPECT_EQ(header(QStringLiteral("IncomeEquipmentReinbursementTotal")), amount(equipment));
        EXPECT_EQ(header(QStringLiteral("IncomeActivationCommissionTotal")), amount(activation));
        EXPECT_EQ(header(QStringLiteral("IncomeTotalPayment")), amount(total));
    }

    TempFolder folder;
    dao::server::Settings server;
    std::shared_ptr<Database> db;
};
INSTANTIATE_TEST_SUITE_P(, IncomeInTest, everyStore(), storeName);

// ---- calcIncomePayments ------------------------------------------------------

TEST_P(IncomeInTest, OneReceiverTakesTheFirstSlotAndTheOrderLevelAmounts)
{
    addPromotion();
    addOrder();
    addLine(1, 1);
    calculate(1);

    expectHeaderSlots("Installation", {"10", "0", "0", "0"});
    expectHeaderSlots("EquipmentReinbursement", {"100", "0", "0", "0"});
    expectHeaderSlots("ActivationCommission", {"1.5", "0", "0", "0"});
    EXPECT_EQ(header(QStringLiteral("IncomeQuadLBReinbursement")), amount("7"));
    EXPECT_EQ(header(QStringLiteral("IncomeBestFlex")), amount("9"));
    expectLineAmounts(1, "10", "100", "1.5", "7", "9");
    expectTotals("10", "100", "1.5", "127.5");
}

TEST_P(IncomeInTest, EachReceiverLineTakesItsOwnSlotAndLineOneTheTotals)
{
    addPromotion();
    addOrder();
    addLine(1, 1);
    addLine(2, 2);
    addLine(3, 3);
    addLine(4, 4);
    addLine(5, 5);               // no slot: keeps its amounts
    addLine(6, 2, "ACC");        // not a receiver line
    addLine(7, QVariant());      // no number
    calculate(4);

    expectHeaderSlots("Installation", {"10", "20", "30", "40"});
    expectHeaderSlots("ActivationCommission", {"1.5", "2.5", "3.5", "4.5"});
    // Orders of several receivers keep their own order-level amounts.
    EXPECT_EQ(header(QStringLiteral("IncomeQuadLBReinbursement")), amount("66"));
    EXPECT_EQ(header(QStringLiteral("IncomeBestFlex")), amount("77"));
    expectLineAmounts(1, "10", "100", "1.5", "66", "77");
    expectLineAmounts(2, "20", "200", "2.5", "11.11", "11.11");
    expectLineAmounts(3, "30", "300", "3.5", "11.11", "11.11");
    expectLineAmounts(4, "40", "400", "4.5", "11.11", "11.11");
    expectLineAmounts(5, "11.11", "11.11", "11.11", "11.11", "11.11");
    expectLineAmounts(6, "11.11", "11.11", "11.11", "11.11", "11.11");
    expectLineAmounts(7, "11.11", "11.11", "11.11", "11.11", "11.11");
    expectTotals("100", "1000", "12", "1255");
}

TEST_P(IncomeInTest, AReceiverCountOutsideOneToFourZeroesEveryAmount)
{
    for (long receivers : {0L, 5L, -1L}) {
        SCOPED_TRACE(receivers);
        exec(QStringLiteral("DELETE FROM tblOrderHeader"));
        exec(QStringLiteral("DELETE FROM tblOrderDetail"));
        exec(QStringLiteral("DELETE FROM tblPromotion"));
        addPromotion();
        addOrder();
        addLine(1, 1);
        addLine(2, 2);
        calculate(receivers);
        expectHeaderSlots("Installation", {"0", "0", "0", "0"});
        expectHeaderSlots("EquipmentReinbursement", {"0", "0", "0", "0"});
        expectHeaderSlots("ActivationCommission", {"0", "0", "0", "0"});
        EXPECT_EQ(header(QStringLiteral("IncomeQuadLBReinbursement")), amount("0"));
        EXPECT_EQ(header(QStringLiteral("IncomeBestFlex")), amount("0"));
        expectLineAmounts(1, "0", "0", "0", "0", "0");
        expectLineAmounts(2, "0", "0", "0", "11.11", "11.11");
        expectTotals("0", "0", "0", "0");
    }
}

TEST_P(IncomeInTest, WithoutReceiverLineOneTheTotalsKeepTheirOldValues)
{
    addPromotion();
    addOrder(QStringLiteral("IncomeInstallationTotal, IncomeTotalPayment"), QStringLiteral("1.23, 4.56"));
    addLine(2, 2);
    calculate(2);
    expectHeaderSlots("Installation", {"10", "20", "0", "0"});
    expectLineAmounts(2, "20", "200", "2.5", "11.11", "11.11");
    EXPECT_EQ(header(QStringLiteral("IncomeInstallationTotal")), amount("1.23"));
    EXPECT_EQ(header(QStringLiteral("IncomeTotalPayment")), amount("4.56"));
}

TEST_P(IncomeInTest, AnUnknownPromotionAmountMakesTheSlotAndTheTotalsNull)
{
    addPromotion();
    exec(QStringLiteral("UPDATE tblPromotion SET IncomeInstallationSecondary = Null"));
    addOrder();
    addLine(1, 1);
    addLine(2, 2);
    calculate(2);
    expectHeaderSlots("Installation", {"10", "", "0", "0"});
    expectLineAmounts(2, "", "200", "2.5", "11.11", "11.11");
    expectTotals("", "300", "4", "");
}

TEST_P(IncomeInTest, AnOrderWithoutItsPromotionIsComputedFromItsOwnSlots)
{
    for (const char* promoId : {"99", "Null"}) {
        SCOPED_TRACE(promoId);
        exec(QStringLiteral("DELETE FROM tblOrderHeader"));
        exec(QStringLiteral("DELETE FROM tblOrderDetail"));
        addOrder();
        exec(QStringLiteral("UPDATE tblOrderHeader SET PromoID = %1").arg(QLatin1String(promoId)));
        addLine(1, 1);
        calculate(1);
        expectHeaderSlots("Installation", {"55.55", "55.55", "55.55", "55.55"});
        expectLineAmounts(1, "55.55", "55.55", "55.55", "66", "77");
        expectTotals("222.2", "222.2", "222.2", "809.6");
    }
}

TEST_P(IncomeInTest, AnOrderOfAnotherLocationIsNotTouched)
{
    addPromotion();
    addOrder();
    addLine(1, 1);
    clsIncomeInPayments calc(db);
    calc.setReceivers(1);
    calc.setLocationNum(2);
    calc.setOrderNum(1);
    calc.calcIncomePayments();
    expectHeaderSlots("Installation", {"55.55", "55.55", "55.55", "55.55"});
    expectLineAmounts(1, "11.11", "11.11", "11.11", "11.11", "11.11");
}

TEST_P(IncomeInTest, OneUnitIsComputedAtThePositionGivenNotItsOwnNumber)
{
    addPromotion();
    addOrder();
    addLine(1, 3);
    addLine(2, 1);
    clsIncomeInPayments calc(db);
    calc.setReceivers(2);
    calc.setLocationNum(1);
    calc.setOrderNum(1);
    {
        const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderDetail WHERE OrderLineItem = 1"));
        calc.calcIncomePaymentsSingleUnit(2, *rs);
    }
    expectLineAmounts(1, "20", "200", "2.5", "11.11", "11.11");
    expectLineAmounts(2, "11.11", "11.11", "11.11", "11.11", "11.11");
    expectHeaderSlots("Installation", {"10", "20", "0", "0"});

    // Position 1 brings the totals up to date from the slots just copied.
    {
        const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderDetail WHERE OrderLineItem = 2"));
        calc.calcIncomePaymentsSingleUnit(1, *rs);
    }
    expectLineAmounts(2, "10", "100", "1.5", "66", "77");
    expectTotals("30", "300", "4", "477");
}

// ---- the income-paid check ---------------------------------------------------

class IncomePaidTest : public IncomeInTest {
protected:
    // Runs the check (or its upgrade-time variant) on order 1.
    void check(bool old = false)
    {
        const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderHeader WHERE OrderNum = 1"));
        clsIncomeInPayments calc(db);
        if (old) {
            calc.UpdateCommissionPaymentsOld(*rs);
        } else {
            calc.UpdateCommissionPayments(*rs);
        }
        EXPECT_EQ(rs->EditMode(), dao::dbEditNone);
    }
    void addUnpaidOrder(int provider, const QString& extraColumns = QString(), const QString& extraValues = QString())
    {
        QString columns = QStringLiteral("ProgrammingProviderID, IncomePaymentPaid");
        QString values = QStringLiteral("%1, 0").arg(provider);
        if (!extraColumns.isEmpty()) {
            columns += QStringLiteral(", ") + extraColumns;
            values += QStringLiteral(", ") + extraValues;
        }
        addOrder(columns, values);
    }
    // A line whose items pay (P) or not (-), and are paid (P) or not (-), in the
    // order installation, equipment, activation, Best Flex, Quad LNB.
    void addPaidLine(int lineItem, int receiverLineNumber, const char* pays, const char* paid, const char* amountText,
                     int locationNum = 1)
    {
        addLine(lineItem, receiverLineNumber, "REC", locationNum);
        const char* items[][2] = {{"PaysInstallation", "Installation"},
                                  {"PaysEquipmentReinbursement", "EquipmentReinbursement"},
                                  {"PaysActivation", "ActivationCommission"},
                                  {"PaysBestFlex", "BestFlex"},
                                  {"PaysQuadLandB", "QuadLBReinbursement"}};
        for (int i = 0; i < 5; ++i) {
            exec(QStringLiteral("UPDATE tblOrderDetail SET %1 = %2, dIncome%3Paid = %4, dIncome%3Amount = %5"
                                " WHERE OrderLineItem = %6")
                     .arg(QLatin1String(items[i][0]), pays[i] == 'P' ? QStringLiteral("-1") : QStringLiteral("0"),
                          QLatin1String(items[i][1]), paid[i] == 'P' ? QStringLiteral("-1") : QStringLiteral("0"),
                          QLatin1String(amountText))
                     .arg(lineItem));
        }
    }
    bool paid(const QString& column) { return header(column).toBool(); }
};
INSTANTIATE_TEST_SUITE_P(, IncomePaidTest, everyStore(), storeName);

TEST_P(IncomePaidTest, AnOrderAlreadyPaidOrWithoutTheFlagIsLeftAlone)
{
    addPromotion();
    exec(QStringLiteral("UPDATE tblPromotion SET PaysInstallation = 0, PaysEquipmentReinbursement = 0, PaysActivation = 0"));
    for (const char* flag : {"-1", "Null"}) {
        SCOPED_TRACE(flag);
        exec(QStringLiteral("DELETE FROM tblOrderHeader"));
        addOrder(QStringLiteral("ProgrammingProviderID, IncomePaymentPaid"), QStringLiteral("2, %1").arg(QLatin1String(flag)));
        check();
        EXPECT_TRUE(vb::IsNull(header(QStringLiteral("IncomeTotalPayment"))));
        EXPECT_EQ(header(QStringLiteral("IncomeInstallationPaid")), QVariant(false));  // as it was written
    }
}

TEST_P(IncomePaidTest, ProvidersWithoutATestSaveTheOrderUnchanged)
{
    addPromotion();
    for (const char* provider : {"1", "4", "9", "6", "77", "Null"}) {
        SCOPED_TRACE(provider);
        exec(QStringLiteral("DELETE FROM tblOrderHeader"));
        exec(QStringLiteral("DELETE FROM tblOrderDetail"));
        addOrder(QStringLiteral("ProgrammingProviderID, IncomePaymentPaid"), QStringLiteral("%1, 0").arg(QLatin1String(provider)));
        addPaidLine(1, 1, "PPPPP", "PPPPP", "5");
        check();
        EXPECT_FALSE(paid(QStringLiteral("IncomePaymentPaid")));
        EXPECT_TRUE(vb::IsNull(header(QStringLiteral("IncomeTotalPayment"))));
        expectHeaderSlots("Installation", {"55.55", "55.55", "55.55", "55.55"});
    }
}

TEST_P(IncomePaidTest, OrderCategoryCompletesWhenEveryCategoryThePromotionPaysIsPaid)
{
    struct Case {
        const char* promotionPays;  // installation, equipment, activation
        const char* orderPaid;
        bool complete;
        const char* total;
        const char* installation;
        const char* equipment;
        const char* activation;
    } cases[] = {
        {"---", "---", true, "0", "0", "0", "0"},
        {"P-P", "P-P", true, "50", "30", "0", "20"},
        {"P-P", "PPP", true, "50", "30", "0", "20"},
        {"PPP", "P-P", false, "", "30", "45", "20"},
        {"-P-", "---", false, "", "30", "45", "20"},
    };
    addPromotion();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.promotionPays) + " " + c.orderPaid);
        exec(QStringLiteral("DELETE FROM tblOrderHeader"));
        exec(QStringLiteral("UPDATE tblPromotion SET PaysInstallation = %1, PaysEquipmentReinbursement = %2,"
                            " PaysActivation = %3")
                 .arg(c.promotionPays[0] == 'P' ? -1 : 0)
                 .arg(c.promotionPays[1] == 'P' ? -1 : 0)
                 .arg(c.promotionPays[2] == 'P' ? -1 : 0));
        addUnpaidOrder(2,
                       QStringLiteral("IncomeInstallationTotal, IncomeEquipmentReinbursementTotal, IncomeActivationCommissionTotal,"
                                      " IncomeInstallationPaid, IncomeEquipmentReinbursementPaid, IncomeActivationCommissionPaid"),
                       QStringLiteral("30, 45, 20, %1, %2, %3")
                           .arg(c.orderPaid[0] == 'P' ? -1 : 0)
                           .arg(c.orderPaid[1] == 'P' ? -1 : 0)
                           .arg(c.orderPaid[2] == 'P' ? -1 : 0));
        check();
        EXPECT_EQ(paid(QStringLiteral("IncomePaymentPaid")), c.complete);
        EXPECT_EQ(header(QStringLiteral("IncomeTotalPayment")), amount(c.total));
        EXPECT_EQ(header(QStringLiteral("IncomeInstallationTotal")), amount(c.installation));
        EXPECT_EQ(header(QStringLiteral("IncomeEquipmentReinbursementTotal")), amount(c.equipment));
        EXPECT_EQ(header(QStringLiteral("IncomeActivationCommissionTotal")), amount(c.activation));
        if (c.complete) {
            for (const char* flag : {"IncomeInstallationPaid", "IncomeEquipmentReinbursementPaid", "IncomeActivationCommissionPaid"}) {
                EXPECT_TRUE(paid(QLatin1String(flag))) << flag;
            }
        }
    }
}

TEST_P(IncomePaidTest, OrderCategoryWithoutItsPromotionIsSavedUnchanged)
{
    for (const char* promoId : {"99", "Null"}) {
        SCOPED_TRACE(promoId);
        exec(QStringLiteral("DELETE FROM tblOrderHeader"));
        addUnpaidOrder(2);
        exec(QStringLiteral("UPDATE tblOrderHeader SET PromoID = %1").arg(QLatin1String(promoId)));
        check();
        EXPECT_FALSE(paid(QStringLiteral("IncomePaymentPaid")));
        EXPECT_TRUE(vb::IsNull(header(QStringLiteral("IncomeTotalPayment"))));
    }
}

TEST_P(IncomePaidTest, ReceiverActivationCopiesPaidLinesIntoTheirSlots)
{
    addUnpaidOrder(3);
    addPaidLine(1, 1, "--P--", "--P--", "40");
    addPaidLine(2, 2, "--P--", "--P--", "25");
    addPaidLine(3, 3, "PP---", "-----", "99");  // pays no activation: passed over
    check();
    expectHeaderSlots("ActivationCommission", {"40", "25", "55.55", "55.55"});
    EXPECT_TRUE(paid(QStringLiteral("IncomePaymentPaid")));
    EXPECT_TRUE(paid(QStringLiteral("IncomeActivationCommissionPaid")));
    EXPECT_EQ(header(QStringLiteral("IncomeActivationCommissionTotal")), amount("65"));
    EXPECT_EQ(header(QStringLiteral("IncomeTotalPayment")), amount("65"));
    // Only the activation commission is this type's business.
    EXPECT_EQ(header(QStringLiteral("IncomeInstallationPaid")), QVariant(false));
}

TEST_P(IncomePaidTest, ReceiverActivationStaysOpenWhileALineIsUnpaidButKeepsTheCopies)
{
    addUnpaidOrder(3);
    addPaidLine(1, 1, "--P--", "--P--", "40");
    addPaidLine(2, 2, "--P--", "-----", "25");
    check();
    expectHeaderSlots("ActivationCommission", {"40", "55.55", "55.55", "55.55"});
    EXPECT_FALSE(paid(QStringLiteral("IncomePaymentPaid")));
    EXPECT_TRUE(vb::IsNull(header(QStringLiteral("IncomeTotalPayment"))));
}

TEST_P(IncomePaidTest, ReceiverLevelOrdersWithoutLinesStayOpen)
{
    for (int type : {3, 5}) {
        SCOPED_TRACE(type);
        exec(QStringLiteral("DELETE FROM tblOrderHeader"));
        addUnpaidOrder(type);
        check();
        EXPECT_FALSE(paid(QStringLiteral("IncomePaymentPaid")));
    }
}

TEST_P(IncomePaidTest, ReceiverCategoryTotalsEveryPaidItemOfEveryLine)
{
    addUnpaidOrder(5);
    addPaidLine(1, 1, "PPPPP", "PPPPP", "1");
    addPaidLine(2, 2, "PPPPP", "PPPPP", "2");   // Quad LNB of line 2 is not copied
    addPaidLine(3, 3, "PP-PP", "PP-PP", "3");   // Best Flex of line 3 is not copied; Quad LNB is
    addPaidLine(5, 5, "P----", "P----", "5");   // no slot: counted, not copied
    check();
    EXPECT_TRUE(paid(QStringLiteral("IncomePaymentPaid")));
    expectHeaderSlots("Installation", {"1", "2", "3", "55.55"});
    expectHeaderSlots("EquipmentReinbursement", {"1", "2", "3", "55.55"});
    expectHeaderSlots("ActivationCommission", {"1", "2", "55.55", "55.55"});
    EXPECT_EQ(header(QStringLiteral("IncomeInstallationTotal")), amount("11"));
    EXPECT_EQ(header(QStringLiteral("IncomeEquipmentReinbursementTotal")), amount("6"));
    EXPECT_EQ(header(QStringLiteral("IncomeActivationCommissionTotal")), amount("3"));
    // On completion the order-level columns hold the sums over all lines.
    EXPECT_EQ(header(QStringLiteral("IncomeQuadLBReinbursement")), amount("6"));
    EXPECT_EQ(header(QStringLiteral("IncomeBestFlex")), amount("6"));
    EXPECT_EQ(header(QStringLiteral("IncomeTotalPayment")), amount("32"));
    for (const char* flag : {"IncomeInstallationPaid", "IncomeEquipmentReinbursementPaid", "IncomeActivationCommissionPaid",
                             "IncomeQuadLBReinbursementPaid", "IncomeBestFlexPaid"}) {
        EXPECT_TRUE(paid(QLatin1String(flag))) << flag;
    }
}

TEST_P(IncomePaidTest, ReceiverCategoryCopiesOrderLevelItemsOnlyFromTheirLines)
{
    // Quad LNB of line 3 at 0 is paid but not copied; an unpaid item keeps the
    // order open, so the copies made on the walk are what is saved.
    addUnpaidOrder(5);
    addPaidLine(1, 1, "---P-", "---P-", "8");
    addPaidLine(3, 3, "----P", "----P", "0");
    addPaidLine(4, 4, "----P", "----P", "4");
    addPaidLine(6, 2, "P----", "-----", "1");
    check();
    EXPECT_FALSE(paid(QStringLiteral("IncomePaymentPaid")));
    EXPECT_EQ(header(QStringLiteral("IncomeBestFlex")), amount("8"));
    EXPECT_EQ(header(QStringLiteral("IncomeQuadLBReinbursement")), amount("4"));
}

TEST_P(IncomePaidTest, ReceiverCategoryWithLinesThatPayNothingCompletesAtZero)
{
    addUnpaidOrder(5);
    addPaidLine(1, 1, "-----", "-----", "8");
    check();
    EXPECT_TRUE(paid(QStringLiteral("IncomePaymentPaid")));
    expectTotals("0", "0", "0", "0");
    EXPECT_EQ(header(QStringLiteral("IncomeQuadLBReinbursement")), amount("0"));
    EXPECT_EQ(header(QStringLiteral("IncomeBestFlex")), amount("0"));
    EXPECT_TRUE(paid(QStringLiteral("IncomeBestFlexPaid")));
}

TEST_P(IncomePaidTest, APaidItemWithoutAnAmountFailsAndSavesNothing)
{
    addUnpaidOrder(5);
    addPaidLine(1, 1, "PPPPP", "PPPPP", "3");
    addPaidLine(2, 2, "PPPPP", "PPPPP", "Null");
    const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderHeader WHERE OrderNum = 1"));
    clsIncomeInPayments calc(db);
    EXPECT_THROW(calc.UpdateCommissionPayments(*rs), AppError);
    EXPECT_EQ(rs->EditMode(), dao::dbEditNone);
    expectHeaderSlots("Installation", {"55.55", "55.55", "55.55", "55.55"});
    EXPECT_FALSE(paid(QStringLiteral("IncomePaymentPaid")));
}

TEST_P(IncomePaidTest, TheUpgradeVariantMatchesLinesWhateverTheirLocation)
{
    // Before the lines had a location the check found them by customer and order.
    addUnpaidOrder(3);
    addPaidLine(1, 1, "--P--", "--P--", "40");
    exec(QStringLiteral("UPDATE tblOrderDetail SET LocationNum = Null"));

    check(false);
    EXPECT_FALSE(paid(QStringLiteral("IncomePaymentPaid")));
    check(true);
    EXPECT_TRUE(paid(QStringLiteral("IncomePaymentPaid")));
    EXPECT_EQ(header(QStringLiteral("IncomeTotalPayment")), amount("40"));
}


// The many-orders form against the one-order form over a store of mixed
// orders, more of them than are read at once: every header column ends as the
// one-order form leaves it, stored alike.
class IncomePaidManyTest : public IncomePaidTest {
protected:
    struct Case {
        const char* name;
        std::function<void(IncomePaidManyTest&, int)> build;  // builds order 1, its lines numbered from the base given
    };

    static std::vector<Case> cases()
    {
        return {
            {"receiver category, every item paid",
             [](IncomePaidManyTest& t, int b) {
                 t.addUnpaidOrder(5);
                 t.addPaidLine(b + 1, 1, "PPPPP", "PPPPP", "1");
                 t.addPaidLine(b + 2, 2, "PPPPP", "PPPPP", "2");
                 t.addPaidLine(b + 3, 3, "PP-PP", "PP-PP", "3");
                 t.addPaidLine(b + 5, 5, "P----", "P----", "5");
             }},
            {"receiver category, one item unpaid keeps the copies",
             [](IncomePaidManyTest& t, int b) {
                 t.addUnpaidOrder(5);
                 t.addPaidLine(b + 1, 1, "---P-", "---P-", "8");
                 t.addPaidLine(b + 3, 3, "----P", "----P", "0");
                 t.addPaidLine(b + 4, 4, "----P", "----P", "4");
                 t.addPaidLine(b + 6, 2, "P----", "-----", "1");
             }},
            {"receiver category, lines paying nothing",
             [](IncomePaidManyTest& t, int b) {
                 t.addUnpaidOrder(5);
                 t.addPaidLine(b + 1, 1, "-----", "-----", "8");
             }},
            {"receiver category, no lines", [](IncomePaidManyTest& t, int) { t.addUnpaidOrder(5); }},
            {"receiver category, lines only at another location",
             [](IncomePaidManyTest& t, int b) {
                 t.addUnpaidOrder(5);
                 t.addPaidLine(b + 1, 1, "PPPPP", "PPPPP", "1", 2);
             }},
            {"receiver activation, paid",
             [](IncomePaidManyTest& t, int b) {
                 t.addUnpaidOrder(3);
                 t.addPaidLine(b + 1, 1, "--P--", "--P--", "40");
                 t.addPaidLine(b + 2, 2, "--P--", "--P--", "25");
                 t.addPaidLine(b + 3, 3, "PP---", "-----", "99");
             }},
            {"receiver activation, a line unpaid",
             [](IncomePaidManyTest& t, int b) {
                 t.addUnpaidOrder(3);
                 t.addPaidLine(b + 1, 1, "--P--", "--P--", "40");
                 t.addPaidLine(b + 2, 2, "--P--", "-----", "25");
             }},
            {"receiver activation, already paid copied back alike",
             [](IncomePaidManyTest& t, int b) {
                 t.addUnpaidOrder(3);
                 t.addPaidLine(b + 1, 1, "--P--", "--P--", "55.55");
                 t.addPaidLine(b + 2, 2, "--P--", "-----", "25");
             }},
            {"order category, complete",
             [](IncomePaidManyTest& t, int) {
                 t.addUnpaidOrder(2,
                                  QStringLiteral("IncomeInstallationTotal, IncomeEquipmentReinbursementTotal,"
                                                 " IncomeActivationCommissionTotal, IncomeInstallationPaid,"
                                                 " IncomeEquipmentReinbursementPaid, IncomeActivationCommissionPaid"),
                                  QStringLiteral("30, 45, 20, -1, 0, -1"));
                 t.exec(QStringLiteral("UPDATE tblOrderHeader SET PromoID = 11 WHERE OrderNum = 1"));
             }},
            {"order category, a category unpaid",
             [](IncomePaidManyTest& t, int) {
                 t.addUnpaidOrder(2,
                                  QStringLiteral("IncomeInstallationTotal, IncomeEquipmentReinbursementTotal,"
                                                 " IncomeActivationCommissionTotal, IncomeInstallationPaid,"
                                                 " IncomeEquipmentReinbursementPaid, IncomeActivationCommissionPaid"),
                                  QStringLiteral("30, 45, 20, -1, 0, -1"));
                 t.exec(QStringLiteral("UPDATE tblOrderHeader SET PromoID = 12 WHERE OrderNum = 1"));
             }},
            {"order category without a promotion",
             [](IncomePaidManyTest& t, int) {
                 t.addUnpaidOrder(2);
                 t.exec(QStringLiteral("UPDATE tblOrderHeader SET PromoID = Null WHERE OrderNum = 1"));
             }},
            {"order category, promotion gone",
             [](IncomePaidManyTest& t, int) {
                 t.addUnpaidOrder(2);
                 t.exec(QStringLiteral("UPDATE tblOrderHeader SET PromoID = 99 WHERE OrderNum = 1"));
             }},
            {"order total provider",
             [](IncomePaidManyTest& t, int b) {
                 t.addUnpaidOrder(1);
                 t.addPaidLine(b + 1, 1, "PPPPP", "PPPPP", "5");
             }},
            {"provider without a type", [](IncomePaidManyTest& t, int) { t.addUnpaidOrder(6); }},
            {"no provider",
             [](IncomePaidManyTest& t, int) {
                 t.addUnpaidOrder(0);
                 t.exec(QStringLiteral("UPDATE tblOrderHeader SET ProgrammingProviderID = Null WHERE OrderNum = 1"));
             }},
            {"already paid",
             [](IncomePaidManyTest& t, int b) {
                 t.addOrder(QStringLiteral("ProgrammingProviderID, IncomePaymentPaid"), QStringLiteral("5, -1"));
                 t.addPaidLine(b + 1, 1, "PPPPP", "PPPPP", "1");
             }},
            {"flag Null",
             [](IncomePaidManyTest& t, int b) {
                 t.addOrder(QStringLiteral("ProgrammingProviderID, IncomePaymentPaid"), QStringLiteral("5, Null"));
                 t.addPaidLine(b + 1, 1, "PPPPP", "PPPPP", "1");
             }},
        };
    }

    // The store: every case several times over, order n built as order 1 and
    // then given its number. Answers the orders' keys.
    QList<clsIncomeInPayments::OrderKey> buildStore()
    {
        exec(QStringLiteral("DELETE FROM tblOrderHeader"));
        exec(QStringLiteral("DELETE FROM tblOrderDetail"));
        exec(QStringLiteral("DELETE FROM tblPromotion"));
        addPromotion(10);
        addPromotion(11);
        addPromotion(12);
        exec(QStringLiteral("UPDATE tblPromotion SET PaysInstallation = -1, PaysEquipmentReinbursement = 0, PaysActivation = -1"
                            " WHERE PromoID = 11"));
        exec(QStringLiteral("UPDATE tblPromotion SET PaysInstallation = -1, PaysEquipmentReinbursement = -1,"
                            " PaysActivation = -1 WHERE PromoID = 12"));
        QList<clsIncomeInPayments::OrderKey> keys;
        const std::vector<Case> all = cases();
        for (int round = 0; round < 7; ++round) {
            for (std::size_t c = 0; c < all.size(); ++c) {
                const int orderNum = 1000 + round * 100 + static_cast<int>(c);
                all[c].build(*this, orderNum * 10);
                exec(QStringLiteral("UPDATE tblOrderHeader SET OrderNum = %1 WHERE OrderNum = 1").arg(orderNum));
                exec(QStringLiteral("UPDATE tblOrderDetail SET OrderNum = %1 WHERE OrderNum = 1").arg(orderNum));
                keys.append({1, 27, orderNum});
            }
        }
        return keys;
    }

    // Every header row, each value with the type the store keeps it as: in
    // a file, the type SQLite stored the value as (a column takes any); on
    // the server, the column's own, so the value as the engine reads it.
    QStringList storedHeaders()
    {
        if (GetParam() == Store::Server) {
            QStringList rows;
            for (auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderHeader ORDER BY OrderNum"),
                                             dao::dbOpenSnapshot);
                 !rs->EOF_(); rs->MoveNext()) {
                QStringList values;
                for (int c = 0; c < rs->FieldCount(); ++c) {
                    const QVariant v = rs->Fields(c).Value();
                    values << QStringLiteral("%1=%2:%3")
                                  .arg(rs->Fields(c).Name(), QString::fromLatin1(v.typeName()),
                                       v.isNull()                                    ? QStringLiteral("NULL")
                                       : v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toString()
                                                                                         : v.toString());
                }
                rows << values.join(u' ');
            }
            return rows;
        }
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(dao::bare::handle(*db), "SELECT * FROM tblOrderHeader ORDER BY OrderNum", -1, &st, nullptr),
                  SQLITE_OK);
        QStringList rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList values;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const int type = sqlite3_column_type(st, c);
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                values << QStringLiteral("%1=%2:%3")
                              .arg(QString::fromUtf8(sqlite3_column_name(st, c)))
                              .arg(type)
                              .arg(text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            rows << values.join(u' ');
        }
        sqlite3_finalize(st);
        return rows;
    }
};
INSTANTIATE_TEST_SUITE_P(, IncomePaidManyTest, everyStore(), storeName);

TEST_P(IncomePaidManyTest, ManyOrdersAtOnceEndAsOneOrderAtATime)
{
    QList<clsIncomeInPayments::OrderKey> keys = buildStore();
    ASSERT_GT(keys.size(), 100);
    for (const auto& k : keys) {
        const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM tblOrderHeader WHERE LocationNum = 1 AND CustNum = 27"
                                                         " AND OrderNum = %1")
                                              .arg(k.order));
        clsIncomeInPayments(db).UpdateCommissionPayments(*rs);
    }
    const QStringList oneAtATime = storedHeaders();

    keys = buildStore();
    const QStringList before = storedHeaders();
    // An order listed twice and a key without an order change nothing.
    QList<clsIncomeInPayments::OrderKey> listed = keys;
    listed.append(keys.front());
    listed.insert(3, {1, 27, 99999});
    const long written = clsIncomeInPayments(db).UpdateCommissionPayments(listed);
    const QStringList manyAtOnce = storedHeaders();

    ASSERT_EQ(manyAtOnce.size(), oneAtATime.size());
    long changed = 0;
    for (qsizetype i = 0; i < manyAtOnce.size(); ++i) {
        EXPECT_EQ(manyAtOnce[i].toStdString(), oneAtATime[i].toStdString());
        if (manyAtOnce[i] != before[i]) { ++changed; }
    }
    // Only the orders whose values change are written.
    EXPECT_EQ(written, changed);
}

TEST_P(IncomePaidManyTest, APaidItemWithoutAnAmountFailsTheManyOrdersFormToo)
{
    addUnpaidOrder(5);
    addPaidLine(1, 1, "PPPPP", "PPPPP", "3");
    addPaidLine(2, 2, "PPPPP", "PPPPP", "Null");
    EXPECT_THROW(clsIncomeInPayments(db).UpdateCommissionPayments({{1, 27, 1}}), AppError);
    expectHeaderSlots("Installation", {"55.55", "55.55", "55.55", "55.55"});
    EXPECT_FALSE(paid(QStringLiteral("IncomePaymentPaid")));
}

} // namespace
