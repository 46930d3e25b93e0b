#include "inventory/frmInvReconcile.h"

#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/funcDAOResultset.h"
#include "inventory/OnHandCount.h"
#include "inventory/ScanGrid.h"
#include "inventory/WindowParts.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "reports/colcPrintInvMatched.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

frmInvReconcile::frmInvReconcile(QWidget* parent) : InventoryDialog(parent)
{
    setObjectName(QStringLiteral("frmInvReconcile"));
    setWindowTitle(QStringLiteral("Inventory Equipment Reconciliation"));

    cboModel = named(new GridCombo(this), "cboModel");
    cboModel->setMinimumWidth(240);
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

    auto* frame = new QGroupBox(QStringLiteral("Load Scanned Inventory"), this);
    gridInventory = named(new ScanGrid(frame), "gridInventory");
    gridInventory->setMinimumSize(520, 300);
    gridInventory->setScanColumns({{inventory::kSerialNumberColumn, QStringLiteral("Dish Recv \\ DTV Serial"), 3200},
                                   {inventory::kCardNumberColumn, QStringLiteral("Dish R00 \\ DTV Card Num"), 3200}});
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(gridInventory);

    cmdClear = named(new QPushButton(QStringLiteral("C&lear"), this), "cmdClear");
    cmdAccept = named(new QPushButton(QStringLiteral("Acce&pt"), this), "cmdAccept");
    cmdCancel = named(new QPushButton(QStringLiteral("&Close"), this), "cmdCancel");
    QHBoxLayout* bottom = inventory::scanButtonRow(cmdClear, {cmdAccept, cmdCancel});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame, 1);
    layout->addLayout(bottom);

    connect(cmdAccept, &QPushButton::clicked, this, &frmInvReconcile::cmdAccept_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmInvReconcile::cmdClear_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    inventory::scanAfterChoosingModel(*cboModel, *gridInventory);
    connect(gridInventory, &ScanGrid::rowAdded, this, &frmInvReconcile::showUnitCount);
    connect(gridInventory, &ScanGrid::rowDeleted, this, &frmInvReconcile::showUnitCount);
    resize(620, 460);
}

frmInvReconcile::~frmInvReconcile() = default;

void frmInvReconcile::Load()
{
    m_loaded = true;
    try {
        const std::shared_ptr<dao::Database> db = database();
        auto models = db->OpenRecordset(QStringLiteral("SELECT ModelNumber, ProductTypeCode FROM [tlkpModel]"),
                                        dao::dbOpenSnapshot);
        funcDAOResultset::FillListFromRecordset(cboModel, *models, false);
        if (auto* list = qobject_cast<QStandardItemModel*>(cboModel->model())) {
            list->setHorizontalHeaderLabels({QStringLiteral("Model Number"), QStringLiteral("Product Type Code")});
        }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmInvReconcile.Form_Load"), e);
    }
}

void frmInvReconcile::showUnitCount() { txtUnitCount->setText(QString::number(gridInventory->Rows())); }

void frmInvReconcile::cmdClear_Click()
{
    // A count starts afresh: the next is often of another model.
    gridInventory->RemoveAll();
    cboModel->setValue(QString());
    showUnitCount();
    cboModel->setFocus(Qt::OtherFocusReason);
}

void frmInvReconcile::cmdAccept_Click()
{
    const WaitCursor hourglass;
    try {
        colcPrintInvMatched report;
        report.setReportTitle(QStringLiteral("Missing Inventory Report"));
        const std::shared_ptr<dao::Database> db = database();
        const QString model = cboModel->Value().toString();
        const inventory::OnHandCount count = inventory::countOnHand(*db, model, gridInventory->scannedRows());
        using Result = inventory::OnHandCount::Result;
        switch (count.result) {
        case Result::NoModel:
            MsgBox(QStringLiteral("Please Select Model First"), MsgButtons::Information, QStringLiteral("Model Required:"));
            cboModel->setFocus(Qt::OtherFocusReason);
            return;
        case Result::NoStock:
            MsgBox(QStringLiteral("No Inventory found in Stock for the selected Equipment Model"), MsgButtons::Information,
                   QStringLiteral("Model Required:"));
            cboModel->setFocus(Qt::OtherFocusReason);
            return;
        case Result::NothingScanned:
            MsgBox(QStringLiteral("Please Load Scanned Inventory"), MsgButtons::Information,
                   QStringLiteral("Please Enter Equipment to Validate:"));
            return;
        case Result::Matched:
            MsgBox(QStringLiteral("All Scanned Equipment that was Matched against the System's On-Hand Inventory"),
                   MsgButtons::Information, QStringLiteral("Inventory Matched:"));
            return;
        case Result::Differences: break;
        }
        for (const inventory::ErrorLine& line : count.lines) { report.Add(line.serial, line.card, line.assignment); }
        const bool printed = inventory::printErrorReport([&] {
            report.PrintBatch(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("Model:") + model,
                              1, 0, QString(), QString());
        });
        if (!printed) { return; }
        MsgBox(QStringLiteral("All Equipment that was Included in the System's On-Hand Inventory that was not matched "
                              "against the Physical Equipment will be included on the Missing Inventory Report\n\n"
                              "Please Check your Default Printer for the Missing Inventory Report"),
               MsgButtons::Information, QStringLiteral("Missing Inventory Report Generated:"));
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmInvReconcile.cmdAccept_Click"), e);
    }
}
