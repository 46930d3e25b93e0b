#include "orders/OrdersWindows.h"

#include "core/WindowOpeners.h"
#include "orders/frmCustomerAdd.h"
#include "orders/OrderWindowLink.h"
#include "orders/frmCustomerLst.h"
#include "orders/frmEquipmentAdd.h"
#include "orders/frmInstallationLst.h"
#include "orders/frmOrderLst.h"
#include "orders/frmOrderNew.h"

namespace orders {

void registerWindows()
{
    windowOpeners().registerOpener(QStringLiteral("frmOrderLst"), [] { return new frmOrderLst; });
    windowOpeners().registerOpener(QStringLiteral("frmCustomerLst"), [] { return new frmCustomerLst; });
    windowOpeners().registerOpener(QStringLiteral("frmInstallationLst"), [] { return new frmInstallationLst; });
    windowOpeners().registerOpener(QStringLiteral("frmCustomerAdd"), [] { return new frmCustomerAdd; });
    windowOpeners().registerOpener(kOrderWindow, [] { return new frmOrderNew; });
    windowOpeners().registerOpener(kEquipmentLineWindow, [] { return new frmEquipmentAdd; });
}

} // namespace orders
