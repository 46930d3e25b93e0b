// The receiver lines of an order: removal and renumbering, the arrows, the
// primary receiver and the grid's double-click, on lines in memory.

#include "orders/rules/PaysFlagsPlanner.h"
#include "orders/rules/ReceiverLines.h"

#include "platform/runtime/VbValue.h"
#include "tests/orders/OrderRulesFixture.h"

using namespace orders;

namespace {

// item, position (0 for none), product type, serial, card (nullptr for Null),
// primary ('Y', 'N' or '?' for Null), reconciled (likewise).
OrderLine line(qint64 item, int position, const char* type, const char* serial, const char* card, char primary = 'N',
               char reconciled = 'N')
{
    auto flag = [](char c) { return c == '?' ? vb::Null() : QVariant(c == 'Y'); };
    OrderLine l;
    l.custNum = 7;
    l.orderLineItem = item;
    l.receiverLineNumber = position ? QVariant(position) : vb::Null();
    l.productTypeCode = QLatin1String(type);
    l.serialNumber = serial ? QVariant(QLatin1String(serial)) : vb::Null();
    l.cardNumber = card ? QVariant(QLatin1String(card)) : vb::Null();
    l.primaryReceiver = flag(primary);
    l.incomeInReconciled = flag(reconciled);
    return l;
}

// "item@position" for each line, "*" after a primary receiver, "?" after a Null flag.
QString state(const QList<OrderLine>& lines)
{
    QStringList parts;
    for (const OrderLine& l : lines) {
        QString p = QStringLiteral("%1@%2").arg(l.orderLineItem).arg(l.receiverLineNumber.toInt());
        if (l.primaryReceiver.isNull()) {
            p += u'?';
        } else if (l.primaryReceiver.toBool()) {
            p += u'*';
        }
        parts << p;
    }
    return parts.join(u' ');
}

QString boxesOf(const LinesOutcome& o)
{
    if (!o.boxes) { return QStringLiteral("<unchanged>"); }
    return o.boxes->serialNumber + u'/' + o.boxes->cardNumber;
}

TEST(ReceiverLines, RemovalClosesTheGapInListOrder)
{
    struct Case {
        const char* name;
        QList<OrderLine> lines;
        int index;
        const char* after;
        const char* changed;
        qint64 removed;  // 0: nothing removed
        const char* boxes;
    };
    const Case cases[] = {
        {"middle line", {line(11, 1, "REC", "S1", "C1", 'Y'), line(12, 2, "REC", "S2", "C2"), line(13, 3, "REC", "S3", "C3")},
         1, "11@1* 13@2", "13@2", 12, "<unchanged>"},
        {"the only line", {line(11, 1, "REC", "S1", "C1")}, 0, "", "", 11, "<unchanged>"},
        // Removing the primary receiver empties the boxes and makes no new one.
        {"primary receiver", {line(11, 1, "REC", "S1", "C1", 'Y'), line(12, 2, "REC", "S2", "C2"), line(13, 3, "LNB", "S3", "C3")},
         0, "12@1 13@2", "12@1 13@2", 11, "/"},
        {"numbers with gaps", {line(11, 1, "REC", "S1", "C1"), line(12, 2, "REC", "S2", "C2"), line(15, 5, "REC", "S5", "C5")},
         0, "12@1 15@2", "12@1 15@2", 11, "<unchanged>"},
        {"a line without a position", {line(10, 0, "REC", "S0", "C0"), line(11, 1, "REC", "S1", "C1"), line(12, 2, "REC", "S2", "C2")},
         2, "10@1 11@2", "10@1 11@2", 12, "<unchanged>"},
        {"no current line", {line(11, 1, "REC", "S1", "C1")}, 3, "11@1", "", 0, "<unchanged>"},
    };
    for (const Case& c : cases) {
        ReceiverLines lines(c.lines);
        const LinesOutcome o = lines.remove(c.index);
        EXPECT_EQ(state(lines.lines()), QLatin1String(c.after)) << c.name;
        EXPECT_EQ(state(o.changed), QLatin1String(c.changed)) << c.name;
        EXPECT_EQ(o.removed ? o.removed->orderLineItem : 0, c.removed) << c.name;
        EXPECT_EQ(boxesOf(o), QLatin1String(c.boxes)) << c.name;
        EXPECT_FALSE(o.reapplyReceiverPays) << c.name;
    }
    EXPECT_EQ(ReceiverLines::removeQuestion(),
              (Prompt{QStringLiteral("Do you want to DELETE this Equipment?"), 276, QStringLiteral("Delete Option")}));
}

TEST(ReceiverLines, ArrowsSwapNeighboursAndTheNewFirstLineBecomesPrimary)
{
    enum class Arrow { Up, Down };
    struct Case {
        const char* name;
        QList<OrderLine> lines;
        Arrow arrow;
        int index;
        const char* after;
        const char* boxes;
        bool moved;
    };
    const QList<OrderLine> twoReceivers{line(11, 1, "REC", "S1", "C1", 'Y'), line(12, 2, "REC", "S2", "C2")};
    const QList<OrderLine> secondWithoutCard{line(11, 1, "REC", "S1", "C1", 'Y'), line(12, 2, "REC", "S2", nullptr)};
    const Case cases[] = {
        {"second line up", twoReceivers, Arrow::Up, 1, "12@1* 11@2", "S2/C2", true},
        {"first line down", twoReceivers, Arrow::Down, 0, "12@1* 11@2", "S2/C2", true},
        // Without a card number the new first line is not primary; the old one keeps its flag.
        {"second line without card up", secondWithoutCard, Arrow::Up, 1, "12@1 11@2*", "<unchanged>", true},
        {"last line down", twoReceivers, Arrow::Down, 1, "11@1* 12@2", "<unchanged>", false},
        {"first line up", twoReceivers, Arrow::Up, 0, "11@1* 12@2", "<unchanged>", false},
        {"no current line", twoReceivers, Arrow::Down, -1, "11@1* 12@2", "<unchanged>", false},
        {"reconciled line", {line(11, 1, "REC", "S1", "C1"), line(12, 2, "REC", "S2", "C2", 'N', 'Y')}, Arrow::Up, 1,
         "11@1 12@2", "<unchanged>", false},
        {"reconciled flag Null", {line(11, 1, "REC", "S1", "C1"), line(12, 2, "REC", "S2", "C2", 'N', '?')}, Arrow::Up,
         1, "11@1 12@2", "<unchanged>", false},
        // Only the moved line's own flag counts: its neighbour may be reconciled.
        {"neighbour reconciled", {line(11, 1, "REC", "S1", "C1", 'N', 'Y'), line(12, 2, "REC", "S2", "C2")}, Arrow::Up,
         1, "12@1* 11@2", "S2/C2", true},
        // Every other line of another card loses the flag, a line without a card too;
        // a line of the same card (any case) keeps it.
        {"clearing the other primaries",
         {line(11, 1, "REC", "S1", "C1"), line(12, 2, "REC", "S2", "C2", 'Y'), line(13, 3, "REC", "S3", nullptr, 'Y'),
          line(14, 4, "REC", "S4", "c2", 'Y'), line(15, 5, "LNB", "S5", "C5", '?')},
         Arrow::Up, 1, "12@1* 11@2 13@3 14@4* 15@5", "S2/C2", true},
        // With gaps the end lines move alone.
        {"first of 2, 3 up", {line(11, 2, "REC", "S1", "C1"), line(12, 3, "REC", "S2", "C2")}, Arrow::Up, 0,
         "11@1* 12@3", "S1/C1", true},
        {"last of 1, 3 down", {line(11, 1, "REC", "S1", "C1", 'Y'), line(12, 3, "REC", "S2", "C2")}, Arrow::Down, 1,
         "11@1* 12@4", "<unchanged>", true},
        {"line without a position", {line(11, 0, "REC", "S1", "C1"), line(12, 1, "REC", "S2", "C2")}, Arrow::Down, 0,
         "11@0 12@1", "<unchanged>", false},
    };
    for (const Case& c : cases) {
        ReceiverLines lines(c.lines);
        const LinesOutcome o = c.arrow == Arrow::Up ? lines.moveUp(c.index) : lines.moveDown(c.index);
        EXPECT_EQ(state(lines.lines()), QLatin1String(c.after)) << c.name;
        EXPECT_EQ(boxesOf(o), QLatin1String(c.boxes)) << c.name;
        EXPECT_EQ(o.reapplyReceiverPays, c.moved) << c.name;
        EXPECT_EQ(o.changed.isEmpty(), !c.moved) << c.name;
        // What changed is what differs from the lines before.
        for (const OrderLine& changed : o.changed) {
            bool differs = true;
            for (const OrderLine& before : c.lines) {
                if (before.orderLineItem == changed.orderLineItem) { differs = !(before == changed); }
            }
            EXPECT_TRUE(differs) << c.name << " " << changed.orderLineItem;
        }
    }
}

TEST(ReceiverLines, DoubleClickSetsOrClearsThePrimaryReceiver)
{
    struct Case {
        const char* name;
        QList<OrderLine> lines;
        int hitTest;
        int index;
        const char* after;
        const char* boxes;
        bool prompt;
        bool edit;
    };
    const OrderLine other = line(19, 2, "REC", "S9", "C9", 'Y');
    const Case cases[] = {
        {"receiver at 1", {line(11, 1, "REC", "S1", "C1"), other}, 0, 0, "11@1* 19@2", "S1/C1", false, false},
        {"receiver at 1 without serial", {line(11, 1, "REC", nullptr, "C1"), other}, 0, 0, "11@1* 19@2", "/C1", false,
         false},
        {"receiver at 1 with a blank card", {line(11, 1, "REC", "S1", "  "), other}, 0, 0, "11@1 19@2*", "<unchanged>",
         true, false},
        {"receiver at 2", {line(19, 1, "REC", "S9", "C9"), line(11, 2, "REC", "S1", "C1")}, 0, 1, "19@1 11@2",
         "<unchanged>", true, false},
        {"other equipment", {line(11, 1, "LNB", "S1", "C1"), other}, 0, 0, "11@1 19@2*", "<unchanged>", false, false},
        {"product type in small letters", {line(11, 1, "rec", "S1", "C1"), other}, 0, 0, "11@1 19@2*", "<unchanged>",
         false, false},
        {"primary line", {line(11, 1, "REC", "S1", "C1", 'Y')}, 0, 0, "11@1", "/", false, false},
        {"primary flag Null", {line(11, 3, "LNB", "S1", "C1", '?')}, 0, 0, "11@3", "/", false, false},
        {"no current line", {line(11, 1, "REC", "S1", "C1")}, 0, -1, "11@1", "<unchanged>", false, false},
        {"column heading", {line(11, 1, "REC", "S1", "C1")}, 2, 0, "11@1", "<unchanged>", false, true},
    };
    for (const Case& c : cases) {
        ReceiverLines lines(c.lines);
        const LinesOutcome o = lines.doubleClick(c.hitTest, c.index);
        EXPECT_EQ(state(lines.lines()), QLatin1String(c.after)) << c.name;
        EXPECT_EQ(boxesOf(o), QLatin1String(c.boxes)) << c.name;
        EXPECT_EQ(o.prompt.has_value(), c.prompt) << c.name;
        EXPECT_EQ(o.editEquipment, c.edit) << c.name;
        EXPECT_FALSE(o.reapplyReceiverPays) << c.name;
        // A receiver that cannot be the primary one says what the person must do.
        const Prompt position{QStringLiteral("The Primary Receiver has to be first receiver on the Order.\n\n"
                                             "Use the Up and Down Arrow on the Right to Move the Receiver to "
                                             "the First Position"),
                              64, QStringLiteral("Invalid Receiver Position:")};
        const Prompt card{QStringLiteral("The Primary Receiver needs its Card Number.\n\n"
                                         "Edit the Equipment and enter the Card Number, then choose it again."),
                          64, QStringLiteral("Card Number Required:")};
        if (o.prompt) { EXPECT_EQ(*o.prompt, c.lines[c.index].receiverLineNumber.toInt() == 1 ? card : position) << c.name; }
    }
}

TEST(ReceiverLines, AddAndEditNeedASavedOrderAndAProvider)
{
    const Prompt saveFirst{QStringLiteral("Please Save Order First"), 64, QStringLiteral("Option Required:")};
    const Prompt promotionFirst{QStringLiteral("Please Select Promotion First"), 64, QStringLiteral("Option Required:")};
    struct Case {
        const char* orderNum;
        const char* provider;
        std::optional<Prompt> add;
        std::optional<Prompt> edit;
    };
    const Case cases[] = {
        {"", "", saveFirst, promotionFirst},
        {"0", "3", saveFirst, std::nullopt},
        {"abc", "3", saveFirst, std::nullopt},
        {"501", "", promotionFirst, promotionFirst},
        {"501", "3", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiverLines::addEquipmentRefusal(QLatin1String(c.orderNum), QLatin1String(c.provider)), c.add)
            << c.orderNum << "/" << c.provider;
        EXPECT_EQ(ReceiverLines::editEquipmentRefusal(QLatin1String(c.provider)), c.edit) << c.provider;
    }
}

class ReceiverLinesOnTables : public OrderRulesFixture {};

INSTANTIATE_TEST_SUITE_P(, ReceiverLinesOnTables, everyStore(), storeName);

TEST_P(ReceiverLinesOnTables, MovedLinesAreStoredWithTheirPositionsPrimaryAndPays)
{
    exec("INSERT INTO tblPromotion (PromoID, PaysatReceiverLevel) VALUES (20, -1)");
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation, PaysActivation) VALUES "
         "(20, 1, -1, 0), (20, 2, 0, -1)");
    exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
         "ProductTypeCode, SerialNumber, CardNumber, PrimaryReceiver, IncomeInReconciled) VALUES "
         "(2, 7, 500, 1, 2, 'REC', 'S1', 'C1', 0, 0), (2, 7, 500, 4, 1, 'REC', 'S4', 'C4', -1, 0), "
         "(2, 7, 500, 5, 3, 'LNB', 'S5', 'C5', 0, 0), (3, 7, 500, 1, 1, 'REC', 'S9', 'C9', -1, 0)");

    ReceiverLines lines(readOrderLines(*data, 2, 500));
    ASSERT_EQ(state(lines.lines()), QStringLiteral("4@1* 1@2 5@3"));
    const LinesOutcome moved = lines.moveUp(1);
    EXPECT_EQ(boxesOf(moved), QStringLiteral("S1/C1"));
    writeOrderLines(*data, 2, 500, moved.changed);
    ASSERT_TRUE(moved.reapplyReceiverPays);
    const QList<OrderLine> stored = readOrderLines(*data, 2, 500);
    writeOrderLines(*data, 2, 500, PaysFlagsPlanner::afterRenumbering(*readPromotionPays(*data, 20), stored));

    // The order of the same number at another location is not touched.
    EXPECT_EQ(column("SELECT LocationNum || '/' || OrderLineItem || '@' || ReceiverLineNumber || ' ' || PrimaryReceiver "
                     "|| ' ' || PaysInstallation || PaysActivation FROM tblOrderDetail ORDER BY LocationNum, "
                     "OrderLineItem"),
              (QStringList{"2/1@1 -1 -10", "2/4@2 0 0-1", "2/5@3 0 00", "3/1@1 -1 00"}));
}

} // namespace
