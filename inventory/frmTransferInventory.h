#pragma once
// "Transfer Inventory": moves one purchase order to another location, with
// the units received on it and its bulk receipt rows, in one transaction.
// Units assigned to a customer's order stay with that order. The message
// after a transfer says what moved, and the list of orders is read again so
// that it shows where each order is now.

#include "inventory/InventoryDialog.h"

#include <memory>

class GridCombo;
class QPushButton;

namespace dao {
class Database;
}

class frmTransferInventory : public InventoryDialog {
    Q_OBJECT

public:
    explicit frmTransferInventory(QWidget* parent = nullptr);
    ~frmTransferInventory() override;

    // Window load: fills both lists (the first show calls it).
    void Load() override;

    GridCombo* cboPurchaseLocNum = nullptr;
    GridCombo* cboToLocationNum = nullptr;
    QPushButton* cmdTransfer = nullptr;
    QPushButton* cmdCancel = nullptr;

public Q_SLOTS:
    void cmdTransfer_Click();

private:
    void fillPurchaseOrders(dao::Database& db);
};
