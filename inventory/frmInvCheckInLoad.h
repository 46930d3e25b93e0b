#pragma once
// "Equipment Check In": takes back the units installers return. Each scanned
// row (looked up without the spaces around it) whose unit is out with an
// installer and not on a customer's order comes back into store, checked in
// today, and the window says how many came back; the other rows are printed,
// numbered, on the check-in error log through the columnar report (previewed
// where the location shows error reports on the screen).
//
// Opened from the Inventory menu, modally; nothing is handed in or out.

#include "inventory/CheckScanWindow.h"

class frmInvCheckInLoad : public CheckScanWindow {
    Q_OBJECT
public:
    explicit frmInvCheckInLoad(QWidget* parent = nullptr);

public Q_SLOTS:
    void cmdAccept_Click() override;
};
