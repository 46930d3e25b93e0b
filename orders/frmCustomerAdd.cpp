#include "orders/frmCustomerAdd.h"

#include "orders/AddressBoxes.h"
#include "core/FileVersion.h"
#include "core/Globals.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/TimeEdit.h"
#include "core/entry/ChildList.h"
#include "core/entry/RecordGrid.h"
#include "core/entry/clsDAOEntry.h"
#include "core/funcDAOResultset.h"
#include "core/controls/BoxEvents.h"
#include "orders/ListingColumns.h"
#include "orders/OrderDelete.h"
#include "orders/OrderWindowLink.h"
#include "core/controls/modPhoneCheck.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace {

EntryWindow::Settings customerSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmCustomerAdd");
    s.table = QStringLiteral("tblCustomers");
    // The location comes from the opener; the number is drawn.
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Long, {}, {}, false}, {QStringLiteral("CustNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Customers");
    s.counterCode = QStringLiteral("CustNum");
    s.promptOnClose = true;
    return s;
}

ChildList::Settings orderListSettings()
{
    ChildList::Settings s;
    s.gridName = QStringLiteral("gridTable");
    s.addButton = {QStringLiteral("cmdOrderNew"), QStringLiteral("&New Order")};
    s.editButton = {QStringLiteral("cmdOrderEdit"), QStringLiteral("&Edit Order")};
    s.deleteButton = {QStringLiteral("cmdOrderDelete"), QStringLiteral("&Delete")};
    s.entryWindow = orders::kOrderWindow;
    s.parentKeys = {QStringLiteral("LocationNum"), QStringLiteral("CustNum")};
    s.rowKeys = {{QStringLiteral("OrderNum"), KeyKind::Long}};
    s.deleteQuestion = QStringLiteral("Do you want to DELETE this Order?");
    s.saveParentFirst = QStringLiteral("Please Save Customer Record First");
    s.saveParentFirstTitle = QStringLiteral("Save Customer Record:");
    // An order opened for a change leaves the list as it is.
    s.editRereads = false;
    s.addProcedure = QStringLiteral("frmCustomerAdd.cmdOrderNew_Click");
    s.editProcedure = QStringLiteral("frmCustomerAdd.cmdOrderEdit_Click");
    s.deleteProcedure = QStringLiteral("frmCustomerAdd.cmdOrderDelete_Click");
    return s;
}

// The order window's customer controls that New Order fills, in this order.
const char* const kOrderCustomerControls[] = {
    "txtCustNum", "txtFirstName", "txtLastName", "txtMiddleName", "txtAddr1", "txtAddr2", "txtCity", "cboState",
    "txtZip", "cboCounty", "cboDwellingType", "txtHomePhone", "txtWorkPhoneNumber", "txtAltPhone",
    "cboSalesmanCode", "txtDirections", "txtComments", "txtShipAddress1", "txtShipAddress2", "txtShipCity",
    "cboShipStateCode", "txtShipZipCode", "txtLocationNum"};

} // namespace

