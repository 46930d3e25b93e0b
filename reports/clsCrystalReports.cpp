#include "reports/clsCrystalReports.h"

#include "platform/report/FieldDefinitionFile.h"
#include "platform/report/ReportEngine.h"

void clsCrystalReports::PrintCDOReport(const QString& sReportName, std::shared_ptr<dao::Recordset> rsReportData,
                                       const QString& sReportDescription, int bPrintToDisplay)
{
    report::Application application;
    std::shared_ptr<report::Report> report = application.OpenReport(sReportName);
    report->Database().Tables().Item(1).SetPrivateData(3, std::move(rsReportData));
    if (bPrintToDisplay == -1) {
        report->Preview(sReportDescription);
    } else {
        report->PrintOut();
    }
}

void clsCrystalReports::CreateTTXFile(const QString& sFileName, dao::Recordset& rsReportData)
{
    report::CreateFieldDefFile(rsReportData, sFileName, true);
}
