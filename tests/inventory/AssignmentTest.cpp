// Order entry's side of the units: the unit an equipment line names, the
// assignment that takes a free unit (and never one that another order holds,
// also when two workstations race for it), and the releases, which keep the
// unit's location.

#include "core/UnitAssignment.h"
#include "orders/OrderDelete.h"
#include "platform/runtime/VbValue.h"
#include "tests/inventory/InventoryFixture.h"

#include <functional>

namespace {

using namespace inventory;

class Assignment : public OnEveryStore<InventoryFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<InventoryFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        seed();
    }

    // A unit in store, one out with installer 7, one assigned to order 500 of
    // location 2, one to order 501, a second unit with order 500's numbers
    // under order 500 at location 1, and a unit of product line 2.
    void seed()
    {
        exec("DELETE FROM tblInventory");
        exec("INSERT INTO tblInventory (LocationNum, ItemNum, ProductLineID, SerialNumber, CardNumber, ReceiverNumber, "
             "OtherNumber, Warranty, AssignedToCustomer, CheckedOutToInstaller, OrderNum, InstallerID, DateAssigned) "
             "VALUES (1, 1, 1, 'S1', 'C1', 'R1', 'O1', 'W1', 0, 0, 0, NULL, NULL), "
             "(1, 2, 1, 'S2', 'C2', NULL, NULL, NULL, 0, -1, 0, 7, NULL), "
             "(2, 3, 1, 'S3', 'C3', NULL, NULL, NULL, -1, 0, 500, NULL, '2024-04-01'), "
             "(2, 4, 1, 'S4', 'C4', NULL, NULL, NULL, -1, 0, 501, NULL, '2024-04-02'), "
             "(1, 5, 1, 'S5', 'C5', NULL, NULL, NULL, -1, -1, 500, 7, '2024-04-03'), "
             "(3, 6, 2, 'S6', 'C6', NULL, NULL, NULL, 0, 0, 0, NULL, NULL)");
    }

    static constexpr const char* kState =
        "AssignedToCustomer, CheckedOutToInstaller, OrderNum, InstallerID, DateAssigned";
};

TEST_P(Assignment, AnEquipmentLineFindsUnitsOfProductLineOne)
{
    struct Case {
        LineNumber by;
        const char* number;
        const char* found;  // location/item, assigned flag and order, or "none"
    };
    const Case cases[] = {
        {LineNumber::Card, "C1", "1/1 free 0 S1 C1 R1 O1 W1"},
        {LineNumber::Serial, "S1", "1/1 free 0 S1 C1 R1 O1 W1"},
        {LineNumber::Card, "c3", "2/3 assigned 500 S3 C3   "},
        {LineNumber::Card, "C6", "none"},
        {LineNumber::Serial, "C1", "none"},
        {LineNumber::Card, "C1' OR '1'='1", "none"},
    };
    for (const Case& c : cases) {
        const std::optional<LineUnit> unit = findLineUnit(*db, c.by, QString::fromUtf8(c.number));
        const QString text = unit ? QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8 %9")
                                        .arg(unit->locationNum)
                                        .arg(unit->itemNum)
                                        .arg(unit->assignedToCustomer ? QStringLiteral("assigned") : QStringLiteral("free"))
                                        .arg(unit->orderNum)
                                        .arg(unit->serialNumber, unit->cardNumber, unit->receiverNumber,
                                             unit->otherNumber, unit->warranty)
                                  : QStringLiteral("none");
        EXPECT_EQ(text, QLatin1String(c.found)) << c.number;
    }
}

