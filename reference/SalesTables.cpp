#include "reference/SalesTables.h"

#include "core/WindowOpeners.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace reference {

namespace {

// What makes one lookup's pair of windows that pair.
struct Lookup {
    const char* entryWindow;
    const char* listingWindow;
    const char* table;
    const char* listedTable;   // the table as the listing's SQL spells it
    const char* key;
    KeyKind keyKind;
    const char* counter;       // the UniqueIDCode of tblUniqueID
    const char* newKind;       // "Enter New " and this
    const char* deleteKind;    // "Do you want to DELETE this " and this
    const char* caption;       // the listing's
    const char* heading;       // the listing's heading band, where it is not the caption
    const char* designCaption; // the entry window's until Display
    const char* saveCaption;
    bool promptOnClose = false;
    bool rowCountShown = true;
};

const Lookup AdTracker{"frmAdTrackerAdd", "frmAdTrackerLst", "tlkpAdTracker", "tlkpAdTracker", "AdTrackerID",
                       KeyKind::Long, "AdTrackerID", "Ad Tracker", "Ad Tracker", "Ad Tracker Listing", nullptr,
                       "Ad Tracker Add/Modify", "Sa&ve", true};
const Lookup DwellingType{"frmDwellingTypeAdd", "frmDwellingTypeLst", "tlkpTypeofDwelling", "tlkpTypeofDwelling",
                          "TypeofDwellingID", KeyKind::Long, "TypeofDwellingID", "Dwelling Type", "Dwelling Type",
                          "Type of Dwelling Listing", "Dwelling Listing", "Dwelling Type", "Sa&ve "};
const Lookup PaymentType{"frmPaymentTypeAdd", "frmPaymentTypeLst", "tlkpPymtType", "tlkpPymtType", "PaymentTypeID",
                         KeyKind::Long, "PaymentTypeID", "Payment Type", "Payment Type", "Payment Type Listing",
                         nullptr, "Payment Type", "Sa&ve "};
const Lookup Department{"frmDepartmentAdd", "frmDepartmentLst", "tlkpDepartments", "tlkpDepartments",
                        "DepartmentID", KeyKind::Integer, "DeptNum", "Department", "Department",
                        "Department Listing", nullptr, "Departments", "Sa&ve "};
const Lookup InstallTime{"frmInstallTimeAdd", "frmInstallTimeLst", "tlkpInstallTime", "tlkpInstallTime",
                         "InstallTimeID", KeyKind::Long, "InstallTimeID", "Install Time", "Install Time",
                         "Install Time Listing", nullptr, "Install Time", "Sa&ve "};
const Lookup OrderStatus{"frmOrderStatusIDAdd", "frmOrderStatusIDLst", "tlkpOrderStatusCodes",
                         "tlkpOrderStatusCodes", "OrderStatusID", KeyKind::Long, "OrderStatusID",
                         "Order Status Codes", "Order Status ID", "Order Status ID Listing", nullptr,
                         "Order Status Codes", "Sa&ve ", false, false};
const Lookup SalesmanType{"frmSalesmanTypeAdd", "frmSalesmanTypeLst", "tlkpSalesmanType", "tlkpSalesManType",
                          "SalesManTypeID", KeyKind::Long, "SalesManTypeID", "Sales Man Type Codes",
                          "Salesman Type ID", "Salesman Type Listing", nullptr, "Sales Man Type Codes", "Sa&ve "};
const Lookup CCType{"frmCCTypeAdd", "frmCCTypeLst", "tlkpCreditCardType", "tlkpCreditCardType", "CCTypeID",
                    KeyKind::Long, "CCTypeID", "Credit Card Type", "Credit Card Type", "Credit Card Type Listing",
                    nullptr, "Credit Card Type", "Sa&ve "};

EntryWindow::Settings entrySettings(const Lookup& l)
{
    EntryWindow::Settings s;
    s.windowName = QLatin1String(l.entryWindow);
    s.table = QLatin1String(l.table);
    s.keys = {{QLatin1String(l.key), l.keyKind}};
    s.recordKind = QLatin1String(l.newKind);
    s.counterCode = QLatin1String(l.counter);
    s.promptOnClose = l.promptOnClose;
    return s;
}

ListingWindow::Settings listingSettings(const Lookup& l)
{
    ListingWindow::Settings s;
    s.windowName = QLatin1String(l.listingWindow);
    s.caption = QLatin1String(l.caption);
    s.heading = QLatin1String(l.heading);
    s.listingSql = QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(l.listedTable));
    s.keys = {{QLatin1String(l.key), l.keyKind}};
    s.recordKind = QLatin1String(l.deleteKind);
    s.entryWindow = QLatin1String(l.entryWindow);
    s.rowCountShown = l.rowCountShown;
    return s;
}

