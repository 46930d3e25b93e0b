#include "tests/core/entry/TemplateMembers.h"

#include "core/WindowOpeners.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "platform/dao/Database.h"
#include "tests/orders/CatalogueTables.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

namespace {

EntryWindow::Settings adTrackerEntry()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmAdTrackerAdd");
    s.table = QStringLiteral("tlkpAdTracker");
    s.keys = {{QStringLiteral("AdTrackerID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Ad Tracker");
    s.counterCode = QStringLiteral("AdTrackerID");
    s.promptOnClose = true;
    return s;
}

ListingWindow::Settings adTrackerListing()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmAdTrackerLst");
    s.caption = QStringLiteral("Ad Tracker Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tlkpAdTracker]");
    s.keys = {{QStringLiteral("AdTrackerID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Ad Tracker");
    s.entryWindow = QStringLiteral("frmAdTrackerAdd");
    return s;
}

EntryWindow::Settings departmentEntry()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmDepartmentAdd");
    s.table = QStringLiteral("tlkpDepartments");
    s.keys = {{QStringLiteral("DepartmentID"), KeyKind::Integer}};
    s.recordKind = QStringLiteral("Department");
    s.counterCode = QStringLiteral("DeptNum");
    return s;
}

ListingWindow::Settings departmentListing(ListingWindow::Variant variant)
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmDepartmentLst");
    s.caption = QStringLiteral("Department Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tlkpDepartments]");
    s.keys = {{QStringLiteral("DepartmentID"), KeyKind::Integer}};
    s.recordKind = QStringLiteral("Department");
    s.entryWindow = QStringLiteral("frmDepartmentAdd");
    s.variant = variant;
    return s;
}

EntryWindow::Settings zipCodeEntry()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmZipCodeAdd");
    s.table = QStringLiteral("tblZipCode");
    s.keys = {{QStringLiteral("ZipCode"), KeyKind::Text, QStringLiteral("Please Enter Zip Code:"),
               QStringLiteral("Zip Code IS REQUIRED:")},
              {QStringLiteral("City"), KeyKind::Text, QStringLiteral("Please Enter City:"), QStringLiteral("City IS REQUIRED:")}};
    s.recordKind = QStringLiteral("Zip Code and City");
    return s;
}

ListingWindow::Settings zipCodeListing()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmZipCodeLst");
    s.caption = QStringLiteral("Zip Code Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tblZipCode]");
    s.keys = {{QStringLiteral("ZipCode"), KeyKind::Text}, {QStringLiteral("City"), KeyKind::Text}};
    s.recordKind = QStringLiteral("Zip Code");
    s.entryWindow = QStringLiteral("frmZipCodeAdd");
    s.variant = ListingWindow::Variant::Search;
    s.searchSql = QStringLiteral(
        "SELECT [SearchBy], [SearchTypeID] FROM [tlkpSearchBy] WHERE [Table] = 'ZipCode' ORDER BY [OrderBy]");
    s.filterBanner = QStringLiteral("Zip Code Filter On - Click Here to Clear");
    s.deleteByRight = false;
    return s;
}

} // namespace

frmAdTrackerAdd::frmAdTrackerAdd(QWidget* parent) : EntryWindow(adTrackerEntry(), parent)
{
    txtAdTrackerID = boundTo(new QLineEdit(body()), "AdTrackerID", "txtAdTrackerID");
    txtAdTrackerDescription = boundTo(new QLineEdit(body()), "AdTrackerDescription", "txtAdTrackerDescription");
    dbQuantityMailed = boundTo(new NumericEdit(body()), "QuantityMailed", "dbQuantityMailed");
    dbQuantityMailed->setDecimalPlaces(0);
    txtComments = boundTo(new QLineEdit(body()), "Comments", "txtComments");
    dbCost = boundTo(new NumericEdit(body()), "Cost", "dbCost");
    chkGiftCard = boundTo(new QCheckBox(QStringLiteral("Gift Card"), body()), "GiftCard", "chkGiftCard");
    cboSaleType = lookupCombo(body(), "SaleType", "cboSaleType");
    cboSaleType->AddItem(QStringLiteral("1\tOutSide Sale"));
    cboSaleType->AddItem(QStringLiteral("2\tInside Sale"));
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Ad Tracker ID:"), txtAdTrackerID);
    form->addRow(QStringLiteral("Description:"), txtAdTrackerDescription);
    form->addRow(QStringLiteral("Quantity Mailed:"), dbQuantityMailed);
    form->addRow(QStringLiteral("Comments:"), txtComments);
    form->addRow(QStringLiteral("Cost:"), dbCost);
    form->addRow(QString(), chkGiftCard);
    form->addRow(QStringLiteral("Sale Type:"), cboSaleType);
}

