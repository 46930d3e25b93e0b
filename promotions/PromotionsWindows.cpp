#include "promotions/PromotionsWindows.h"

#include "core/WindowOpeners.h"
#include "promotions/CommissionOverrides.h"
#include "promotions/CommissionScales.h"
#include "promotions/frmProgrammingProviderAdd.h"
#include "promotions/frmProgrammingProviderLst.h"
#include "promotions/frmPromoPaysDetailAdd.h"
#include "promotions/frmPromotionAdd.h"
#include "promotions/frmPromotionLst.h"
#include "promotions/frmPromotions.h"

namespace promotions {

void registerWindows()
{
    WindowOpeners& openers = windowOpeners();
    openers.registerOpener(QStringLiteral("frmProgrammingProviderLst"), [] { return new frmProgrammingProviderLst; });
    openers.registerOpener(QStringLiteral("frmProgrammingProviderAdd"), [] { return new frmProgrammingProviderAdd; });
    openers.registerOpener(QStringLiteral("frmPromotionAdd"), [] { return new frmPromotionAdd; });
    openers.registerOpener(QStringLiteral("frmPromoPaysDetailAdd"), [] { return new frmPromoPaysDetailAdd; });
    openers.registerOpener(QStringLiteral("frmPromotionSalesRepsAdd"), [] { return new frmPromotionSalesRepsAdd; });
    openers.registerOpener(QStringLiteral("frmPromotionInstallerAdd"), [] { return new frmPromotionInstallerAdd; });
    openers.registerOpener(QStringLiteral("frmPromotionLst"), [] { return new frmPromotionLst; });
    openers.registerOpener(QStringLiteral("frmCommissionScaleLst"), [] { return new frmCommissionScaleLst; });
    openers.registerOpener(QStringLiteral("frmCommissionScaleHeaderAdd"), [] { return new frmCommissionScaleHeaderAdd; });
    openers.registerOpener(QStringLiteral("frmCommissionScaleAdd"), [] { return new frmCommissionScaleAdd; });
    openers.registerOpener(promotionPicker::kWindowName, [] { return new frmPromotions; });
}

} // namespace promotions
