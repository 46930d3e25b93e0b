// The receiver-line helpers of the reconciliation on a few orders, lines and
// promotions in a data database whose tables are those of the current schema,
// on a data folder and on the shop's server.

#include "reconciliation/modRexPayments.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"
#include "tests/reconciliation/RexFixture.h"

#include <gtest/gtest.h>

using dao::Database;

namespace {

class RexPaymentsTest : public OnEveryStore<RexFixture> {
protected:
    void addHeader(int location, int cust, int order, const QVariant& lastName, const QVariant& firstName)
    {
        exec(QStringLiteral("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName)"
                            " VALUES (:l, :c, :o, :last, :first)"),
             {{QStringLiteral("l"), location}, {QStringLiteral("c"), cust}, {QStringLiteral("o"), order},
              {QStringLiteral("last"), lastName}, {QStringLiteral("first"), firstName}});
    }
    // A line whose five pays flags are all set (-1).
    void addLine(int location, int cust, int order, int lineItem, const QVariant& receiverLineNumber,
                 const QString& serial = QString(), const QString& card = QString(), bool activated = true)
    {
        exec(QStringLiteral("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber,"
                            " ProductTypeCode, SerialNumber, CardNumber, Activated, PaysInstallation,"
                            " PaysEquipmentReinbursement, PaysBestFlex, PaysActivation, PaysQuadLandB)"
                            " VALUES (:l, :c, :o, :i, :n, 'REC', :serial, :card, :activated, -1, -1, -1, -1, -1)"),
             {{QStringLiteral("l"), location}, {QStringLiteral("c"), cust}, {QStringLiteral("o"), order},
              {QStringLiteral("i"), lineItem}, {QStringLiteral("n"), receiverLineNumber},
              {QStringLiteral("serial"), serial}, {QStringLiteral("card"), card},
              {QStringLiteral("activated"), activated}});
    }
    // The five pays flags of a line, in the order installation, equipment,
    // Best Flex, activation, Quad LNB: "1" True, "0" False, "N" Null.
    QString flags(int location, int order, int lineItem)
    {
        const auto rs = db->OpenRecordset(
            QStringLiteral("SELECT PaysInstallation, PaysEquipmentReinbursement, PaysBestFlex, PaysActivation, PaysQuadLandB"
                           " FROM tblOrderDetail WHERE LocationNum = :l AND OrderNum = :o AND OrderLineItem = :i"),
            dao::dbOpenSnapshot, 0,
            {{QStringLiteral("l"), location}, {QStringLiteral("o"), order}, {QStringLiteral("i"), lineItem}});
        EXPECT_FALSE(rs->EOF_());
        QString out;
        for (int i = 0; !rs->EOF_() && i < 5; ++i) {
            const QVariant v = rs->Fields(i).Value();
            out += v.isNull() ? QLatin1Char('N') : (v.toBool() ? QLatin1Char('1') : QLatin1Char('0'));
        }
        return out;
    }
};
INSTANTIATE_TEST_SUITE_P(, RexPaymentsTest, everyStore(), storeName);

TEST_P(RexPaymentsTest, TheReceiverLineConditionKeepsOnlyTheCountedPosition)
{
    struct Case {
        long count;
        int level;
        const char* condition;
        QList<int> positions;  // the receiver lines a candidate query with it finds
    } cases[] = {
        {2, 1, " and [ReceiverLineNumber] = 2", {2}},
        {4, 1, " and [ReceiverLineNumber] = 4", {}},
        {2, 0, "", {1, 2, 3}},
        {2, 2, "", {1, 2, 3}},
        {1, 255, "", {1, 2, 3}},
    };
    addLine(1, 27, 3, 1, 1);
    addLine(1, 27, 3, 2, 2);
    addLine(1, 27, 3, 3, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.level));
        const QString condition = modRexPayments::ReceiverLineFilter(c.count, c.level);
        EXPECT_EQ(condition, QLatin1String(c.condition));
        const auto rs = db->OpenRecordset(
            QStringLiteral("SELECT ReceiverLineNumber FROM tblOrderDetail WHERE [ProductTypeCode] = 'REC'") + condition +
                QStringLiteral(" ORDER BY ReceiverLineNumber"),
            dao::dbOpenSnapshot);
        QList<int> found;
        for (; !rs->EOF_(); rs->MoveNext()) { found.append(rs->Fields(0).Value().toInt()); }
        EXPECT_EQ(found, c.positions);
    }
}