frmAdTrackerLst::frmAdTrackerLst(QWidget* parent) : ListingWindow(adTrackerListing(), parent) {}

frmDepartmentAdd::frmDepartmentAdd(QWidget* parent) : EntryWindow(departmentEntry(), parent)
{
    txtDepartmentID = boundTo(new QLineEdit(body()), "DepartmentID", "txtDepartmentID");
    txtDescription = boundTo(new QLineEdit(body()), "Description", "txtDescription");
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Department ID:"), txtDepartmentID);
    form->addRow(QStringLiteral("Description:"), txtDescription);
}

frmDepartmentLst::frmDepartmentLst(Variant variant, QWidget* parent)
    : ListingWindow(departmentListing(variant), parent)
{
}

frmZipCodeAdd::frmZipCodeAdd(QWidget* parent) : EntryWindow(zipCodeEntry(), parent)
{
    txtZipCode = boundTo(new QLineEdit(body()), "ZipCode", "txtZipCode");
    txtStateCode = boundTo(new QLineEdit(body()), "StateCode", "txtStateCode");
    txtCity = boundTo(new QLineEdit(body()), "City", "txtCity");
    txtCountyDesc = boundTo(new QLineEdit(body()), "CountyDesc", "txtCountyDesc");
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Zip Code:"), txtZipCode);
    form->addRow(QStringLiteral("State Code:"), txtStateCode);
    form->addRow(QStringLiteral("City:"), txtCity);
    form->addRow(QStringLiteral("County Desc:"), txtCountyDesc);
}

frmZipCodeLst::frmZipCodeLst(QWidget* parent) : ListingWindow(zipCodeListing(), parent) {}

void createMemberTables(dao::Database& db)
{
    createCatalogueTables(db, {QStringLiteral("tlkpAdTracker"), QStringLiteral("tlkpDepartments"),
                               QStringLiteral("tblZipCode"), QStringLiteral("tblUniqueID"),
                               QStringLiteral("tlkpSearchBy")});
    db.Execute(QStringLiteral("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('AdTrackerID', 0), ('DeptNum', 1)"),
               dao::dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO tlkpDepartments (DepartmentID, Description) VALUES (1, 'Default')"),
               dao::dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO tlkpSearchBy ([Table], SearchBy, SearchTypeID, OrderBy) VALUES "
                              "('ZipCode', 'ZipCode', 1, 1), ('ZipCode', 'City', 1, 2), ('ZipCode', 'StateCode', 1, 3)"),
               dao::dbFailOnError);
}

void registerMemberWindows()
{
    windowOpeners().registerOpener(QStringLiteral("frmAdTrackerAdd"), [] { return new frmAdTrackerAdd; });
    windowOpeners().registerOpener(QStringLiteral("frmAdTrackerLst"), [] { return new frmAdTrackerLst; });
    windowOpeners().registerOpener(QStringLiteral("frmDepartmentAdd"), [] { return new frmDepartmentAdd; });
    windowOpeners().registerOpener(QStringLiteral("frmDepartmentLst"), [] { return new frmDepartmentLst; });
    windowOpeners().registerOpener(QStringLiteral("frmZipCodeAdd"), [] { return new frmZipCodeAdd; });
    windowOpeners().registerOpener(QStringLiteral("frmZipCodeLst"), [] { return new frmZipCodeLst; });
}
