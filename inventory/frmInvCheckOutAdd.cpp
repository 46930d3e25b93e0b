#include "inventory/frmInvCheckOutAdd.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ReportDatabases.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/ChildList.h"
#include "core/entry/RecordGrid.h"
#include "inventory/CheckOutBatches.h"
#include "inventory/CheckScanWindow.h"
#include "inventory/NumberCaptions.h"
#include "inventory/WindowParts.h"
#include "inventory/frmCheckOutBulkItems.h"
#include "platform/dao/Database.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

EntryWindow::Settings checkOutSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmInvCheckOutAdd");
    s.table = QStringLiteral("tblInvCheckOut");
    // The location comes from the opener; the number is drawn at the first save.
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Integer, {}, {}, false, true},
              {QStringLiteral("InvCheckOutNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Inventory CheckOut");
    s.counterCode = QStringLiteral("InvCheckOutNum");
    s.promptOnClose = true;
    return s;
}

ChildList::Settings batchUnitsSettings()
{
    ChildList::Settings s;
    s.gridName = QStringLiteral("gridTable");
    s.caption = QStringLiteral("Checkout Receiver/Serialized Units");
    s.buttonStem = QStringLiteral("cmdUnit");
    s.entryWindow = QStringLiteral("frmInventoryAdd");
    s.sql = QStringLiteral("SELECT * FROM [tblInventory] WHERE [LocationNum] = :LocationNum "
                           "AND [InvCheckOutNum] = :InvCheckOutNum ORDER BY [ItemNum]");
    s.parentKeys = {QStringLiteral("LocationNum"), QStringLiteral("InvCheckOutNum")};
    s.rowKeys = {{QStringLiteral("ItemNum"), KeyKind::Long}};
    s.columns = {{QStringLiteral("ItemNum"), QStringLiteral("Item Num"), GridColumns::Shown::Whole},
                 {QStringLiteral("ProductLineID"), QStringLiteral("Product Line ID"), GridColumns::Shown::Whole},
                 {QStringLiteral("ProductTypeCode"), QStringLiteral("Product Type Code")},
                 {QStringLiteral("ModelNumber"), QStringLiteral("Model Number")},
                 {QStringLiteral("SerialNumber"), inventory::serialNumberCaption()},
                 {QStringLiteral("CardNumber"), inventory::cardNumberCaption()},
                 {QStringLiteral("ReceiverNumber"), inventory::receiverNumberCaption()}};
    return s;
}

ChildList::Settings batchBulkSettings()
{
    ChildList::Settings s;
    s.gridName = QStringLiteral("gridBulkItems");
    s.caption = QStringLiteral("Checkout Bulk Items");
    s.buttonStem = QStringLiteral("cmdBulk");
    s.sql = QStringLiteral("SELECT * FROM [tblInventoryBulk] WHERE [LocationNum] = :LocationNum "
                           "AND [InvCheckOutNum] = :InvCheckOutNum ORDER BY [ItemNum]");
    s.parentKeys = {QStringLiteral("LocationNum"), QStringLiteral("InvCheckOutNum")};
    s.rowKeys = {{QStringLiteral("ItemNum"), KeyKind::Long}};
    s.columns = {{QStringLiteral("ProductLineID"), QStringLiteral("Product Line ID"), GridColumns::Shown::Whole},
                 {QStringLiteral("ProductTypeCode"), QStringLiteral("Product Type Code")},
                 {QStringLiteral("ModelNumber"), QStringLiteral("Model Number")},
                 {QStringLiteral("Quantity"), QStringLiteral("Quantity"), GridColumns::Shown::Whole}};
    return s;
}

} // namespace

