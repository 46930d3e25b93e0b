#pragma once
// "Checkout Scanned Inventory": checks the units an installer takes away out
// to a check-out batch. Each scanned row whose unit is in store goes out on
// the batch (its number, installer and date) and counts one more unit on it;
// the rows not found, already out or assigned to a customer are printed on
// the error log, with the batch number.
//
// Opening (the check-out batch window): set DateCheckedOut, InvCheckOutNum,
// InstallerID and ItemCounter (the units the batch lists), show it modally,
// read ItemCounter back when it has closed.

#include "inventory/CheckScanWindow.h"

class frmInvCheckOutLoad : public CheckScanWindow {
    Q_OBJECT
public:
    explicit frmInvCheckOutLoad(QWidget* parent = nullptr);

public Q_SLOTS:
    void cmdAccept_Click() override;
};
