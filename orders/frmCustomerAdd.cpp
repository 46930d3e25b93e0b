#include "orders/frmCustomerAdd.h"

#include "core/FileVersion.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/SqlLiterals.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/TimeEdit.h"
#include "core/entry/clsDAOEntry.h"
#include "core/funcDAOResultset.h"
#include "orders/BoxEvents.h"
#include "orders/ListingColumns.h"
#include "orders/OrderDelete.h"
#include "orders/OrderWindowLink.h"
#include "orders/modPhoneCheck.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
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
    vsTab->addTab(buildOrdersTab(), QStringLiteral("Order &Listing"));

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
    auto* grid = new QGridLayout(page);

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

    int row = 0;
    auto pair = [&](const QString& caption, QWidget* control, int column, int span = 1) {
        grid->addWidget(new QLabel(caption, page), row, column);
        grid->addWidget(control, row, column + 1, 1, span);
    };
    pair(QStringLiteral("CustNum:"), txtCustNum, 0);
    pair(QStringLiteral("Date of Call:"), txtCallDate, 2);
    pair(QStringLiteral("Time:"), txtCallTime, 4);
    ++row;
    pair(QStringLiteral("Entered By:"), txtEnteredBy, 0);
    pair(QStringLiteral("Sales Person:"), cboSalesmanCode, 2, 3);
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("How did the customer hear about us?"), page), row, 0, 1, 2);
    grid->addWidget(cboAdTracker, row, 2, 1, 2);
    pair(QStringLiteral("Department:"), cboDepartment, 4);
    ++row;
    pair(QStringLiteral("Last Name:"), txtLastName, 0);
    pair(QStringLiteral("First Name:"), txtFirstName, 2);
    ++row;
    pair(QStringLiteral("Middle:"), txtMiddleName, 0);
    pair(QStringLiteral("Suffix:"), txtNameSuffix, 2);
    ++row;
    pair(QStringLiteral("Home Phone:"), txtHomePhone, 0);
    pair(QStringLiteral("Work Phone:"), txtWorkPhoneNumber, 2);
    pair(QStringLiteral("Alt Phone:"), txtAltPhone, 4);
    ++row;
    pair(QStringLiteral("Email Address:"), txtEmailAddress, 0, 3);
    ++row;
    pair(QStringLiteral("Dwelling Type:"), cboDwellingType, 0);
    ++row;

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
    grid->addWidget(vseTabShippingInfo, row, 0, 1, 6);
    ++row;
    grid->addWidget(lblComments, row, 0, Qt::AlignTop);
    auto* notes = new QHBoxLayout;
    notes->addWidget(txtDirections);
    notes->addWidget(txtComments);
    grid->addLayout(notes, row, 1, 1, 5);
    for (int column : {1, 3, 5}) { grid->setColumnStretch(column, 1); }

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

QWidget* frmCustomerAdd::buildOrdersTab()
{
    auto* page = new QWidget;
    m_ordersModel = new dao::RecordsetModel(this);
    gridTable = named(new QTableView(page), "gridTable");
    gridTable->setModel(m_ordersModel);
    gridTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridTable->setSelectionMode(QAbstractItemView::SingleSelection);
    gridTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridTable->verticalHeader()->setDefaultSectionSize(gridTable->fontMetrics().height() + 6);
    cmdOrderNew = named(new QPushButton(QStringLiteral("&New Order"), page), "cmdOrderNew");
    cmdOrderEdit = named(new QPushButton(QStringLiteral("&Edit Order"), page), "cmdOrderEdit");
    cmdOrderDelete = named(new QPushButton(QStringLiteral("&Delete"), page), "cmdOrderDelete");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOrderNew);
    buttons->addWidget(cmdOrderEdit);
    buttons->addWidget(cmdOrderDelete);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(gridTable, 1);
    layout->addLayout(buttons);
    return page;
}

