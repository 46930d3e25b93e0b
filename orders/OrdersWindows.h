#pragma once
// The order-entry windows of this folder, registered with the window openers
// by their names: "frmOrderLst" and "frmCustomerLst" (single listings) and
// "frmCustomerAdd" (a new entry window each time). The order window
// "frmOrderNew" is registered by its own folder; until then its openers here
// report that no window of that name exists.

namespace orders {

void registerWindows();

} // namespace orders
