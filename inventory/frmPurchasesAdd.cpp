#include "inventory/frmPurchasesAdd.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ReportDatabases.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/TextLimit.h"
#include "core/entry/ChildList.h"
#include "core/entry/RecordGrid.h"
#include "core/funcDAOResultset.h"
#include "inventory/NumberCaptions.h"
#include "inventory/PurchaseOrders.h"
#include "inventory/WindowParts.h"
#include "inventory/frmInvLoad.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

EntryWindow::Settings purchaseOrderSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmPurchasesAdd");
    s.table = QStringLiteral("tblPurchases");
    // The location is given by the opener (or chosen on a new order); the
    // number is drawn from the counter at the first save.
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Integer, {}, {}, false, true},
              {QStringLiteral("PurchaseOrderNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Purchase Order");
    s.counterCode = QStringLiteral("PurchaseOrderNum");
    s.promptOnClose = true;
    return s;
}

ChildList::Settings unitsSettings()
{
    ChildList::Settings s;
    s.gridName = QStringLiteral("gridTable");
    s.caption = QStringLiteral("Invoice Items");
    s.buttonStem = QStringLiteral("cmdUnit");
    s.entryWindow = QStringLiteral("frmInventoryAdd");
    s.sql = inventory::orderUnitsSql();
    s.parentKeys = {QStringLiteral("LocationNum"), QStringLiteral("PurchaseOrderNum")};
    s.rowKeys = {{QStringLiteral("ItemNum"), KeyKind::Long}};
    s.columns = {{QStringLiteral("ItemNum"), QStringLiteral("ItemNum"), GridColumns::Shown::Whole},
                 {QStringLiteral("ModelNumber"), QStringLiteral("ModelNumber")},
                 {QStringLiteral("ProductLineID"), QStringLiteral("ProductLineID"), GridColumns::Shown::Whole},
                 {QStringLiteral("ProductTypeCode"), QStringLiteral("Type Code")},
                 {QStringLiteral("Quantity"), QStringLiteral("Quantity"), GridColumns::Shown::Whole},
                 {QStringLiteral("SerialNumber"), inventory::serialNumberCaption()},
                 {QStringLiteral("CardNumber"), inventory::cardNumberCaption()},
                 {QStringLiteral("ReceiverNumber"), inventory::receiverNumberCaption()}};
    return s;
}

} // namespace