frmCustomerAdd::frmCustomerAdd(QWidget* parent) : EntryWindow(customerSettings(), parent)
{
    setWindowTitle(QStringLiteral("Customer Add/Edit"));

    vseEditStatus = named(new QLabel(QStringLiteral("New Customer"), body()), "vseEditStatus");
    QFont bold = vseEditStatus->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    vseEditStatus->setFont(bold);
    cmdPrint = named(new QPushButton(QStringLiteral("&Print"), body()), "cmdPrint");
    // The window prints nothing yet.
    cmdPrint->setEnabled(false);
    auto* top = new QHBoxLayout;
    top->addWidget(vseEditStatus, 1);
    top->addWidget(cmdPrint);

    vsTab = named(new QTabWidget(body()), "vsTab");
    vsTab->addTab(buildCustomerTab(), QStringLiteral("Custo&mer Info"));
    m_orders = buildOrdersTab();
    vsTab->addTab(m_orders, QStringLiteral("Order &Listing"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(vsTab, 1);

    connectEvents();
    connect(&windowOpeners(), &WindowOpeners::openersChanged, this, &frmCustomerAdd::updateOrderButtons);
    updateOrderButtons();
}

frmCustomerAdd::~frmCustomerAdd() = default;

QWidget* frmCustomerAdd::buildCustomerTab()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);

    txtCustNum = boundTo(new QLineEdit(page), "CustNum", "txtCustNum");
    txtCallDate = boundTo(new DateCombo(page), "CallDate", "txtCallDate");
    txtCallDate->setAllowNullDate(true);
    txtCallTime = boundTo(new TimeEdit(page), "CallTime", "txtCallTime");
    txtEnteredBy = textBox(page, "EnteredBy", "txtEnteredBy");
    cboSalesmanCode = lookupCombo(page, "SalesmanCode", "cboSalesmanCode");
    cboAdTracker = lookupCombo(page, "AdTrackerID", "cboAdTracker");
    cboDepartment = lookupCombo(page, "DepartmentID", "cboDepartment");
    txtLastName = textBox(page, "LastName", "txtLastName");
    txtFirstName = textBox(page, "FirstName", "txtFirstName");
    txtMiddleName = textBox(page, "MiddleInitial", "txtMiddleName");
    txtNameSuffix = textBox(page, "NameSuffix", "txtNameSuffix");
    txtHomePhone = textBox(page, "HomePhoneNumber", "txtHomePhone");
    txtWorkPhoneNumber = textBox(page, "WorkPhoneNumber", "txtWorkPhoneNumber");
    txtAltPhone = textBox(page, "AlternativePhoneNumber", "txtAltPhone");
    txtEmailAddress = textBox(page, "EmailAddress", "txtEmailAddress");
    cboDwellingType = lookupCombo(page, "TypeofDwellingID", "cboDwellingType");
    txtDirections = boundTo(new QPlainTextEdit(page), "Directions", "txtDirections");
    txtComments = boundTo(new QPlainTextEdit(page), "Comments", "txtComments");
    lblComments = named(new QLabel(QStringLiteral("Directions:"), page), "lblComments");
    lblComments->setBuddy(txtDirections);

    // The call on top; the person beside the addresses; the directions and
    // comments under both, a few lines high: the tab fits a 1024 x 768 screen.
    int row = 0;
    QGridLayout* grid = nullptr;
    auto pair = [&](const QString& caption, QWidget* control, int column, int span = 1) {
        grid->addWidget(new QLabel(caption, page), row, column);
        grid->addWidget(control, row, column + 1, 1, span);
    };
    auto* call = new QGridLayout;
    grid = call;
    pair(QStringLiteral("CustNum:"), txtCustNum, 0);
    pair(QStringLiteral("Date of Call:"), txtCallDate, 2);
    pair(QStringLiteral("Time:"), txtCallTime, 4);
    ++row;
    pair(QStringLiteral("Entered By:"), txtEnteredBy, 0);
    pair(QStringLiteral("Sales Person:"), cboSalesmanCode, 2, 3);
    ++row;
    call->addWidget(new QLabel(QStringLiteral("How did the customer hear about us?"), page), row, 0, 1, 2);
    call->addWidget(cboAdTracker, row, 2, 1, 2);
    pair(QStringLiteral("Department:"), cboDepartment, 4);
    for (int column : {1, 3, 5}) { call->setColumnStretch(column, 1); }
    outer->addLayout(call);

    auto* person = new QGridLayout;
    grid = person;
    row = 0;
    pair(QStringLiteral("Last Name:"), txtLastName, 0);
    pair(QStringLiteral("First Name:"), txtFirstName, 2);
    ++row;
    pair(QStringLiteral("Middle:"), txtMiddleName, 0);
    pair(QStringLiteral("Suffix:"), txtNameSuffix, 2);
    ++row;
    pair(QStringLiteral("Home Phone:"), txtHomePhone, 0);
    pair(QStringLiteral("Work Phone:"), txtWorkPhoneNumber, 2);
    ++row;
    pair(QStringLiteral("Alt Phone:"), txtAltPhone, 0);
    pair(QStringLiteral("Email Address:"), txtEmailAddress, 2);
    ++row;
    pair(QStringLiteral("Dwelling Type:"), cboDwellingType, 0);
    ++row;
    person->setRowStretch(row, 1);
    for (int column : {1, 3}) { person->setColumnStretch(column, 1); }
    // A name, a phone number with its area code or an address reads whole.
    for (QWidget* box : std::initializer_list<QWidget*>{txtLastName, txtFirstName, txtMiddleName, txtNameSuffix,
                                                        txtHomePhone, txtWorkPhoneNumber, txtAltPhone, txtEmailAddress}) {
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    }

    // The addresses: bill-to and ship-to tabs.
    vseTabShippingInfo = named(new QTabWidget(page), "vseTabShippingInfo");
    auto* billTo = new QWidget;
    txtAddr1 = textBox(billTo, "Address1", "txtAddr1");
    txtAddr2 = textBox(billTo, "Address2", "txtAddr2");
    txtCity = textBox(billTo, "City", "txtCity");
    cboState = boundTo(new GridCombo(billTo), "StateCode", "cboState");
    txtZip = textBox(billTo, "ZipCode", "txtZip");
    cboCounty = lookupCombo(billTo, "CountyID", "cboCounty");
    auto* billForm = new QFormLayout(billTo);
    billForm->addRow(QStringLiteral("Address:"), txtAddr1);
    billForm->addRow(QString(), txtAddr2);
    billForm->addRow(QStringLiteral("City:"), txtCity);
    billForm->addRow(QStringLiteral("State:"), cboState);
    billForm->addRow(QStringLiteral("Zip:"), txtZip);
    billForm->addRow(QStringLiteral("County:"), cboCounty);

    auto* shipTo = new QWidget;
    txtShipAddress1 = textBox(shipTo, "ShipAddress1", "txtShipAddress1");
    txtShipAddress2 = textBox(shipTo, "ShipAddress2", "txtShipAddress2");
    txtShipCity = textBox(shipTo, "ShipCity", "txtShipCity");
    cboShipStateCode = boundTo(new GridCombo(shipTo), "ShipStateCode", "cboShipStateCode");
    txtShipZipCode = textBox(shipTo, "ShipZipCode", "txtShipZipCode");
    chkSameAsBillTo = named(new QCheckBox(QStringLiteral("Same as Bill To Address"), shipTo), "chkSameAsBillTo");
    auto* shipForm = new QFormLayout(shipTo);
    shipForm->addRow(QString(), chkSameAsBillTo);
    shipForm->addRow(QStringLiteral("Address:"), txtShipAddress1);
    shipForm->addRow(QString(), txtShipAddress2);
    shipForm->addRow(QStringLiteral("City:"), txtShipCity);
    shipForm->addRow(QStringLiteral("State:"), cboShipStateCode);
    shipForm->addRow(QStringLiteral("Zip:"), txtShipZipCode);

    vseTabShippingInfo->addTab(billTo, QStringLiteral("&Bill To Address"));
    vseTabShippingInfo->addTab(shipTo, QStringLiteral("&Ship To Address"));
    auto* middle = new QHBoxLayout;
    middle->addLayout(person, 3);
    middle->addWidget(vseTabShippingInfo, 2);
    outer->addLayout(middle);

    auto* notes = new QHBoxLayout;
    notes->addWidget(lblComments, 0, Qt::AlignTop);
    for (QPlainTextEdit* box : {txtDirections, txtComments}) {
        // Five lines show without scrolling; a larger window gives them the rest.
        box->setMinimumHeight(box->fontMetrics().lineSpacing() * 5 + 2 * box->frameWidth() + 8);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        notes->addWidget(box, 1);
    }
    outer->addLayout(notes, 1);

    // Bound but never shown: filled by Save for a new customer.
    txtUniqueGUID = textBox(page, "UniqueGUID", "txtUniqueGUID");
    txtUniqueGUID->hide();
    txtLocationNum = textBox(page, "LocationNum", "txtLocationNum");
    txtLocationNum->hide();

    for (GridCombo* combo : {cboSalesmanCode, cboAdTracker, cboDepartment, cboDwellingType, cboState, cboCounty,
                             cboShipStateCode}) {
        combo->setMinimumContentsLength(8);
    }
    return page;
}

