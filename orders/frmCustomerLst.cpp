#include "orders/frmCustomerLst.h"

#include "core/WindowOpeners.h"
#include "orders/ListingColumns.h"
#include "orders/OrderWindowLink.h"
#include "platform/runtime/AppError.h"

namespace {

ListingWindow::Settings customerListingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmCustomerLst");
    s.caption = QStringLiteral("Customer Listing");
    s.listingSql = QStringLiteral("SELECT ")
        + orders::listedColumns({QStringLiteral("LocationNum"), QStringLiteral("CustNum"), QStringLiteral("LastName"),
                                 QStringLiteral("FirstName"), QStringLiteral("MiddleInitial"), QStringLiteral("Address1"),
                                 QStringLiteral("Address2"), QStringLiteral("City"), QStringLiteral("StateCode"),
                                 QStringLiteral("ZipCode"), QStringLiteral("HomePhoneNumber"),
                                 QStringLiteral("WorkPhoneNumber"), QStringLiteral("SalesManCode"),
                                 QStringLiteral("EnteredBy"), QStringLiteral("DriversLicenseNumber"),
                                 QStringLiteral("SocialSecurityNumber")})
        + QStringLiteral(" FROM [tblCustomers]");
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Long}, {QStringLiteral("CustNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Customer");
    s.entryWindow = QStringLiteral("frmCustomerAdd");
    s.variant = ListingWindow::Variant::Search;
    s.showPrint = true;
    s.searchSql = QStringLiteral(
        "SELECT [SearchBy], [SearchTypeID] FROM [tlkpSearchBy] WHERE [Table] = 'Customer' ORDER BY [OrderBy]");
    s.searchTag = QStringLiteral("Customer");
    s.filterBanner = QStringLiteral("Customer Filter On - Click Here to Clear");
    return s;
}

} // namespace

frmCustomerLst::frmCustomerLst(QWidget* parent) : ListingWindow(customerListingSettings(), parent) {}

QVariantMap frmCustomerLst::newRowProperties() const
{
    return {{QStringLiteral("LocationNum"), orders::workstationLocation()},
            {QStringLiteral("CustNum"), -1},
            {QStringLiteral("PushedButton"), 0}};
}

void frmCustomerLst::displayEntryWindow(QWidget& window, bool adding)
{
    setControlText(window, QStringLiteral("vseEditStatus"),
                   adding ? QStringLiteral("New Customer") : QStringLiteral("Edit Customer"));
    invokeDisplay(window);
}

QString frmCustomerLst::clearFilterSql() const
{
    const std::shared_ptr<dao::Database> db = database();
    return orders::selectEveryField(*db, QStringLiteral("tblCustomers"));
}
