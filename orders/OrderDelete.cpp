#include "orders/OrderDelete.h"

#include "core/SqlLiterals.h"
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
    const QString location = condition("LocationNum", key.locationNum);
    const QString order = condition("OrderNum", key.orderNum);
    const QString ofOrder = location + QStringLiteral(" AND ") + condition("CustNum", key.custNum)
        + QStringLiteral(" AND ") + order;
    constexpr int options = dao::dbFailOnError | dao::dbSeeChanges;

    dao::Transaction transaction(db);
    const bool numbered = !key.orderNum.isNull() && key.orderNum.isValid() && vb::CLng(key.orderNum) > 0;
    if (numbered) {
        // The unit stays where it is: its location is part of its key.
        db.Execute(QStringLiteral("UPDATE [tblInventory] SET [AssignedToCustomer] = FALSE, [OrderNum] = 0, "
                                  "[DateAssigned] = NULL, [CheckedOutToInstaller] = FALSE WHERE ")
                       + location + QStringLiteral(" AND ") + order,
                   options);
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
