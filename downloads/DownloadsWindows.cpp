#include "downloads/DownloadsWindows.h"

#include "core/WindowOpeners.h"
#include "downloads/frmBatchDishAdd.h"
#include "downloads/frmBatchDishListing.h"
#include "downloads/frmPaymentImport.h"
#include "downloads/frmPaymentListings.h"

namespace downloads {

void registerWindows()
{
    WindowOpeners& openers = windowOpeners();
    openers.registerOpener(QStringLiteral("frmDishPaymentListing"), [] { return new frmDishPaymentListing; });
    openers.registerOpener(QStringLiteral("frmPegasusPaymentListing"), [] { return new frmPegasusPaymentListing; });
    openers.registerOpener(QStringLiteral("frmDirectTVPaymentListing"), [] { return new frmDirectTVPaymentListing; });
    openers.registerOpener(QStringLiteral("frmBatchDishListing"), [] { return new frmBatchDishListing; });
    openers.registerOpener(QStringLiteral("frmBatchDishAdd"), [] { return new frmBatchDishAdd; });
    openers.registerOpener(QStringLiteral("frmPaymentImport"), [] { return new frmPaymentImport; });
}

} // namespace downloads
