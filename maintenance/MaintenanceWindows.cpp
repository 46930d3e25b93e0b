#include "maintenance/MaintenanceWindows.h"

#include "core/WindowOpeners.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmMoveToServer.h"
#include "maintenance/frmRestore.h"
#include "maintenance/Reindex.h"
#include "maintenance/frmRprDB.h"
#include "maintenance/frmSQL.h"

namespace maintenance {

void registerWindows()
{
    windowOpeners().registerOpener(QStringLiteral("frmBackup"), [] { return new frmBackup; });
    windowOpeners().registerOpener(QStringLiteral("frmRestore"), [] { return new frmRestore; });
    windowOpeners().registerOpener(QStringLiteral("frmSQL"), [] { return new frmSQL; });
    windowOpeners().registerOpener(QStringLiteral("frmRprDB"), [] { return new frmRprDB; });
    windowOpeners().registerOpener(QStringLiteral("frmMoveToServer"), [] { return new frmMoveToServer; });
}

} // namespace maintenance
