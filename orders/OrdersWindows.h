#pragma once
// The order-entry windows of this folder, registered with the window openers
// by their names: "frmOrderLst", "frmCustomerLst" and "frmInstallationLst"
// (single listings), "frmCustomerAdd" and the order window "frmOrderNew" (a
// new entry window each time).

namespace orders {

void registerWindows();

} // namespace orders
