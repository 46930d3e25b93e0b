// Matching a provider's statement rows against the reconciliation window's
// candidate rows, for each of the three statement-paid payment types, in a
// store's data folder and on the shop's server; the receiver renumbering; the
// exception report read back from its PDF.

#include "reconciliation/ExceptionReport.h"
#include "reconciliation/StatementMatcher.h"
#include "reconciliation/StatementSources.h"

#include "tests/reconciliation/RexStore.h"
#include "tests/support/PdfReader.h"

#include <functional>

using namespace reconciliation;
using rextest::RexStore;

namespace {

const QString kPeriod = QStringLiteral("2026-11-30");

QVariant period() { return QDateTime(QDate(2026, 11, 30), QTime(0, 0)); }

// The window's receiver-level candidate rows: every receiver line with its order.
const QString kLineCandidates = QStringLiteral(
    "SELECT tblOrderHeader.LocationNum AS LocationNum, tblOrderHeader.CustNum AS CustNum, tblOrderHeader.OrderNum AS OrderNum,"
    " PromoID, LastName, FirstName, Receivers, PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber, ReceiverLineNumber,"
    " SerialNumber AS SerialNum, CardNumber AS CardNum, PrimaryReceiver, dIncomeInstallationNum, dIncomeInstallationPaid,"
    " dIncomeInstallationAmount, CBdIncomeInstallationNum, CBdIncomeInstallationPaid, CBdIncomeInstallationAmount,"
    " dIncomeActivationCommissionNum, dIncomeActivationCommissionPaid, dIncomeActivationCommissionAmount,"
    " dIncomeEquipmentReinbursementAmount, dIncomeQuadLBReinbursementAmount, dIncomeBestFlexAmount,"
    " CBdIncomeActivationCommissionNum, CBdIncomeActivationCommissionPaid, CBdIncomeActivationCommissionAmount"
    " FROM tblOrderHeader INNER JOIN tblOrderDetail ON (tblOrderHeader.LocationNum = tblOrderDetail.LocationNum) AND"
    " (tblOrderHeader.CustNum = tblOrderDetail.CustNum) AND (tblOrderHeader.OrderNum = tblOrderDetail.OrderNum)"
    " WHERE ProductTypeCode = 'REC' ORDER BY tblOrderHeader.OrderNum, OrderLineItem");
// The window's order-level candidate rows.
const QString kOrderCandidates = QStringLiteral(
    "SELECT LocationNum, CustNum, OrderNum, LastName, FirstName, Receivers, PrimaryReceiverCardNumber,"
    " IncomeInstallationTotal, IncomeInstallationPaid, IncomeInstallationNum FROM tblOrderHeader ORDER BY OrderNum");

QString exceptionText(const ExceptionRow& r)
{
    return QStringList{valueText(r.firstKey), valueText(r.secondKey), r.customer, r.amount.toFixed(2), r.transType,
                       r.matched}
        .join(QLatin1Char('|'));
}

QStringList exceptionTexts(const QList<ExceptionRow>& rows)
{
    QStringList out;
    for (const ExceptionRow& r : rows) { out.append(exceptionText(r)); }
    return out;
}

} // namespace

class Matching : public RexStore, public ::testing::WithParamInterface<Store> {
protected:
    Matching() : RexStore(GetParam()) {}

    void SetUp() override
    {
        RexStore::SetUp();
        addOrders();
    }

    // Order 100: two receivers; order 101: one.
    void addOrders()
    {
        addOrder(100, QStringLiteral("Smith"), QStringLiteral("Ann"), 2, QStringLiteral("C1"), "25");
        addLine(100, 1, 1, QStringLiteral("S1"), QStringLiteral("C1"), "25", "30");
        addLine(100, 2, 2, QStringLiteral("S2"), QStringLiteral("C2"), "15", "20");
        addOrder(101, QStringLiteral("Jones"), QStringLiteral("Bob"), 1, QStringLiteral("C3"), "40");
        addLine(101, 1, 1, QStringLiteral("S3"), QStringLiteral("C3"), "40", "50");
    }
    // The orders as they were, and no statement rows.
    void reset()
    {
        for (const char* table : {"tblOrderHeader", "tblOrderDetail", "tblPaymentsDishNetwork", "tblPaymentsPegasus",
                                  "tblPaymentsDirectTV"}) {
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        }
        addOrders();
    }