void frmCustomerAdd::connectEvents()
{
    using namespace orders;
    restrictKeys(txtZip, orders::kZipCodeKeys);
    onEnter(txtZip, [this] {
        guarded("txtZip_KeyPress", [this] {
            if (txtZip->text().trimmed().size() == 5) { LookupBillToZip(); }
        });
    });
    onLeave(txtZip, [this] {
        guarded("txtZip_LostFocus", [this] {
            if (PushedButton() == 0 && !m_zipLookedUp) { LookupBillToZip(); }
        });
    });
    // City, state and county follow from the zip.
    onLeave(txtAddr1, [this] { txtZip->setFocus(Qt::OtherFocusReason); });
    restrictKeys(txtShipZipCode, orders::kZipCodeKeys);
    onEnter(txtShipZipCode, [this] {
        guarded("txtShipZipCode_KeyPress", [this] {
            if (txtShipZipCode->text().trimmed().size() == 5) { LookupShipToZip(); }
        });
    });
    connect(cboState, &GridCombo::closeUp, this, [this] { guarded("cboState_CloseUp", [this] { LoadCounties(); }); });
    connect(cboState->lineEdit(), &QLineEdit::textEdited, this,
            [this] { guarded("cboState_KeyUp", [this] { LoadCounties(); }); });
    connect(chkSameAsBillTo, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked) { guarded("chkSameAsBillTo_Click", [this] { sameAsBillTo(); }); }
    });
    for (QLineEdit* box : {txtHomePhone, txtWorkPhoneNumber, txtAltPhone}) { attachPhoneBox(box); }
    connect(cmdOrderNew, &QPushButton::clicked, this, &frmCustomerAdd::cmdOrderNew_Click);
    connect(cmdOrderEdit, &QPushButton::clicked, this, &frmCustomerAdd::cmdOrderEdit_Click);
    connect(gridTable, &QTableView::doubleClicked, this, &frmCustomerAdd::cmdOrderEdit_Click);
    connect(cmdOrderDelete, &QPushButton::clicked, this, &frmCustomerAdd::cmdOrderDelete_Click);
    connect(gridTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.row() >= 0 && current.row() != m_ordersModel->currentRow()) {
                    m_ordersModel->setCurrentRow(current.row());
                }
            });
}

void frmCustomerAdd::guarded(const char* procedure, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmCustomerAdd.") + QLatin1String(procedure), e);
    }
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

std::shared_ptr<dao::Database> frmCustomerAdd::database() const
{
    std::shared_ptr<dao::Database> db = dataDatabase();
    if (!db) { throw AppError(91, objectName(), QStringLiteral("Object variable or With block variable not set")); }
    return db;
}

std::shared_ptr<dao::Recordset> frmCustomerAdd::orders() const { return m_ordersModel->recordset(); }

void frmCustomerAdd::Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    using funcDAOResultset::FillListFromRecordset;
    cmdOrderDelete->setEnabled(gbDeleteAuthority);
    lblComments->setText(QStringLiteral("Directions &&\nComments:"));
    // A failure ends the load where it happened; the window stays usable.
    try {
        const std::shared_ptr<dao::Database> db = database();
        auto fill = [&db](GridCombo* list, const QString& sql) {
            auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
            FillListFromRecordset(list, *rs, false);
        };
        fill(cboSalesmanCode, QStringLiteral("SELECT SALESMANCODE, SALESMANFULLNAME FROM [tlkpSalesman] "
                                             "WHERE [ACTIVE] <> 0 ORDER BY SALESMANFULLNAME"));
        fill(cboDepartment, QStringLiteral("SELECT DepartmentID, Description FROM [tlkpDepartments]"));
        const QString states = QStringLiteral("SELECT StateCode, Name FROM [tlkpState] ORDER BY [Name]");
        fill(cboState, states);
        const bool shipTo = m_useShipTo.value_or(gclsData && gclsData->UseShipToAddress());
        vseTabShippingInfo->setTabEnabled(1, shipTo);
        if (shipTo) { fill(cboShipStateCode, states); }
        fill(cboDwellingType, QStringLiteral("SELECT TypeofDwellingID, Description FROM [tlkpTypeOfDwelling] "
                                             "ORDER BY [Description]"));
        fill(cboAdTracker, QStringLiteral("SELECT ADTRACKERID, ADTRACKERDESCRIPTION FROM [tlkpAdTracker]"));
    } catch (const std::exception&) {
    }
}

void frmCustomerAdd::Display()
{
    Load();
    EntryWindow::Display();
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
    openOrders();
    if (txtEnteredBy->text().trimmed().isEmpty()) { txtEnteredBy->setText(gsUserID); }
    if (txtCallDate->isNull()) { txtCallDate->setDate(QDate::currentDate()); }
    if (!txtCallTime->time()) { txtCallTime->setText(QTime::currentTime().toString(QStringLiteral("h:mm AP"))); }
    if (cboState->Value().toString().trimmed().isEmpty()) {
        cboState->setValue(gsDefaultStateCode);
        LoadCounties();
    }
    // The list holds the active sales reps; a customer's former rep is added to it.
    const QString rep = cboSalesmanCode->Value().toString();
    if (stored) { orders::keepFormerSalesRep(*cboSalesmanCode, *database(), rep); }
    return true;
}

