#pragma once
// "Inventory Equipment Reconciliation": counts the shelf against the stock of
// one model. The person picks the model, scans the serial and card number of
// every unit of it found on the shelf and accepts; the in-store units not
// scanned ("Item Not in Physical Inventory") and the scanned units not in
// store ("Item Not in System Inventory") are printed on the "Missing Inventory
// Report". Nothing is written. Once the model is chosen the focus is in the
// grid, ready for the first scan; Clear empties the grid and the model box
// for the next count.
//
// Opened from the Inventory menu, modally; nothing is handed in or out.

#include "inventory/InventoryDialog.h"

#include <memory>

class GridCombo;
class QLineEdit;
class QPushButton;
class ScanGrid;

namespace dao {
class Database;
}

class frmInvReconcile : public InventoryDialog {
    Q_OBJECT
public:
    explicit frmInvReconcile(QWidget* parent = nullptr);
    ~frmInvReconcile() override;

    // Window load: fills the model list (the first show calls it).
    void Load() override;

    GridCombo* cboModel = nullptr;
    QLineEdit* txtUnitCount = nullptr;
    ScanGrid* gridInventory = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdAccept = nullptr;
    QPushButton* cmdCancel = nullptr;

public Q_SLOTS:
    void cmdAccept_Click();
    void cmdClear_Click();

private:
    void showUnitCount();
};
