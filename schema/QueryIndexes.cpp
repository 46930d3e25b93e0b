#include "schema/QueryIndexes.h"

#include "core/entry/QueryIndex.h"

namespace schema {

namespace {

const QString kLocation = QStringLiteral("LocationNum");

} // namespace

void makeStoredQueryIndexes(dao::Database& data)
{
    // sysQuery_InventoryStatus: tblInventory LEFT JOIN tblOrderHeader ON OrderNum AND LocationNum.
    ensureQueryIndex(data, QStringLiteral("tblOrderHeader"), {kLocation, QStringLiteral("OrderNum")});
}

const QList<ListingIndex>& listingIndexes()
{
    static const QList<ListingIndex> indexes{
        // The stored queries' joins, the order window's and the inventory
        // listing's: an order by its location and number.
        {QStringLiteral("tblOrderHeader"), {kLocation, QStringLiteral("OrderNum")}},
        {QStringLiteral("tblOrderDetail"), {kLocation, QStringLiteral("OrderNum")}},
        // The order listing, by date.
        {QStringLiteral("tblOrderHeader"), {QStringLiteral("OrderDate")}},
        // A saved payout's orders, and the payout listings by the day paid.
        {QStringLiteral("tblOrderHeader"), {kLocation, QStringLiteral("PayoutInstallerNum")}},
        {QStringLiteral("tblOrderHeader"), {kLocation, QStringLiteral("PayoutSalesRepNum")}},
        {QStringLiteral("tblPayoutInstaller"), {QStringLiteral("DatePaid")}},
        {QStringLiteral("tblPayoutSalesRep"), {QStringLiteral("DatePaid")}},
        // The payments listing, the batch listing of a provider's downloads.
        {QStringLiteral("tblIncomePayments"), {QStringLiteral("PeriodEndingDate")}},
        {QStringLiteral("tblPayments"), {QStringLiteral("EndDate")}},
        // Each provider's statements, by batch and by period and type.
        {QStringLiteral("tblPaymentsPegasus"), {QStringLiteral("BatchPaymentNum")}},
        {QStringLiteral("tblPaymentsPegasus"), {QStringLiteral("ForPeriodEnding"), QStringLiteral("PaymentType")}},
        {QStringLiteral("tblPaymentsDirectTV"), {QStringLiteral("BatchPaymentNum")}},
        {QStringLiteral("tblPaymentsDirectTV"), {QStringLiteral("ForPeriodEnding"), QStringLiteral("PaymentType")}},
        {QStringLiteral("tblPaymentsDishNetwork"), {QStringLiteral("BatchPaymentNum")}},
        {QStringLiteral("tblPaymentsDishNetwork"), {QStringLiteral("ForPeriodEnding"), QStringLiteral("PaymentType")}},
    };
    return indexes;
}

void makeListingIndexes(dao::Database& data)
{
    for (const ListingIndex& index : listingIndexes()) { makeQueryIndex(data, index.table, index.columns); }
}

} // namespace schema
