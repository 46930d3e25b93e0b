#pragma once
// "Inventory Checkout Add": one check-out batch, a handing-over of equipment
// to an installer on a date, with the units and bulk items that went out on it
// on two tabs. Save numbers a new batch from the counter "InvCheckOutNum";
// Load Scanner Data opens the check-out scan on the saved batch and saves it
// again with its new number of units; Add Bulk Items records bulk items under
// the batch's location and number; Edit opens a listed unit; Print prints the
// batch through the report "InventoryCheckOut.rpt".
//
// Opening (the check-out listing, the installer window): set LocationNum and
// InvCheckOutNum (-1 for a new batch), PushedButton (0 new, 1 stored), then
// Display.

#include "core/entry/EntryWindow.h"

class ChildList;
class DateCombo;
class GridCombo;
class NumericEdit;
class QLineEdit;
class QTabWidget;
class RecordGrid;

class frmInvCheckOutAdd : public EntryWindow {
    Q_OBJECT

public:
    // The tabs of vseTabMain.
    enum Tab { UnitsTab, BulkItemsTab };

    explicit frmInvCheckOutAdd(QWidget* parent = nullptr);
    ~frmInvCheckOutAdd() override;

    qint32 InvCheckOutNum() const;
    void setInvCheckOutNum(qint32 number);
    qint32 LocationNum() const;
    void setLocationNum(qint32 location);

    bool PostLoad(std::shared_ptr<dao::Recordset>& rsIn) override;

    RecordGrid* gridTable() const;
    RecordGrid* gridBulkItems() const;

    QLineEdit* txtInvCheckOutNum = nullptr;
    DateCombo* datDateCheckedOut = nullptr;
    GridCombo* cboInstallerID = nullptr;
    QLineEdit* txtInstaller = nullptr;
    NumericEdit* txtNumberofUnits = nullptr;
    QLineEdit* txtEnteredby = nullptr;
    QLineEdit* txtDateEntered = nullptr;
    QLineEdit* txtLocationNum = nullptr;
    QTabWidget* vseTabMain = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdLoadScannerData = nullptr;
    QPushButton* cmdAddBulkItems = nullptr;

public Q_SLOTS:
    void cmdLoadScannerData_Click();
    void cmdAddBulkItems_Click();
    void cmdEdit_Click();
    void cmdPrint_Click();

protected:
    void loadControls() override;

private:
    void installerChosen();
    void tabChosen(int tab);
    // The batch number in its box; 0 or less for a batch never saved.
    qint32 savedNumber() const;

    ChildList* m_units = nullptr;
    ChildList* m_bulkItems = nullptr;
};