ChildList* frmCustomerAdd::buildOrdersTab()
{
    auto* list = new ChildList(orderListSettings(), *this);
    gridTable = list->grid();
    cmdOrderNew = list->cmdAdd();
    cmdOrderEdit = list->cmdEdit();
    cmdOrderDelete = list->cmdDelete();
    // Every field of the orders, card numbers masked.
    list->statement = [](dao::Database& db) {
        return orders::selectEveryField(db, QStringLiteral("tblOrderHeader"),
                                        QStringLiteral("WHERE [LocationNum] = :LocationNum AND [CUSTNUM] = :CustNum"));
    };
    list->lineProperties = [this](QVariantMap& properties, bool adding) {
        properties.remove(QStringLiteral("CustNum"));
        properties.insert(QStringLiteral("CustomerType"), 1);
        if (adding) {
            properties.insert(QStringLiteral("LocationNum"), orders::workstationLocation());
            properties.insert(QStringLiteral("CurrentState"), cboState->Value().toString());
        } else {
            properties.insert(QStringLiteral("OrderNum"),
                              static_cast<qint32>(vb::CLng(properties.value(QStringLiteral("OrderNum")))));
        }
    };
    list->lineShown = [this](QWidget& order, bool adding) {
        if (adding) { fillNewOrder(order); }
        orders::setCurrentTab(order, QStringLiteral("vsTab"), adding ? 0 : 1);
    };
    list->deleteLine = [this](dao::Recordset& order) {
        orders::DeleteOrder(*database(), orders::orderKeyOf(order), &order);
    };
    return list;
}

