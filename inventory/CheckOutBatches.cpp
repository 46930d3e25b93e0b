#include "inventory/CheckOutBatches.h"

#include "core/SqlLiterals.h"
#include "platform/dao/Database.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/VbValue.h"

namespace inventory {

QString checkOutSelection(qint32 locationNum, qint32 invCheckOutNum)
{
    return QStringLiteral("{tblInvCheckOut.LocationNum} = %1 AND {tblInvCheckOut.InvCheckOutNum} = %2")
        .arg(locationNum)
        .arg(invCheckOutNum);
}

CheckOutMessage saveBatchFirst()
{
    return {QStringLiteral("Please Save the Inventory CheckOut First"), QStringLiteral("Save Data:")};
}

std::optional<CheckOutMessage> bulkCheckOutRefusal(const QString& modelText, qint64 quantity)
{
    if (modelText.trimmed().isEmpty()) {
        return CheckOutMessage{QStringLiteral("Please Select Equipment to Check Out!"), QStringLiteral("Selection Required:")};
    }
    if (quantity < 1) { return CheckOutMessage{QStringLiteral("Quantity must be greater than 1"), QString()}; }
    return std::nullopt;
}

qint32 checkOutBulkItems(dao::Database& data, qint32 locationNum, qint32 invCheckOutNum, const BulkModel& model,
                         qint32 quantity)
{
    dao::Transaction checkOut(data);
    const auto item = static_cast<qint32>(GetNextID(data, QStringLiteral("tblUniqueID"), QStringLiteral("InventoryBulkNum")));
    const bool noLine = vb::IsNull(model.productLineID) || !model.productLineID.isValid()
                        || model.productLineID.toString().trimmed().isEmpty();
    data.Execute(QStringLiteral("INSERT INTO [tblInventoryBulk] ([LocationNum], [InvCheckOutNum], [ItemNum], "
                                "[ProductLineId], [ProductTypeCode], [ModelNumber], [Quantity]) VALUES (:location, "
                                ":batch, :item, :productLine, :productType, :model, :quantity)"),
                 {{QStringLiteral("location"), locationNum},
                  {QStringLiteral("batch"), invCheckOutNum},
                  {QStringLiteral("item"), item},
                  {QStringLiteral("productLine"), noLine ? QVariant() : QVariant(vb::CLng(model.productLineID))},
                  {QStringLiteral("productType"), model.productTypeCode},
                  {QStringLiteral("model"), model.modelNumber},
                  {QStringLiteral("quantity"), quantity}});
    checkOut.commit();
    return item;
}

} // namespace inventory