    MatchSettings settingsFor(int type, bool overridePayments)
    {
        MatchSettings s;
        s.IncomeInPaymentType = type;
        const QString stem = type == 2 ? QStringLiteral("IncomeInstallation")
                             : type == 3 ? QStringLiteral("dIncomeActivationCommission")
                                         : QStringLiteral("dIncomeInstallation");
        s.CategoryNumField = stem + QStringLiteral("Num");
        s.CategoryPaidField = stem + QStringLiteral("Paid");
        s.CategoryAmountField = stem + (type == 2 ? QStringLiteral("Total") : QStringLiteral("Amount"));
        s.CategoryFieldCaption = type == 2 ? QStringLiteral("Installation Amount")
                                 : type == 3 ? QStringLiteral("REG")
                                             : QStringLiteral("QFPI");
        s.CategoryCode = s.CategoryFieldCaption;
        s.CategoryReceiverCount = 1;
        s.ProviderOverRidePayments = overridePayments;
        s.IncomePaymentNum = 7;
        s.PeriodEndingDate = period();
        return s;
    }

    MatchResult run(const MatchSettings& s)
    {
        const auto candidates = db->OpenRecordset(s.IncomeInPaymentType == 2 ? kOrderCandidates : kLineCandidates);
        return StatementMatcher(*db).MatchPayments(s, *candidates);
    }

    // The category's columns of every line (or order) after a run.
    QStringList stateOf(int type)
    {
        if (type == 2) {
            return rows(QStringLiteral("SELECT OrderNum, IncomeInstallationNum, IncomeInstallationPaid,"
                                       " IncomeInstallationTotal FROM tblOrderHeader ORDER BY OrderNum"));
        }
        const QString stem = type == 3 ? QStringLiteral("dIncomeActivationCommission") : QStringLiteral("dIncomeInstallation");
        return rows(QStringLiteral("SELECT OrderNum, OrderLineItem, %1Num, %1Paid, %1Amount, CB%1Num, CB%1Amount, CB%1Paid"
                                   " FROM tblOrderDetail ORDER BY OrderNum, OrderLineItem")
                        .arg(stem));
    }

    // Statements of every type: some that match, one whose amount differs, a
    // charge-back, rows that match nothing (one without its number), and rows
    // of another payment type or period that are not read.
    void addStatements(int type)
    {
        const QString other = QStringLiteral("2026-10-31");
        switch (type) {
        case 5:
            addDish(1, 1, kPeriod, QStringLiteral("QFPI"), QStringLiteral("S1"), QStringLiteral("C1"), "25.00");
            addDish(2, 1, kPeriod, QStringLiteral("qfpi"), QStringLiteral("s2"), QStringLiteral("c2"), "14.99");
            addDish(3, 2, kPeriod, QStringLiteral("QFPI"), QStringLiteral("S3"), QStringLiteral("C3"), "-10");
            addDish(4, 1, kPeriod, QStringLiteral("QFPI"), QStringLiteral("S9"), QStringLiteral("C9"), "5");
            addDish(5, 1, kPeriod, QStringLiteral("QFPI"), QStringLiteral("S8"), QStringLiteral("C8"), "-3");
            addDish(6, 1, kPeriod, QStringLiteral("QFPI"), QVariant(), QStringLiteral("C1"), "5");
            addDish(7, 1, other, QStringLiteral("QFPI"), QStringLiteral("S2"), QStringLiteral("C2"), "15");
            addDish(8, 1, kPeriod, QStringLiteral("DHP-PRIM"), QStringLiteral("S2"), QStringLiteral("C2"), "15");
            break;
        case 3:
            addDirecTV(1, 1, kPeriod, QStringLiteral("REG"), QStringLiteral("A1"), QStringLiteral("C1"), QStringLiteral("Smith A"), "30");
            addDirecTV(2, 1, kPeriod, QStringLiteral("REG"), QStringLiteral("A2"), QStringLiteral("c2"), QStringLiteral("Smith A"), "-20");
            addDirecTV(3, 1, kPeriod, QStringLiteral("REG"), QStringLiteral("A7"), QStringLiteral("C7"), QStringLiteral("Doe, Jane"), "12");
            addDirecTV(4, 1, kPeriod, QStringLiteral("REG"), QStringLiteral("A8"), QVariant(), QStringLiteral("Roe"), "-4");
            addDirecTV(5, 1, other, QStringLiteral("REG"), QStringLiteral("A3"), QStringLiteral("C3"), QStringLiteral("Jones"), "50");
            break;
        case 2:
            addPegasus(1, 1, kPeriod, QStringLiteral("Installation Amount"), QStringLiteral("P1"), QStringLiteral("C1"), QStringLiteral("Smith Ann"), "25");
            addPegasus(2, 1, kPeriod, QStringLiteral("Installation Amount"), QStringLiteral("P3"), QStringLiteral("c3"), QStringLiteral("Jones Bob"), "39.99");
            addPegasus(3, 1, kPeriod, QStringLiteral("Installation Amount"), QStringLiteral("P5"), QStringLiteral("C5"), QStringLiteral("Unknown"), "-10");
            // A smart card that already carries the "000" finds nothing.
            addPegasus(4, 1, kPeriod, QStringLiteral("Installation Amount"), QStringLiteral("P6"), QStringLiteral("000C1"), QStringLiteral("Smith Ann"), "5");
            addPegasus(5, 1, kPeriod, QStringLiteral("Free Installation"), QStringLiteral("P3"), QStringLiteral("C3"), QStringLiteral("Jones Bob"), "40");
            break;
        }
    }
};
INSTANTIATE_TEST_SUITE_P(, Matching, everyStore(), storeName);

