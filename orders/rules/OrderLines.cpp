#include "orders/rules/OrderLines.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"

namespace orders {

namespace {

bool flag(dao::Recordset& rs, const char* column)
{
    const QVariant value = rs.Fields(QLatin1String(column)).Value();
    return !vb::IsNull(value) && vb::CBool(value);
}

void setFlag(dao::Recordset& rs, const char* column, bool value)
{
    rs.Fields(QLatin1String(column)).setValue(value);
}

} // namespace

PaysFlags paysFlagsOf(dao::Recordset& row)
{
    return {flag(row, "PaysInstallation"), flag(row, "PaysEquipmentReinbursement"), flag(row, "PaysBestFlex"),
            flag(row, "PaysActivation"), flag(row, "PaysQuadLandB")};
}

QList<OrderLine> readOrderLines(dao::Database& data, long locationNum, long orderNum)
{
    const auto rs = data.OpenRecordset(
        QStringLiteral("SELECT * FROM [tblOrderDetail] WHERE [LocationNum] = :location AND [OrderNum] = :orderNum"
                       " ORDER BY [ReceiverLineNumber], [OrderLineItem]"),
        dao::dbOpenSnapshot, 0,
        {{QStringLiteral("location"), static_cast<qlonglong>(locationNum)},
         {QStringLiteral("orderNum"), static_cast<qlonglong>(orderNum)}});
    QList<OrderLine> lines;
    for (; !rs->EOF_(); rs->MoveNext()) {
        OrderLine line;
        line.custNum = rs->Fields(QStringLiteral("CustNum")).Value();
        line.orderLineItem = rs->Fields(QStringLiteral("OrderLineItem")).Value().toLongLong();
        line.receiverLineNumber = rs->Fields(QStringLiteral("ReceiverLineNumber")).Value();
        line.productTypeCode = rs->Fields(QStringLiteral("ProductTypeCode")).Value().toString();
        line.serialNumber = rs->Fields(QStringLiteral("SerialNumber")).Value();
        line.cardNumber = rs->Fields(QStringLiteral("CardNumber")).Value();
        line.primaryReceiver = rs->Fields(QStringLiteral("PrimaryReceiver")).Value();
        line.incomeInReconciled = rs->Fields(QStringLiteral("IncomeInReconciled")).Value();
        line.pays = paysFlagsOf(*rs);
        lines.append(line);
    }
    return lines;
}

void writeOrderLines(dao::Database& data, long locationNum, long orderNum, const QList<OrderLine>& lines)
{
    for (const OrderLine& line : lines) {
        const auto rs = data.OpenRecordset(
            QStringLiteral("SELECT * FROM [tblOrderDetail] WHERE [LocationNum] = :location AND [CustNum] = :customer"
                           " AND [OrderNum] = :orderNum AND [OrderLineItem] = :line"),
            dao::dbOpenDynaset, dao::dbSeeChanges,
            {{QStringLiteral("location"), static_cast<qlonglong>(locationNum)},
             {QStringLiteral("customer"), line.custNum},
             {QStringLiteral("orderNum"), static_cast<qlonglong>(orderNum)},
             {QStringLiteral("line"), line.orderLineItem}});
        rs->Edit();
        rs->Fields(QStringLiteral("ReceiverLineNumber")).setValue(line.receiverLineNumber);
        rs->Fields(QStringLiteral("PrimaryReceiver")).setValue(line.primaryReceiver);
        setFlag(*rs, "PaysInstallation", line.pays.installation);
        setFlag(*rs, "PaysEquipmentReinbursement", line.pays.equipmentReinbursement);
        setFlag(*rs, "PaysBestFlex", line.pays.bestFlex);
        setFlag(*rs, "PaysActivation", line.pays.activation);
        setFlag(*rs, "PaysQuadLandB", line.pays.quadLandB);
        rs->Update();
    }
}

} // namespace orders