TEST_P(RexPaymentsTest, LinesFollowTheFlagsOfTheirReceiverPosition)
{
    struct Case {
        const char* name;
        QVariant paysAtReceiverLevel;
        const char* line1;
        const char* line2;
    } cases[] = {
        {"receiver level", QVariant(true), "1000N", "01010"},
        {"order level", QVariant(false), "11111", "11111"},
        {"level not set", vb::Null(), "11111", "11111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tblOrderDetail"));
        exec(QStringLiteral("DELETE FROM tblPromotion"));
        exec(QStringLiteral("DELETE FROM tblPromotionDetail"));
        exec(QStringLiteral("INSERT INTO tblPromotion (PromoID, PaysatReceiverLevel) VALUES (10, :level)"),
             {{QStringLiteral("level"), c.paysAtReceiverLevel}});
        // Position 1 pays installation only and leaves Quad LNB unknown;
        // position 2 pays equipment and activation; position 3 has no row.
        exec(QStringLiteral("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation, PaysEquipmentReinbursement,"
                            " PaysBestFlex, PaysActivation, PaysQuadLandB) VALUES (10, 1, -1, 0, 0, 0, Null)"));
        exec(QStringLiteral("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation, PaysEquipmentReinbursement,"
                            " PaysBestFlex, PaysActivation, PaysQuadLandB) VALUES (10, 2, 0, -1, 0, -1, 0)"));
        addLine(1, 27, 3, 1, 1);
        addLine(1, 27, 3, 2, 2);
        addLine(1, 27, 3, 3, 3);          // no detail row for its position
        addLine(1, 27, 3, 4, vb::Null()); // no position at all
        addLine(2, 27, 3, 1, 1);          // same order number at another location
        addLine(1, 27, 4, 1, 2);          // another order

        modRexPayments::ApplyPromotionReceiverPays(*db, 1, 3, 10);

        EXPECT_EQ(flags(1, 3, 1), QLatin1String(c.line1));
        EXPECT_EQ(flags(1, 3, 2), QLatin1String(c.line2));
        EXPECT_EQ(flags(1, 3, 3), QStringLiteral("11111"));
        EXPECT_EQ(flags(1, 3, 4), QStringLiteral("11111"));
        EXPECT_EQ(flags(2, 3, 1), QStringLiteral("11111"));
        EXPECT_EQ(flags(1, 4, 1), QStringLiteral("11111"));
    }
}

TEST_P(RexPaymentsTest, AnOrderWithoutLinesOrAPromotionWithoutRowsChangesNothing)
{
    exec(QStringLiteral("INSERT INTO tblPromotion (PromoID, PaysatReceiverLevel) VALUES (10, -1)"));
    addLine(1, 27, 3, 1, 1);
    modRexPayments::ApplyPromotionReceiverPays(*db, 1, 99, 10);  // no such order
    modRexPayments::ApplyPromotionReceiverPays(*db, 1, 3, 10);   // no detail rows
    modRexPayments::ApplyPromotionReceiverPays(*db, 1, 3, 77);   // no such promotion
    EXPECT_EQ(flags(1, 3, 1), QStringLiteral("11111"));
}

TEST_P(RexPaymentsTest, TheCustomerOfAnActivatedLineIsFoundBySerialAndCard)
{
    addHeader(1, 27, 3, QStringLiteral("Smith"), QStringLiteral("Ann"));
    addLine(1, 27, 3, 1, 1, QStringLiteral("R100"), QStringLiteral("C100"));
    addLine(1, 27, 3, 2, 2, QStringLiteral("R101"), QStringLiteral("C101"), false);
    addHeader(1, 28, 5, vb::Null(), vb::Null());
    addLine(1, 28, 5, 1, 1, QStringLiteral("R200"), QStringLiteral("C200"));
    // A line of location 2 whose customer and order numbers are also used at location 1.
    addHeader(2, 27, 3, QStringLiteral("Jones"), QStringLiteral("Bo"));
    addLine(2, 27, 3, 1, 1, QStringLiteral("R300"), QStringLiteral("C300"));
    // Numbers from a statement file may hold quotes and other signs.
    addHeader(1, 29, 6, QStringLiteral("O'Hara"), QStringLiteral("Kim"));
    addLine(1, 29, 6, 1, 1, QStringLiteral("R\"4\" OR \"1\"=\"1"), QStringLiteral("C'4"));
    addHeader(1, 30, 7, QStringLiteral("Empty"), QStringLiteral("Card"));
    addLine(1, 30, 7, 1, 1, QStringLiteral("R500"), QString());

    struct Case {
        QVariant serial;
        QVariant card;
        const char* customer;
    } cases[] = {
        {QStringLiteral("R100"), QStringLiteral("C100"), "Smith,Ann"},
        {QStringLiteral("R100"), QStringLiteral("C101"), "Cannot Find Customer"},
        {QStringLiteral("R101"), QStringLiteral("C101"), "Cannot Find Customer"},  // not activated
        {QStringLiteral("R200"), QStringLiteral("C200"), ","},
        {QStringLiteral("R300"), QStringLiteral("C300"), "Jones,Bo"},
        {QStringLiteral("R\"4\" OR \"1\"=\"1"), QStringLiteral("C'4"), "O'Hara,Kim"},
        {QStringLiteral("\" OR \"1\"=\"1"), QStringLiteral("\" OR \"1\"=\"1"), "Cannot Find Customer"},
        {QStringLiteral("R500"), vb::Null(), "Empty,Card"},
        {vb::Null(), vb::Null(), "Cannot Find Customer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial.toString().toStdString() + " / " + c.card.toString().toStdString());
        EXPECT_EQ(modRexPayments::FindCustomerBySerialCard(*db, c.serial, c.card), QLatin1String(c.customer));
    }
}

} // namespace