void frmCustomerAdd::connectEvents()
{
    using namespace BoxEvents;
    restrictKeys(txtZip, BoxEvents::kZipCodeKeys);
    onEnter(txtZip, [this] {
        guarded(QStringLiteral("txtZip_KeyPress"), [this] {
            if (txtZip->text().trimmed().size() == 5) { LookupBillToZip(); }
        }, false);
    });
    onLeave(txtZip, [this] {
        guarded(QStringLiteral("txtZip_LostFocus"), [this] {
            // An empty box is no zip to look up: the person may fill in the city by hand.
            if (PushedButton() == 0 && !m_zipLookedUp && !txtZip->text().trimmed().isEmpty()) { LookupBillToZip(); }
        }, false);
    });
    // City, state and county follow from the zip.
    onLeave(txtAddr1, [this] { txtZip->setFocus(Qt::OtherFocusReason); });
    restrictKeys(txtShipZipCode, BoxEvents::kZipCodeKeys);
    onEnter(txtShipZipCode, [this] {
        guarded(QStringLiteral("txtShipZipCode_KeyPress"), [this] {
            if (txtShipZipCode->text().trimmed().size() == 5) { LookupShipToZip(); }
        }, false);
    });
    connect(cboState, &GridCombo::closeUp, this, [this] { guarded(QStringLiteral("cboState_CloseUp"), [this] { LoadCounties(); }, false); });
    connect(cboState->lineEdit(), &QLineEdit::textEdited, this,
            [this] { guarded(QStringLiteral("cboState_KeyUp"), [this] { LoadCounties(); }, false); });
    connect(chkSameAsBillTo, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked) { guarded(QStringLiteral("chkSameAsBillTo_Click"), [this] { sameAsBillTo(); }, false); }
    });
    for (QLineEdit* box : {txtHomePhone, txtWorkPhoneNumber, txtAltPhone}) { attachPhoneBox(box); }
}

qint32 frmCustomerAdd::LocationNum() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }

void frmCustomerAdd::setLocationNum(qint32 location) { setKeyValue(QStringLiteral("LocationNum"), location); }

qint32 frmCustomerAdd::CustNum() const { return keyValue().toInt(); }

void frmCustomerAdd::updateOrderButtons()
{
    const bool opens = windowOpeners().hasOpener(orders::kOrderWindow);
    cmdOrderNew->setEnabled(opens);
    cmdOrderEdit->setEnabled(opens);
}

void frmCustomerAdd::setCustNum(qint32 customer) { setKeyValue(customer); }

std::shared_ptr<dao::Recordset> frmCustomerAdd::orders() const { return m_orders->grid()->recordset(); }

dao::RecordsetModel* frmCustomerAdd::ordersModel() const { return m_orders->grid()->rows(); }

void frmCustomerAdd::loadControls()
{
    cmdOrderDelete->setEnabled(gbDeleteAuthority);
    lblComments->setText(QStringLiteral("Directions &&\nComments:"));
    // The list holds the active sales reps; a customer's former rep is added to it.
    fillLookup(*cboSalesmanCode,
               QStringLiteral("SELECT SALESMANCODE, SALESMANFULLNAME FROM [tlkpSalesman] "
                              "WHERE [ACTIVE] <> 0 ORDER BY SALESMANFULLNAME"),
               orders::kSalesRepRowSql);
    fillLookup(*cboDepartment, QStringLiteral("SELECT DepartmentID, Description FROM [tlkpDepartments]"));
    const QString states = QStringLiteral("SELECT StateCode, Name FROM [tlkpState] ORDER BY [Name]");
    fillLookup(*cboState, states);
    const bool shipTo = m_useShipTo.value_or(gclsData && gclsData->UseShipToAddress());
    vseTabShippingInfo->setTabEnabled(1, shipTo);
    if (shipTo) { fillLookup(*cboShipStateCode, states); }
    fillLookup(*cboDwellingType, QStringLiteral("SELECT TypeofDwellingID, Description FROM [tlkpTypeOfDwelling] "
                                                "ORDER BY [Description]"));
    fillLookup(*cboAdTracker, QStringLiteral("SELECT ADTRACKERID, ADTRACKERDESCRIPTION FROM [tlkpAdTracker]"));
}