frmPurchasesAdd::frmPurchasesAdd(QWidget* parent) : EntryWindow(purchaseOrderSettings(), parent)
{
    QWidget* page = body();
    txtPurchaseOrderNum = textBox(page, "PurchaseOrderNum", "txtPurchaseOrderNum", 8);
    txtInvoiceNum = textBox(page, "InvoiceNum", "txtInvoiceNum", 25);
    upperCaseTyping(txtInvoiceNum);
    datDateReceived = boundTo(new DateCombo(page), "DateReceived", "datDateReceived");
    txtInvoiceAmount = boundTo(new NumericEdit(page), "InvoiceAmount", "txtInvoiceAmount");
    txtInvoiceAmount->setDecimalPlaces(2);
    chkPosted = boundTo(new QCheckBox(page), "Posted", "chkPosted");
    txtEnteredby = textBox(page, "Enteredby", "txtEnteredby");
    inventory::showGreyReadOnly(txtEnteredby, 30);
    txtDateEntered = textBox(page, "DateEntered", "txtDateEntered");
    inventory::showGreyReadOnly(txtDateEntered, 10);
    cboManufacturerID = lookupCombo(page, "ManufacturerID", "cboManufacturerID");
    cboDistributorId = lookupCombo(page, "DistributorID", "cboDistributorId");
    cboProductLineID = lookupCombo(page, "ProductLineID", "cboProductLineID");
    cboLocationNum = lookupCombo(page, "LocationNum", "cboLocationNum");
    cboInstallerID = lookupCombo(page, "InstallerID", "cboInstallerID");
    chkInstallerPickedupEquipment = boundTo(new QCheckBox(QStringLiteral("Installer Picked up Equipment"), page),
                                            "EquipmentPickedupbyInstaller", "chkInstallerPickedupEquipment");
    txtTotalItemsReceived = boundTo(new NumericEdit(page), "TotalItemsReceived", "txtTotalItemsReceived");
    txtTotalItemsReceived->setDecimalPlaces(0);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Purchase Order Num:"), txtPurchaseOrderNum);
    left->addRow(QStringLiteral("Invoice Num:"), txtInvoiceNum);
    left->addRow(QStringLiteral("Date Received:"), datDateReceived);
    left->addRow(QStringLiteral("Invoice Amount:"), txtInvoiceAmount);
    left->addRow(QStringLiteral("Posted:"), chkPosted);
    left->addRow(QStringLiteral("Entered By:"), txtEnteredby);
    left->addRow(QStringLiteral("Date Entered:"), txtDateEntered);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Manufacturer ID:"), cboManufacturerID);
    right->addRow(QStringLiteral("Distributor ID:"), cboDistributorId);
    right->addRow(QStringLiteral("Product Line:"), cboProductLineID);
    right->addRow(QStringLiteral("Location:"), cboLocationNum);
    right->addRow(QStringLiteral("Installer:"), cboInstallerID);
    right->addRow(QString(), chkInstallerPickedupEquipment);
    right->addRow(QStringLiteral("Total Items Received:"), txtTotalItemsReceived);
    auto* header = new QHBoxLayout;
    header->addLayout(left, 1);
    header->addSpacing(12);
    header->addLayout(right, 1);

    m_units = new ChildList(unitsSettings(), *this, page);
    m_units->grid()->setMinimumSize(720, 200);
    // Receiving adds the units: the list has no Add of its own. Edit opens
    // only a unit that carries a card number (not a bulk row), so it goes
    // through this window's check first.
    m_units->cmdAdd()->hide();
    m_units->cmdEdit()->hide();
    disconnect(m_units->grid(), &QAbstractItemView::doubleClicked, m_units, nullptr);
    connect(m_units->grid(), &QAbstractItemView::doubleClicked, this, &frmPurchasesAdd::cmdEdit_Click);

    cmdLoadScannerData = named(new QPushButton(QStringLiteral("&Load Scanner Data"), page), "cmdLoadScannerData");
    cmdEdit = named(new QPushButton(QStringLiteral("&Edit"), page), "cmdEdit");
    cmdDelete = named(new QPushButton(QStringLiteral("&Delete"), page), "cmdDelete");
    cmdPrint = named(new QPushButton(QStringLiteral("&Print"), page), "cmdPrint");
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("vseBottom"));
    bottom->addWidget(cmdLoadScannerData);
    bottom->addWidget(cmdEdit);
    bottom->addWidget(cmdDelete);
    bottom->addWidget(cmdPrint);
    bottom->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(m_units, 1);
    layout->addLayout(bottom);

    cmdNew()->setText(QStringLiteral("Sa&ve "));
    cmdClose()->setText(QStringLiteral("&Close"));

    connect(cmdLoadScannerData, &QPushButton::clicked, this, &frmPurchasesAdd::cmdLoadScannerData_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmPurchasesAdd::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmPurchasesAdd::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPurchasesAdd::cmdPrint_Click);
    connect(chkInstallerPickedupEquipment, &QCheckBox::toggled, this,
            [this](bool ticked) { cboInstallerID->setEnabled(ticked); });
}

frmPurchasesAdd::~frmPurchasesAdd() = default;

qint32 frmPurchasesAdd::PurchaseOrderNum() const { return keyValue(QStringLiteral("PurchaseOrderNum")).toInt(); }

void frmPurchasesAdd::setPurchaseOrderNum(qint32 number) { setKeyValue(QStringLiteral("PurchaseOrderNum"), number); }

qint32 frmPurchasesAdd::LocationNum() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }

void frmPurchasesAdd::setLocationNum(qint32 location)
{
    setKeyValue(QStringLiteral("LocationNum"), QVariant::fromValue(static_cast<qint16>(location)));
}

void frmPurchasesAdd::setSystemDatabase(std::shared_ptr<dao::Database> db) { m_system = std::move(db); }

std::shared_ptr<dao::Database> frmPurchasesAdd::systemDatabase() const
{
    if (m_system) { return m_system; }
    return gclsData ? gclsData->dbSystem() : nullptr;
}

RecordGrid* frmPurchasesAdd::gridTable() const { return m_units->grid(); }

QVariant frmPurchasesAdd::locationDefault(const char* field) const
{
    const std::shared_ptr<dao::Database> system = systemDatabase();
    if (!system || !gclsData) { return {}; }
    auto rs = system->OpenRecordset(QStringLiteral("SELECT %1 FROM [Defaults] WHERE DefaultModule = :location")
                                        .arg(QLatin1String(field)),
                                    dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), gclsData->LocationNum()}});
    return rs->EOF_() ? QVariant() : rs->Fields(0).Value();
}

