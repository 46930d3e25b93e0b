#include "codes/TaxGroupTotals.h"

#include "core/SqlLiterals.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/VbValue.h"

namespace codes {

namespace {

const QString MemberJoin = QStringLiteral(
    " FROM tlkpTaxGroupItems INNER JOIN tlkpTaxItem ON tlkpTaxGroupItems.LocationNum = tlkpTaxItem.LocationNum"
    " AND tlkpTaxGroupItems.TaxItemCode = tlkpTaxItem.TaxItemCode");

QVariantMap groupParameters(qint32 location, const QString& groupCode)
{
    return {{QStringLiteral("location"), location}, {QStringLiteral("code"), groupCode}};
}

const QString MemberCriteria =
    QStringLiteral(" WHERE tlkpTaxGroupItems.LocationNum = :location AND tlkpTaxGroupItems.TaxGroupCode = :code");

QString groupCriteria(qint32 location, const QString& groupCode)
{
    return QStringLiteral(" WHERE [LocationNum] = ") + SQLNumber(location) + QStringLiteral(" AND [TaxGroupCode] = ")
        + SQLText(groupCode);
}

} // namespace

QString GroupMembersSql()
{
    return QStringLiteral("SELECT tlkpTaxGroupItems.LocationNum, tlkpTaxGroupItems.TaxGroupCode, "
                          "tlkpTaxGroupItems.TaxItemCode, tlkpTaxItem.Description, tlkpTaxItem.TaxRate")
        + MemberJoin
        + QStringLiteral(" WHERE tlkpTaxGroupItems.LocationNum = :LocationNum"
                         " AND tlkpTaxGroupItems.TaxGroupCode = :TaxGroupCode");
}

std::shared_ptr<dao::Recordset> OpenGroupMembers(dao::Database& db, qint32 location, const QString& groupCode)
{
    return db.OpenRecordset(GroupMembersSql(), dao::dbOpenSnapshot, 0,
                            {{QStringLiteral("LocationNum"), location}, {QStringLiteral("TaxGroupCode"), groupCode}});
}

Currency GroupTotalRate(dao::Database& db, qint32 location, const QString& groupCode)
{
    const auto rs = db.OpenRecordset(QStringLiteral("SELECT tlkpTaxItem.TaxRate") + MemberJoin + MemberCriteria,
                                     dao::dbOpenSnapshot, 0, groupParameters(location, groupCode));
    Currency total;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QVariant rate = rs->Fields(0).Value();
        if (!vb::IsNull(rate)) { total += Currency::fromDouble(vb::CDbl(rate)); }
    }
    return total;
}

double GroupTotalTaxRate(dao::Database& db, qint32 location, const QString& groupCode)
{
    return GroupTotalRate(db, location, groupCode).toDouble();
}

void StoreGroupTotalTaxRate(dao::Database& db, qint32 location, const QString& groupCode)
{
    const Currency total = GroupTotalRate(db, location, groupCode);
    db.Execute(QStringLiteral("UPDATE [tlkpTaxGroup] SET [TotalTaxRate] = ") + SQLNumber(QVariant::fromValue(total))
                   + groupCriteria(location, groupCode),
               dao::dbFailOnError);
}

void StoreTotalsOfGroupsWith(dao::Database& db, qint32 location, const QString& taxItemCode)
{
    QStringList groups;
    {
        const auto rs = db.OpenRecordset(
            QStringLiteral("SELECT DISTINCT TaxGroupCode FROM [tlkpTaxGroupItems] WHERE [LocationNum] = :location"
                           " AND [TaxItemCode] = :item"),
            dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), location}, {QStringLiteral("item"), taxItemCode}});
        for (; !rs->EOF_(); rs->MoveNext()) { groups.append(vb::CStr(rs->Fields(0).Value())); }
    }
    for (const QString& group : groups) { StoreGroupTotalTaxRate(db, location, group); }
}

void DeleteGroupMember(dao::Database& db, qint32 location, const QString& groupCode, const QString& taxItemCode)
{
    db.Execute(QStringLiteral("DELETE * FROM [tlkpTaxGroupItems]") + groupCriteria(location, groupCode)
                   + QStringLiteral(" AND [TaxItemCode] = ") + SQLText(taxItemCode),
               dao::dbFailOnError);
    StoreGroupTotalTaxRate(db, location, groupCode);
}

void DeleteGroupMembers(dao::Database& db, qint32 location, const QString& groupCode)
{
    db.Execute(QStringLiteral("DELETE * FROM [tlkpTaxGroupItems]") + groupCriteria(location, groupCode),
               dao::dbFailOnError);
}

void DeleteMembersWithoutGroup(dao::Database& db, qint32 location, const QString& groupCode)
{
    const auto group = db.OpenRecordset(QStringLiteral("SELECT TaxGroupCode FROM [tlkpTaxGroup] WHERE [LocationNum] = "
                                                       ":location AND [TaxGroupCode] = :code"),
                                        dao::dbOpenSnapshot, 0, groupParameters(location, groupCode));
    if (group->EOF_()) { DeleteGroupMembers(db, location, groupCode); }
}

} // namespace codes