bool frmCustomerAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    const bool stored = PushedButton() != 0;
    // The key columns; a key that names no row has no stored customer to edit.
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    if (stored) {
        LoadCounties();
        cboCounty->setValue(rsIn->Fields(QStringLiteral("CountyID")).Value());
    }
    m_orders->open();
    if (txtEnteredBy->text().trimmed().isEmpty()) { txtEnteredBy->setText(gsUserID); }
    if (txtCallDate->isNull()) { txtCallDate->setDate(QDate::currentDate()); }
    if (!txtCallTime->time()) { txtCallTime->setText(QTime::currentTime().toString(QStringLiteral("h:mm AP"))); }
    if (cboState->Value().toString().trimmed().isEmpty()) {
        cboState->setValue(gsDefaultStateCode);
        LoadCounties();
    }
    return true;
}

bool frmCustomerAdd::PreSave()
{
    // A new customer's GUID goes with the number that Save drew (the
    // template writes the location); a save the framework refused keeps it
    // for the next try.
    if (entry().AddMode() && txtUniqueGUID->text().isEmpty()) { txtUniqueGUID->setText(clsGUID().CreateGUID()); }
    return true;
}

bool frmCustomerAdd::PostSave()
{
    EntryWindow::PostSave();
    vseEditStatus->setText(QStringLiteral("Edit Customer"));
    return true;
}

void frmCustomerAdd::LoadCounties()
{
    const QString state = cboState->Value().toString();
    auto rs = database()->OpenRecordset(QStringLiteral("SELECT CountyID, CountyDesc, StateCode FROM [tlkpCounty] "
                                                       "WHERE [StateCode] = :state ORDER BY [COUNTYDESC]"),
                                        dao::dbOpenSnapshot, 0,
                                        {{QStringLiteral("state"), state.trimmed().isEmpty() ? QStringLiteral("") : state}});
    funcDAOResultset::FillListFromRecordset(cboCounty, *rs, false);
}

void frmCustomerAdd::lookupZip(QLineEdit* zipBox, QLineEdit* cityBox, GridCombo* stateCombo, bool billTo)
{
    auto rs = database()->OpenRecordset(QStringLiteral("SELECT * FROM [tblZipCode] WHERE ZipCode = :zip"),
                                        dao::dbOpenSnapshot, 0, {{QStringLiteral("zip"), zipBox->text()}});
    if (rs->EOF_()) {
        MsgBox(QStringLiteral("Invalid ZipCode"), MsgButtons::OKOnly);
        return;
    }
    cityBox->setText(vb::CStr(rs->Fields(QStringLiteral("City")).Value()));
    stateCombo->setValue(rs->Fields(QStringLiteral("StateCode")).Value());
    if (billTo) {
        LoadCounties();
        cboCounty->setValue(rs->Fields(QStringLiteral("CountyID")).Value());
        m_zipLookedUp = true;
    }
}

void frmCustomerAdd::LookupBillToZip() { lookupZip(txtZip, txtCity, cboState, true); }

void frmCustomerAdd::LookupShipToZip() { lookupZip(txtShipZipCode, txtShipCity, cboShipStateCode, false); }

void frmCustomerAdd::sameAsBillTo()
{
    orders::copyBillToShipTo({*txtAddr1, *txtAddr2, *txtCity, *cboState, *txtZip},
                             {*txtShipAddress1, *txtShipAddress2, *txtShipCity, *cboShipStateCode, *txtShipZipCode});
}

void frmCustomerAdd::fillNewOrder(QWidget& order)
{
    for (const char* name : kOrderCustomerControls) {
        const QString control = QLatin1String(name);
        QWidget* mine = findChild<QWidget*>(control);
        QVariant value;
        if (auto* combo = qobject_cast<GridCombo*>(mine)) {
            value = combo->Value();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(mine)) {
            value = plain->toPlainText();
        } else if (auto* box = qobject_cast<QLineEdit*>(mine)) {
            value = box->text();
        }
        orders::setControlValue(order, control, value);
    }
    orders::countAsUnchanged(order);
}
