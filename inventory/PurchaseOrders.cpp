#include "inventory/PurchaseOrders.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/VbValue.h"

namespace inventory {

namespace {

const QString kRequiredTitle = QStringLiteral("Required Data Missing:");

const QString kIncompletePickup = QStringLiteral("You have Selected that the Installed Picked UP the Equipment\n\n"
                                                 "Please Select an Installer from the Dropdown or DeSelect the "
                                                 "Installer Pickup CheckBox");

// A whole number of the box's value, when it holds one.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    if (vb::IsNull(value) || !value.isValid() || value.toString().trimmed().isEmpty()) { return std::nullopt; }
    const std::optional<double> number = vb::parseNumber(value.toString().trimmed());
    if (!number || *number != static_cast<double>(static_cast<qint64>(*number))) { return std::nullopt; }
    return static_cast<qint64>(*number);
}

} // namespace

std::variant<ReceivingOrder, OrderMessage> receivingOrder(const LoadScannerInput& input)
{
    using Focus = OrderMessage::Focus;
    const std::optional<double> number = vb::parseNumber(input.purchaseOrderNumText.trimmed());
    if (!number || *number <= 0) {
        return OrderMessage{QStringLiteral("Please Save Purchase Order First"), QStringLiteral("Save Data:")};
    }
    if (!input.dateReceived.isValid()) {
        return OrderMessage{QStringLiteral("Received Date is Required"), kRequiredTitle, Focus::DateReceived};
    }
    if (input.invoiceNumText.trimmed().isEmpty()) {
        return OrderMessage{QStringLiteral("Invoice Number is Required"), kRequiredTitle, Focus::InvoiceNum};
    }
    // A saved order without a product line holds 0 there, which names none.
    const std::optional<qint64> productLine = wholeNumber(input.productLine);
    if (!productLine || *productLine == 0) {
        return OrderMessage{QStringLiteral("Product Line ID is Required"), kRequiredTitle, Focus::ProductLine};
    }
    ReceivingOrder order;
    order.purchaseOrderNum = static_cast<qint32>(*number);
    order.dateReceived = input.dateReceived;
    order.invoiceNum = input.invoiceNumText;
    order.productLineID = static_cast<qint32>(*productLine);
    order.locationNum = static_cast<qint16>(wholeNumber(input.location).value_or(0));
    order.enteredBy = input.enteredBy;
    if (input.locationPickupDefault || input.pickupTicked) {
        const std::optional<qint64> installer = wholeNumber(input.installer);
        if (input.installerText.trimmed().isEmpty() || !installer) {
            if (input.locationPickupDefault) {
                return OrderMessage{QStringLiteral("Installer ID is Required"),
                                    QStringLiteral("Installer Selection Required:"), Focus::Installer};
            }
            return OrderMessage{kIncompletePickup, QStringLiteral("ImComplete Selection:"), Focus::Installer};
        }
        order.pickedUpByInstaller = true;
        order.installerID = static_cast<qint32>(*installer);
    }
    return order;
}

std::optional<OrderMessage> pickupSaveWarning(bool locationPickupDefault, bool pickupTicked, const QString& installerText)
{
    if (!installerText.trimmed().isEmpty()) { return std::nullopt; }
    if (locationPickupDefault) {
        return OrderMessage{QStringLiteral("Installer ID is Required"), QStringLiteral("Installer Selection Required:")};
    }
    if (pickupTicked) { return OrderMessage{kIncompletePickup, QStringLiteral("ImComplete Selection:")}; }
    return std::nullopt;
}

bool mayDeletePurchaseOrder(const QVariant& totalItemsReceived, bool deleteAuthority)
{
    if (!deleteAuthority || vb::IsNull(totalItemsReceived) || !totalItemsReceived.isValid()) { return false; }
    return vb::CDbl(totalItemsReceived) == 0;
}

QString orderUnitsSql()
{
    return QStringLiteral(
        "SELECT tblInventory.LocationNum, tblInventory.InvCheckOutNum, tblInventory.ItemNum, tblInventory.ProductLineID,"
        " tblInventory.ProductTypeCode, tblInventory.ModelNumber, tblInventory.SerialNumber, tblInventory.CardNumber,"
        " tblInventory.Quantity, 'Receiver/Serialized' AS ItemType, tblInventory.ReceiverNumber"
        " From tblInventory WHERE [LocationNum] = :LocationNum AND [PurchaseOrderNum] = :PurchaseOrderNum"
        " UNION SELECT tblInventoryBulk.LocationNum, tblInventoryBulk.InvCheckOutNum, tblInventoryBulk.ItemNum,"
        " tblInventoryBulk.ProductLineID, tblInventoryBulk.ProductTypeCode, tblInventoryBulk.ModelNumber,"
        " '' AS SerialNumber, '' AS CardNumber, tblInventoryBulk.Quantity, 'Bulk' AS ItemType, '' AS ReceiverNumber"
        " FROM tblInventoryBulk WHERE [LocationNum] = :LocationNum AND [PurchaseOrderNum] = :PurchaseOrderNum");
}

