#include "inventory/InventoryWindows.h"

#include "core/WindowOpeners.h"
#include "inventory/CompanyWindows.h"
#include "inventory/frmCheckOutBulkItems.h"
#include "inventory/frmInvCheckInLoad.h"
#include "inventory/frmInvCheckOutAdd.h"
#include "inventory/frmInvCheckOutLoad.h"
#include "inventory/frmInvCheckOutLst.h"
#include "inventory/frmInvReconcile.h"
#include "inventory/LocationWindows.h"
#include "inventory/frmInventoryAdd.h"
#include "inventory/frmInventoryLst.h"
#include "inventory/frmInvLoad.h"
#include "inventory/frmModelAdd.h"
#include "inventory/frmModelLst.h"
#include "inventory/frmModels.h"
#include "inventory/frmPurchasesAdd.h"
#include "inventory/frmPurchasesLst.h"
#include "inventory/frmTransferInventory.h"

namespace inventory {

void registerWindows()
{
    WindowOpeners& openers = windowOpeners();
    openers.registerOpener(QStringLiteral("frmInventoryLst"), [] { return new frmInventoryLst; });
    openers.registerOpener(QStringLiteral("frmInventoryAdd"), [] { return new frmInventoryAdd; });
    openers.registerOpener(QStringLiteral("frmModelLst"), [] { return new frmModelLst; });
    openers.registerOpener(QStringLiteral("frmModelAdd"), [] { return new frmModelAdd; });
    openers.registerOpener(QStringLiteral("frmModels"), [] { return new frmModels; });
    openers.registerOpener(QStringLiteral("frmLocationLst"), [] { return new frmLocationLst; });
    openers.registerOpener(QStringLiteral("frmLocationAdd"), [] { return new frmLocationAdd; });
    openers.registerOpener(QStringLiteral("frmManufacturerLst"), [] { return new frmManufacturerLst; });
    openers.registerOpener(QStringLiteral("frmManufacturerAdd"), [] { return new frmManufacturerAdd; });
    openers.registerOpener(QStringLiteral("frmDistributorLst"), [] { return new frmDistributorLst; });
    openers.registerOpener(QStringLiteral("frmDistributorAdd"), [] { return new frmDistributorAdd; });
    openers.registerOpener(QStringLiteral("frmPurchasesLst"), [] { return new frmPurchasesLst; });
    openers.registerOpener(QStringLiteral("frmPurchasesAdd"), [] { return new frmPurchasesAdd; });
    openers.registerOpener(QStringLiteral("frmInvLoad"), [] { return new frmInvLoad; });
    openers.registerOpener(QStringLiteral("frmTransferInventory"), [] { return new frmTransferInventory; });
    openers.registerOpener(QStringLiteral("frmInvCheckOutLst"), [] { return new frmInvCheckOutLst; });
    openers.registerOpener(QStringLiteral("frmInvCheckOutAdd"), [] { return new frmInvCheckOutAdd; });
    openers.registerOpener(QStringLiteral("frmCheckOutBulkItems"), [] { return new frmCheckOutBulkItems; });
    openers.registerOpener(QStringLiteral("frmInvCheckOutLoad"), [] { return new frmInvCheckOutLoad; });
    openers.registerOpener(QStringLiteral("frmInvCheckInLoad"), [] { return new frmInvCheckInLoad; });
    openers.registerOpener(QStringLiteral("frmInvReconcile"), [] { return new frmInvReconcile; });
}

} // namespace inventory
