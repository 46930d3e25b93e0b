#include "inventory/frmInventoryAdd.h"

#include "core/controls/TextLimit.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/entry/SaveRefused.h"
#include "core/entry/clsDAOEntry.h"
#include "core/funcDAOResultset.h"
#include "inventory/UnitChecks.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <QtGui/QColor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace {

EntryWindow::Settings itemSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmInventoryAdd");
    s.table = QStringLiteral("tblInventory");
    // The location comes from the opener; the item number is drawn.
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Integer, {}, {}, false},
              {QStringLiteral("ItemNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Inventory Item");
    s.counterCode = QStringLiteral("ItemNum");
    s.promptOnClose = true;
    return s;
}


// A caption of the location's provider, or the window's own without one.
QString numberCaption(const QString& providerCaption, const char* own)
{
    return (providerCaption.isEmpty() ? QLatin1String(own) : providerCaption) + u':';
}

} // namespace

frmInventoryAdd::frmInventoryAdd(QWidget* parent) : EntryWindow(itemSettings(), parent)
{
    setWindowTitle(QStringLiteral("Inventory Item"));

    vsTab = new QTabWidget(body());
    vsTab->setObjectName(QStringLiteral("vsTab"));
    vsTab->addTab(buildGeneralTab(), QStringLiteral("&General Info"));
    vsTab->addTab(buildDetailTab(), QStringLiteral("&Detail Activity"));

    auto* layout = new QHBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vsTab, 3);
    layout->addWidget(buildStatusPanels(), 2);

    // Numbers are printed in capitals on the units.
    for (QLineEdit* box : {txtModelNumber, txtSerialNumber, txtCardNumber, txtReceiverNumber, txtOtherNumber, txtWarranty}) {
        upperCaseTyping(box);
    }
}

frmInventoryAdd::~frmInventoryAdd() = default;

QWidget* frmInventoryAdd::buildGeneralTab()
{
    auto* page = new QWidget;
    txtItemNum = textBox(page, "ItemNum", "txtItemNum");
    cboProductLineID = lookupCombo(page, "ProductLineID", "cboProductLineID");
    cboProductLineID->setMinimumContentsLength(20);
    txtProductTypeCode = textBox(page, "ProductTypeCode", "txtProductTypeCode");
    txtModelNumber = textBox(page, "ModelNumber", "txtModelNumber");
    txtSerialNumber = textBox(page, "SerialNumber", "txtSerialNumber");
    txtCardNumber = textBox(page, "CardNumber", "txtCardNumber");
    txtReceiverNumber = textBox(page, "ReceiverNumber", "txtReceiverNumber");
    txtOtherNumber = textBox(page, "OtherNumber", "txtOtherNumber");
    txtWarranty = textBox(page, "Warranty", "txtWarranty");
    txtPurchaseOrderNum = textBox(page, "PurchaseOrderNum", "txtPurchaseOrderNum");
    txtDateReceived = textBox(page, "DateReceived", "txtDateReceived");
    txtInvoiceNum = textBox(page, "InvoiceNum", "txtInvoiceNum");
    lblSerialNumber = new QLabel(QStringLiteral("Serial Number:"), page);
    lblSerialNumber->setObjectName(QStringLiteral("lblSerialNumber"));
    lblCardNumber = new QLabel(QStringLiteral("Card Number:"), page);
    lblCardNumber->setObjectName(QStringLiteral("lblCardNumber"));
    lblReceiverNumber = new QLabel(QStringLiteral("Receiver Number:"), page);
    lblReceiverNumber->setObjectName(QStringLiteral("lblReceiverNumber"));

    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Item Num:"), txtItemNum);
    form->addRow(QStringLiteral("Product Line:"), cboProductLineID);
    form->addRow(QStringLiteral("Product Type Code:"), txtProductTypeCode);
    form->addRow(QStringLiteral("Model Number:"), txtModelNumber);
    lblSerialNumber->setBuddy(txtSerialNumber);
    lblCardNumber->setBuddy(txtCardNumber);
    lblReceiverNumber->setBuddy(txtReceiverNumber);
    form->addRow(lblSerialNumber, txtSerialNumber);
    form->addRow(lblCardNumber, txtCardNumber);
    form->addRow(lblReceiverNumber, txtReceiverNumber);
    form->addRow(QStringLiteral("Other Number:"), txtOtherNumber);
    form->addRow(QStringLiteral("Warranty:"), txtWarranty);
    form->addRow(QStringLiteral("Purchase Order Num:"), txtPurchaseOrderNum);
    form->addRow(QStringLiteral("Date Received:"), txtDateReceived);
    form->addRow(QStringLiteral("Invoice Num:"), txtInvoiceNum);
    return page;
}

