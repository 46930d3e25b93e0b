#include "payouts/PayoutsWindows.h"

#include "core/WindowOpeners.h"
#include "payouts/frmInstallerAdd.h"
#include "payouts/frmInstallerLst.h"
#include "payouts/frmInstallerZipCodes.h"
#include "payouts/frmPayInstallerAdd.h"
#include "payouts/frmPayInstallerLst.h"
#include "payouts/frmPayoutInstallerOtherAdd.h"
#include "payouts/frmSalesmanAdd.h"
#include "payouts/frmSalesmanLst.h"

namespace payouts {

void registerWindows()
{
    WindowOpeners& openers = windowOpeners();
    openers.registerOpener(QStringLiteral("frmInstallerLst"), [] { return new frmInstallerLst; });
    openers.registerOpener(QStringLiteral("frmInstallerAdd"), [] { return new frmInstallerAdd; });
    openers.registerOpener(QStringLiteral("frmInstallerZipCodes"), [] { return new frmInstallerZipCodes; });
    openers.registerOpener(QStringLiteral("frmSalesmanLst"), [] { return new frmSalesmanLst; });
    openers.registerOpener(QStringLiteral("frmSalesmanAdd"), [] { return new frmSalesmanAdd; });
    openers.registerOpener(QStringLiteral("frmPayInstallerAdd"), [] { return new frmPayInstallerAdd; });
    openers.registerOpener(QStringLiteral("frmPayInstallerLst"), [] { return new frmPayInstallerLst; });
    openers.registerOpener(QStringLiteral("frmPayoutInstallerOtherAdd"), [] { return new frmPayoutInstallerOtherAdd; });
    openers.registerOpener(QStringLiteral("frmPaySalesRepAdd"), [] { return new frmPaySalesRepAdd; });
    openers.registerOpener(QStringLiteral("frmPaySalesRepLst"), [] { return new frmPaySalesRepLst; });
    openers.registerOpener(QStringLiteral("frmPaySalesRepOtherAdd"), [] { return new frmPaySalesRepOtherAdd; });
}

} // namespace payouts