TEST_P(Matching, StatementRowsPayChargeBackOrListTheirCandidates)
{
    struct Case {
        const char* name;
        int type;
        bool overridePayments;
        qint32 installations;
        const char* commission;
        const char* chargeBack;
        QStringList exceptions;
        QStringList state;
    };
    const Case cases[] = {
        {"Dish Network, expected amounts only", 5, false, 1, "25.00", "-13.00",
         {"S3|C3|Jones,Bob|-10.00|Charge-Back|YES", "S9|C9|Cannot Find Customer|5.00|Payment|NO",
          "S8|C8|Cannot Find Customer|-3.00|Charge-Back|NO", "<null>|C1|Cannot Find Customer|5.00|Payment|NO"},
         {"100|1|7|True|25.0000|<null>|<null>|False", "100|2|<null>|False|15.0000|<null>|<null>|False",
          "101|1|<null>|False|40.0000|7|-10.0000|True"}},
        {"Dish Network, the provider's amounts override", 5, true, 2, "39.99", "-13.00",
         {"S3|C3|Jones,Bob|-10.00|Charge-Back|YES", "S9|C9|Cannot Find Customer|5.00|Payment|NO",
          "S8|C8|Cannot Find Customer|-3.00|Charge-Back|NO", "<null>|C1|Cannot Find Customer|5.00|Payment|NO"},
         {"100|1|7|True|25.0000|<null>|<null>|False", "100|2|7|True|14.9900|<null>|<null>|False",
          "101|1|<null>|False|40.0000|7|-10.0000|True"}},
        // Without overriding, DirecTV has no charge-backs: -20 against an
        // expected 20 writes nothing and is not listed.
        {"DirecTV, expected amounts only", 3, false, 1, "30.00", "-4.00",
         {"A7|C7|Doe, Jane|12.00|Payment|NO", "A8|<null>|Roe|-4.00|Charge-Back|NO"},
         {"100|1|7|True|30.0000|<null>|<null>|False", "100|2|<null>|False|20.0000|<null>|<null>|False",
          "101|1|<null>|False|50.0000|<null>|<null>|False"}},
        {"DirecTV, the provider's amounts override", 3, true, 1, "30.00", "-24.00",
         {"A2|c2|Smith,Ann|-20.00|Charge-Back|YES", "A7|C7|Doe, Jane|12.00|Payment|NO",
          "A8|<null>|Roe|-4.00|Charge-Back|NO"},
         {"100|1|7|True|30.0000|<null>|<null>|False", "100|2|<null>|False|20.0000|7|-20.0000|True",
          "101|1|<null>|False|50.0000|<null>|<null>|False"}},
        // A matched amount that differs is neither stamped nor counted.
        {"Pegasus, expected amounts only", 2, false, 1, "25.00", "-10.00",
         {"P5|C5|Unknown|-10.00|Charge-Back|NO", "P6|000C1|Smith Ann|5.00|Payment|NO"},
         {"100|7|True|25.0000", "101|<null>|False|40.0000"}},
        {"Pegasus, the provider's amounts override", 2, true, 2, "64.99", "-10.00",
         {"P5|C5|Unknown|-10.00|Charge-Back|NO", "P6|000C1|Smith Ann|5.00|Payment|NO"},
         {"100|7|True|25.0000", "101|7|True|39.9900"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        addStatements(c.type);
        const MatchResult result = run(settingsFor(c.type, c.overridePayments));
        EXPECT_TRUE(result.ran);
        EXPECT_TRUE(result.statementsFound);
        EXPECT_EQ(result.installations, c.installations);
        EXPECT_EQ(result.commission.toFixed(2), QLatin1String(c.commission));
        EXPECT_EQ(result.chargeBack.toFixed(2), QLatin1String(c.chargeBack));
        EXPECT_EQ(exceptionTexts(result.exceptions), c.exceptions);
        EXPECT_EQ(stateOf(c.type), c.state);

        // A second run over the same statement adds nothing twice: the same
        // totals (the charge-backs too) and the same rows.
        const MatchResult again = run(settingsFor(c.type, c.overridePayments));
        EXPECT_EQ(again.installations, c.installations);
        EXPECT_EQ(again.commission.toFixed(2), QLatin1String(c.commission));
        EXPECT_EQ(again.chargeBack.toFixed(2), QLatin1String(c.chargeBack));
        EXPECT_EQ(exceptionTexts(again.exceptions), c.exceptions);
        EXPECT_EQ(stateOf(c.type), c.state);
    }
}

TEST_P(Matching, NothingIsMatchedWithoutStatementsADateOrAStatementType)
{
    addStatements(5);
    struct Case {
        const char* name;
        std::function<void(MatchSettings&)> change;
        bool ran;
    } cases[] = {
        {"a period without statement rows", [](MatchSettings& s) { s.PeriodEndingDate = QDateTime(QDate(2026, 9, 30), QTime(0, 0)); }, true},
        {"no period ending date", [](MatchSettings& s) { s.PeriodEndingDate = QVariant(); }, false},
        {"an order-total provider", [](MatchSettings& s) { s.IncomeInPaymentType = 1; }, false},
        {"a type without behaviour", [](MatchSettings& s) { s.IncomeInPaymentType = 9; }, false},
    };
    const QStringList before = stateOf(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSettings s = settingsFor(5, true);
        c.change(s);
        const MatchResult result = run(s);
        EXPECT_EQ(result.ran, c.ran);
        EXPECT_FALSE(result.statementsFound);
        EXPECT_FALSE(result.listed());
        EXPECT_EQ(stateOf(5), before);
    }
}

TEST_P(Matching, ThePaymentNumberWrittenIsTheSavedPaymentsOwn)
{
    // A new payment (-1) writes 0, stamped when it is saved; every saved
    // payment writes its own number, 1 included.
    for (const auto& [num, written] : {std::pair{-1, 0}, std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}}) {
        EXPECT_EQ(stampedPaymentNum(num), written) << num;
    }
}

TEST_P(Matching, AMatchedLineMovesToItsCategorysReceiverPosition)
{
    // Order 102: three receivers; the headers' slots give each position its installation amount.
    const auto addAll = [this] {
        reset();
        addOrder(102, QStringLiteral("Lee"), QStringLiteral("Kim"), 3, QStringLiteral("C4"), "50");
        addLine(102, 1, 1, QStringLiteral("S4"), QStringLiteral("C4"), "25", "0");
        addLine(102, 2, 2, QStringLiteral("S5"), QStringLiteral("C5"), "15", "0");
        addLine(102, 3, 3, QStringLiteral("S6"), QStringLiteral("C6"), "10", "0");
        exec(QStringLiteral("UPDATE tblOrderHeader SET IncomeInstallationPrimary = 25, IncomeInstallationSecondary = 15,"
                            " IncomeInstallationThird = 10, IncomeInstallationFourth = 0"));
    };
    const QString lines = QStringLiteral(
        "SELECT OrderNum, OrderLineItem, ReceiverLineNumber, PrimaryReceiver, dIncomeInstallationAmount, dIncomeInstallationPaid"
        " FROM tblOrderDetail ORDER BY OrderNum, OrderLineItem");
    const QString headers =
        QStringLiteral("SELECT OrderNum, PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber FROM tblOrderHeader ORDER BY OrderNum");
    const QStringList untouched100 = {"100|1|1|True|25.0000|False", "100|2|2|False|15.0000|False"};
    const QStringList untouched102 = {"102|1|1|True|25.0000|False", "102|2|2|False|15.0000|False",
                                      "102|3|3|False|10.0000|False"};
    struct Case {
        const char* name;
        qint32 receiverCount;
        const char* serial;
        const char* card;
        const char* amount;
        QStringList lines;
        QStringList headers;
    } cases[] = {
        // The old line 2 takes position 3 and its amount; line 1 stays.
        {"line 3 to position 2", 2, "S6", "C6", "15", untouched100 + QStringList{"101|1|1|True|40.0000|False",
         "102|1|1|True|25.0000|False", "102|2|3|False|10.0000|False", "102|3|2|False|15.0000|True"},
         {"100|<null>|000C1", "101|<null>|000C3", "102|<null>|000C4"}},
        // The moved line becomes the primary receiver, its numbers the order's.
        {"line 2 to position 1", 1, "S2", "C2", "25", QStringList{"100|1|2|False|15.0000|False",
         "100|2|1|True|25.0000|True", "101|1|1|True|40.0000|False"} + untouched102,
         {"100|S2|C2", "101|<null>|000C3", "102|<null>|000C4"}},
        // The line that takes position 1 becomes the primary receiver.
        {"line 1 to position 2", 2, "S1", "C1", "15", QStringList{"100|1|2|False|15.0000|True",
         "100|2|1|True|25.0000|False", "101|1|1|True|40.0000|False"} + untouched102,
         {"100|S2|C2", "101|<null>|000C3", "102|<null>|000C4"}},
        {"a line already at its position", 1, "S3", "C3", "40", untouched100 + QStringList{"101|1|1|True|40.0000|True"} +
         untouched102, {"100|<null>|000C1", "101|<null>|000C3", "102|<null>|000C4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addAll();
        addDish(1, 1, kPeriod, QStringLiteral("QFPI"), QLatin1String(c.serial), QLatin1String(c.card), c.amount);
        MatchSettings s = settingsFor(5, false);
        s.CategoryReceiverCount = c.receiverCount;
        s.CategoryOverRideLineNumber = true;
        const MatchResult result = run(s);
        EXPECT_EQ(result.installations, 1);
        EXPECT_EQ(rows(lines), c.lines);
        EXPECT_EQ(rows(headers), c.headers);
    }
}

TEST_P(Matching, TheExceptionReportPrintsTheListedRows)
{
    addStatements(5);
    const MatchResult result = run(settingsFor(5, false));
    ASSERT_EQ(result.exceptions.size(), 4);
    PrintExceptionReport(*statementSourceFor(5), result.exceptions, QStringLiteral("QFPI"), QStringLiteral("7"),
                         QStringLiteral("11/30/2026"), true);
    ASSERT_EQ(pdf->writtenFiles().size(), 1);
    const QStringList lines = textLines(pdfPages(pdf->writtenFiles().first()).first());
    const QStringList expected = {
        "Payment Reconciliation Exceptions",
        "QFPI",
        "Records: 4",
        "Batch #: 7 Ending Period: 11/30/2026",
        "Serial Num Card Num Customer Amount T-Type Matched",
        "S3 C3 Jones,Bob -$10.00 Charge-Back YES",
        "S9 C9 Cannot Find Customer $5.00 Payment NO",
        "S8 C8 Cannot Find Customer -$3.00 Charge-Back NO",
        "C1 Cannot Find Customer $5.00 Payment NO",
    };
    for (const QString& line : expected) {
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << lines.join(QLatin1Char('\n')).toStdString();
    }
    // Without the dialog's notice.
    EXPECT_TRUE(messages.shown().isEmpty());
}
