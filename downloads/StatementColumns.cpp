#include "downloads/StatementColumns.h"

namespace downloads {

namespace {

using Shown = GridColumns::Shown;

struct ShownColumn {
    const char* table;
    const char* field;
    const char* caption;
    Shown shown;
};

const ShownColumn kStatementColumns[] = {
    {"tblPaymentsDishNetwork", "ForPeriodEnding", "Period Ending", Shown::Date},
    {"tblPaymentsDishNetwork", "PaymentType", "Payment Type", Shown::Text},
    {"tblPaymentsDishNetwork", "ReceiverSerialNum", "Receiver Serial Num", Shown::Text},
    {"tblPaymentsDishNetwork", "CANum", "CA Num", Shown::Text},
    {"tblPaymentsDishNetwork", "TotalPaid", "Total Paid", Shown::Amount},
    {"tblPaymentsDishNetwork", "PaymentDate", "Payment Date", Shown::Date},
    {"tblPaymentsDishNetwork", "DateActivated", "Date Activated", Shown::Date},
    {"tblPaymentsDishNetwork", "ReferenceNumber", "Reference Number", Shown::Text},
    {"tblPaymentsDishNetwork", "ReferenceNumber2", "Reference Number 2", Shown::Text},
    {"tblPaymentsDishNetwork", "SubscriberID", "Subscriber ID", Shown::Text},
    {"tblPaymentsDishNetwork", "Description", "Description", Shown::Text},
    {"tblPaymentsDishNetwork", "State", "State", Shown::Text},
    {"tblPaymentsDishNetwork", "ZipCode", "Zip Code", Shown::Text},
    {"tblPaymentsPegasus", "ForPeriodEnding", "Period Ending", Shown::Date},
    {"tblPaymentsPegasus", "PaymentType", "Payment Type", Shown::Text},
    {"tblPaymentsPegasus", "AccountNumber", "Account Number", Shown::Text},
    {"tblPaymentsPegasus", "SubscriberName", "Subscriber Name", Shown::Text},
    {"tblPaymentsPegasus", "SmartCard", "Smart Card", Shown::Text},
    {"tblPaymentsPegasus", "CommissionAmount", "Commission Amount", Shown::Amount},
    {"tblPaymentsPegasus", "BonusAmount", "Bonus Amount", Shown::Amount},
    {"tblPaymentsPegasus", "Total", "Total", Shown::Amount},
    {"tblPaymentsPegasus", "ChargebackReason", "Chargeback Reason", Shown::Text},
    {"tblPaymentsPegasus", "InstallDate", "Install Date", Shown::Date},
    {"tblPaymentsDirectTV", "ForPeriodEnding", "Period Ending", Shown::Date},
    {"tblPaymentsDirectTV", "PaymentType", "Payment Type", Shown::Text},
    {"tblPaymentsDirectTV", "Account", "Account", Shown::Text},
    {"tblPaymentsDirectTV", "Subscriber", "Subscriber", Shown::Text},
    {"tblPaymentsDirectTV", "AccessCard", "Access Card", Shown::Text},
    {"tblPaymentsDirectTV", "Amount", "Amount", Shown::Amount},
    {"tblPaymentsDirectTV", "CommissionDate", "Commission Date", Shown::Date},
    {"tblPaymentsDirectTV", "Status", "Status", Shown::Text},
    {"tblPaymentsDirectTV", "ReasonCode", "Reason Code", Shown::Text},
};

} // namespace

QList<GridColumns::Column> statementColumns(const QString& table, bool withBatch)
{
    QList<GridColumns::Column> columns;
    if (withBatch) { columns.append({QStringLiteral("BatchPaymentNum"), QStringLiteral("Batch Num"), Shown::Whole}); }
    for (const ShownColumn& c : kStatementColumns) {
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) != 0) { continue; }
        columns.append({QLatin1String(c.field), QLatin1String(c.caption), c.shown});
    }
    return columns;
}

QList<ListingWindow::GridColumn> statementListingColumns(const QString& table)
{
    QList<ListingWindow::GridColumn> columns;
    for (const GridColumns::Column& c : statementColumns(table, true)) {
        columns.append({c.field, c.caption, c.shown == Shown::Check});
    }
    return columns;
}

} // namespace downloads
