#include "reports/ReportsWindows.h"

#include "core/NewFolderRows.h"
#include "reports/ShippedReports.h"

#include <QtCore/QString>

namespace reports {

void registerWindows()
{
    registerNewFolderFiles(QStringLiteral("reports"), [](const QString& folder) { copyShippedReports(folder); });
}

} // namespace reports
