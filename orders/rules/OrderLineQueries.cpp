#include "orders/rules/OrderLineQueries.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"

namespace orders {

namespace {

QVariantMap orderKey(long locationNum, long orderNum)
{
    return {{QStringLiteral("location"), static_cast<qlonglong>(locationNum)},
            {QStringLiteral("orderNum"), static_cast<qlonglong>(orderNum)}};
}

} // namespace

long CountReceivers(dao::Database& data, long locationNum, long orderNum)
{
    const auto rs = data.OpenRecordset(
        QStringLiteral("SELECT Count(tblOrderDetail.ModelNumber) AS ReceiverCount From tblOrderDetail"
                       " WHERE (((tblOrderDetail.ProductTypeCode)='REC') and [LocationNum] = :location"
                       " AND [OrderNum] = :orderNum);"),
        dao::dbOpenDynaset, 0, orderKey(locationNum, orderNum));
    return vb::CLng(rs->Fields(QStringLiteral("ReceiverCount")).Value());
}

bool AllLinesHaveNumbers(dao::Database& data, long locationNum, long orderNum, int matchOnID)
{
    const QString missing = matchOnID == 1
        ? QStringLiteral(" WHERE (((tblOrderDetail.SerialNumber) Is Null) OR ((tblOrderDetail.CardNumber) Is Null))")
        : QStringLiteral(" WHERE ((tblOrderDetail.CardNumber) Is Null)");
    const auto rs = data.OpenRecordset(
        QStringLiteral("SELECT tblOrderDetail.CustNum, tblOrderDetail.OrderNum, tblOrderDetail.SerialNumber,"
                       " tblOrderDetail.CardNumber From tblOrderDetail")
            + missing + QStringLiteral(" and [LocationNum] = :location AND [OrderNum] = :orderNum;"),
        dao::dbOpenDynaset, 0, orderKey(locationNum, orderNum));
    return rs->EOF_();
}

Prompt receiverCountMismatch()
{
    return {QStringLiteral("The Number of Receivers Field and the Actual Equipment Receivers on the Order Do Not "
                           "Match\n\nYou must correct the Receiver Count before you can Recalculate this order!"),
            PromptButtons::Notice, QStringLiteral("Invalid Receiver Count")};
}

} // namespace orders
