// The status of a unit and its moves: the status read from the flags, the
// listing's delete rule, and each move tested against the unit as it is
// stored when the move writes, numbers reaching SQL as values.

#include "core/UnitAssignment.h"
#include "inventory/UnitStatus.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"
#include "tests/inventory/InventoryFixture.h"

#include <functional>

namespace {

using namespace inventory;

class UnitStatus : public OnEveryStore<InventoryFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<InventoryFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        seed();
    }

    // Five units: in store, out with an installer, checked in before,
    // assigned, and both out and assigned.
    void seed()
    {
        exec("DELETE FROM tblInventory");
        exec("INSERT INTO tblInventory (LocationNum, ItemNum, SerialNumber, CardNumber, AssignedToCustomer, "
             "CheckedOutToInstaller, CheckedIn, OrderNum, InstallerID, InvCheckOutNum, DateCheckedOut, DateCheckedIn, "
             "DateAssigned, PurchaseOrderNum) VALUES "
             "(1, 1, 'S1', 'C1', 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, 900), "
             "(1, 2, 'S2', 'C2', 0, -1, 0, 0, 7, 30, '2024-03-01', NULL, NULL, 900), "
             "(1, 3, 'S3', 'C3', 0, 0, -1, 0, 7, 29, '2024-02-01', '2024-02-15', NULL, 901), "
             "(2, 4, 'S4', 'C4', -1, 0, 0, 500, NULL, NULL, NULL, NULL, '2024-04-01', 900), "
             "(2, 5, 'S5', 'C5', -1, -1, 0, 501, 7, 30, '2024-03-01', NULL, '2024-04-02', 900)");
    }

    // One unit's status fields: assigned, out, in, order, installer, batch,
    // date out, date in, date assigned.
    QString unit(int location, int item)
    {
        const QString row = rowsAs(QStringLiteral("SELECT AssignedToCustomer, CheckedOutToInstaller, CheckedIn, OrderNum, "
                                                  "InstallerID, InvCheckOutNum, DateCheckedOut, DateCheckedIn, DateAssigned "
                                                  "FROM tblInventory WHERE LocationNum = %1 AND ItemNum = %2")
                                       .arg(location)
                                       .arg(item),
                                   QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9"));
        return row.isEmpty() ? QStringLiteral("<no row>") : row;
    }
};

const char* refusalName(Refusal r)
{
    switch (r) {
    case Refusal::None: return "done";
    case Refusal::NotFound: return "not found";
    case Refusal::CheckedOut: return "checked out";
    case Refusal::Assigned: return "assigned";
    case Refusal::NotCheckedOut: return "not checked out";
    }
    return "?";
}

TEST(InventoryStatusOf, AssignmentOutranksTheCheckOut)
{
    struct Case {
        bool assigned;
        bool checkedOut;
        InventoryStatus status;
    };
    const Case cases[] = {
        {false, false, InventoryStatus::InStore},
        {false, true, InventoryStatus::CheckedOutToInstaller},
        {true, false, InventoryStatus::AssignedToCustomer},
        {true, true, InventoryStatus::AssignedToCustomer},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inventoryStatus(c.assigned, c.checkedOut), c.status) << c.assigned << c.checkedOut;
    }
}

TEST(ListingDeleteRule, OnlyOrderZeroAndNoInstallerAndNothingMissing)
{
    struct Case {
        QVariant orderNum;
        QVariant checkedOut;
        bool mayDelete;
    };
    const Case cases[] = {
        {0, false, true},
        {0, 0, true},
        {QStringLiteral("0"), false, true},
        {1234, false, false},
        {0, true, false},
        {0, -1, false},
        {QVariant(), false, false},
        {0, QVariant(), false},
        {QVariant(QMetaType::fromType<int>()), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mayDeleteFromListing(c.orderNum, c.checkedOut), c.mayDelete)
            << c.orderNum.toString().toStdString() << " / " << c.checkedOut.toString().toStdString();
    }
}