frmInvCheckOutAdd::frmInvCheckOutAdd(QWidget* parent) : EntryWindow(checkOutSettings(), parent)
{
    QWidget* page = body();
    txtInvCheckOutNum = textBox(page, "InvCheckOutNum", "txtInvCheckOutNum", 8);
    datDateCheckedOut = boundTo(new DateCombo(page), "DateCheckedOut", "datDateCheckedOut");
    cboInstallerID = lookupCombo(page, "InstallerID", "cboInstallerID");
    cboInstallerID->setMinimumWidth(240);
    txtInstaller = textBox(page, "Installer", "txtInstaller", 50);
    txtInstaller->hide();
    txtNumberofUnits = boundTo(new NumericEdit(page), "NumberofUnits", "txtNumberofUnits");
    txtNumberofUnits->setDecimalPlaces(0);
    txtEnteredby = textBox(page, "Enteredby", "txtEnteredby");
    inventory::showGreyReadOnly(txtEnteredby, 30);
    txtDateEntered = textBox(page, "DateEntered", "txtDateEntered");
    inventory::showGreyReadOnly(txtDateEntered, 10);
    txtLocationNum = textBox(page, "LocationNum", "txtLocationNum");
    txtLocationNum->hide();

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Inv Checkout Num:"), txtInvCheckOutNum);
    left->addRow(QStringLiteral("Date Checked Out:"), datDateCheckedOut);
    left->addRow(QStringLiteral("Installer ID/ Name:"), cboInstallerID);
    left->addRow(QStringLiteral("Number of Units:"), txtNumberofUnits);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Entered By:"), txtEnteredby);
    right->addRow(QStringLiteral("Date Entered:"), txtDateEntered);
    auto* header = new QHBoxLayout;
    header->addLayout(left, 1);
    header->addSpacing(12);
    header->addLayout(right, 1);

    m_units = new ChildList(batchUnitsSettings(), *this, page);
    m_units->grid()->setMinimumSize(820, 200);
    m_bulkItems = new ChildList(batchBulkSettings(), *this, page);
    // Units come by scanning and bulk items by their own window: neither list
    // has buttons of its own; Edit stands in the window's band.
    for (ChildList* list : {m_units, m_bulkItems}) {
        for (QPushButton* button : {list->cmdAdd(), list->cmdEdit(), list->cmdDelete()}) {
            if (button) { button->hide(); }
        }
    }
    disconnect(m_bulkItems->grid(), &QAbstractItemView::doubleClicked, m_bulkItems, nullptr);
    disconnect(m_units->grid(), &QAbstractItemView::doubleClicked, m_units, nullptr);
    connect(m_units->grid(), &QAbstractItemView::doubleClicked, this, &frmInvCheckOutAdd::cmdEdit_Click);

    vseTabMain = named(new QTabWidget(page), "vseTabMain");
    vseTabMain->addTab(m_units, QStringLiteral("Receivers (Serialized Units)"));
    vseTabMain->addTab(m_bulkItems, QStringLiteral("Bulk Items"));

    cmdLoadScannerData = named(new QPushButton(QStringLiteral("&Load Scanner Data"), page), "cmdLoadScannerData");
    cmdAddBulkItems = named(new QPushButton(QStringLiteral("Add Bulk Items"), page), "cmdAddBulkItems");
    cmdAddBulkItems->hide();
    cmdEdit = named(new QPushButton(QStringLiteral("&Edit"), page), "cmdEdit");
    cmdPrint = named(new QPushButton(QStringLiteral("&Print"), page), "cmdPrint");
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("vseBottom"));
    bottom->addWidget(cmdLoadScannerData);
    bottom->addWidget(cmdAddBulkItems);
    bottom->addWidget(cmdEdit);
    bottom->addWidget(cmdPrint);
    bottom->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(vseTabMain, 1);
    layout->addLayout(bottom);

    cmdNew()->setText(QStringLiteral("Sa&ve "));
    cmdClose()->setText(QStringLiteral("&Close"));

    connect(cmdLoadScannerData, &QPushButton::clicked, this, &frmInvCheckOutAdd::cmdLoadScannerData_Click);
    connect(cmdAddBulkItems, &QPushButton::clicked, this, &frmInvCheckOutAdd::cmdAddBulkItems_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmInvCheckOutAdd::cmdEdit_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmInvCheckOutAdd::cmdPrint_Click);
    connect(cboInstallerID, &GridCombo::valueChanged, this, &frmInvCheckOutAdd::installerChosen);
    connect(cboInstallerID, &GridCombo::closeUp, this, &frmInvCheckOutAdd::installerChosen);
    connect(vseTabMain, &QTabWidget::currentChanged, this, &frmInvCheckOutAdd::tabChosen);
}

frmInvCheckOutAdd::~frmInvCheckOutAdd() = default;

qint32 frmInvCheckOutAdd::InvCheckOutNum() const { return keyValue(QStringLiteral("InvCheckOutNum")).toInt(); }

void frmInvCheckOutAdd::setInvCheckOutNum(qint32 number) { setKeyValue(QStringLiteral("InvCheckOutNum"), number); }

qint32 frmInvCheckOutAdd::LocationNum() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }

void frmInvCheckOutAdd::setLocationNum(qint32 location)
{
    setKeyValue(QStringLiteral("LocationNum"), QVariant::fromValue(static_cast<qint16>(location)));
}

RecordGrid* frmInvCheckOutAdd::gridTable() const { return m_units->grid(); }

RecordGrid* frmInvCheckOutAdd::gridBulkItems() const { return m_bulkItems->grid(); }

void frmInvCheckOutAdd::loadControls()
{
    // Active installers of every location are offered.
    fillLookup(*cboInstallerID,
               QStringLiteral("SELECT InstallerID, Installer FROM [tlkpInstaller] WHERE [ACTIVE] = TRUE ORDER BY [INSTALLER]"));
}

bool frmInvCheckOutAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    m_units->open();
    m_bulkItems->open();
    if (txtEnteredby->text().trimmed().isEmpty()) { txtEnteredby->setText(gsUserID); }
    const QString entered = txtDateEntered->text().trimmed();
    if (!QDate::fromString(entered, QStringLiteral("MM/dd/yyyy")).isValid()
        && !QDate::fromString(entered, Qt::ISODate).isValid()) {
        txtDateEntered->setText(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    }
    return true;
}

