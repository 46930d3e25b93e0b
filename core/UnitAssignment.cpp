#include "core/UnitAssignment.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"

namespace inventory {

namespace {

QString text(dao::Recordset& rs, const char* field)
{
    const QVariant value = rs.Fields(QLatin1String(field)).Value();
    return vb::IsNull(value) ? QString() : vb::CStr(value);
}

QVariantMap lineValues(const OrderLine& line)
{
    return {{QStringLiteral("location"), line.locationNum},
            {QStringLiteral("orderNum"), line.orderNum},
            {QStringLiteral("serial"), line.serialNumber},
            {QStringLiteral("card"), line.cardNumber}};
}

} // namespace

std::optional<LineUnit> findLineUnit(dao::Database& db, LineNumber by, const QString& number)
{
    const QString field = by == LineNumber::Card ? QStringLiteral("[CardNumber]") : QStringLiteral("[SerialNumber]");
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [tblInventory] WHERE [ProductLineID] = 1 AND ") + field
                                   + QStringLiteral(" = :number"),
                               dao::dbOpenSnapshot, 0, {{QStringLiteral("number"), number}});
    if (rs->EOF_()) { return std::nullopt; }
    LineUnit unit;
    unit.locationNum = static_cast<qint16>(vb::CInt(rs->Fields(QStringLiteral("LocationNum")).Value()));
    unit.itemNum = static_cast<qint32>(vb::CLng(rs->Fields(QStringLiteral("ItemNum")).Value()));
    unit.serialNumber = text(*rs, "SerialNumber");
    unit.cardNumber = text(*rs, "CardNumber");
    unit.receiverNumber = text(*rs, "ReceiverNumber");
    unit.otherNumber = text(*rs, "OtherNumber");
    unit.warranty = text(*rs, "Warranty");
    const QVariant assigned = rs->Fields(QStringLiteral("AssignedToCustomer")).Value();
    unit.assignedToCustomer = !vb::IsNull(assigned) && vb::CBool(assigned);
    const QVariant order = rs->Fields(QStringLiteral("OrderNum")).Value();
    unit.orderNum = vb::IsNull(order) ? 0 : static_cast<qint32>(vb::CLng(order));
    return unit;
}

Assignment assignUnits(dao::Database& db, const OrderLine& line, const QDate& assignedOn)
{
    QVariantMap values = lineValues(line);
    values.insert(QStringLiteral("assignedOn"), assignedOn);
    Assignment result;
    result.assigned = db.Execute(
        QStringLiteral("UPDATE [tblInventory] SET [AssignedToCustomer] = TRUE, [CheckedOutToInstaller] = FALSE, "
                       "[LocationNum] = :location, [OrderNum] = :orderNum, [DateAssigned] = :assignedOn "
                       "WHERE [SerialNumber] = :serial AND [CardNumber] = :card "
                       "AND ([AssignedToCustomer] = FALSE OR ([OrderNum] = :orderNum AND [LocationNum] = :location))"),
        values);
    auto held = db.OpenRecordset(
        QStringLiteral("SELECT [OrderNum] FROM [tblInventory] WHERE [SerialNumber] = :serial AND [CardNumber] = :card "
                       "AND [AssignedToCustomer] = TRUE AND NOT ([OrderNum] = :orderNum AND [LocationNum] = :location)"),
        dao::dbOpenSnapshot, 0, lineValues(line));
    if (!held->EOF_()) { result.heldByOrder = static_cast<qint32>(vb::CLng(held->Fields(0).Value())); }
    return result;
}

long releaseUnits(dao::Database& db, const OrderUnits& units)
{
    QString sql = QStringLiteral("UPDATE [tblInventory] SET [AssignedToCustomer] = FALSE, [OrderNum] = 0, "
                                 "[DateAssigned] = NULL, [CheckedOutToInstaller] = FALSE "
                                 "WHERE [LocationNum] = :location AND [OrderNum] = :orderNum");
    QVariantMap values = {{QStringLiteral("location"), units.locationNum}, {QStringLiteral("orderNum"), units.orderNum}};
    if (units.serialNumber) {
        sql += QStringLiteral(" AND [SerialNumber] = :serial");
        values.insert(QStringLiteral("serial"), *units.serialNumber);
    }
    if (units.cardNumber) {
        sql += QStringLiteral(" AND [CardNumber] = :card");
        values.insert(QStringLiteral("card"), *units.cardNumber);
    }
    return db.Execute(sql, values);
}

} // namespace inventory
