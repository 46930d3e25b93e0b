#pragma once
// "Load Scanned Inventory": receives the units of one model into stock for a
// purchase order. The person picks a model, scans or types the units into the
// grid, whose columns follow the model's scan layout, and accepts; the rows
// already in stock are printed on the error log. While another
// workstation's receiving holds the inventory, Accept waits for it in a
// window that says so; Cancel there keeps the scans in the grid, unsaved.
//
// Opening (the purchase order window): set DateReceived, PurchaseOrderNum,
// InvoiceNum, ProductLineID, LocationNum, and on pickup
// EquipmentPickedupbyInstaller and InstallerID, then ItemCounter (the rows the
// order lists); show it modally; read ItemCounter back when it has closed.

#include "inventory/ScanLayouts.h"

#include <QtCore/QDate>
#include "inventory/InventoryDialog.h"

#include <memory>

class GridCombo;
class QLineEdit;
class QPushButton;
class ScanGrid;

namespace dao {
class Database;
}

class frmInvLoad : public InventoryDialog {
    Q_OBJECT
    Q_PROPERTY(qint32 PurchaseOrderNum READ PurchaseOrderNum WRITE setPurchaseOrderNum)
    Q_PROPERTY(QDate DateReceived READ DateReceived WRITE setDateReceived)
    Q_PROPERTY(QString InvoiceNum READ InvoiceNum WRITE setInvoiceNum)
    Q_PROPERTY(qint32 ProductLineID READ ProductLineID WRITE setProductLineID)
    Q_PROPERTY(qint32 ItemCounter READ ItemCounter WRITE setItemCounter)
    Q_PROPERTY(qint32 InstallerID READ InstallerID WRITE setInstallerID)
    Q_PROPERTY(bool EquipmentPickedupbyInstaller READ EquipmentPickedupbyInstaller WRITE setEquipmentPickedupbyInstaller)
    Q_PROPERTY(qint16 LocationNum READ LocationNum WRITE setLocationNum)

public:
    explicit frmInvLoad(QWidget* parent = nullptr);
    ~frmInvLoad() override;

    qint32 PurchaseOrderNum() const { return m_purchaseOrderNum; }
    void setPurchaseOrderNum(qint32 value) { m_purchaseOrderNum = value; }
    QDate DateReceived() const { return m_dateReceived; }
    void setDateReceived(const QDate& value) { m_dateReceived = value; }
    QString InvoiceNum() const { return m_invoiceNum; }
    void setInvoiceNum(const QString& value) { m_invoiceNum = value; }
    qint32 ProductLineID() const { return m_productLineID; }
    void setProductLineID(qint32 value) { m_productLineID = value; }
    qint32 ItemCounter() const { return m_itemCounter; }
    void setItemCounter(qint32 value) { m_itemCounter = value; }
    qint32 InstallerID() const { return m_installerID; }
    void setInstallerID(qint32 value) { m_installerID = value; }
    bool EquipmentPickedupbyInstaller() const { return m_pickedUp; }
    void setEquipmentPickedupbyInstaller(bool value) { m_pickedUp = value; }
    qint16 LocationNum() const { return m_locationNum; }
    void setLocationNum(qint16 value) { m_locationNum = value; }

    // Window load: fills the model list (the first show calls it).
    void Load() override;
    // Shows the columns of the layout (1 to 5); any other value leaves them.
    // Either way the value becomes the current layout.
    void SetScanLayout(qint16 layout);
    qint16 scanLayout() const { return m_scanLayout; }

    GridCombo* cboModel = nullptr;
    ScanGrid* gridInventory = nullptr;
    QLineEdit* txtUnitCount = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdCancel = nullptr;

public Q_SLOTS:
    void cmdAccept_Click();
    void cmdClear_Click();
    void cmdCancel_Click();

private:
    void modelChosen();
    void showUnitCount();

    qint32 m_purchaseOrderNum = 0;
    QDate m_dateReceived;
    QString m_invoiceNum;
    qint32 m_productLineID = 0;
    qint32 m_itemCounter = 0;
    qint32 m_installerID = 0;
    bool m_pickedUp = false;
    qint16 m_locationNum = 0;
    qint16 m_scanLayout = 0;
};
