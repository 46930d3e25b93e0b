#include "shell/ShellWindows.h"

#include "core/WindowOpeners.h"
#include "shell/frmCalculator.h"
#include "shell/frmSetupCheckList.h"
#include "shell/frmSystemInfo.h"

namespace shellWindows {

void registerWindows()
{
    WindowOpeners& openers = windowOpeners();
    openers.registerOpener(QStringLiteral("frmSetupCheckList"), [] { return new frmSetupCheckList; });
    openers.registerOpener(QStringLiteral("frmCalculator"), [] { return new frmCalculator; });
    openers.registerOpener(QStringLiteral("frmSystemInfo"), [] { return new frmSystemInfo; });
}

} // namespace shellWindows