void frmPurchasesAdd::loadLists()
{
    m_loaded = true;
    // A list that cannot be read ends the loading, shown in the error box; the
    // window stays as far as it got.
    guarded(QStringLiteral("Form_Load"), [this] {
        const std::shared_ptr<dao::Database> db = dataDatabase();
        if (!db) { return; }
        const std::pair<GridCombo*, const char*> lists[] = {
            {cboLocationNum, "SELECT LocationNum, Description FROM [tlkpLocations]"},
            {cboManufacturerID, "SELECT ManufacturerID, CompanyName FROM [tlkpManufacturer]"},
            {cboDistributorId, "SELECT DistributorID, CompanyName FROM [tlkpDistributor]"},
            {cboProductLineID, "SELECT ProductLineID, Description FROM [tlkpProductLine]"},
            {cboInstallerID, "SELECT InstallerID, Installer, CommissionRate, OverridePromotion, CommissionScaleID, "
                             "UseCommissionScale FROM [tlkpInstaller] WHERE [ACTIVE] = TRUE ORDER BY [INSTALLER]"},
        };
        for (const auto& [list, sql] : lists) {
            auto rs = db->OpenRecordset(QLatin1String(sql), dao::dbOpenSnapshot);
            funcDAOResultset::FillListFromRecordset(list, *rs, false);
        }
        const QVariant pickup = locationDefault("EquipmentPickedupbyInstaller");
        m_pickupDefault = !vb::IsNull(pickup) && pickup.isValid() && vb::CBool(pickup);
    }, false);
    cmdDelete->setEnabled(gbDeleteAuthority);
}

void frmPurchasesAdd::Display()
{
    if (!m_loaded) { loadLists(); }
    EntryWindow::Display();
}

bool frmPurchasesAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    m_units->open();
    if (txtEnteredby->text().trimmed().isEmpty()) { txtEnteredby->setText(gsUserID); }
    if (!QDate::fromString(txtDateEntered->text().trimmed(), QStringLiteral("MM/dd/yyyy")).isValid()
        && !QDate::fromString(txtDateEntered->text().trimmed(), Qt::ISODate).isValid()) {
        txtDateEntered->setText(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    }
    // A saved order keeps its location: only a transfer moves it.
    cboLocationNum->setEnabled(PushedButton() == 0);
    if (PushedButton() != 0) {
        showPickupState();
        return true;
    }
    if (m_pickupDefault) { chkInstallerPickedupEquipment->setChecked(true); }
    const QVariant location = locationDefault("DefaultLocationNum");
    cboLocationNum->setValue(vb::IsNull(location) || !location.isValid() ? QVariant(LocationNum()) : location);
    showPickupState();
    return true;
}

void frmPurchasesAdd::showPickupState()
{
    cboInstallerID->setEnabled(chkInstallerPickedupEquipment->isChecked());
    // The box can be changed only while a new order is entered at a location
    // without the pickup default.
    chkInstallerPickedupEquipment->setEnabled(PushedButton() == 0 && !m_pickupDefault);
}

bool frmPurchasesAdd::readyToSave()
{
    if (PushedButton() != 0) { return true; }
    // A new order is stored at the location chosen for it.
    const QVariant location = cboLocationNum->Value();
    if (!vb::IsNull(location) && location.isValid() && !location.toString().isEmpty()) {
        setLocationNum(location.toInt());
    }
    if (const auto warning = inventory::pickupSaveWarning(m_pickupDefault, chkInstallerPickedupEquipment->isChecked(),
                                                          cboInstallerID->currentText())) {
        MsgBox(warning->text, MsgButtons::Information, warning->title);
    }
    return true;
}

