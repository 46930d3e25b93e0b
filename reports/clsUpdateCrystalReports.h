#pragma once
// Refreshing report files: each report file of the database folder opened,
// the tables of the report and of its subreports given the workgroup logon
// (the tables of the named server a full logon, the others the session user;
// a caller-fed "PDSMON.DLL" table ends the round of its report), its
// database checked and the file saved in place. The password never reaches
// the file (the engine keeps logons in memory and writes none).

#include <QtCore/QString>
#include <functional>
#include <memory>

namespace report {
class Application;
class Report;
} // namespace report

// One report file.
class clsUpdateCrystalReports {
public:
    clsUpdateCrystalReports();
    ~clsUpdateCrystalReports();

    void UpdateReport();
    void SetDatabaseInfo(report::Report& oReport);
    QString UserID() const { return m_userId; }
    void setUserID(const QString& v) { m_userId = v; }
    QString PASSWORD() const { return m_password; }
    void setPASSWORD(const QString& v) { m_password = v; }
    QString ReportName() const { return m_reportName; }
    void setReportName(const QString& v) { m_reportName = v; }
    QString LogonServer() const { return m_logonServer; }
    void setLogonServer(const QString& v) { m_logonServer = v; }
    void CheckSubSections(report::Report& oReport);

private:
    QString m_userId;
    QString m_password;
    QString m_reportName;
    QString m_logonServer;
    std::unique_ptr<report::Application> m_application;
    std::shared_ptr<report::Report> m_report;
};

namespace reports {

struct RefreshLogon {
    QString userId;
    QString password;
    QString server;
};

// Refreshes every ".rpt" file (any letter case, hidden ones too) of the
// folder (ending in '/') in the order the folder lists them, except the
// report list's own "RPTLST.RPT"; `showing` is told each file first (the list
// report too). The first failure ends the run and is raised; files done
// before it stay saved. Returns the number of files listed.
int refreshReportFiles(const QString& folder, const RefreshLogon& logon,
                       const std::function<void(const QString& path)>& showing = {});

} // namespace reports
