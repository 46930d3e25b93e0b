#include "inventory/frmTransferInventory.h"

#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/funcDAOResultset.h"
#include "inventory/PurchaseOrders.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The columns of the purchase order list.
enum PurchaseListColumn { PurchaseNumColumn, DateReceivedColumn, EnteredByColumn, OrderLocationColumn };

void setHeadings(GridCombo* combo, const QStringList& headings)
{
    if (auto* list = qobject_cast<QStandardItemModel*>(combo->model())) { list->setHorizontalHeaderLabels(headings); }
}

} // namespace

frmTransferInventory::frmTransferInventory(QWidget* parent) : InventoryDialog(parent)
{
    setObjectName(QStringLiteral("frmTransferInventory"));
    setWindowTitle(QStringLiteral("Transfer Inventory"));
    cboPurchaseLocNum = named(new GridCombo(this), "cboPurchaseLocNum");
    cboToLocationNum = named(new GridCombo(this), "cboToLocationNum");
    cboToLocationNum->setListColumn(1);
    for (GridCombo* combo : {cboPurchaseLocNum, cboToLocationNum}) { combo->setMinimumWidth(240); }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Inventory Batch:"), cboPurchaseLocNum);
    form->addRow(QStringLiteral("To Location:"), cboToLocationNum);

    cmdTransfer = named(new QPushButton(QStringLiteral("&Transfer"), this), "cmdTransfer");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdTransfer);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdTransfer, &QPushButton::clicked, this, &frmTransferInventory::cmdTransfer_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmTransferInventory::~frmTransferInventory() = default;

void frmTransferInventory::fillPurchaseOrders(dao::Database& db)
{
    auto orders = db.OpenRecordset(QStringLiteral("SELECT PurchaseOrderNum, DateReceived, Enteredby, LocationNum "
                                                  "FROM [tblPurchases] ORDER BY PurchaseOrderNum DESC"),
                                   dao::dbOpenSnapshot);
    funcDAOResultset::FillListFromRecordset(cboPurchaseLocNum, *orders, false);
    setHeadings(cboPurchaseLocNum, {QStringLiteral("ID Num"), QStringLiteral("Date Received"), QStringLiteral("Entered By"),
                                    QStringLiteral("LocationNum")});
}

void frmTransferInventory::Load()
{
    m_loaded = true;
    try {
        const std::shared_ptr<dao::Database> db = database();
        fillPurchaseOrders(*db);
        auto locations = db->OpenRecordset(QStringLiteral("SELECT LocationNum, Description FROM [tlkpLocations]"),
                                           dao::dbOpenSnapshot);
        funcDAOResultset::FillListFromRecordset(cboToLocationNum, *locations, false);
        setHeadings(cboToLocationNum, {QStringLiteral("LocationNum"), QStringLiteral("Description")});
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmTransferInventory.Form_Load"), e);
    }
}

void frmTransferInventory::cmdTransfer_Click()
{
    const WaitCursor hourglass;
    try {
        if (cboPurchaseLocNum->selectedRow() < 0) {
            MsgBox(QStringLiteral("Please Select the Purchase Order to Transfer"), MsgButtons::Information,
                   QStringLiteral("Selection Required:"));
            cboPurchaseLocNum->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (cboToLocationNum->selectedRow() < 0) {
            MsgBox(QStringLiteral("Please Select the Location to Transfer to"), MsgButtons::Information,
                   QStringLiteral("Selection Required:"));
            cboToLocationNum->setFocus(Qt::OtherFocusReason);
            return;
        }
        const std::shared_ptr<dao::Database> db = database();
        const auto order = static_cast<qint32>(cboPurchaseLocNum->Columns(PurchaseNumColumn).Value.toInt());
        const auto from = static_cast<qint16>(cboPurchaseLocNum->Columns(OrderLocationColumn).Value.toInt());
        const auto to = static_cast<qint16>(cboToLocationNum->Columns(0).Value.toInt());
        const inventory::TransferOutcome moved = inventory::transferPurchaseOrder(*db, order, from, to);
        // The list shows each order where it is now.
        const QVariant chosen = cboPurchaseLocNum->Value();
        fillPurchaseOrders(*db);
        cboPurchaseLocNum->setValue(chosen);
        const inventory::OrderMessage message = inventory::transferMessage(moved);
        MsgBox(message.text, MsgButtons::Information, message.title);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmTransferInventory.cmdTransfer_Click"), e);
    }
}
