#include "downloads/frmPaymentListings.h"

#include "downloads/StatementColumns.h"
#include "downloads/StatementTables.h"

#include <QtWidgets/QPushButton>

namespace {

ListingWindow::Settings paymentListingSettings(const downloads::StatementTable& table)
{
    ListingWindow::Settings s;
    s.windowName = table.listingWindow;
    s.caption = table.caption;
    s.listingSql = QStringLiteral("SELECT * FROM [") + table.table + u']';
    s.keys = {{downloads::kUniqueIDField, KeyKind::Long}};
    s.recordKind = QStringLiteral("Payment");
    s.variant = ListingWindow::Variant::Search;
    s.searchSql = QStringLiteral("SELECT [SearchBy], [SearchTypeID] FROM [tlkpSearchBy] WHERE [Table] = '")
                  + table.searchTag + QStringLiteral("' ORDER BY [OrderBy]");
    s.searchTag = table.searchTag;
    s.filterBanner = QStringLiteral("Payment Filter On - Click Here to Clear");
    s.addEnabled = false;
    s.deleteByRight = false;
    s.columns = downloads::statementListingColumns(table.table);
    return s;
}

const downloads::StatementTable& tableOf(const char* name)
{
    return *downloads::statementTable(QString::fromLatin1(name));
}

} // namespace

PaymentListing::PaymentListing(const downloads::StatementTable& table, QWidget* parent)
    : ListingWindow(paymentListingSettings(table), parent)
{
    // The lines are the import's: there is no line window to add or edit one.
    cmdAdd()->hide();
    cmdEdit()->hide();
    cmdDelete()->hide();
}

frmDishPaymentListing::frmDishPaymentListing(QWidget* parent)
    : PaymentListing(tableOf("tblPaymentsDishNetwork"), parent)
{
}

frmPegasusPaymentListing::frmPegasusPaymentListing(QWidget* parent)
    : PaymentListing(tableOf("tblPaymentsPegasus"), parent)
{
}

frmDirectTVPaymentListing::frmDirectTVPaymentListing(QWidget* parent)
    : PaymentListing(tableOf("tblPaymentsDirectTV"), parent)
{
}
