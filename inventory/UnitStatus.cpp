#include "inventory/UnitStatus.h"

#include "core/SqlLiterals.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/VbValue.h"

#include <functional>

namespace inventory {

namespace {

const QString kUnitKey = QStringLiteral(" WHERE [LocationNum] = :location AND [ItemNum] = :item");

QVariantMap keyValues(const UnitKey& unit)
{
    return {{QStringLiteral("location"), unit.locationNum}, {QStringLiteral("item"), unit.itemNum}};
}

bool flag(const QVariant& value) { return !vb::IsNull(value) && vb::CBool(value); }

// The unit's row as it is stored now, or none.
std::shared_ptr<dao::Recordset> storedUnit(dao::Database& db, const UnitKey& unit)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT [OrderNum], [AssignedToCustomer], [CheckedOutToInstaller] "
                                              "FROM [tblInventory]")
                                   + kUnitKey,
                               dao::dbOpenSnapshot, 0, keyValues(unit));
    return rs->EOF_() ? nullptr : rs;
}

// Makes a move: its statement, which names the unit and tests that the unit
// may make the move, in a transaction of its own. When it changed nothing,
// the unit as it is stored at that moment tells why.
Refusal move(dao::Database& db, const UnitKey& unit, const QString& statement, QVariantMap values,
             const std::function<Refusal(dao::Recordset&)>& refusalOf)
{
    dao::Transaction transaction(db);
    values.insert(keyValues(unit));
    Refusal refusal = Refusal::None;
    if (db.Execute(statement, values) == 0) {
        const auto stored = storedUnit(db, unit);
        refusal = stored ? refusalOf(*stored) : Refusal::NotFound;
    }
    transaction.commit();
    return refusal;
}

} // namespace

InventoryStatus inventoryStatus(bool assignedToCustomer, bool checkedOutToInstaller)
{
    if (assignedToCustomer) { return InventoryStatus::AssignedToCustomer; }
    if (checkedOutToInstaller) { return InventoryStatus::CheckedOutToInstaller; }
    return InventoryStatus::InStore;
}

bool mayDeleteFromListing(const QVariant& orderNum, const QVariant& checkedOutToInstaller)
{
    if (vb::IsNull(orderNum) || !orderNum.isValid() || vb::IsNull(checkedOutToInstaller)
        || !checkedOutToInstaller.isValid()) {
        return false;
    }
    return vb::CDbl(orderNum) == 0 && !vb::CBool(checkedOutToInstaller);
}

std::optional<UnitKey> findScannedUnit(dao::Database& db, const ScannedNumbers& numbers)
{
    QStringList terms;
    QVariantMap values;
    if (numbers.serialNumber) {
        terms.append(QStringLiteral("[SerialNumber] = :serial"));
        values.insert(QStringLiteral("serial"), *numbers.serialNumber);
    }
    if (numbers.cardNumber) {
        terms.append(QStringLiteral("[CardNumber] = :card"));
        values.insert(QStringLiteral("card"), *numbers.cardNumber);
    }
    if (terms.isEmpty()) { return std::nullopt; }
    auto rs = db.OpenRecordset(QStringLiteral("SELECT [LocationNum], [ItemNum] FROM [tblInventory] WHERE ")
                                   + terms.join(QStringLiteral(" AND ")),
                               dao::dbOpenSnapshot, 0, values);
    if (rs->EOF_()) { return std::nullopt; }
    return UnitKey{static_cast<qint16>(vb::CInt(rs->Fields(0).Value())),
                   static_cast<qint32>(vb::CLng(rs->Fields(1).Value()))};
}

UnitKey receiveUnit(dao::Database& db, const ReceivedUnit& unit)
{
    dao::Transaction transaction(db);
    const UnitKey key = storeReceivedUnit(db, unit);
    transaction.commit();
    return key;
}

