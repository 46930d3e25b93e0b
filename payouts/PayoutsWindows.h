#pragma once
// The installer and sales-rep windows, registered with the window openers by
// their names: "frmInstallerLst" and "frmSalesmanLst" (the listings),
// "frmInstallerAdd", "frmSalesmanAdd" and "frmInstallerZipCodes" (a new entry
// window each time).

namespace payouts {

void registerWindows();

} // namespace payouts
