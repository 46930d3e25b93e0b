#pragma once
// The provider payment windows, registered with the window openers by their
// names: "frmDishPaymentListing", "frmPegasusPaymentListing",
// "frmDirectTVPaymentListing" and "frmBatchDishListing" (the listings),
// "frmPaymentImport" (the import window) and "frmBatchDishAdd" (a new batch
// window each time).

namespace downloads {

void registerWindows();

} // namespace downloads
