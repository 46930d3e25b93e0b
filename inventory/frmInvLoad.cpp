#include "inventory/frmInvLoad.h"

#include "core/Globals.h"
#include "core/LockWaitWindow.h"
#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/funcDAOResultset.h"
#include "inventory/ReceivingPass.h"
#include "inventory/ScanGrid.h"
#include "inventory/WindowParts.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "reports/colcPrintInvMatched.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

enum ModelListColumn { ModelNumberColumn, ModelDescColumn, ProductTypeCodeColumn, BarCodeScanNumColumn, ItemTypeColumn };

QString waitingText()
{
    return QStringLiteral("Another workstation is receiving inventory or saving, or another program is at work on "
                          "the inventory, and holds what this receiving needs. Your scans are stored as soon as it "
                          "has finished.\n\n"
                          "Cancel stops waiting: the scans stay in the window, unsaved.");
}

} // namespace

frmInvLoad::frmInvLoad(QWidget* parent) : InventoryDialog(parent)
{
    setObjectName(QStringLiteral("frmInvLoad"));
    setWindowTitle(QStringLiteral("Load Scanned Inventory"));

    cboModel = named(new GridCombo(this), "cboModel");
    cboModel->setMinimumWidth(260);
    txtUnitCount = inventory::unitCountBox(this);
    auto* top = new QHBoxLayout;
    auto* lblModel = new QLabel(QStringLiteral("Select Model:"), this);
    lblModel->setBuddy(cboModel);
    top->addWidget(lblModel);
    top->addWidget(cboModel, 1);
    top->addSpacing(16);
    auto* lblUnitCount = new QLabel(QStringLiteral("Unit Count:"), this);
    lblUnitCount->setBuddy(txtUnitCount);
    top->addWidget(lblUnitCount);
    top->addWidget(txtUnitCount);

    gridInventory = named(new ScanGrid(this), "gridInventory");
    gridInventory->setMinimumSize(520, 300);

    cmdClear = named(new QPushButton(QStringLiteral("C&lear"), this), "cmdClear");
    cmdAccept = named(new QPushButton(QStringLiteral("Acce&pt"), this), "cmdAccept");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    QHBoxLayout* bottom = inventory::scanButtonRow(cmdClear, {cmdAccept, cmdCancel});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gridInventory, 1);
    layout->addLayout(bottom);

    connect(cmdAccept, &QPushButton::clicked, this, &frmInvLoad::cmdAccept_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmInvLoad::cmdClear_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInvLoad::cmdCancel_Click);
    connect(cboModel, &GridCombo::closeUp, this, &frmInvLoad::modelChosen);
    // A model chosen from the list: the next scan goes into the grid.
    inventory::scanAfterChoosingModel(*cboModel, *gridInventory);
    connect(cboModel, &GridCombo::valueChanged, this, &frmInvLoad::modelChosen);
    connect(gridInventory, &ScanGrid::rowAdded, this, &frmInvLoad::showUnitCount);
    connect(gridInventory, &ScanGrid::rowDeleted, this, &frmInvLoad::showUnitCount);
    resize(640, 460);
}

frmInvLoad::~frmInvLoad() = default;

void frmInvLoad::Load()
{
    m_loaded = true;
    try {
        const std::shared_ptr<dao::Database> db = database();
        auto models = db->OpenRecordset(QStringLiteral("SELECT ModelNumber, ModelDesc, ProductTypeCode, BarCodeScanNum, "
                                                       "ItemType FROM [tlkpModel] WHERE ACTIVE = TRUE ORDER BY [MODELDESC]"),
                                        dao::dbOpenSnapshot);
        funcDAOResultset::FillListFromRecordset(cboModel, *models, false);
        if (auto* list = qobject_cast<QStandardItemModel*>(cboModel->model())) {
            list->setHorizontalHeaderLabels({QStringLiteral("Model Number"), QStringLiteral("ModelDesc"),
                                             QStringLiteral("Product Type Code"), QStringLiteral("BarCodeScanNum"),
                                             QStringLiteral("ItemType")});
        }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmInvLoad.Form_Load"), e);
    }
}

void frmInvLoad::modelChosen()
{
    // A model typed that is not in the list has no layout: the grid stays.
    if (cboModel->selectedRow() < 0) { return; }
    SetScanLayout(static_cast<qint16>(cboModel->Columns(BarCodeScanNumColumn).Value.toInt()));
}