QWidget* frmInventoryAdd::buildDetailTab()
{
    auto* page = new QWidget;
    auto* caption = new QLabel(QStringLiteral("Order Assignment Detail"), page);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    m_orderLines = new dao::RecordsetModel(this);
    gridTable = new QTableView(page);
    gridTable->setObjectName(QStringLiteral("gridTable"));
    gridTable->setModel(m_orderLines);
    gridTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridTable->verticalHeader()->setDefaultSectionSize(gridTable->fontMetrics().height() + 6);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(caption);
    layout->addWidget(gridTable, 1);
    return page;
}

QWidget* frmInventoryAdd::buildStatusPanels()
{
    auto* panels = new QWidget(body());
    txtLocationNum = textBox(panels, "LocationNum", "txtLocationNum");
    txtLocationNum->setReadOnly(true);
    txtLocationNum->setFocusPolicy(Qt::NoFocus);
    BoundControls::setBackColor(txtLocationNum, QColor(0xE0, 0xE0, 0xE0));

    auto* assignment = new QGroupBox(QStringLiteral("Customer Assignment"), panels);
    assignment->setObjectName(QStringLiteral("fraAssignment"));
    txtOrderNum = textBox(assignment, "OrderNum", "txtOrderNum");
    txtDateAssigned = textBox(assignment, "DateAssigned", "txtDateAssigned");
    chkAssignedToCustomer =
        boundTo(new QCheckBox(QStringLiteral("Assigned to Customer"), assignment), "AssignedToCustomer", "chkAssignedToCustomer");
    txtLastName = new QLineEdit(assignment);
    txtLastName->setObjectName(QStringLiteral("txtLastName"));
    txtFirstName = new QLineEdit(assignment);
    txtFirstName->setObjectName(QStringLiteral("txtFirstName"));
    auto* assignmentForm = new QFormLayout(assignment);
    assignmentForm->addRow(QStringLiteral("Order Num:"), txtOrderNum);
    assignmentForm->addRow(QStringLiteral("Date Assigned:"), txtDateAssigned);
    assignmentForm->addRow(QString(), chkAssignedToCustomer);
    assignmentForm->addRow(QStringLiteral("Last Name:"), txtLastName);
    assignmentForm->addRow(QStringLiteral("First Name:"), txtFirstName);

    auto* checkOut = new QGroupBox(QStringLiteral("Installer Check Out"), panels);
    checkOut->setObjectName(QStringLiteral("fraCheckOut"));
    txtInvCheckOutNum = textBox(checkOut, "InvCheckOutNum", "txtInvCheckOutNum");
    chkCheckedoutToInstaller = boundTo(new QCheckBox(QStringLiteral("Checked out to Installer"), checkOut),
                                       "CheckedOutToInstaller", "chkCheckedoutToInstaller");
    chkCheckedIn = boundTo(new QCheckBox(QStringLiteral("Check In"), checkOut), "CheckedIn", "chkCheckedIn");
    datDateCheckedOut = boundTo(new DateCombo(checkOut), "DateCheckedOut", "datDateCheckedOut");
    datDateCheckedOut->setAllowNullDate(true);
    datDateCheckIn = boundTo(new DateCombo(checkOut), "DateCheckedIn", "datDateCheckIn");
    datDateCheckIn->setAllowNullDate(true);
    auto* checkOutForm = new QFormLayout(checkOut);
    checkOutForm->addRow(QStringLiteral("Inv Checkout Num:"), txtInvCheckOutNum);
    checkOutForm->addRow(QString(), chkCheckedoutToInstaller);
    checkOutForm->addRow(QString(), chkCheckedIn);
    checkOutForm->addRow(QStringLiteral("Date Checked Out:"), datDateCheckedOut);
    checkOutForm->addRow(QStringLiteral("Date Checked In:"), datDateCheckIn);

    auto* layout = new QVBoxLayout(panels);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* location = new QFormLayout;
    location->addRow(QStringLiteral("Location Num:"), txtLocationNum);
    layout->addLayout(location);
    layout->addWidget(assignment);
    layout->addWidget(checkOut);
    layout->addStretch(1);
    return panels;
}

qint32 frmInventoryAdd::LocationNum() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }

void frmInventoryAdd::setLocationNum(qint32 location)
{
    setKeyValue(QStringLiteral("LocationNum"), QVariant::fromValue(static_cast<qint16>(location)));
}

qint32 frmInventoryAdd::ItemNum() const { return keyValue().toInt(); }

void frmInventoryAdd::setItemNum(qint32 item) { setKeyValue(item); }

