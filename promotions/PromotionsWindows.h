#pragma once
// The windows of promotions and commission plans, registered with the window
// openers by their names: the listing "frmProgrammingProviderLst" (a single
// instance), and a new entry window each time for "frmProgrammingProviderAdd",
// "frmPromotionAdd", "frmPromoPaysDetailAdd", "frmPromotionSalesRepsAdd" and
// "frmPromotionInstallerAdd".

namespace promotions {

void registerWindows();

} // namespace promotions