void frmPurchasesAdd::cmdLoadScannerData_Click()
{
    guarded(QStringLiteral("frmPurchasesAdd.cmdLoadScannerData_Click"), [this] {
        inventory::LoadScannerInput input;
        input.purchaseOrderNumText = txtPurchaseOrderNum->text();
        input.dateReceived = datDateReceived->date();
        input.invoiceNumText = txtInvoiceNum->text();
        input.productLine = cboProductLineID->Value();
        input.location = cboLocationNum->Value();
        input.locationPickupDefault = m_pickupDefault;
        input.pickupTicked = chkInstallerPickedupEquipment->isChecked();
        input.installerText = cboInstallerID->currentText();
        input.installer = cboInstallerID->Value();
        input.enteredBy = gsUserID;
        const auto checked = inventory::receivingOrder(input);
        if (const auto* refusal = std::get_if<inventory::OrderMessage>(&checked)) {
            MsgBox(refusal->text, MsgButtons::Information, refusal->title);
            using Focus = inventory::OrderMessage::Focus;
            QWidget* focus = refusal->focus == Focus::DateReceived ? static_cast<QWidget*>(datDateReceived)
                : refusal->focus == Focus::InvoiceNum              ? static_cast<QWidget*>(txtInvoiceNum)
                : refusal->focus == Focus::ProductLine             ? static_cast<QWidget*>(cboProductLineID)
                : refusal->focus == Focus::Installer && cboInstallerID->isEnabled() ? static_cast<QWidget*>(cboInstallerID)
                                                                                    : nullptr;
            if (focus) { focus->setFocus(Qt::OtherFocusReason); }
            if (refusal->focus == Focus::None) { m_units->requery(); }
            return;
        }
        const inventory::ReceivingOrder& order = std::get<inventory::ReceivingOrder>(checked);
        QVariantMap properties{
            {QStringLiteral("DateReceived"), order.dateReceived},
            {QStringLiteral("PurchaseOrderNum"), order.purchaseOrderNum},
            {QStringLiteral("InvoiceNum"), order.invoiceNum},
            {QStringLiteral("ProductLineID"), order.productLineID},
            {QStringLiteral("LocationNum"), QVariant::fromValue(order.locationNum)},
            {QStringLiteral("ItemCounter"), m_units->grid()->rows() ? m_units->grid()->rows()->rowCount() : 0},
        };
        if (order.pickedUpByInstaller) {
            properties.insert(QStringLiteral("EquipmentPickedupbyInstaller"), true);
            properties.insert(QStringLiteral("InstallerID"), order.installerID);
        }
        QVariant itemCounter;
        const std::shared_ptr<dao::Database> db = dataDatabase();
        windowOpeners().openModal(
            QStringLiteral("frmInvLoad"), properties,
            [db](QWidget& window) {
                if (auto* receiving = qobject_cast<frmInvLoad*>(&window)) { receiving->setDataDatabase(db); }
            },
            [&itemCounter](QWidget& window) { itemCounter = window.property("ItemCounter"); });
        txtTotalItemsReceived->setValue(itemCounter.toLongLong());
        Save();
        m_units->requery();
    }, false);
}

void frmPurchasesAdd::cmdEdit_Click()
{
    bool opens = false;
    guarded(QStringLiteral("frmPurchasesAdd.cmdEdit_Click"), [this, &opens] {
        RecordGrid* grid = m_units->grid();
        if (!grid->hasRows()) { return; }
        // A bulk row, or a unit stored without a card number, is not opened here.
        if (vb::CStr(grid->selectedValue(QStringLiteral("CardNumber"))).trimmed().isEmpty()) { return; }
        opens = grid->selectedValue(QStringLiteral("ItemType")).toString() == inventory::kSerializedItemType;
    }, false);
    if (opens) { m_units->edit(); }
}

void frmPurchasesAdd::cmdDelete_Click()
{
    guarded(QStringLiteral("frmPurchasesAdd.cmdDelete_Click"), [this] {
        RecordGrid* grid = m_units->grid();
        if (!grid->toSelectedRow()) { return; }
        const int answer = MsgBox(QStringLiteral("Do you want to DELETE this Inventory Item?"),
                                  MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                  QStringLiteral("Delete Option"));
        if (answer != MsgAnswer::Yes) { return; }
        const std::shared_ptr<dao::Database> db = dataDatabase();
        if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, objectName()); }
        const inventory::UnitKey unit{static_cast<qint16>(vb::CInt(grid->selectedValue(QStringLiteral("LocationNum")))),
                                      static_cast<qint32>(vb::CLng(grid->selectedValue(QStringLiteral("ItemNum"))))};
        const inventory::Refusal refusal =
            inventory::deleteOrderUnit(*db, grid->selectedValue(QStringLiteral("ItemType")).toString(), unit);
        if (refusal == inventory::Refusal::CheckedOut) {
            MsgBox(QStringLiteral("This Inventory Item is Checked Out to an Installer and cannot be Deleted"),
                   MsgButtons::Information, QStringLiteral("Delete Option"));
        } else if (refusal == inventory::Refusal::Assigned) {
            MsgBox(QStringLiteral("This Inventory Item is Assigned to a Customer and cannot be Deleted"),
                   MsgButtons::Information, QStringLiteral("Delete Option"));
        }
        m_units->requery();
    });
}

void frmPurchasesAdd::cmdPrint_Click()
{
    guarded(QStringLiteral("frmPurchasesAdd.cmdPrint_Click"), [this] {
        report::Application application;
        const std::shared_ptr<report::Report> order =
            application.OpenReport(reportFilePath(inventory::kPurchaseOrderReport));
        order->setRecordSelectionFormula(
            inventory::purchaseOrderSelection(static_cast<qint32>(vb::Val(txtPurchaseOrderNum->text()))));
        order->PrintOut();
    }, false);
}
