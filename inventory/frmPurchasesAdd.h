#pragma once
// "Purchase Order": one delivery of equipment from a distributor, with the
// units received on it underneath. Save numbers a new order from the counter
// "PurchaseOrderNum"; Load Scanner Data opens the receiving window with the
// order's receiving data and saves the order again with the new count of
// items received; Edit opens a received unit, Delete removes the row shown
// (refusing a unit out with an installer or on a customer's order), and Print
// prints the order through the report "InventoryPurchases.rpt".
//
// The location of a saved order is shown, not changed: only a transfer moves
// an order.
//
// Opening (the purchase order listing): set LocationNum and PurchaseOrderNum
// (-1 for a new order), PushedButton (0 new, 1 stored), then Display.

#include "core/entry/EntryWindow.h"

class ChildList;
class DateCombo;
class GridCombo;
class NumericEdit;
class QCheckBox;
class QLineEdit;
class RecordGrid;

class frmPurchasesAdd : public EntryWindow {
    Q_OBJECT

public:
    explicit frmPurchasesAdd(QWidget* parent = nullptr);
    ~frmPurchasesAdd() override;

    qint32 PurchaseOrderNum() const;
    void setPurchaseOrderNum(qint32 number);
    qint32 LocationNum() const;
    void setLocationNum(qint32 location);

    // The database of the location defaults; the global data object's system
    // database when none is set.
    void setSystemDatabase(std::shared_ptr<dao::Database> db);

    Q_INVOKABLE void Display() override;
    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    RecordGrid* gridTable() const;

    QLineEdit* txtPurchaseOrderNum = nullptr;
    QLineEdit* txtInvoiceNum = nullptr;
    DateCombo* datDateReceived = nullptr;
    NumericEdit* txtInvoiceAmount = nullptr;
    QCheckBox* chkPosted = nullptr;
    QLineEdit* txtEnteredby = nullptr;
    QLineEdit* txtDateEntered = nullptr;
    GridCombo* cboManufacturerID = nullptr;
    GridCombo* cboDistributorId = nullptr;
    GridCombo* cboProductLineID = nullptr;
    GridCombo* cboLocationNum = nullptr;
    GridCombo* cboInstallerID = nullptr;
    QCheckBox* chkInstallerPickedupEquipment = nullptr;
    NumericEdit* txtTotalItemsReceived = nullptr;
    QPushButton* cmdLoadScannerData = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPrint = nullptr;

public Q_SLOTS:
    void cmdLoadScannerData_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

protected:
    bool readyToSave() override;

private:
    void loadLists();
    std::shared_ptr<dao::Database> systemDatabase() const;
    // The location's default of the workstation (Defaults), or Null.
    QVariant locationDefault(const char* field) const;
    void showPickupState();

    ChildList* m_units = nullptr;
    std::shared_ptr<dao::Database> m_system;
    bool m_loaded = false;
    bool m_pickupDefault = false;
};
