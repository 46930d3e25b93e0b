#include "reference/ReferenceWindows.h"

#include "core/WindowOpeners.h"
#include "reference/SalesTables.h"
#include "reference/ZipCodeWindows.h"
#include "reference/frmDistance.h"

namespace reference {

void registerWindows()
{
    windowOpeners().registerOpener(QStringLiteral("frmDistance"), [] { return new frmDistance; });
    registerSalesTableWindows();
    registerZipCodeWindows();
}

} // namespace reference