TEST_P(Assignment, OrderEntryAssignsFreeUnitsAndReleasesThemWhereTheyStand)
{
    const QDate today(2024, 5, 9);
    struct Case {
        const char* move;
        std::function<QString(dao::Database&)> run;
        const char* answer;
        const char* units;  // location/item:state of every unit afterwards
    };
    const auto assign = [&](qint16 location, qint32 order, const char* serial, const char* card) {
        return [=](dao::Database& d) {
            const inventory::Assignment a =
                assignUnits(d, {location, order, QString::fromUtf8(serial), QString::fromUtf8(card)}, today);
            return QStringLiteral("%1 held by %2")
                .arg(a.assigned)
                .arg(a.heldByOrder ? QString::number(*a.heldByOrder) : QStringLiteral("-"));
        };
    };
    const auto release = [](qint16 location, qint32 order, std::optional<QString> serial, std::optional<QString> card) {
        return [=](dao::Database& d) { return QString::number(releaseUnits(d, {location, order, serial, card})); };
    };
    const Case cases[] = {
        {"a unit in store goes to the order and its location", assign(4, 700, "S1", "C1"), "1 held by -",
         "1/2:0 -1 0 7 - 1/5:-1 -1 500 7 2024-04-03 2/3:-1 0 500 - 2024-04-01 2/4:-1 0 501 - 2024-04-02 "
         "3/6:0 0 0 - - 4/1:-1 0 700 - 2024-05-09"},
        {"a unit out with an installer comes off him and keeps his number", assign(1, 700, "S2", "C2"), "1 held by -",
         "1/1:0 0 0 - - 1/2:-1 0 700 7 2024-05-09 1/5:-1 -1 500 7 2024-04-03 2/3:-1 0 500 - 2024-04-01 "
         "2/4:-1 0 501 - 2024-04-02 3/6:0 0 0 - -"},
        {"a unit of another order is not taken", assign(2, 700, "S3", "C3"), "0 held by 500",
         "1/1:0 0 0 - - 1/2:0 -1 0 7 - 1/5:-1 -1 500 7 2024-04-03 2/3:-1 0 500 - 2024-04-01 "
         "2/4:-1 0 501 - 2024-04-02 3/6:0 0 0 - -"},
        {"a unit of the same order is assigned again", assign(2, 500, "S3", "C3"), "1 held by -",
         "1/1:0 0 0 - - 1/2:0 -1 0 7 - 1/5:-1 -1 500 7 2024-04-03 2/3:-1 0 500 - 2024-05-09 "
         "2/4:-1 0 501 - 2024-04-02 3/6:0 0 0 - -"},
        {"the same order number at another location is another order", assign(2, 500, "S5", "C5"), "0 held by 500",
         "1/1:0 0 0 - - 1/2:0 -1 0 7 - 1/5:-1 -1 500 7 2024-04-03 2/3:-1 0 500 - 2024-04-01 "
         "2/4:-1 0 501 - 2024-04-02 3/6:0 0 0 - -"},
        {"serial and card must both match", assign(2, 700, "S1", "C2"), "0 held by -",
         "1/1:0 0 0 - - 1/2:0 -1 0 7 - 1/5:-1 -1 500 7 2024-04-03 2/3:-1 0 500 - 2024-04-01 "
         "2/4:-1 0 501 - 2024-04-02 3/6:0 0 0 - -"},
        {"the release button frees the line's unit and keeps its location",
         release(2, 500, QStringLiteral("S3"), QStringLiteral("C3")), "1",
         "1/1:0 0 0 - - 1/2:0 -1 0 7 - 1/5:-1 -1 500 7 2024-04-03 2/3:0 0 0 - - 2/4:-1 0 501 - 2024-04-02 "
         "3/6:0 0 0 - -"},
        {"a replaced card frees that card's unit of this order only", release(2, 501, std::nullopt, QStringLiteral("C3")),
         "0",
         "1/1:0 0 0 - - 1/2:0 -1 0 7 - 1/5:-1 -1 500 7 2024-04-03 2/3:-1 0 500 - 2024-04-01 "
         "2/4:-1 0 501 - 2024-04-02 3/6:0 0 0 - -"},
        {"a deleted order frees its units of its own location, off their installer",
         release(1, 500, std::nullopt, std::nullopt), "1",
         "1/1:0 0 0 - - 1/2:0 -1 0 7 - 1/5:0 0 0 7 - 2/3:-1 0 500 - 2024-04-01 2/4:-1 0 501 - 2024-04-02 "
         "3/6:0 0 0 - -"},
        {"a numbers' quote is part of the number", release(2, 500, QStringLiteral("S3' OR '1'='1"), std::nullopt), "0",
         "1/1:0 0 0 - - 1/2:0 -1 0 7 - 1/5:-1 -1 500 7 2024-04-03 2/3:-1 0 500 - 2024-04-01 "
         "2/4:-1 0 501 - 2024-04-02 3/6:0 0 0 - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        seed();
        EXPECT_EQ(c.run(*db), QLatin1String(c.answer));
        EXPECT_EQ(units(kState), QLatin1String(c.units));
    }
}

TEST_P(Assignment, TwoWorkstationsCannotTakeOneUnit)
{
    // The second workstation has the same data open.
    auto other = openDatabase(dao::server::ShopDatabase::Data);
    // Both check the card as their equipment lines do, and both find it free.
    ASSERT_TRUE(findLineUnit(*db, LineNumber::Card, QStringLiteral("C1")));
    const std::optional<LineUnit> seen = findLineUnit(*other, LineNumber::Card, QStringLiteral("C1"));
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->assignedToCustomer);

    // The first saves its line.
    const inventory::Assignment first = assignUnits(*db, {1, 700, QStringLiteral("S1"), QStringLiteral("C1")}, QDate(2024, 5, 9));
    EXPECT_EQ(first.assigned, 1);
    // The second saves its line a moment later: the unit is no longer free.
    const inventory::Assignment second =
        assignUnits(*other, {2, 800, QStringLiteral("S1"), QStringLiteral("C1")}, QDate(2024, 5, 9));
    EXPECT_EQ(second.assigned, 0);
    EXPECT_EQ(second.heldByOrder, 700);
    EXPECT_EQ(units(kState).split(u' ').mid(0, 5).join(u' '), QStringLiteral("1/1:-1 0 700 - 2024-05-09"));

    // Once the first order releases it, the second may take it.
    EXPECT_EQ(releaseUnits(*db, {1, 700, QStringLiteral("S1"), QStringLiteral("C1")}), 1);
    EXPECT_EQ(assignUnits(*other, {2, 800, QStringLiteral("S1"), QStringLiteral("C1")}, QDate(2024, 5, 10)).assigned, 1);
    EXPECT_EQ(rowsAs("SELECT LocationNum, OrderNum FROM tblInventory WHERE ItemNum = 1", "%1:%2"), QStringLiteral("2:800"));
}

TEST_P(Assignment, AnOrderDeleteReleasesThroughTheSamePlace)
{
    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum) VALUES (2, 40, 500)");
    orders::DeleteOrder(*db, {2, 40, 500});
    EXPECT_EQ(units("AssignedToCustomer, OrderNum"),
              QStringLiteral("1/1:0 0 1/2:0 0 1/5:-1 500 2/3:0 0 2/4:-1 501 3/6:0 0"));
}

INSTANTIATE_TEST_SUITE_P(, Assignment, everyStore(), storeName);

} // namespace
