#include "reports/ReportsWindows.h"

#include "core/NewFolderRows.h"
#include "core/WindowOpeners.h"
#include "reports/OrgLab.h"
#include "reports/ShippedReports.h"

#include <QtCore/QString>

namespace reports {

void registerWindows()
{
    registerNewFolderFiles(QStringLiteral("reports"), [](const QString& folder) { copyShippedReports(folder); });
    windowOpeners().registerOpener(QStringLiteral("OrgLab"), [] { return new OrgLab; });
}

} // namespace reports
