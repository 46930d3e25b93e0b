#include "downloads/StatementTables.h"

namespace downloads {

const QList<StatementTable>& statementTables()
{
    static const QList<StatementTable> tables = {
        {QStringLiteral("tblPaymentsDishNetwork"), QStringLiteral("frmDishPaymentListing"),
         QStringLiteral("Dish Network Payment Listing"), QStringLiteral("Dish Network"), QStringLiteral("TotalPaid"), 5,
         QStringLiteral("DishPayments")},
        {QStringLiteral("tblPaymentsPegasus"), QStringLiteral("frmPegasusPaymentListing"),
         QStringLiteral("Pegasus Payment Listing"), QStringLiteral("Pegasus"), QStringLiteral("CommissionAmount"), 2,
         QStringLiteral("PegasusPayments")},
        {QStringLiteral("tblPaymentsDirectTV"), QStringLiteral("frmDirectTVPaymentListing"),
         QStringLiteral("DirectTV Payment Listing"), QStringLiteral("DirectTV"), QStringLiteral("Amount"), 3,
         QStringLiteral("DirectTVPayments")},
    };
    return tables;
}

const StatementTable* statementTable(const QString& table)
{
    for (const StatementTable& t : statementTables()) {
        if (t.table.compare(table, Qt::CaseInsensitive) == 0) { return &t; }
    }
    return nullptr;
}

const StatementTable* statementTableOfPaymentType(int incomeInPaymentType)
{
    for (const StatementTable& t : statementTables()) {
        if (t.incomeInPaymentType == incomeInPaymentType) { return &t; }
    }
    return nullptr;
}

} // namespace downloads