// The captions the entry window has before its first Display.
void showDesign(EntryWindow& window, const Lookup& l)
{
    window.setWindowTitle(QLatin1String(l.designCaption));
    window.cmdNew()->setText(QLatin1String(l.saveCaption));
}

QLineEdit* addTextRow(QFormLayout* form, const char* label, const char* field, const char* name)
{
    auto* box = boundTo(new QLineEdit(form->parentWidget()), field, name);
    form->addRow(QLatin1String(label), box);
    return box;
}

// A description box as wide as the fifty characters it takes show.
QLineEdit* wide(QLineEdit* box)
{
    box->setMinimumWidth(400);
    return box;
}

// A check box with its caption on the left of the box.
QCheckBox* addCheckRow(QFormLayout* form, const char* caption, const char* field, const char* name)
{
    auto* box = boundTo(new QCheckBox(QLatin1String(caption), form->parentWidget()), field, name);
    box->setLayoutDirection(Qt::RightToLeft);
    form->addRow(QString(), box);
    return box;
}

} // namespace

frmAdTrackerAdd::frmAdTrackerAdd(QWidget* parent) : EntryWindow(entrySettings(AdTracker), parent)
{
    auto* form = new QFormLayout(body());
    txtAdTrackerID = addTextRow(form, "Ad Tracker ID:", "AdTrackerID", "txtAdTrackerID");
    txtAdTrackerDescription = wide(addTextRow(form, "Description:", "AdTrackerDescription", "txtAdTrackerDescription"));
    dbQuantityMailed = boundTo(new NumericEdit(body()), "QuantityMailed", "dbQuantityMailed");
    dbQuantityMailed->setDecimalPlaces(0);
    form->addRow(QStringLiteral("Quantity Mailed:"), dbQuantityMailed);
    txtComments = wide(addTextRow(form, "Comments:", "Comments", "txtComments"));
    txtComments->setMaxLength(50);
    dbCost = boundTo(new NumericEdit(body()), "Cost", "dbCost");
    form->addRow(QStringLiteral("Cost:"), dbCost);
    chkGiftCard = addCheckRow(form, "Gift Card", "GiftCard", "chkGiftCard");
    cboSaleType = lookupCombo(body(), "SaleType", "cboSaleType");
    cboSaleType->AddItem(QStringLiteral("1\tOutSide Sale"));
    cboSaleType->AddItem(QStringLiteral("2\tInside Sale"));
    form->addRow(QStringLiteral("Sale Type:"), cboSaleType);
    showDesign(*this, AdTracker);
}

frmAdTrackerLst::frmAdTrackerLst(QWidget* parent) : ListingWindow(listingSettings(AdTracker), parent) {}

frmDwellingTypeAdd::frmDwellingTypeAdd(QWidget* parent) : EntryWindow(entrySettings(DwellingType), parent)
{
    auto* form = new QFormLayout(body());
    txtTypeofDwellingID = addTextRow(form, "Type of Dwelling ID:", "TypeofDwellingID", "txtTypeofDwellingID");
    txtDescription = wide(addTextRow(form, "Description:", "Description", "txtDescription"));
    showDesign(*this, DwellingType);
}

frmDwellingTypeLst::frmDwellingTypeLst(QWidget* parent) : ListingWindow(listingSettings(DwellingType), parent) {}

frmPaymentTypeAdd::frmPaymentTypeAdd(QWidget* parent) : EntryWindow(entrySettings(PaymentType), parent)
{
    auto* form = new QFormLayout(body());
    txtPaymentTypeID = addTextRow(form, "Payment Type ID:", "PaymentTypeID", "txtPaymentTypeID");
    txtDescription = wide(addTextRow(form, "Description:", "Description", "txtDescription"));
    chkCreditCardValidation =
        addCheckRow(form, "Credit Card Validation", "CreditCardValidation", "chkCreditCardValidation");
    showDesign(*this, PaymentType);
}

frmPaymentTypeLst::frmPaymentTypeLst(QWidget* parent) : ListingWindow(listingSettings(PaymentType), parent) {}

