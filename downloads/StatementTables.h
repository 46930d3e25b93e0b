#pragma once
// The providers' statement tables: one table of statement lines per kind of
// statement, each line keyed by UniqueID and belonging to a payment batch by
// BatchPaymentNum. What each table's listing, batch window and batch totals
// need to know of it is named here once.

#include <QtCore/QList>
#include <QtCore/QString>

namespace downloads {

struct StatementTable {
    QString table;          // "tblPaymentsDishNetwork"
    QString listingWindow;  // "frmDishPaymentListing"
    QString caption;        // the listing's caption
    QString provider;       // how the listings and banners name the provider
    QString amountField;    // the line's amount: summed into the batch's PaymentTotal
    int incomeInPaymentType = 0;  // the providers' IncomeInPaymentType whose statements it holds
    QString searchTag;      // the listing's rows of tlkpSearchBy
};

// The three tables, Dish Network, Pegasus, DirecTV.
const QList<StatementTable>& statementTables();
// The table of that name (any case), or nullptr for any other table.
const StatementTable* statementTable(const QString& table);
// The table of the providers of that IncomeInPaymentType, or nullptr.
const StatementTable* statementTableOfPaymentType(int incomeInPaymentType);

// The fields that the import itself fills in every line.
inline const QString kUniqueIDField = QStringLiteral("UniqueID");
inline const QString kBatchField = QStringLiteral("BatchPaymentNum");
inline const QString kPeriodField = QStringLiteral("ForPeriodEnding");

} // namespace downloads
