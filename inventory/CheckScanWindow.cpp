#include "inventory/CheckScanWindow.h"

#include "core/RequireDatabase.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "inventory/CheckScanPass.h"
#include "inventory/NumberCaptions.h"
#include "inventory/ScanGrid.h"
#include "inventory/WindowParts.h"
#include "platform/runtime/AppError.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

CheckScanWindow::CheckScanWindow(const char* objectName, const QString& caption, const QString& gridCaption,
                                 const QString& acceptCaption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);

    lblItemCount = named(new QLabel(QStringLiteral("Unit Count:"), this), "lblItemCount");
    txtUnitCount = inventory::unitCountBox(this);
    lblItemCount->setBuddy(txtUnitCount);
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("vseTop"));
    top->addStretch(1);
    top->addWidget(lblItemCount);
    top->addWidget(txtUnitCount);

    auto* frame = new QGroupBox(gridCaption, this);
    gridInventory = named(new ScanGrid(frame), "gridInventory");
    gridInventory->setMinimumSize(460, 300);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(gridInventory);

    cmdClear = named(new QPushButton(QStringLiteral("C&lear"), this), "cmdClear");
    cmdAccept = named(new QPushButton(acceptCaption, this), "cmdAccept");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    QHBoxLayout* bottom = inventory::scanButtonRow(cmdClear, {cmdAccept, cmdCancel});
    bottom->setObjectName(QStringLiteral("vseBottom"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame, 1);
    layout->addLayout(bottom);

    connect(cmdAccept, &QPushButton::clicked, this, &CheckScanWindow::cmdAccept_Click);
    connect(cmdClear, &QPushButton::clicked, this, &CheckScanWindow::cmdClear_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &CheckScanWindow::cmdCancel_Click);
    connect(gridInventory, &ScanGrid::rowAdded, this, &CheckScanWindow::showUnitCount);
    connect(gridInventory, &ScanGrid::rowDeleted, this, &CheckScanWindow::showUnitCount);
    resize(560, 440);
}

CheckScanWindow::~CheckScanWindow() = default;

void CheckScanWindow::setDataDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }

std::shared_ptr<dao::Database> CheckScanWindow::dataDatabase() const
{
    return ownOrOpenDataDatabase(m_db);
}

std::shared_ptr<dao::Database> CheckScanWindow::database() const
{
    return requireDataDatabase(m_db, objectName());
}

void CheckScanWindow::setScanMode(int mode) { m_scanMode = mode; }

int CheckScanWindow::scanMode() const
{
    if (m_scanMode >= 0) { return m_scanMode; }
    return gclsData ? gclsData->CheckOutInInvScan() : 0;
}

void CheckScanWindow::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        m_loaded = true;
        CenterForm(*this);
        SetCheckScanColumns();
        gridInventory->toNewLine();
        gridInventory->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

void CheckScanWindow::SetCheckScanColumns()
{
    QList<inventory::ScanColumn> columns = inventory::checkScanColumns(scanMode());
    if (columns.isEmpty()) { return; }
    // The provider's names of the two numbers.
    for (inventory::ScanColumn& column : columns) {
        column.caption = column.name == inventory::kSerialNumberColumn ? inventory::serialNumberCaption()
                                                                       : inventory::cardNumberCaption();
    }
    gridInventory->setScanColumns(columns);
    showUnitCount();
}

void CheckScanWindow::showUnitCount() { txtUnitCount->setText(QString::number(gridInventory->Rows())); }

void CheckScanWindow::cmdClear_Click()
{
    // The count stays until a row is added or deleted.
    gridInventory->RemoveAll();
    gridInventory->setFocus(Qt::OtherFocusReason);
}

void CheckScanWindow::cmdCancel_Click() { reject(); }
