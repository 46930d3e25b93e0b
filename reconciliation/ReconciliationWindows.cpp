#include "reconciliation/ReconciliationWindows.h"

#include "core/WindowOpeners.h"
#include "reconciliation/IncomeInCategoryWindows.h"
#include "reconciliation/frmPaymentsAdd.h"
#include "reconciliation/frmPaymentsLst.h"

namespace reconciliation {

void registerWindows()
{
    WindowOpeners& openers = windowOpeners();
    openers.registerOpener(QStringLiteral("frmPaymentsAdd"), [] { return new frmPaymentsAdd; });
    openers.registerOpener(QStringLiteral("frmPaymentsLst"), [] { return new frmPaymentsLst; });
    openers.registerOpener(QStringLiteral("frmIncomeInPaymentTypesLst"), [] { return new frmIncomeInPaymentTypesLst; });
    openers.registerOpener(QStringLiteral("frmIncomeInPaymentTypeAdd"), [] { return new frmIncomeInPaymentTypeAdd; });
}

} // namespace reconciliation
