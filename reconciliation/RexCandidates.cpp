#include "reconciliation/RexCandidates.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "core/calculators/clsIncomeInPayments.h"

#include <QtCore/QSet>

namespace rex {

namespace {

// The category's column names are checked income-in columns (Category): only
// they are put into the statements' text.
QString rexBracketed(const QString& column) { return u'[' + column + u']'; }

QVariantMap periodParams(qint32 providerId, const QDate& periodEnding)
{
    // "On or before the period's end" also for an activation stored with a time of day.
    return {{QStringLiteral("provider"), providerId}, {QStringLiteral("dayAfter"), periodEnding.addDays(1)}};
}

QString openCondition(const QString& num)
{
    return QStringLiteral("(%1 < 1 or isnull(%1))").arg(rexBracketed(num));
}

const QString kRexOrderKeyWhere =
    QStringLiteral(" WHERE LocationNum = :location AND CustNum = :cust AND OrderNum = :order");

QVariantMap orderKeyParams(const OrderKey& key)
{
    return {{QStringLiteral("location"), key.location}, {QStringLiteral("cust"), key.cust},
            {QStringLiteral("order"), key.order}};
}

// Each order once, in the order first listed.
QList<OrderKey> distinctOrders(const QList<OrderKey>& orders)
{
    QList<OrderKey> out;
    QSet<QString> seen;
    for (const OrderKey& k : orders) {
        const QString id = QStringLiteral("%1/%2/%3").arg(k.location).arg(k.cust).arg(k.order);
        if (seen.contains(id)) { continue; }
        seen.insert(id);
        out.append(k);
    }
    return out;
}

} // namespace

QString orderColumns()
{
    return QStringLiteral(
        "SELECT LocationNum, CustNum, OrderNum, LastName, FirstName, InstallationDate, ActivationDate, Receivers,"
        " IncomeCommissionsCalculated, IncomePaymentNum, IncomePaymentPaid, IncomeTotalPayment,"
        " PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber, IncomeInstallationTotal,"
        " IncomeEquipmentReinbursementTotal, IncomeQuadLBReinbursement, IncomeBestFlex,"
        " IncomeActivationCommissionTotal,IncomeInstallationPaid, IncomeEquipmentReinbursementPaid,"
        " IncomeQuadLBReinbursementPaid, IncomeBestFlexPaid, IncomeActivationCommissionPaid ,IncomeInstallationNum,"
        " IncomeEquipmentReinbursementNum, IncomeQuadLBReinbursementNum, IncomeBestFlexNum,"
        " IncomeActivationCommissionNum");
}

QString receiverColumns()
{
    return QStringLiteral(
        "SELECT tblOrderHeader.LocationNum as LocationNum, tblOrderHeader.CustNum as CustNum,"
        " tblOrderHeader.OrderNum as OrderNum, tblOrderDetail.OrderLineItem as OrderLineItem, PromoID, LastName,"
        " FirstName, InstallationDate, tblOrderHeader.ActivationDate as ActivationDate, Receivers,"
        " IncomeCommissionsCalculated, IncomeInstallationPrimary, IncomeInstallationSecondary,"
        " PrimaryReceiverSerialNumber, PrimaryReceiverCardNumber, ModelNumber, ReceiverLineNumber,"
        " SerialNumber AS SerialNum, CardNumber as CardNum, ReceiverNumber, PrimaryReceiver, dIncomeInstallationNum,"
        " dIncomeInstallationPaid, dIncomeInstallationAmount, dIncomeEquipmentReinbursementNum,"
        " dIncomeEquipmentReinbursementPaid, dIncomeEquipmentReinbursementAmount, dIncomeQuadLBReinbursementNum,"
        " dIncomeQuadLBReinbursementPaid , dIncomeQuadLBReinbursementAmount, dIncomeBestFlexNum, dIncomeBestFlexPaid,"
        " dIncomeBestFlexAmount, dIncomeActivationCommissionNum, dIncomeActivationCommissionPaid,"
        " dIncomeActivationCommissionAmount, CBdIncomeInstallationNum, CBdIncomeInstallationPaid,"
        " CBdIncomeInstallationAmount, CBdIncomeEquipmentReinbursementNum, CBdIncomeEquipmentReinbursementPaid,"
        " CBdIncomeEquipmentReinbursementAmount, CBdIncomeQuadLBReinbursementNum, CBdIncomeQuadLBReinbursementPaid,"
        " CBdIncomeQuadLBReinbursementAmount, CBdIncomeBestFlexNum, CBdIncomeBestFlexPaid, CBdIncomeBestFlexAmount,"
        " CBdIncomeActivationCommissionNum, CBdIncomeActivationCommissionPaid, CBdIncomeActivationCommissionAmount");
}

QString receiverSource()
{
    return QStringLiteral(
        " FROM tblOrderHeader LEFT JOIN tblOrderDetail ON (tblOrderHeader.LocationNum = tblOrderDetail.LocationNum)"
        " AND (tblOrderHeader.CustNum = tblOrderDetail.CustNum) AND (tblOrderHeader.OrderNum = tblOrderDetail.OrderNum)");
}

Query placeholderQuery()
{
    return {orderColumns() + QStringLiteral(" FROM [tblOrderHeader] WHERE [IncomePaymentNum] = -1"), {}};
}

Query newPaymentQuery(const Category& category, qint32 providerId, const QDate& periodEnding)
{
    const QVariantMap params = periodParams(providerId, periodEnding);
    if (category.level() == Level::Order) {
        return {orderColumns()
                    + QStringLiteral(" FROM [tblOrderHeader] WHERE [CommissionPayingOrder] = True AND"
                                     " [ActivationCompleted] = TRUE AND ")
                    + openCondition(category.numField)
                    + QStringLiteral(" AND [ActivationDate] < :dayAfter AND [ProgrammingProviderID] = :provider"),
                params};
    }
    return {receiverColumns() + receiverSource()
                + QStringLiteral(" WHERE [CommissionPayingOrder] = True AND [ActivationCompleted] = TRUE AND ")
                + rexBracketed(category.paysField) + QStringLiteral(" = TRUE AND ") + openCondition(category.numField)
                + QStringLiteral(" AND tblOrderHeader.ActivationDate < :dayAfter AND [ProgrammingProviderID] = :provider"
                                 " AND ProductTypeCode = 'REC'")
                + category.receiverFilter,
            params};
}

Query savedPaymentQuery(const Category& category, qint32 paymentNum)
{
    const QVariantMap params{{QStringLiteral("number"), paymentNum}};
    const QString where = QStringLiteral(" WHERE ") + rexBracketed(category.numField) + QStringLiteral(" = :number");
    if (category.level() == Level::Order) {
        return {orderColumns() + QStringLiteral(" FROM [tblOrderHeader]") + where, params};
    }
    return {receiverColumns() + receiverSource() + where, params};
}

Query unassignedAndAssignedQuery(const Category& category, qint32 paymentNum, qint32 providerId,
                                 const QDate& periodEnding)
{
    QVariantMap params = periodParams(providerId, periodEnding);
    params.insert(QStringLiteral("number"), paymentNum);
    const QString num = rexBracketed(category.numField);
    // This payment's rows, or rows no payment holds: never another payment's.
    const QString mineOrOpen =
        QStringLiteral("(%1 = :number OR %1 < 1 OR ISNULL(%1)) AND [ProgrammingProviderID] = :provider").arg(num);
    if (category.level() == Level::Order) {
        return {orderColumns() + QStringLiteral(" FROM [tblOrderHeader] WHERE ") + mineOrOpen, params};
    }
    return {receiverColumns() + receiverSource() + QStringLiteral(" WHERE [CommissionPayingOrder] = True AND ")
                + rexBracketed(category.paysField)
                + QStringLiteral(" = TRUE AND tblOrderHeader.InstallationCompleted = true and"
                                 " tblOrderHeader.ActivationCompleted = true and not isnull(tblOrderDetail.SerialNumber)"
                                 " and  not isnull(tblOrderDetail.CardNumber) AND tblOrderHeader.ActivationDate <"
                                 " :dayAfter AND ")
                + mineOrOpen + QStringLiteral(" Order By tblOrderHeader.ActivationDate DESC"),
            params};
}

long calcPendingIncome(dao::Database& db, const QList<OrderKey>& orders)
{
    long calculated = 0;
    dao::Transaction transaction(db);
    clsIncomeInPayments income(db.shared_from_this());
    for (const OrderKey& key : distinctOrders(orders)) {
        const auto header = db.OpenRecordset(
            QStringLiteral("SELECT Receivers, IncomeCommissionsCalculated FROM [tblOrderHeader]") + kRexOrderKeyWhere,
            dao::dbOpenSnapshot, 0, orderKeyParams(key));
        if (header->EOF_()) { continue; }
        const QVariant done = header->Fields(QStringLiteral("IncomeCommissionsCalculated")).Value();
        // Only False: an order whose flag is Null is not calculated here.
        if (done.isNull() || done.toLongLong() != 0) { continue; }
        const QVariant receivers = header->Fields(QStringLiteral("Receivers")).Value();
        income.setReceivers(receivers.toInt());
        income.setLocationNum(key.location);
        income.setOrderNum(key.order);
        income.calcIncomePayments();
        QVariantMap params = orderKeyParams(key);
        params.insert(QStringLiteral("calculated"), qint16(-1));
        db.Execute(QStringLiteral("UPDATE [tblOrderHeader] SET IncomeCommissionsCalculated = :calculated")
                       + kRexOrderKeyWhere,
                   params);
        ++calculated;
    }
    transaction.commit();
    return calculated;
}

void checkIncomePaid(dao::Database& db, const QList<OrderKey>& orders)
{
    dao::Transaction transaction(db);
    clsIncomeInPayments income(db.shared_from_this());
    QList<clsIncomeInPayments::OrderKey> keys;
    keys.reserve(orders.size());
    for (const OrderKey& key : orders) { keys.append({key.location, key.cust, key.order}); }
    income.UpdateCommissionPayments(keys);
    transaction.commit();
}

} // namespace rex
