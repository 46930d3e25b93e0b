#include "orders/OrderDelete.h"

#include "core/SqlLiterals.h"
#include "core/UnitAssignment.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/VbValue.h"

namespace orders {

namespace {

QString condition(const char* field, const QVariant& value)
{
    const QString name = QLatin1String(field);
    if (value.isNull() || !value.isValid()) { return name + QStringLiteral(" IS NULL"); }
    return name + QStringLiteral(" = ") + SQLNumber(value);
}

} // namespace

OrderKey orderKeyOf(dao::Recordset& header)
{
    return {header.Fields(QStringLiteral("LocationNum")).Value(), header.Fields(QStringLiteral("CustNum")).Value(),
            header.Fields(QStringLiteral("OrderNum")).Value()};
}

void DeleteOrder(dao::Database& db, const OrderKey& key, dao::Recordset* header)
{
    const QString ofOrder = condition("LocationNum", key.locationNum) + QStringLiteral(" AND ")
        + condition("CustNum", key.custNum) + QStringLiteral(" AND ") + condition("OrderNum", key.orderNum);
    constexpr int options = dao::dbFailOnError | dao::dbSeeChanges;

    dao::Transaction transaction(db);
    const bool numbered = !vb::IsNull(key.orderNum) && key.orderNum.isValid() && vb::CLng(key.orderNum) > 0;
    if (numbered && !vb::IsNull(key.locationNum) && key.locationNum.isValid()) {
        inventory::releaseUnits(db, {static_cast<qint16>(vb::CInt(key.locationNum)),
                                     static_cast<qint32>(vb::CLng(key.orderNum)), std::nullopt, std::nullopt});
    }
    // The lines of this order only: another customer's order may carry the same number.
    db.Execute(QStringLiteral("DELETE FROM tblOrderDetail WHERE ") + ofOrder, options);
    if (header) {
        header->Delete();
    } else {
        db.Execute(QStringLiteral("DELETE FROM tblOrderHeader WHERE ") + ofOrder, options);
    }
    transaction.commit();
}

} // namespace orders
