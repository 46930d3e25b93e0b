#include "reports/ReportsWindows.h"

#include "core/NewFolderRows.h"
#include "core/WindowOpeners.h"
#include "reports/BarCodeLabelWindows.h"
#include "reports/BarCodeLabels.h"
#include "reports/MMrgLst.h"
#include "reports/OrgLab.h"
#include "reports/RptAdd.h"
#include "reports/RptLst.h"
#include "reports/frmPrint.h"
#include "reports/designer/frmReportDesigner.h"
#include "reports/frmUpdateReports.h"
#include "reports/ShippedReports.h"

#include <QtCore/QString>

namespace reports {

void registerWindows()
{
    registerNewFolderFiles(QStringLiteral("reports"), [](const QString& folder) { copyShippedReports(folder); });
    windowOpeners().registerOpener(QStringLiteral("OrgLab"), [] { return new OrgLab; });
    windowOpeners().registerOpener(QStringLiteral("frmBarCodeLabelsSelection"), [] { return new frmBarCodeLabelsSelection; });
    windowOpeners().registerOpener(QStringLiteral("frmBarCodeLabels"), [] { return new frmBarCodeLabels; });
    windowOpeners().registerOpener(QStringLiteral("frmBarCodeLblLst"), [] { return new frmBarCodeLblLst; });
    windowOpeners().registerOpener(QStringLiteral("frmBarCodeLblAdd"), [] { return new frmBarCodeLblAdd; });
    windowOpeners().registerOpener(QStringLiteral("MMrgLst"), [] { return new MMrgLst; });
    windowOpeners().registerOpener(QStringLiteral("frmPrint"), [] { return new frmPrint; });
    windowOpeners().registerOpener(QStringLiteral("RptLst"), [] { return new RptLst; });
    windowOpeners().registerOpener(QStringLiteral("RptAdd"), [] { return new RptAdd; });
    windowOpeners().registerOpener(QStringLiteral("frmUpdateReports"), [] { return new frmUpdateReports; });
    windowOpeners().registerOpener(QStringLiteral("frmReportDesigner"), [] { return new frmReportDesigner; });
}

} // namespace reports
