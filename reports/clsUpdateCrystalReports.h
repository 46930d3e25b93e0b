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
#include <vector>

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

// A report file the refresh left as it was, and why.
struct RefreshSkipped {
    QString file;
    QString reason;
};

struct RefreshResult {
    int listed = 0;
    std::vector<RefreshSkipped> skipped;
};

// Refreshes every ".rpt" file (any letter case, hidden ones too) of the
// folder (ending in '/') in the order the folder lists them, except the
// report list's own "RPTLST.RPT"; `showing` is told each file first (the list
// report too). A file that cannot be refreshed (no report, a table or field
// its database does not hold) is left as it was and the run goes on to the
// next: the result names each with the reason.
RefreshResult refreshReportFiles(const QString& folder, const RefreshLogon& logon,
                                 const std::function<void(const QString& path)>& showing = {});

// The message at the end of a run: "Update Complete", and the files left
// as they were with their reasons.
QString refreshMessage(const RefreshResult& result);

} // namespace reports
