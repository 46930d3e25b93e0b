#pragma once
// The windows of promotions and commission plans, registered with the window
// openers by their names: the listings "frmProgrammingProviderLst",
// "frmPromotionLst" and "frmCommissionScaleLst" (single instances); a new
// entry window each time for "frmProgrammingProviderAdd", "frmPromotionAdd",
// "frmPromoPaysDetailAdd", "frmPromotionSalesRepsAdd",
// "frmPromotionInstallerAdd", "frmCommissionScaleHeaderAdd" and
// "frmCommissionScaleAdd"; and the promotion picker "frmPromotions", which
// the order window opens modally (core/PromotionPicker.h).

namespace promotions {

void registerWindows();

} // namespace promotions
