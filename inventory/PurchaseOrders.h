#pragma once
// The rules of a purchase order that do not need its window: what Load
// Scanner Data asks for before the receiving window opens, the warnings of a
// new order's first save, when the listing may delete an order, deleting a
// unit shown on the order, moving an order to another location, and the
// selection of the printed order.

#include "inventory/ReceivingPass.h"
#include "inventory/UnitStatus.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>
#include <variant>

namespace dao {
class Database;
}

namespace inventory {

// A message of the purchase order window, and the box it puts the focus in.
struct OrderMessage {
    enum class Focus { None, DateReceived, InvoiceNum, ProductLine, Installer };
    QString text;
    QString title;
    Focus focus = Focus::None;
    friend bool operator==(const OrderMessage&, const OrderMessage&) = default;
};

// What the window shows when Load Scanner Data is pressed.
struct LoadScannerInput {
    QString purchaseOrderNumText;
    QDate dateReceived;         // the date box's date (null: it holds none)
    QString invoiceNumText;
    QVariant productLine;       // the product line box's value (0: none)
    QVariant location;          // the location box's value
    bool locationPickupDefault = false;  // the location's EquipmentPickedupbyInstaller
    bool pickupTicked = false;
    QString installerText;
    QVariant installer;         // the installer box's value
    QString enteredBy;
};

// The receiving data, or the first reason not to receive yet. An installer
// is required whenever the equipment counts as picked up, the location's
// default included, so that no unit goes out to nobody.
std::variant<ReceivingOrder, OrderMessage> receivingOrder(const LoadScannerInput& input);

// The warning of a new order's first save about its installer, if any; the
// save goes on after it.
std::optional<OrderMessage> pickupSaveWarning(bool locationPickupDefault, bool pickupTicked, const QString& installerText);

// The listing deletes only an order on which nothing was received (a Null
// total counts as something), and only for a user with the delete right.
bool mayDeletePurchaseOrder(const QVariant& totalItemsReceived, bool deleteAuthority);

// The units of an order at its location: its serialized units and its bulk
// rows, with the column ItemType telling which ("Receiver/Serialized" or "Bulk").
QString orderUnitsSql();
inline const QString kSerializedItemType = QStringLiteral("Receiver/Serialized");
inline const QString kBulkItemType = QStringLiteral("Bulk");

// Deletes the row the order's grid shows, from the table its own ItemType
// names and by its location and number. A serialized unit that is out with
// an installer or belongs to a customer's order is refused as such; a bulk
// row is deleted whatever it is. NotFound when the row is gone.
Refusal deleteOrderUnit(dao::Database& data, const QString& itemType, const UnitKey& unit);

// What a transfer moved.
struct TransferOutcome {
    bool orderMoved = false;
    long units = 0;
    long bulkRows = 0;
    // Units of the order that belong to a customer's order: they stay at the
    // location of that order.
    long assignedKept = 0;
};

// Moves the purchase order from one location to another with the units
// received on it and its bulk receipt rows, in one transaction; units
// assigned to a customer stay. Nothing moves when the order is not at the
// source location (any longer).
TransferOutcome transferPurchaseOrder(dao::Database& data, qint32 purchaseOrderNum, qint16 fromLocation,
                                      qint16 toLocation);

// The completion message of a transfer, saying what moved.
OrderMessage transferMessage(const TransferOutcome& outcome);

// The printed order's selection.
QString purchaseOrderSelection(qint32 purchaseOrderNum);
inline const QString kPurchaseOrderReport = QStringLiteral("InventoryPurchases.rpt");

} // namespace inventory