void frmInvCheckOutAdd::installerChosen()
{
    const QVariant installer = cboInstallerID->Value();
    const bool chosen = !vb::IsNull(installer) && installer.isValid() && vb::Val(installer.toString()) > 0
                        && cboInstallerID->selectedRow() >= 0;
    const QString name = chosen ? cboInstallerID->Columns(1).Value.toString() : QString();
    if (txtInstaller->text() != name) { txtInstaller->setText(name); }
}

void frmInvCheckOutAdd::tabChosen(int tab)
{
    cmdLoadScannerData->setVisible(tab == UnitsTab);
    cmdEdit->setEnabled(tab == UnitsTab);
    cmdAddBulkItems->setVisible(tab == BulkItemsTab);
}

qint32 frmInvCheckOutAdd::savedNumber() const
{
    return static_cast<qint32>(vb::Val(txtInvCheckOutNum->text()));
}

void frmInvCheckOutAdd::cmdLoadScannerData_Click()
{
    guarded(QStringLiteral("cmdLoadScannerData_Click"), [this] {
        if (savedNumber() <= 0) {
            const inventory::CheckOutMessage message = inventory::saveBatchFirst();
            MsgBox(message.text, MsgButtons::Information, message.title);
            m_units->requery();
            return;
        }
        if (datDateCheckedOut->isNull()) {
            MsgBox(QStringLiteral("Date Checked Out is Required"), MsgButtons::Information,
                   QStringLiteral("Required Data Missing:"));
            datDateCheckedOut->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Units checked out to nobody would be out with no installer's list.
        const QVariant installer = cboInstallerID->Value();
        const qint32 installerID = vb::IsNull(installer) || !installer.isValid() || installer.toString().isEmpty()
                                       ? 0
                                       : static_cast<qint32>(vb::Val(installer.toString()));
        if (installerID <= 0) {
            MsgBox(QStringLiteral("Installer ID is Required"), MsgButtons::Information,
                   QStringLiteral("Installer Selection Required:"));
            cboInstallerID->setFocus(Qt::OtherFocusReason);
            return;
        }
        const QVariantMap properties{
            {QStringLiteral("DateCheckedOut"), datDateCheckedOut->date()},
            {QStringLiteral("InvCheckOutNum"), savedNumber()},
            {QStringLiteral("InstallerID"), installerID},
            {QStringLiteral("ItemCounter"), m_units->grid()->rows() ? m_units->grid()->rows()->rowCount() : 0},
        };
        QVariant itemCounter;
        const std::shared_ptr<dao::Database> db = dataDatabase();
        windowOpeners().openModal(
            QStringLiteral("frmInvCheckOutLoad"), properties,
            [db](QWidget& window) {
                if (auto* scan = qobject_cast<CheckScanWindow*>(&window)) { scan->setDataDatabase(db); }
            },
            [&itemCounter](QWidget& window) { itemCounter = window.property("ItemCounter"); });
        txtNumberofUnits->setValue(itemCounter.toLongLong());
        Save();
        m_units->requery();
    });
}

void frmInvCheckOutAdd::cmdAddBulkItems_Click()
{
    guarded(QStringLiteral("cmdAddBulkItems_Click"), [this] {
        if (savedNumber() <= 0) {
            const inventory::CheckOutMessage message = inventory::saveBatchFirst();
            MsgBox(message.text, MsgButtons::Information, message.title);
            return;
        }
        const std::shared_ptr<dao::Database> db = dataDatabase();
        // The bulk items go out under the batch's own location.
        windowOpeners().openModal(QStringLiteral("frmCheckOutBulkItems"),
                                  {{QStringLiteral("InvCheckOutNum"), savedNumber()},
                                   {QStringLiteral("LocationNum"), LocationNum()}},
                                  [db](QWidget& window) {
                                      if (auto* bulk = qobject_cast<frmCheckOutBulkItems*>(&window)) {
                                          bulk->setDataDatabase(db);
                                      }
                                  });
        m_bulkItems->requery();
    }, false);
}

void frmInvCheckOutAdd::cmdEdit_Click()
{
    if (!cmdEdit->isEnabled()) { return; }
    bool hasUnits = false;
    guarded(QStringLiteral("cmdEdit_Click"), [this, &hasUnits] { hasUnits = m_units->grid()->hasRows(); }, false);
    if (hasUnits) { m_units->edit(); }
}

void frmInvCheckOutAdd::cmdPrint_Click()
{
    guarded(QStringLiteral("cmdPrint_Click"), [this] {
        report::Application application;
        const std::shared_ptr<report::Report> batch = application.OpenReport(reportFilePath(inventory::kCheckOutReport));
        batch->setRecordSelectionFormula(inventory::checkOutSelection(static_cast<qint32>(vb::Val(txtLocationNum->text())),
                                                                      savedNumber()));
        batch->PrintOut();
    }, false);
}
