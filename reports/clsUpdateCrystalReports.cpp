#include "reports/clsUpdateCrystalReports.h"

#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QDir>

clsUpdateCrystalReports::clsUpdateCrystalReports() = default;
clsUpdateCrystalReports::~clsUpdateCrystalReports() = default;

void clsUpdateCrystalReports::UpdateReport()
{
    m_report.reset();
    if (!m_application) { m_application = std::make_unique<report::Application>(); }
    m_report = m_application->OpenReport(m_reportName, 1);
    m_report->DiscardSavedData();
    SetDatabaseInfo(*m_report);
    CheckSubSections(*m_report);
    m_report->Database().Verify();
    m_report->SaveAs(m_reportName, 2048);
}

void clsUpdateCrystalReports::SetDatabaseInfo(report::Report& oReport)
{
    const report::ReportTables tables = oReport.Database().Tables();
    for (int i = 1; i <= tables.Count(); ++i) {
        report::ReportTable table = tables.Item(i);
        if (table.LogOnServerName().toUpper() == m_logonServer.toUpper()) {
            table.SetLogOnInfo(table.LogOnServerName(), QStringLiteral(" "), m_userId, m_password);
        } else if (table.DllName().toUpper() == QLatin1String("PDSMON.DLL")) {
            break;
        } else {
            table.SetSessionInfo(m_userId, m_password);
        }
    }
}

void clsUpdateCrystalReports::CheckSubSections(report::Report& oReport)
{
    for (const report::ReportItem* item : oReport.definition().subreportItems()) {
        const std::shared_ptr<report::Report> sub = oReport.OpenSubreport(item->name);
        SetDatabaseInfo(*sub);
    }
}

namespace reports {

RefreshResult refreshReportFiles(const QString& folder, const RefreshLogon& logon,
                                 const std::function<void(const QString& path)>& showing)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.rpt")},
                                                     QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    RefreshResult result;
    result.listed = static_cast<int>(files.size());
    for (const QString& name : files) {
        clsUpdateCrystalReports refresher;
        refresher.setUserID(logon.userId);
        refresher.setPASSWORD(logon.password);
        refresher.setReportName(folder + name);
        if (showing) { showing(refresher.ReportName()); }
        refresher.setLogonServer(logon.server);
        if (name.toUpper() == QLatin1String("RPTLST.RPT")) { continue; }
        try {
            refresher.UpdateReport();
        } catch (const AppError& error) {
            // One file that cannot be refreshed leaves the others to be done.
            result.skipped.push_back({name, error.description()});
        }
    }
    return result;
}

QString refreshMessage(const RefreshResult& result)
{
    QString text = QStringLiteral("Update Complete");
    if (result.skipped.empty()) { return text; }
    text += QStringLiteral("\n\nThese report files were left as they were:");
    for (const RefreshSkipped& s : result.skipped) { text += QStringLiteral("\n\n") + s.file + QStringLiteral(": ") + s.reason; }
    return text;
}

} // namespace reports