void frmInvLoad::SetScanLayout(qint16 layout)
{
    m_scanLayout = layout;
    if (!inventory::isScanLayout(layout)) { return; }
    const QList<inventory::ScanColumn> columns =
        inventory::scanColumns(layout, cboModel->Columns(ItemTypeColumn).Value.toString());
    const auto same = [](const QList<inventory::ScanColumn>& a, const QList<inventory::ScanColumn>& b) {
        if (a.size() != b.size()) { return false; }
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i].name != b[i].name || a[i].caption != b[i].caption) { return false; }
        }
        return true;
    };
    // Another model of the same layout keeps the rows scanned so far; a
    // layout with other columns starts the grid afresh.
    if (same(columns, gridInventory->scanColumns())) { return; }
    gridInventory->setScanColumns(columns);
    showUnitCount();
}

void frmInvLoad::showUnitCount() { txtUnitCount->setText(QString::number(gridInventory->Rows())); }

void frmInvLoad::cmdClear_Click()
{
    gridInventory->RemoveAll();
    showUnitCount();
    gridInventory->setFocus(Qt::OtherFocusReason);
}

void frmInvLoad::cmdCancel_Click() { reject(); }

void frmInvLoad::cmdAccept_Click()
{
    const WaitCursor hourglass;
    colcPrintInvMatched errorLog;
    errorLog.setReportTitle(QStringLiteral("Inventory Receiving Report - Error Log"));
    if (cboModel->Value().toString().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please Select Model First"), MsgButtons::Information, QStringLiteral("Model Required:"));
        cboModel->setFocus(Qt::OtherFocusReason);
        return;
    }
    inventory::ReceivingOutcome outcome;
    bool stoppedWaiting = false;
    try {
        LockWaitWindow waiting(QStringLiteral("Waiting for Another Workstation:"), waitingText(), this);
        const std::shared_ptr<dao::Database> db = database();
        inventory::ReceivingOrder order;
        order.purchaseOrderNum = m_purchaseOrderNum;
        order.dateReceived = m_dateReceived;
        order.invoiceNum = m_invoiceNum;
        order.productLineID = m_productLineID;
        order.locationNum = m_locationNum;
        order.pickedUpByInstaller = m_pickedUp;
        order.installerID = m_installerID;
        order.enteredBy = gsUserID;
        const inventory::ReceivingModel model{cboModel->Value().toString(),
                                              cboModel->Columns(ProductTypeCodeColumn).Value.toString(),
                                              cboModel->Columns(BarCodeScanNumColumn).Value.toInt(),
                                              cboModel->Columns(ItemTypeColumn).Value.toString()};
        outcome = inventory::receiveScannedRows(*db, order, model, m_scanLayout, gridInventory->scannedRows(),
                                                QDate::currentDate(), [&] {
                                                    stoppedWaiting = !waiting.keepWaiting();
                                                    return !stoppedWaiting;
                                                });
    } catch (const std::exception& e) {
        // Nothing of the pass is stored: the grid stays for another try.
        if (stoppedWaiting) {
            MsgBox(QStringLiteral("Nothing was stored: another workstation still holds the inventory.\n\n"
                                  "Your scans are still in the window; press Accept to store them."),
                   MsgButtons::Information, QStringLiteral("Receiving Not Saved:"));
        } else {
            ShowErrorBox(QStringLiteral("frmInvLoad.cmdAccept_Click"), e);
        }
        return;
    }
    m_itemCounter += static_cast<qint32>(outcome.saved);
    for (const inventory::ErrorLine& line : outcome.refused) { errorLog.Add(line.serial, line.card, line.assignment); }
    if (errorLog.Count() >= 1 && inventory::printErrorReport([&] {
            errorLog.PrintBatch(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")),
                                QStringLiteral("Equipment Already in Inventory"), 1, 2,
                                QString::number(m_purchaseOrderNum), QString());
        })) {
        MsgBox(QStringLiteral("Some of the Equipment was not added to the Inventory\n\n"
                              "Please Check your Default Printer for the Error Report"),
               MsgButtons::Information, QStringLiteral("Error Report Generated:"));
    }
    accept();
}
