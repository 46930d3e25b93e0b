#include "payouts/frmSalesmanLst.h"

namespace {

ListingWindow::Settings salesmanListing()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmSalesmanLst");
    s.caption = QStringLiteral("Salesman Listing");
    s.listingSql = QStringLiteral("SELECT LocationNum, SalesmanCode, SALESMANFULLNAME, CompanyName, City, StateCode, "
                                  "MainPhone, MobilePhone, ACTIVE FROM [tlkpSalesman] ORDER BY [SALESMANFULLNAME]");
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Long}, {QStringLiteral("SalesmanCode"), KeyKind::Text}};
    s.recordKind = QStringLiteral("Salesman");
    s.entryWindow = QStringLiteral("frmSalesmanAdd");
    s.columns = {{QStringLiteral("SalesmanCode"), QStringLiteral("Code")},
                 {QStringLiteral("SALESMANFULLNAME"), QStringLiteral("Sales Rep")},
                 {QStringLiteral("CompanyName"), QStringLiteral("Company")},
                 {QStringLiteral("City"), QStringLiteral("City")},
                 {QStringLiteral("StateCode"), QStringLiteral("State")},
                 {QStringLiteral("MainPhone"), QStringLiteral("Main Phone")},
                 {QStringLiteral("MobilePhone"), QStringLiteral("Mobile Phone")},
                 {QStringLiteral("ACTIVE"), QStringLiteral("Active"), true}};
    return s;
}

} // namespace

frmSalesmanLst::frmSalesmanLst(QWidget* parent) : PayeeListing(salesmanListing(), parent) {}
