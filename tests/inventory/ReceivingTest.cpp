// Receiving by scanning and the purchase order's own rules, without windows:
// each scan layout's columns, stock test and stored rows; the pass as one
// transaction (a failure stores nothing, a second workstation receiving the
// same number at once has its row listed); units picked up on receipt going
// out on a batch of their own; the checks before receiving; deleting a unit
// shown on an order; and moving an order to another location.

#include "inventory/PurchaseOrders.h"
#include "inventory/ReceivingPass.h"
#include "inventory/ScanLayouts.h"
#include "platform/dao/Engine.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "tests/inventory/ReceivingFixture.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace inventory;

ScanRow scanRow(std::initializer_list<std::pair<const char*, const char*>> cells)
{
    ScanRow row;
    for (const auto& [name, text] : cells) { row.insert(QLatin1String(name), QString::fromUtf8(text)); }
    return row;
}

ReceivingOrder order345()
{
    ReceivingOrder order;
    order.purchaseOrderNum = 345;
    order.dateReceived = QDate(2024, 3, 3);
    order.invoiceNum = QStringLiteral("INV-9");
    order.productLineID = 1;
    order.locationNum = 2;
    order.enteredBy = QStringLiteral("CLERK");
    return order;
}

const ReceivingModel kReceiver{QStringLiteral("RX-300"), QStringLiteral("REC"), 3, QStringLiteral("Serialized")};
const ReceivingModel kCard{QStringLiteral("CARD-A"), QStringLiteral("CRD"), 4, QStringLiteral("Serialized")};
const ReceivingModel kSerialOnly{QStringLiteral("SER-1"), QStringLiteral("LNB"), 1, QStringLiteral("Serialized")};
const ReceivingModel kCable{QStringLiteral("CABLE"), QStringLiteral("CBL"), 5, QStringLiteral("Bulk")};
const ReceivingModel kCountedBySerial{QStringLiteral("DISH"), QStringLiteral("DSH"), 1, QStringLiteral("Bulk")};
const ReceivingModel kCountedByCard{QStringLiteral("KIT"), QStringLiteral("KIT"), 4, QStringLiteral("Bulk")};

class Receiving : public OnEveryStore<ReceivingFixture> {
protected:
    ReceivingOutcome receive(const ReceivingModel& model, int layout, const QList<ScanRow>& rows,
                             const ReceivingOrder& order = order345())
    {
        return receiveScannedRows(*db, order, model, layout, rows, QDate(2024, 3, 4));
    }
};

TEST(ScanLayouts, ColumnsFollowTheLayoutAndTheModelsItemType)
{
    struct Case {
        int layout;
        const char* itemType;
        const char* columns;  // name:caption:width, wholeNumber marked '#'
    };
    const Case cases[] = {
        {1, "Serialized", "SerialNumber:Serial Number:3500"},
        {1, "Bulk", "SerialNumber:Serial Number:3500 Quantity:Quantity:2500#"},
        // The item type is compared exactly.
        {1, "bulk", "SerialNumber:Serial Number:3500"},
        {2, "Bulk", "SerialNumber:Serial Number/Recv #:3500 CardNumber:Card Number/R00(CAID) #:3500"},
        {3, "Serialized",
         "ReceiverNumber:S00/Smart Card #:2400 SerialNumber:Rcvr Serial #:2400 CardNumber:R00/CAID #:2400"},
        {4, "Serialized", "CardNumber:Card Number/(R00):3500"},
        {4, "Bulk", "CardNumber:Card Number/(R00):3500 Quantity:Quantity:2500#"},
        {5, "Serialized", "Quantity:Quantity:3500#"},
        {0, "Serialized", ""},
        {6, "Bulk", ""},
    };
    for (const Case& c : cases) {
        QStringList shown;
        for (const ScanColumn& column : scanColumns(c.layout, QLatin1String(c.itemType))) {
            shown << QStringLiteral("%1:%2:%3%4")
                         .arg(column.name, column.caption)
                         .arg(column.widthTwips)
                         .arg(column.wholeNumber ? QStringLiteral("#") : QString());
        }
        EXPECT_EQ(shown.join(u' '), QLatin1String(c.columns)) << c.layout << ' ' << c.itemType;
        EXPECT_EQ(isScanLayout(c.layout), !shown.isEmpty()) << c.layout;
    }
}