UnitKey storeReceivedUnit(dao::Database& db, const ReceivedUnit& unit)
{
    const UnitKey key{unit.locationNum,
                      static_cast<qint32>(GetNextID(db, QStringLiteral("tblUniqueID"), QStringLiteral("ItemNum")))};
    QVariantMap values = keyValues(key);
    values.insert(QStringLiteral("productLine"), unit.productLineID);
    values.insert(QStringLiteral("productType"), unit.productTypeCode);
    values.insert(QStringLiteral("model"), unit.modelNumber);
    values.insert(QStringLiteral("serial"), unit.serialNumber);
    values.insert(QStringLiteral("card"), unit.cardNumber);
    values.insert(QStringLiteral("receiver"), unit.receiverNumber);
    values.insert(QStringLiteral("purchaseOrder"), unit.purchaseOrderNum);
    values.insert(QStringLiteral("received"), unit.dateReceived);
    values.insert(QStringLiteral("invoice"), unit.invoiceNum);
    values.insert(QStringLiteral("quantity"), unit.quantity);
    const bool pickedUp = unit.pickedUpBy.has_value();
    values.insert(QStringLiteral("pickedUp"), pickedUp);
    values.insert(QStringLiteral("checkOut"), pickedUp ? QVariant(unit.checkOutBatch != 0 ? unit.checkOutBatch : unit.purchaseOrderNum) : QVariant());
    values.insert(QStringLiteral("installer"), pickedUp ? QVariant(*unit.pickedUpBy) : QVariant());
    values.insert(QStringLiteral("checkedOutOn"), pickedUp ? QVariant(unit.dateReceived) : QVariant());
    db.Execute(
        QStringLiteral("INSERT INTO [tblInventory] ([LocationNum], [ItemNum], [ProductLineID], "
                       "[ProductTypeCode], [ModelNumber], [SerialNumber], [CardNumber], [ReceiverNumber], "
                       "[PurchaseOrderNum], [DateReceived], [InvoiceNum], [Quantity], [OrderNum], "
                       "[AssignedToCustomer], [CheckedIn], [CheckedOutToInstaller], [InvCheckOutNum], "
                       "[InstallerID], [DateCheckedOut]) VALUES (:location, :item, :productLine, "
                       ":productType, :model, :serial, :card, :receiver, :purchaseOrder, :received, "
                       ":invoice, :quantity, 0, FALSE, FALSE, :pickedUp, :checkOut, :installer, "
                       ":checkedOutOn)"),
        values);
    return key;
}

Refusal checkOutUnit(dao::Database& db, const UnitKey& unit, const CheckOutBatch& batch)
{
    return move(db, unit,
                QStringLiteral("UPDATE [tblInventory] SET [CheckedOutToInstaller] = TRUE, [InvCheckOutNum] = :batch, "
                               "[InstallerID] = :installer, [DateCheckedOut] = :checkedOutOn, [CheckedIn] = FALSE")
                    + kUnitKey + QStringLiteral(" AND [CheckedOutToInstaller] = FALSE AND [AssignedToCustomer] = FALSE"),
                {{QStringLiteral("batch"), batch.invCheckOutNum},
                 {QStringLiteral("installer"), batch.installerID},
                 {QStringLiteral("checkedOutOn"), batch.dateCheckedOut}},
                [](dao::Recordset& stored) {
                    return flag(stored.Fields(QStringLiteral("CheckedOutToInstaller")).Value()) ? Refusal::CheckedOut
                                                                                               : Refusal::Assigned;
                });
}

Refusal checkInUnit(dao::Database& db, const UnitKey& unit, const QDate& checkedInOn)
{
    return move(db, unit,
                QStringLiteral("UPDATE [tblInventory] SET [CheckedOutToInstaller] = FALSE, [CheckedIn] = TRUE, "
                               "[DateCheckedIn] = :checkedInOn")
                    + kUnitKey + QStringLiteral(" AND [CheckedOutToInstaller] = TRUE AND [AssignedToCustomer] = FALSE"),
                {{QStringLiteral("checkedInOn"), checkedInOn}},
                [](dao::Recordset& stored) {
                    return flag(stored.Fields(QStringLiteral("CheckedOutToInstaller")).Value()) ? Refusal::Assigned
                                                                                               : Refusal::NotCheckedOut;
                });
}

long transferPurchaseOrderUnits(dao::Database& db, qint32 purchaseOrderNum, qint16 fromLocation, qint16 toLocation)
{
    return db.Execute(
            QStringLiteral("UPDATE [tblInventory] SET [LocationNum] = :target "
                           "WHERE [PurchaseOrderNum] = :purchaseOrder AND [LocationNum] = :source"),
            {{QStringLiteral("target"), toLocation},
             {QStringLiteral("purchaseOrder"), purchaseOrderNum},
             {QStringLiteral("source"), fromLocation}});
}

Refusal deleteUnitFromListing(dao::Database& db, const UnitKey& unit)
{
    return move(db, unit,
                QStringLiteral("DELETE FROM [tblInventory]") + kUnitKey
                    + QStringLiteral(" AND [OrderNum] = 0 AND [CheckedOutToInstaller] = FALSE"),
                {}, [](dao::Recordset& stored) {
                    const QVariant order = stored.Fields(QStringLiteral("OrderNum")).Value();
                    return vb::IsNull(order) || vb::CDbl(order) != 0 ? Refusal::Assigned : Refusal::CheckedOut;
                });
}

bool deleteReceivedUnit(dao::Database& db, const UnitKey& unit)
{
    return db.Execute(QStringLiteral("DELETE FROM [tblInventory]") + kUnitKey, keyValues(unit)) > 0;
}

} // namespace inventory
