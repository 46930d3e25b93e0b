#include "core/AccountingSystemChange.h"

#include "core/Globals.h"
#include "core/clsData.h"

AccountingSystemChange& AccountingSystemChange::notifier()
{
    static AccountingSystemChange instance;
    return instance;
}

void AccountingSystemChange::announce(int accountingSystem)
{
    if (gclsData) { gclsData->setAccountingSystem(accountingSystem); }
    Q_EMIT changed(accountingSystem);
}