// One row per layout: what is stored before, the rows scanned, what is
// stored after and the lines of the error log.
TEST_P(Receiving, EachLayoutStoresNewRowsAndListsThoseAlreadyInStock)
{
    struct Case {
        const char* what;
        const ReceivingModel* model;
        int layout;
        QList<ScanRow> rows;
        const char* units;   // the units received on the order (item numbers from 101)
        const char* bulk;
        QList<ErrorLine> refused;
    };
    const QString used = kNotUsed;
    const QString already = kAlreadyInInventory;
    const Case cases[] = {
        {"serial: a number stored at another location and out with an installer is refused; "
         "a number repeated in the grid is refused the second time",
         &kSerialOnly, 1,
         {scanRow({{"SerialNumber", "S-OUT"}}), scanRow({{"SerialNumber", "N1"}}), scanRow({{"SerialNumber", "N1"}})},
         "2/101:N1/-/-/1", "",
         {{QStringLiteral("S-OUT"), used, already}, {QStringLiteral("N1"), used, already}}},
        {"serial: an apostrophe is a character of the number", &kSerialOnly, 1,
         {scanRow({{"SerialNumber", "AB'12"}}), scanRow({{"SerialNumber", "ab'12"}})},
         "2/101:AB'12/-/-/1", "", {{QStringLiteral("ab'12"), used, already}}},
        {"serial: quotes and a column's name find nothing but the same text", &kSerialOnly, 1,
         {scanRow({{"SerialNumber", "X' OR '1'='1"}}), scanRow({{"SerialNumber", "SERIALNUMBER"}}),
          scanRow({{"SerialNumber", "\"SERIALNUMBER\""}})},
         "2/101:X' OR '1'='1/-/-/1 2/102:SERIALNUMBER/-/-/1 2/103:\"SERIALNUMBER\"/-/-/1", "", {}},
        {"serial with a quantity: a bulk model's unit carries its count", &kCountedBySerial, 1,
         {scanRow({{"SerialNumber", "D1"}, {"Quantity", "12"}}), scanRow({{"SerialNumber", "D2"}, {"Quantity", " 3 "}})},
         "2/101:D1/-/-/12 2/102:D2/-/-/3", "", {}},
        {"serial and card: a serial stored with another card is new; both equal (in any case) is not", &kReceiver, 2,
         {scanRow({{"SerialNumber", "S-STORE"}, {"CardNumber", "C-OTHER"}}),
          scanRow({{"SerialNumber", "s-store"}, {"CardNumber", "c-store"}})},
         "2/101:S-STORE/C-OTHER/-/1", "", {{QStringLiteral("s-store"), QStringLiteral("c-store"), already}}},
        {"receiver, serial and card: the receiver number is kept for a model scanned so", &kReceiver, 3,
         {scanRow({{"ReceiverNumber", "R7"}, {"SerialNumber", "S7"}, {"CardNumber", "C7"}}),
          scanRow({{"ReceiverNumber", "R8"}, {"SerialNumber", "S7"}, {"CardNumber", "C7"}})},
         "2/101:S7/C7/R7/1", "", {{QStringLiteral("S7"), QStringLiteral("C7"), already}}},
        {"receiver, serial and card with a model scanned otherwise: no receiver number", &kSerialOnly, 3,
         {scanRow({{"ReceiverNumber", "R9"}, {"SerialNumber", "S9"}, {"CardNumber", "C9"}})}, "2/101:S9/C9/-/1", "", {}},
        {"card: a refused card shows its card and no serial", &kCard, 4,
         {scanRow({{"CardNumber", "C-STORE"}}), scanRow({{"CardNumber", "C-NEW"}})}, "2/101:-/C-NEW/-/1", "",
         {{used, QStringLiteral("C-STORE"), already}}},
        {"card with a quantity", &kCountedByCard, 4, {scanRow({{"CardNumber", "K1"}, {"Quantity", "5"}})},
         "2/101:-/K1/-/5", "", {}},
        {"no bar code: each row is one bulk row of its whole quantity, never refused", &kCable, 5,
         {scanRow({{"Quantity", "40"}}), scanRow({{"Quantity", "40"}})}, "",
         "2/501:CABLE/40/345 2/502:CABLE/40/345", {}},
        {"no bar code with a model that is not counted: a quantity of 1", &kReceiver, 5,
         {scanRow({{"Quantity", "40"}})}, "", "2/501:RX-300/1/345", {}},
        {"an empty grid stores nothing", &kReceiver, 2, {}, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM tblInventory");
        exec("DELETE FROM tblInventoryBulk");
        exec("UPDATE tblUniqueID SET LastID = 100 WHERE UniqueIDCode = 'ItemNum'");
        exec("UPDATE tblUniqueID SET LastID = 500 WHERE UniqueIDCode = 'InventoryBulkNum'");
        storeUnit(1, 1, "S-OUT", "C-OUT", true);
        storeUnit(1, 2, "S-STORE", "C-STORE");
        const ReceivingOutcome outcome = receive(*c.model, c.layout, c.rows);
        exec("DELETE FROM tblInventory WHERE ItemNum < 100");
        EXPECT_EQ(receivedUnits(), QLatin1String(c.units));
        EXPECT_EQ(bulkRows(), QLatin1String(c.bulk));
        EXPECT_EQ(outcome.refused, c.refused);
        EXPECT_EQ(outcome.saved, c.rows.size() - c.refused.size());
        EXPECT_FALSE(outcome.pickupBatch);
    }
}

TEST_P(Receiving, ANewUnitTakesTheOrdersReceivingData)
{
    receive(kReceiver, 2, {scanRow({{"SerialNumber", "S1"}, {"CardNumber", "C1"}})});
    EXPECT_EQ(rowsAs("SELECT LocationNum, ItemNum, ProductLineID, ProductTypeCode, ModelNumber, PurchaseOrderNum, "
                     "DateReceived, InvoiceNum, CheckedOutToInstaller, AssignedToCustomer, OrderNum, InvCheckOutNum, "
                     "InstallerID FROM tblInventory",
                     "%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13"),
              QStringLiteral("2 101 1 REC RX-300 345 2024-03-03 INV-9 0 0 0 - -"));
}

TEST_P(Receiving, UnitsPickedUpOnReceiptGoOutOnABatchOfTheirOwn)
{
    ReceivingOrder order = order345();
    order.pickedUpByInstaller = true;
    order.installerID = 12;
    const ReceivingOutcome outcome = receive(kReceiver, 2,
                                             {scanRow({{"SerialNumber", "S1"}, {"CardNumber", "C1"}}),
                                              scanRow({{"SerialNumber", "S2"}, {"CardNumber", "C2"}})},
                                             order);
    ASSERT_EQ(outcome.pickupBatch, 901);
    EXPECT_EQ(rowsAs("SELECT CheckedOutToInstaller, InvCheckOutNum, InstallerID, DateCheckedOut FROM tblInventory",
                     "%1 %2 %3 %4,"),
              QStringLiteral("-1 901 12 2024-03-03, -1 901 12 2024-03-03,"));
    // The batch of the order's location, with its installer's name there.
    EXPECT_EQ(rowsAs("SELECT LocationNum, InvCheckOutNum, InstallerID, Installer, DateCheckedOut, NumberofUnits, "
                     "DateEntered, Enteredby FROM tblInvCheckOut",
                     "%1 %2 %3 %4 %5 %6 %7 %8"),
              QStringLiteral("2 901 12 Ned North 2024-03-03 2 2024-03-04 CLERK"));

    // Bulk rows carry no pickup marks and make no batch.
    const ReceivingOutcome bulk = receive(kCable, 5, {scanRow({{"Quantity", "40"}})}, order);
    EXPECT_FALSE(bulk.pickupBatch);
    EXPECT_EQ(rowsAs("SELECT InvCheckOutNum FROM tblInventoryBulk", "%1"), QStringLiteral("-"));
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblInvCheckOut"), 1);
    // Every row refused: no batch either.
    EXPECT_FALSE(receive(kReceiver, 2, {scanRow({{"SerialNumber", "S1"}, {"CardNumber", "C1"}})}, order).pickupBatch);
    EXPECT_EQ(scalar("SELECT Count(*) FROM tblInvCheckOut"), 1);
}

TEST_P(Receiving, APassThatFailsStoresNothingAndTheSameGridCanBeAcceptedAgain)
{
    // The third row fails the pass: a cell the pass refuses, or a value the
    // inventory's own rules refuse as the unit is written.
    struct Case {
        const char* what;
        const ReceivingModel* model;
        int layout;
        const char* column;
        QString bad;
        long error;
    };
    const Case cases[] = {
        {"bulk rows, a quantity that is not a number", &kCable, 5, "Quantity", QStringLiteral("four"), 13},
        {"bulk rows, an empty quantity", &kCable, 5, "Quantity", QString(), 13},
        {"units with a count, a count too large for a unit", &kCountedBySerial, 1, "Quantity", QStringLiteral("40000"), 6},
        {"units, a serial number longer than its column", &kSerialOnly, 1, "SerialNumber", QString(51, u'S'), 3163},
    };
    for (const bool insideTransaction : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(insideTransaction ? "inside the caller's transaction" : "a transaction of its own");
            exec("DELETE FROM tblInventory");
            exec("DELETE FROM tblInventoryBulk");
            QList<ScanRow> rows{scanRow({{"SerialNumber", "A1"}, {"Quantity", "40"}}),
                                scanRow({{"SerialNumber", "A2"}, {"Quantity", "2"}}),
                                scanRow({{"SerialNumber", "A3"}, {"Quantity", "4"}})};
            rows[2][QLatin1String(c.column)] = c.bad;
            const QVariant itemCounter = scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'ItemNum'");
            const QVariant bulkCounter = scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'InventoryBulkNum'");
            std::optional<dao::Transaction> callers;
            if (insideTransaction) { callers.emplace(*db); }
            try {
                receive(*c.model, c.layout, rows);
                ADD_FAILURE() << "the pass went through";
            } catch (const AppError& e) {
                EXPECT_EQ(e.number(), c.error) << e.what();
            }
            if (callers) { callers->commit(); }
            EXPECT_EQ(receivedUnits(), QString());
            EXPECT_EQ(bulkRows(), QString());
            EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'ItemNum'"), itemCounter);
            EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'InventoryBulkNum'"), bulkCounter);

            // Mended, the same grid stores each row once.
            rows[2] = scanRow({{"SerialNumber", "A3"}, {"Quantity", "4"}});
            EXPECT_EQ(receive(*c.model, c.layout, rows).saved, 3);
            EXPECT_EQ(scalar("SELECT (SELECT Count(*) FROM tblInventory) + (SELECT Count(*) FROM tblInventoryBulk)"), 3);
        }
    }
}