void frmCustomerAdd::openOrders()
{
    const std::shared_ptr<dao::Database> db = database();
    const QString sql = orders::selectEveryField(*db, QStringLiteral("tblOrderHeader"),
                                                 QStringLiteral("WHERE [LocationNum] = ") + SQLNumber(LocationNum())
                                                     + QStringLiteral(" AND [CUSTNUM] = ") + SQLNumber(keyValue()));
    m_ordersModel->setRecordset(db->OpenRecordset(sql, dao::dbOpenDynaset, dao::dbSeeChanges));
    if (m_ordersModel->canFetchMore(QModelIndex())) { m_ordersModel->fetchMore(QModelIndex()); }
    if (m_ordersModel->rowCount() > 0) { gridTable->setCurrentIndex(m_ordersModel->index(0, 0)); }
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

void frmCustomerAdd::windowActivated()
{
    if (m_refreshSwitch) { return; }
    // An order window opened by New Order may have saved an order.
    guarded("Form_Activate", [this] {
        if (const auto rs = orders(); rs && rs->isOpen()) {
            rs->Requery();
            m_ordersModel->refresh();
            if (m_ordersModel->canFetchMore(QModelIndex())) { m_ordersModel->fetchMore(QModelIndex()); }
        }
    });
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
    if (!txtShipAddress1->text().trimmed().isEmpty()) { return; }
    txtShipAddress1->setText(txtAddr1->text());
    txtShipAddress2->setText(txtAddr2->text());
    txtShipCity->setText(txtCity->text());
    cboShipStateCode->setValue(cboState->Value());
    txtShipZipCode->setText(txtZip->text());
}

QWidget* frmCustomerAdd::openOrderWindow(const QVariantMap& properties, const std::function<void(QWidget&)>& after)
{
    // The order window works on this window's database when it was given one.
    return openEntryWindow(orders::kOrderWindow, properties, dataDatabase(), after);
}

void frmCustomerAdd::cmdOrderNew_Click()
{
    try {
        if (vb::Val(txtCustNum->text()) <= 0) {
            MsgBox(QStringLiteral("Please Save Customer Record First"), MsgButtons::Information,
                   QStringLiteral("Save Customer Record:"));
            return;
        }
        const QVariantMap properties = {{QStringLiteral("LocationNum"), orders::workstationLocation()},
                                        {QStringLiteral("OrderNum"), -1},
                                        {QStringLiteral("CustomerType"), 1},
                                        {QStringLiteral("CurrentState"), cboState->Value().toString()},
                                        {QStringLiteral("PushedButton"), 0}};
        m_refreshSwitch = false;
        openOrderWindow(properties, [this](QWidget& order) {
            // What is on the screen, saved or not.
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
            orders::setCurrentTab(order, QStringLiteral("vsTab"), 0);
        });
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmCustomerAdd.cmdOrderNew_Click"), e);
    }
}

void frmCustomerAdd::cmdOrderEdit_Click()
{
    try {
        const std::shared_ptr<dao::Recordset> rs = orders();
        if (!rs || (rs->BOF() && rs->EOF_())) { return; }
        if (gridTable->currentIndex().isValid()) { m_ordersModel->setCurrentRow(gridTable->currentIndex().row()); }
        const QVariantMap properties = {
            {QStringLiteral("LocationNum"), vb::CLng(rs->Fields(QStringLiteral("LocationNum")).Value())},
            {QStringLiteral("OrderNum"), vb::CLng(rs->Fields(QStringLiteral("OrderNum")).Value())},
            {QStringLiteral("CustomerType"), 1},
            {QStringLiteral("PushedButton"), 1}};
        m_refreshSwitch = true;
        openOrderWindow(properties, [](QWidget& order) { orders::setCurrentTab(order, QStringLiteral("vsTab"), 1); });
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmCustomerAdd.cmdOrderEdit_Click"), e);
    }
}

void frmCustomerAdd::cmdOrderDelete_Click()
{
    try {
        const std::shared_ptr<dao::Recordset> rs = orders();
        if (!rs || (rs->BOF() && rs->EOF_())) { return; }
        if (gridTable->currentIndex().isValid()) { m_ordersModel->setCurrentRow(gridTable->currentIndex().row()); }
        const int answer = MsgBox(QStringLiteral("Do you want to DELETE this Order?"),
                                  MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                  QStringLiteral("Delete Option"));
        if (answer != MsgAnswer::Yes) { return; }
        const int row = m_ordersModel->currentRow();
        orders::DeleteOrder(*database(), orders::orderKeyOf(*rs), rs.get());
        m_ordersModel->refresh();
        if (const int rows = m_ordersModel->rowCount(); rows > 0) {
            const int next = std::min(row, rows - 1);
            m_ordersModel->setCurrentRow(next);
            gridTable->setCurrentIndex(m_ordersModel->index(next, 0));
        }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmCustomerAdd.cmdOrderDelete_Click"), e);
    }
}
