#include "shell/ShellWindows.h"

#include "core/WindowOpeners.h"
#include "shell/OrgInfo.h"
#include "shell/frmCalculator.h"
#include "shell/frmSetupCheckList.h"
#include "shell/frmSystemInfo.h"
#include "shell/frmUserLt.h"
#include "shell/frmUsrMn.h"

namespace shellWindows {

void registerWindows()
{
    WindowOpeners& openers = windowOpeners();
    openers.registerOpener(QStringLiteral("frmSetupCheckList"), [] { return new frmSetupCheckList; });
    openers.registerOpener(QStringLiteral("frmCalculator"), [] { return new frmCalculator; });
    openers.registerOpener(QStringLiteral("frmSystemInfo"), [] { return new frmSystemInfo; });
    openers.registerOpener(QStringLiteral("frmUserLt"), [] { return new frmUserLt; });
    openers.registerOpener(QStringLiteral("frmUsrMn"), [] { return new frmUsrMn; });
    openers.registerOpener(QStringLiteral("OrgInfo"), [] { return new OrgInfo; });
}

} // namespace shellWindows