// Every move of the inventory, from the seeded units, with what it answers
// and the unit's status fields afterwards.
TEST_P(UnitStatus, EachMoveTestsTheUnitWhenItWrites)
{
    const CheckOutBatch batch{40, 8, QDate(2024, 5, 6)};
    const QDate today(2024, 5, 9);
    struct Case {
        const char* move;
        std::function<Refusal(dao::Database&)> run;
        const char* answer;
        int location;
        int item;
        const char* after;
    };
    const Case cases[] = {
        {"check out from store", [&](dao::Database& d) { return checkOutUnit(d, {1, 1}, batch); }, "done", 1, 1,
         "0 -1 0 0 8 40 2024-05-06 - -"},
        {"check out a unit checked in before: CheckedIn cleared, its date kept",
         [&](dao::Database& d) { return checkOutUnit(d, {1, 3}, batch); }, "done", 1, 3,
         "0 -1 0 0 8 40 2024-05-06 2024-02-15 -"},
        {"check out a unit already out", [&](dao::Database& d) { return checkOutUnit(d, {1, 2}, batch); },
         "checked out", 1, 2, "0 -1 0 0 7 30 2024-03-01 - -"},
        {"check out an assigned unit", [&](dao::Database& d) { return checkOutUnit(d, {2, 4}, batch); }, "assigned", 2,
         4, "-1 0 0 500 - - - - 2024-04-01"},
        {"check out a unit out and assigned", [&](dao::Database& d) { return checkOutUnit(d, {2, 5}, batch); },
         "checked out", 2, 5, "-1 -1 0 501 7 30 2024-03-01 - 2024-04-02"},
        {"check out a unit that is not there", [&](dao::Database& d) { return checkOutUnit(d, {1, 4}, batch); },
         "not found", 2, 4, "-1 0 0 500 - - - - 2024-04-01"},
        {"check in: installer, batch and date out stay", [&](dao::Database& d) { return checkInUnit(d, {1, 2}, today); },
         "done", 1, 2, "0 0 -1 0 7 30 2024-03-01 2024-05-09 -"},
        {"check in a unit in store", [&](dao::Database& d) { return checkInUnit(d, {1, 1}, today); },
         "not checked out", 1, 1, "0 0 0 0 - - - - -"},
        {"check in an assigned unit", [&](dao::Database& d) { return checkInUnit(d, {2, 4}, today); },
         "not checked out", 2, 4, "-1 0 0 500 - - - - 2024-04-01"},
        {"check in a unit out and assigned", [&](dao::Database& d) { return checkInUnit(d, {2, 5}, today); },
         "assigned", 2, 5, "-1 -1 0 501 7 30 2024-03-01 - 2024-04-02"},
        {"delete a unit in store", [&](dao::Database& d) { return deleteUnitFromListing(d, {1, 1}); }, "done", 1, 1,
         ""},
        {"delete a unit checked in before", [&](dao::Database& d) { return deleteUnitFromListing(d, {1, 3}); }, "done",
         1, 3, ""},
        {"delete a unit out with an installer", [&](dao::Database& d) { return deleteUnitFromListing(d, {1, 2}); },
         "checked out", 1, 2, "0 -1 0 0 7 30 2024-03-01 - -"},
        {"delete an assigned unit", [&](dao::Database& d) { return deleteUnitFromListing(d, {2, 4}); }, "assigned", 2,
         4, "-1 0 0 500 - - - - 2024-04-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        seed();
        EXPECT_STREQ(refusalName(c.run(*db)), c.answer);
        const QString after = unit(c.location, c.item);
        EXPECT_EQ(after, *c.after ? QString::fromUtf8(c.after) : QStringLiteral("<no row>"));
    }
}

TEST_P(UnitStatus, AUnitStillOnAnOrderIsNotDeletedWhateverItsFlag)
{
    // Released in its flag only: the order number keeps it.
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, AssignedToCustomer, CheckedOutToInstaller, OrderNum) "
         "VALUES (1, 6, 0, 0, 1234), (1, 7, 0, 0, NULL)");
    EXPECT_EQ(deleteUnitFromListing(*db, {1, 6}), Refusal::Assigned);
    EXPECT_EQ(deleteUnitFromListing(*db, {1, 7}), Refusal::Assigned);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblInventory WHERE ItemNum IN (6, 7)").toInt(), 2);
    // The purchase order's delete asks nothing.
    EXPECT_TRUE(deleteReceivedUnit(*db, {1, 6}));
    EXPECT_TRUE(deleteReceivedUnit(*db, {2, 5}));
    EXPECT_FALSE(deleteReceivedUnit(*db, {2, 5}));
    EXPECT_EQ(units(), QStringLiteral("1/1:0 1/2:0 1/3:0 1/7:- 2/4:500"));
}

