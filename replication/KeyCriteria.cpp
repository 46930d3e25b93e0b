#include "replication/KeyCriteria.h"

#include "replication/ReplicationLiterals.h"

#include <QtCore/QHash>

namespace replication {

QList<KeyField> keyFieldsOf(const QString& tableName)
{
    static const QHash<QString, QList<KeyField>> keys{
        {QStringLiteral("tblCustomers"), {{QStringLiteral("CustNum")}}},
        {QStringLiteral("tblOrderHeader"), {{QStringLiteral("CustNum")}, {QStringLiteral("OrderNum")}}},
        {QStringLiteral("tblOrderDetail"),
         {{QStringLiteral("CustNum")}, {QStringLiteral("OrderNum")}, {QStringLiteral("OrderLineItem")}}},
        {QStringLiteral("tblInventory"), {{QStringLiteral("ItemNum")}}},
        {QStringLiteral("tblInventoryActivity"), {{QStringLiteral("ItemNum")}, {QStringLiteral("ActivityNum")}}},
        {QStringLiteral("tblInvCheckOut"), {{QStringLiteral("InvCheckOutNum")}}},
        {QStringLiteral("tblPurchases"), {{QStringLiteral("PurchaseOrderNum")}}},
        {QStringLiteral("tblPayoutInstaller"), {{QStringLiteral("PayoutInstallerNum")}}},
        {QStringLiteral("tblPayoutInstallerOther"), {{QStringLiteral("RecordNum")}}},
        {QStringLiteral("tblPayoutSalesRep"), {{QStringLiteral("PayoutSalesRepNum")}}},
        {QStringLiteral("tblPayoutSalesRepOther"), {{QStringLiteral("RecordNum")}}},
        {QStringLiteral("tblPromotionInstaller"), {{QStringLiteral("PromoID")}, {QStringLiteral("InstallerID")}}},
        {QStringLiteral("tblPromotionSalesReps"), {{QStringLiteral("PromoID")}, {QStringLiteral("SalesmanCode"), true}}},
        {QStringLiteral("tlkpInstaller"), {{QStringLiteral("InstallerID")}}},
        {QStringLiteral("tlkpInstallerZipCodes"), {{QStringLiteral("InstallerID")}, {QStringLiteral("ZipCode"), true}}},
        {QStringLiteral("tlkpSalesman"), {{QStringLiteral("SalesmanCode"), true}}},
        {QStringLiteral("tlkpTaxGroup"), {{QStringLiteral("TaxGroupCode"), true}}},
        {QStringLiteral("tlkpTaxGroupItems"), {{QStringLiteral("TaxGroupCode"), true}, {QStringLiteral("TaxItemCode"), true}}},
        {QStringLiteral("tlkpTaxItem"), {{QStringLiteral("TaxItemCode"), true}}},
    };
    return keys.value(tableName);
}

QString BuildKeyCriteria(const QString& tableName, const std::function<QVariant(const QString&)>& valueOf)
{
    const QList<KeyField> fields = keyFieldsOf(tableName);
    if (fields.isEmpty()) { return QString(); }
    QString out = QStringLiteral("LocationNum = ")
        + FormatADOColumnData(valueOf(QStringLiteral("LocationNum")), ado::Integer);
    for (const KeyField& f : fields) {
        out += QStringLiteral(" AND ") + f.name + QStringLiteral(" = ")
            + FormatADOColumnData(valueOf(f.name), f.quoted ? ado::VarChar : ado::Double);
    }
    return out;
}

QString boundKeyCriteria(const QString& tableName, const std::function<QVariant(const QString&)>& valueOf,
                         QVariantMap& values)
{
    const QList<KeyField> fields = keyFieldsOf(tableName);
    if (fields.isEmpty()) { return QString(); }
    QStringList names{QStringLiteral("LocationNum")};
    for (const KeyField& f : fields) { names.append(f.name); }
    QStringList parts;
    for (int i = 0; i < names.size(); ++i) {
        const QString p = QStringLiteral("k%1").arg(i);
        parts.append(names[i] + QStringLiteral(" = :") + p);
        values.insert(p, valueOf(names[i]));
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace replication