Refusal deleteOrderUnit(dao::Database& data, const QString& itemType, const UnitKey& unit)
{
    const QVariantMap key{{QStringLiteral("location"), unit.locationNum}, {QStringLiteral("item"), unit.itemNum}};
    if (itemType == kBulkItemType) {
        return data.Execute(QStringLiteral("DELETE FROM [tblInventoryBulk] WHERE [LocationNum] = :location AND [ItemNum] = :item"),
                            key) > 0
            ? Refusal::None
            : Refusal::NotFound;
    }
    // The refusal is read in the delete's own transaction, so that it names
    // the unit as it was when the delete found it.
    dao::Transaction removal(data);
    if (data.Execute(QStringLiteral("DELETE FROM [tblInventory] WHERE [LocationNum] = :location AND [ItemNum] = :item "
                                    "AND [CheckedOutToInstaller] = FALSE AND [AssignedToCustomer] = FALSE"),
                     key) > 0) {
        removal.commit();
        return Refusal::None;
    }
    auto rs = data.OpenRecordset(QStringLiteral("SELECT [AssignedToCustomer], [CheckedOutToInstaller] FROM [tblInventory] "
                                                "WHERE [LocationNum] = :location AND [ItemNum] = :item"),
                                 dao::dbOpenSnapshot, 0, key);
    removal.commit();
    if (rs->EOF_()) { return Refusal::NotFound; }
    const QVariant assigned = rs->Fields(0).Value();
    return !vb::IsNull(assigned) && vb::CBool(assigned) ? Refusal::Assigned : Refusal::CheckedOut;
}

TransferOutcome transferPurchaseOrder(dao::Database& data, qint32 purchaseOrderNum, qint16 fromLocation,
                                      qint16 toLocation)
{
    const QVariantMap values{{QStringLiteral("target"), toLocation},
                             {QStringLiteral("purchaseOrder"), purchaseOrderNum},
                             {QStringLiteral("source"), fromLocation}};
    TransferOutcome outcome;
    dao::Transaction transfer(data);
    outcome.orderMoved = data.Execute(QStringLiteral("UPDATE tblPurchases SET tblPurchases.LocationNum = :target "
                                                     "WHERE (((tblPurchases.LocationNum)=:source) AND "
                                                     "((tblPurchases.PurchaseOrderNum)=:purchaseOrder));"),
                                      values)
        > 0;
    if (!outcome.orderMoved) { return outcome; }
    auto kept = data.OpenRecordset(QStringLiteral("SELECT Count(*) FROM [tblInventory] WHERE [PurchaseOrderNum] = :purchaseOrder "
                                                  "AND [LocationNum] = :source AND [AssignedToCustomer] = True"),
                                   dao::dbOpenSnapshot, 0,
                                   {{QStringLiteral("purchaseOrder"), purchaseOrderNum}, {QStringLiteral("source"), fromLocation}});
    outcome.assignedKept = vb::CLng(kept->Fields(0).Value());
    outcome.units = data.Execute(QStringLiteral("UPDATE tblInventory SET tblInventory.LocationNum = :target "
                                                "WHERE (((tblInventory.PurchaseOrderNum)=:purchaseOrder) AND "
                                                "((tblInventory.LocationNum)=:source) AND "
                                                "((tblInventory.AssignedToCustomer)=False));"),
                                 values);
    outcome.bulkRows = data.Execute(QStringLiteral("UPDATE tblInventoryBulk SET tblInventoryBulk.LocationNum = :target "
                                                   "WHERE (((tblInventoryBulk.PurchaseOrderNum)=:purchaseOrder) AND "
                                                   "((tblInventoryBulk.LocationNum)=:source));"),
                                    values);
    transfer.commit();
    return outcome;
}

OrderMessage transferMessage(const TransferOutcome& outcome)
{
    if (!outcome.orderMoved) {
        return {QStringLiteral("Nothing was Transferred: the Purchase Order is no longer at that Location"),
                QStringLiteral("Transfer Inventory")};
    }
    QString text = QStringLiteral("Inventory Transfer Complete ..\n\n%1 Item(s) and %2 Bulk Item Row(s) moved")
                       .arg(outcome.units)
                       .arg(outcome.bulkRows);
    if (outcome.assignedKept > 0) {
        text += QStringLiteral("\n%1 Item(s) Assigned to Customers stay with their Orders").arg(outcome.assignedKept);
    }
    return {text, QStringLiteral("Update Completed:")};
}

QString purchaseOrderSelection(qint32 purchaseOrderNum)
{
    return QStringLiteral("{tblPurchases.PurchaseOrderNum} = ") + QString::number(purchaseOrderNum);
}

} // namespace inventory