void frmInventoryAdd::Display()
{
    if (!m_loaded) {
        m_loaded = true;
        loadProductLines();
    }
    EntryWindow::Display();
}

void frmInventoryAdd::loadProductLines()
{
    // A list that cannot be read is shown in the error box and leaves the
    // window open with what it has.
    guarded(QStringLiteral("Form_Load"), [this] {
        const std::shared_ptr<dao::Database> db = dataDatabase();
        if (!db) { return; }
        auto rs = db->OpenRecordset(QStringLiteral("SELECT ProductLineID, Description FROM [tlkpProductLine]"),
                                    dao::dbOpenSnapshot);
        funcDAOResultset::FillListFromRecordset(cboProductLineID, *rs, false);
    }, false);
}

bool frmInventoryAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    if (PushedButton() == 0) {
        // A new unit is stored at the opener's location, in the product line
        // that order entry takes its units from.
        txtLocationNum->setText(QString::number(LocationNum()));
        cboProductLineID->setValue(1);
        m_shownModel.clear();
        m_shownSerial.clear();
        m_shownCard.clear();
    } else {
        m_shownModel = txtModelNumber->text();
        m_shownSerial = txtSerialNumber->text();
        m_shownCard = txtCardNumber->text();
    }
    showCustomerName();
    showOrderLines();
    showNumberCaptions();
    return true;
}

void frmInventoryAdd::showCustomerName()
{
    const std::shared_ptr<dao::Database> db = database();
    auto rs = db->OpenRecordset(QStringLiteral("SELECT LastName, FirstName FROM [tblOrderHeader] "
                                               "WHERE [LocationNum] = :location AND [OrderNum] = :orderNum"),
                                dao::dbOpenSnapshot, 0,
                                {{QStringLiteral("location"), vb::Val(txtLocationNum->text())},
                                 {QStringLiteral("orderNum"), vb::Val(txtOrderNum->text())}});
    // A unit on no order (or on one that is gone) shows no name, not the
    // name it showed before.
    const bool found = !rs->EOF_();
    const auto name = [&](const char* field) {
        if (!found) { return QString(); }
        const QVariant value = rs->Fields(QLatin1String(field)).Value();
        return vb::IsNull(value) ? QString() : vb::CStr(value);
    };
    txtLastName->setText(name("LastName"));
    txtFirstName->setText(name("FirstName"));
}

void frmInventoryAdd::showOrderLines()
{
    const std::shared_ptr<dao::Database> db = database();
    m_orderLines->setRecordset(
        db->OpenRecordset(QStringLiteral("SELECT * FROM [tblOrderDetail] WHERE [SerialNumber] = :serial "
                                         "AND [CardNumber] = :card"),
                          dao::dbOpenSnapshot, 0,
                          {{QStringLiteral("serial"), txtSerialNumber->text()},
                           {QStringLiteral("card"), txtCardNumber->text()}}));
    while (m_orderLines->canFetchMore(QModelIndex())) { m_orderLines->fetchMore(QModelIndex()); }
}

void frmInventoryAdd::showNumberCaptions()
{
    const bool provider = gclsData != nullptr;
    lblSerialNumber->setText(numberCaption(provider ? gclsData->SerialNumberCaption() : QString(), "Serial Number"));
    lblCardNumber->setText(numberCaption(provider ? gclsData->CardNumberCaption() : QString(), "Card Number"));
    lblReceiverNumber->setText(numberCaption(provider ? gclsData->ReceiverNumberCaption() : QString(), "Receiver Number"));
}

void frmInventoryAdd::CheckBeforeWrite()
{
    // Inside the save's transaction: no other workstation can store the same
    // number between this check and the row.
    const bool added = entry().AddMode();
    const inventory::UnitEntry unit{static_cast<qint16>(LocationNum()), added ? 0 : ItemNum(), txtModelNumber->text(),
                                    txtSerialNumber->text(), txtCardNumber->text()};
    const inventory::UnitCheck check{added || unit.modelNumber != m_shownModel,
                                     added || unit.serialNumber != m_shownSerial,
                                     added || unit.cardNumber != m_shownCard};
    const std::optional<inventory::UnitRefusal> refusal = inventory::refuseUnit(
        *dataDatabase(), unit, check,
        {BoundControls::fieldInWords(txtSerialNumber), BoundControls::fieldInWords(txtCardNumber)});
    if (!refusal) { return; }
    QWidget* box = refusal->field == inventory::UnitRefusal::Field::Model
        ? txtModelNumber
        : (refusal->field == inventory::UnitRefusal::Field::Serial ? txtSerialNumber : txtCardNumber);
    throw SaveRefused(refusal->text, MsgButtons::Information, refusal->title, box);
}