TEST_P(UnitStatus, ATransferMovesEveryUnitOfThePurchaseOrderAtTheSource)
{
    EXPECT_EQ(transferPurchaseOrderUnits(*db, 900, 2, 3), 2);
    EXPECT_EQ(units("PurchaseOrderNum"), QStringLiteral("1/1:900 1/2:900 1/3:901 3/4:900 3/5:900"));
    EXPECT_EQ(transferPurchaseOrderUnits(*db, 900, 1, 3), 2);
    EXPECT_EQ(units("PurchaseOrderNum"), QStringLiteral("1/3:901 3/1:900 3/2:900 3/4:900 3/5:900"));
    EXPECT_EQ(transferPurchaseOrderUnits(*db, 902, 1, 3), 0);
}

TEST_P(UnitStatus, AReceivedUnitTakesTheNextItemNumberInStoreOrPickedUp)
{
    ReceivedUnit received;
    received.locationNum = 3;
    received.productLineID = 1;
    received.productTypeCode = QStringLiteral("REC");
    received.modelNumber = QStringLiteral("DX-200");
    received.serialNumber = QStringLiteral("R'1");
    received.cardNumber = QStringLiteral("K1");
    received.purchaseOrderNum = 950;
    received.dateReceived = QDate(2024, 6, 1);
    received.invoiceNum = QStringLiteral("INV-9");
    EXPECT_EQ(receiveUnit(*db, received), (UnitKey{3, 101}));
    received.serialNumber = QStringLiteral("R2");
    received.cardNumber = QVariant();
    received.pickedUpBy = 8;
    EXPECT_EQ(receiveUnit(*db, received), (UnitKey{3, 102}));
    EXPECT_EQ(unit(3, 101), QStringLiteral("0 0 0 0 - - - - -"));
    EXPECT_EQ(unit(3, 102), QStringLiteral("0 -1 0 0 8 950 2024-06-01 - -"));
    EXPECT_EQ(rowsAs("SELECT SerialNumber, CardNumber, ModelNumber, ProductTypeCode, ProductLineID, PurchaseOrderNum, "
                     "DateReceived, InvoiceNum, Quantity FROM tblInventory WHERE ItemNum = 101",
                     "%1 %2 %3 %4 %5 %6 %7 %8 %9"),
              QStringLiteral("R'1 K1 DX-200 REC 1 950 2024-06-01 INV-9 1"));
    EXPECT_TRUE(vb::IsNull(scalar("SELECT CardNumber FROM tblInventory WHERE ItemNum = 102")));

    // Without its counter no unit is stored, rather than one numbered 0.
    exec("DELETE FROM tblUniqueID WHERE UniqueIDCode = 'ItemNum'");
    EXPECT_THROW(receiveUnit(*db, received), AppError);
    EXPECT_EQ(scalar("SELECT count(*) FROM tblInventory WHERE LocationNum = 3").toInt(), 2);
}

TEST_P(UnitStatus, ScannedNumbersAreLookedUpAsTheyStand)
{
    exec("INSERT INTO tblInventory (LocationNum, ItemNum, SerialNumber, CardNumber) VALUES "
         "(4, 8, 'O''BRIEN-1', ''), (4, 9, 'X'' OR ''1''=''1', 'C9')");
    struct Case {
        std::optional<QString> serial;
        std::optional<QString> card;
        const char* found;
    };
    const Case cases[] = {
        {QStringLiteral("S2"), std::nullopt, "1/2"},
        {std::nullopt, QStringLiteral("C4"), "2/4"},
        {QStringLiteral("S5"), QStringLiteral("C5"), "2/5"},
        {QStringLiteral("S5"), QStringLiteral("C4"), "none"},
        {QStringLiteral("s3"), std::nullopt, "1/3"},
        {QStringLiteral(" S3"), std::nullopt, "none"},
        {QStringLiteral("O'BRIEN-1"), QString(), "4/8"},
        {QStringLiteral("S1"), QString(), "none"},
        {QStringLiteral("' OR '1'='1"), std::nullopt, "none"},
        {QStringLiteral("X' OR '1'='1"), std::nullopt, "4/9"},
        {std::nullopt, std::nullopt, "none"},
    };
    for (const Case& c : cases) {
        const std::optional<UnitKey> found = findScannedUnit(*db, {c.serial, c.card});
        const QString text = found ? QStringLiteral("%1/%2").arg(found->locationNum).arg(found->itemNum)
                                   : QStringLiteral("none");
        EXPECT_EQ(text, QLatin1String(c.found)) << c.serial.value_or(QStringLiteral("-")).toStdString() << " "
                                                 << c.card.value_or(QStringLiteral("-")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(, UnitStatus, everyStore(), storeName);

} // namespace
