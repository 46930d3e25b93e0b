#pragma once
// The installer and sales-rep windows, registered with the window openers by
// their names: "frmInstallerLst" and "frmSalesmanLst" (the listings),
// "frmInstallerAdd", "frmSalesmanAdd" and "frmInstallerZipCodes" (a new entry
// window each time); the payout windows "frmPayInstallerAdd" and
// "frmPaySalesRepAdd", their listings "frmPayInstallerLst" and
// "frmPaySalesRepLst", and their other-line windows
// "frmPayoutInstallerOtherAdd" and "frmPaySalesRepOtherAdd".

namespace payouts {

void registerWindows();

} // namespace payouts