TEST_P(Receiving, TwoWorkstationsReceivingOneSerialAtOnceStoreItOnce)
{
    // This workstation's pass is under way: its unit is stored but not yet committed.
    dao::Transaction mine(*db);
    const ReceivingOutcome first = receive(kSerialOnly, 1, {scanRow({{"SerialNumber", "SAME-1"}})});
    EXPECT_EQ(first.saved, 1);

    // Meanwhile another workstation accepts its grid with the same serial.
    std::atomic<bool> done{false};
    ReceivingOutcome second;
    QString failure;
    std::thread other([&] {
        try {
            auto theirs = openDatabase(dao::server::ShopDatabase::Data);
            ReceivingOrder order = order345();
            order.purchaseOrderNum = 346;
            second = receiveScannedRows(*theirs, order, kSerialOnly, 1,
                                        {scanRow({{"SerialNumber", "SAME-1"}}), scanRow({{"SerialNumber", "OTHER-2"}})},
                                        QDate(2024, 3, 4));
            theirs->Close();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // It waits for this pass rather than testing its stock half-way through it.
    EXPECT_FALSE(done);
    mine.commit();
    other.join();
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(second.saved, 1);
    EXPECT_EQ(second.refused, (QList<ErrorLine>{{QStringLiteral("SAME-1"), kNotUsed, kAlreadyInInventory}}));
    EXPECT_EQ(rowsAs("SELECT SerialNumber, PurchaseOrderNum FROM tblInventory ORDER BY ItemNum", "%1@%2"),
              QStringLiteral("SAME-1@345 OTHER-2@346"));
}

TEST(PurchaseOrderChecks, LoadScannerDataAsksForWhatReceivingNeedsInOrder)
{
    using Focus = OrderMessage::Focus;
    LoadScannerInput ready;
    ready.purchaseOrderNumText = QStringLiteral("345");
    ready.dateReceived = QDate(2024, 3, 3);
    ready.invoiceNumText = QStringLiteral("INV-9");
    ready.productLine = 1;
    ready.location = 2;
    ready.installerText = QStringLiteral("12");
    ready.installer = 12;
    ready.enteredBy = QStringLiteral("CLERK");

    const QString incomplete = QStringLiteral("You have Selected that the Installed Picked UP the Equipment\n\n"
                                              "Please Select an Installer from the Dropdown or DeSelect the Installer "
                                              "Pickup CheckBox");
    struct Case {
        const char* what;
        std::function<void(LoadScannerInput&)> change;
        std::optional<OrderMessage> refusal;
        bool pickedUp = false;
    };
    const Case cases[] = {
        {"an order never saved", [](LoadScannerInput& in) { in.purchaseOrderNumText = QStringLiteral("0"); },
         OrderMessage{QStringLiteral("Please Save Purchase Order First"), QStringLiteral("Save Data:")}},
        {"an empty number box", [](LoadScannerInput& in) { in.purchaseOrderNumText.clear(); },
         OrderMessage{QStringLiteral("Please Save Purchase Order First"), QStringLiteral("Save Data:")}},
        {"no date, and no invoice either: the date first",
         [](LoadScannerInput& in) {
             in.dateReceived = QDate();
             in.invoiceNumText.clear();
         },
         OrderMessage{QStringLiteral("Received Date is Required"), QStringLiteral("Required Data Missing:"),
                      Focus::DateReceived}},
        {"an invoice of blanks", [](LoadScannerInput& in) { in.invoiceNumText = QStringLiteral("  "); },
         OrderMessage{QStringLiteral("Invoice Number is Required"), QStringLiteral("Required Data Missing:"),
                      Focus::InvoiceNum}},
        {"no product line", [](LoadScannerInput& in) { in.productLine = QVariant(); },
         OrderMessage{QStringLiteral("Product Line ID is Required"), QStringLiteral("Required Data Missing:"),
                      Focus::ProductLine}},
        {"the product line 0 a saved order holds without one", [](LoadScannerInput& in) { in.productLine = 0; },
         OrderMessage{QStringLiteral("Product Line ID is Required"), QStringLiteral("Required Data Missing:"),
                      Focus::ProductLine}},
        {"the location's pickup default without an installer",
         [](LoadScannerInput& in) {
             in.locationPickupDefault = true;
             in.installerText.clear();
             in.installer = QVariant();
         },
         OrderMessage{QStringLiteral("Installer ID is Required"), QStringLiteral("Installer Selection Required:"),
                      Focus::Installer}},
        {"the location's pickup default with an installer that is not a number",
         [](LoadScannerInput& in) {
             in.locationPickupDefault = true;
             in.installerText = QStringLiteral("Ned");
             in.installer = QStringLiteral("Ned");
         },
         OrderMessage{QStringLiteral("Installer ID is Required"), QStringLiteral("Installer Selection Required:"),
                      Focus::Installer}},
        {"the pickup box ticked without an installer",
         [](LoadScannerInput& in) {
             in.pickupTicked = true;
             in.installerText = QStringLiteral(" ");
         },
         OrderMessage{incomplete, QStringLiteral("ImComplete Selection:"), Focus::Installer}},
        {"no pickup: the installer box is not asked", [](LoadScannerInput& in) { in.installerText.clear(); },
         std::nullopt},
        {"the location's pickup default with an installer", [](LoadScannerInput& in) { in.locationPickupDefault = true; },
         std::nullopt, true},
        {"the pickup box ticked with an installer", [](LoadScannerInput& in) { in.pickupTicked = true; }, std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadScannerInput input = ready;
        c.change(input);
        const auto result = receivingOrder(input);
        if (c.refusal) {
            ASSERT_TRUE(std::holds_alternative<OrderMessage>(result));
            EXPECT_EQ(std::get<OrderMessage>(result), *c.refusal);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ReceivingOrder>(result));
        const ReceivingOrder& order = std::get<ReceivingOrder>(result);
        EXPECT_EQ(order.purchaseOrderNum, 345);
        EXPECT_EQ(order.dateReceived, QDate(2024, 3, 3));
        EXPECT_EQ(order.invoiceNum, QStringLiteral("INV-9"));
        EXPECT_EQ(order.productLineID, 1);
        EXPECT_EQ(order.locationNum, 2);
        EXPECT_EQ(order.pickedUpByInstaller, c.pickedUp);
        EXPECT_EQ(order.installerID, c.pickedUp ? 12 : 0);
    }
}

TEST(PurchaseOrderChecks, FirstSaveWarningsAndTheListingsDeleteRule)
{
    EXPECT_EQ(pickupSaveWarning(true, true, QString())->title, QStringLiteral("Installer Selection Required:"));
    EXPECT_EQ(pickupSaveWarning(false, true, QStringLiteral(" "))->title, QStringLiteral("ImComplete Selection:"));
    EXPECT_FALSE(pickupSaveWarning(true, true, QStringLiteral("Ned North")));
    EXPECT_FALSE(pickupSaveWarning(false, false, QString()));

    struct Case {
        QVariant total;
        bool right;
        bool mayDelete;
    };
    const Case cases[] = {
        {0, true, true}, {0, false, false}, {1, true, false}, {8, true, false}, {QVariant(QMetaType(QMetaType::Int)), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mayDeletePurchaseOrder(c.total, c.right), c.mayDelete) << c.total.toString().toStdString() << c.right;
    }
}

// A unit, a bulk row of the same number, and units of the same number at
// another location: the delete takes exactly the row shown, and refuses a
// unit that is out or assigned.
TEST_P(Receiving, DeletingARowOfTheOrderTakesTheRowShownAndNoOther)
{
    struct Case {
        const char* what;
        const char* itemType;
        UnitKey unit;
        Refusal refusal;
        const char* unitsLeft;
        const char* bulkLeft;
    };
    const Case cases[] = {
        {"a unit in store", "Receiver/Serialized", {2, 7}, Refusal::None, "1/7 2/8 2/9", "2/7"},
        {"a bulk row of the unit's number", "Bulk", {2, 7}, Refusal::None, "1/7 2/7 2/8 2/9", ""},
        {"a unit out with an installer", "Receiver/Serialized", {2, 8}, Refusal::CheckedOut, "1/7 2/7 2/8 2/9", "2/7"},
        {"a unit assigned to a customer", "Receiver/Serialized", {2, 9}, Refusal::Assigned, "1/7 2/7 2/8 2/9", "2/7"},
        {"a unit deleted meanwhile", "Receiver/Serialized", {2, 10}, Refusal::NotFound, "1/7 2/7 2/8 2/9", "2/7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM tblInventory");
        exec("DELETE FROM tblInventoryBulk");
        storeUnit(1, 7, "A", "A", false, false, 345);
        storeUnit(2, 7, "B", "B", false, false, 345);
        storeUnit(2, 8, "C", "C", true, false, 345);
        storeUnit(2, 9, "D", "D", false, true, 345);
        exec("INSERT INTO tblInventoryBulk (LocationNum, ItemNum, ModelNumber, Quantity, PurchaseOrderNum) "
             "VALUES (2, 7, 'RX-300', 40, 345)");
        EXPECT_EQ(deleteOrderUnit(*db, QLatin1String(c.itemType), c.unit), c.refusal);
        EXPECT_EQ(rowsAs("SELECT LocationNum, ItemNum FROM tblInventory ORDER BY LocationNum, ItemNum", "%1/%2"),
                  QLatin1String(c.unitsLeft));
        EXPECT_EQ(rowsAs("SELECT LocationNum, ItemNum FROM tblInventoryBulk ORDER BY LocationNum, ItemNum", "%1/%2"),
                  QLatin1String(c.bulkLeft));
    }
}

TEST_P(Receiving, ATransferMovesTheOrderItsUnitsAndItsBulkRowsTogether)
{
    exec("INSERT INTO tblPurchases (LocationNum, PurchaseOrderNum, TotalItemsReceived) VALUES (2, 345, 4), (2, 346, 1)");
    storeUnit(2, 1, "IN", "IN", false, false, 345);
    storeUnit(2, 2, "OUT", "OUT", true, false, 345);
    storeUnit(2, 3, "SOLD", "SOLD", false, true, 345);
    storeUnit(2, 4, "OTHER", "OTHER", false, false, 346);
    // Order 345's number at another location is another order's unit.
    storeUnit(1, 5, "ELSE", "ELSE", false, false, 345);
    exec("INSERT INTO tblInventoryBulk (LocationNum, ItemNum, ModelNumber, Quantity, PurchaseOrderNum, InvCheckOutNum) "
         "VALUES (2, 501, 'CABLE', 40, 345, NULL), (2, 502, 'CABLE', 5, NULL, 345)");
    const auto where = [this] {
        return rowsAs("SELECT PurchaseOrderNum, LocationNum FROM tblPurchases ORDER BY PurchaseOrderNum", "%1@%2") +
               QStringLiteral(" | ") + rowsAs("SELECT SerialNumber, LocationNum FROM tblInventory ORDER BY ItemNum", "%1@%2") +
               QStringLiteral(" | ") + rowsAs("SELECT ItemNum, LocationNum FROM tblInventoryBulk ORDER BY ItemNum", "%1@%2");
    };

    struct Step {
        const char* what;
        qint16 from;
        qint16 to;
        TransferOutcome moved;
        const char* after;
        const char* message;
    };
    const Step steps[] = {
        {"to location 1: the assigned unit stays with its customer's order, the check-out bulk row with its batch", 2, 1,
         {true, 2, 1, 1}, "345@1 346@2 | IN@1 OUT@1 SOLD@2 OTHER@2 ELSE@1 | 501@1 502@2",
         "Inventory Transfer Complete ..\n\n2 Item(s) and 1 Bulk Item Row(s) moved\n"
         "1 Item(s) Assigned to Customers stay with their Orders"},
        {"again from location 2, as a list not read again would: nothing moves and it says so", 2, 1, {false, 0, 0, 0},
         "345@1 346@2 | IN@1 OUT@1 SOLD@2 OTHER@2 ELSE@1 | 501@1 502@2",
         "Nothing was Transferred: the Purchase Order is no longer at that Location"},
        {"to its own location", 1, 1, {true, 3, 1, 0}, "345@1 346@2 | IN@1 OUT@1 SOLD@2 OTHER@2 ELSE@1 | 501@1 502@2",
         "Inventory Transfer Complete ..\n\n3 Item(s) and 1 Bulk Item Row(s) moved"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const TransferOutcome moved = transferPurchaseOrder(*db, 345, s.from, s.to);
        EXPECT_EQ(moved.orderMoved, s.moved.orderMoved);
        EXPECT_EQ(moved.units, s.moved.units);
        EXPECT_EQ(moved.bulkRows, s.moved.bulkRows);
        EXPECT_EQ(moved.assignedKept, s.moved.assignedKept);
        EXPECT_EQ(where(), QLatin1String(s.after));
        EXPECT_EQ(transferMessage(moved).text, QLatin1String(s.message));
    }
}

TEST_P(Receiving, ATransferThatFailsPartWayMovesNothing)
{
    exec("INSERT INTO tblPurchases (LocationNum, PurchaseOrderNum) VALUES (2, 345)");
    storeUnit(2, 1, "IN", "IN", false, false, 345);
    // The target already holds a unit of that number: the units cannot move.
    storeUnit(1, 1, "THERE", "THERE");
    EXPECT_THROW(transferPurchaseOrder(*db, 345, 2, 1), std::exception);
    EXPECT_EQ(scalar("SELECT LocationNum FROM tblPurchases WHERE PurchaseOrderNum = 345"), 2);
    EXPECT_EQ(scalar("SELECT LocationNum FROM tblInventory WHERE SerialNumber = 'IN'"), 2);
}

INSTANTIATE_TEST_SUITE_P(, Receiving, everyStore(), storeName);

} // namespace