frmDepartmentAdd::frmDepartmentAdd(QWidget* parent) : EntryWindow(entrySettings(Department), parent)
{
    auto* form = new QFormLayout(body());
    txtDepartmentID = addTextRow(form, "Department ID:", "DepartmentID", "txtDepartmentID");
    txtDescription = wide(addTextRow(form, "Description:", "Description", "txtDescription"));
    showDesign(*this, Department);
}

frmDepartmentLst::frmDepartmentLst(QWidget* parent) : ListingWindow(listingSettings(Department), parent) {}

frmInstallTimeAdd::frmInstallTimeAdd(QWidget* parent) : EntryWindow(entrySettings(InstallTime), parent)
{
    auto* form = new QFormLayout(body());
    txtInstallTimeID = addTextRow(form, "Install Time ID:", "InstallTimeID", "txtInstallTimeID");
    txtInstallDesc = wide(addTextRow(form, "Install Time Description:", "InstallDesc", "txtInstallDesc"));
    txtInstallDesc->setMaxLength(25);
    showDesign(*this, InstallTime);
}

frmInstallTimeLst::frmInstallTimeLst(QWidget* parent) : ListingWindow(listingSettings(InstallTime), parent) {}

frmOrderStatusIDAdd::frmOrderStatusIDAdd(QWidget* parent) : EntryWindow(entrySettings(OrderStatus), parent)
{
    auto* form = new QFormLayout(body());
    txtOrderStatusID = addTextRow(form, "Order Status ID:", "OrderStatusID", "txtOrderStatusID");
    txtDescription = wide(addTextRow(form, "Status Description:", "Description", "txtDescription"));
    showDesign(*this, OrderStatus);
}

frmOrderStatusIDLst::frmOrderStatusIDLst(QWidget* parent) : ListingWindow(listingSettings(OrderStatus), parent) {}

frmSalesmanTypeAdd::frmSalesmanTypeAdd(QWidget* parent) : EntryWindow(entrySettings(SalesmanType), parent)
{
    auto* form = new QFormLayout(body());
    txtSalesmanTypeID = addTextRow(form, "Salesman Type ID:", "SalesmanTypeID", "txtSalesmanTypeID");
    txtSalesmanType = wide(addTextRow(form, "Salesman Type:", "SalesmanType", "txtSalesmanType"));
    showDesign(*this, SalesmanType);
}

frmSalesmanTypeLst::frmSalesmanTypeLst(QWidget* parent) : ListingWindow(listingSettings(SalesmanType), parent) {}

frmCCTypeAdd::frmCCTypeAdd(QWidget* parent) : EntryWindow(entrySettings(CCType), parent)
{
    auto* form = new QFormLayout(body());
    txtCCTypeID = addTextRow(form, "Credit Card Type ID:", "CCTypeID", "txtCCTypeID");
    txtDescription = wide(addTextRow(form, "Description:", "Description", "txtDescription"));
    showDesign(*this, CCType);
}

frmCCTypeLst::frmCCTypeLst(QWidget* parent) : ListingWindow(listingSettings(CCType), parent) {}

void registerSalesTableWindows()
{
    WindowOpeners& openers = windowOpeners();
    const auto add = [&openers](const char* name, WindowOpeners::Factory factory) {
        openers.registerOpener(QLatin1String(name), std::move(factory));
    };
    add(AdTracker.entryWindow, [] { return new frmAdTrackerAdd; });
    add(AdTracker.listingWindow, [] { return new frmAdTrackerLst; });
    add(DwellingType.entryWindow, [] { return new frmDwellingTypeAdd; });
    add(DwellingType.listingWindow, [] { return new frmDwellingTypeLst; });
    add(PaymentType.entryWindow, [] { return new frmPaymentTypeAdd; });
    add(PaymentType.listingWindow, [] { return new frmPaymentTypeLst; });
    add(Department.entryWindow, [] { return new frmDepartmentAdd; });
    add(Department.listingWindow, [] { return new frmDepartmentLst; });
    add(InstallTime.entryWindow, [] { return new frmInstallTimeAdd; });
    add(InstallTime.listingWindow, [] { return new frmInstallTimeLst; });
    add(OrderStatus.entryWindow, [] { return new frmOrderStatusIDAdd; });
    add(OrderStatus.listingWindow, [] { return new frmOrderStatusIDLst; });
    add(SalesmanType.entryWindow, [] { return new frmSalesmanTypeAdd; });
    add(SalesmanType.listingWindow, [] { return new frmSalesmanTypeLst; });
    add(CCType.entryWindow, [] { return new frmCCTypeAdd; });
    add(CCType.listingWindow, [] { return new frmCCTypeLst; });
}

} // namespace reference
