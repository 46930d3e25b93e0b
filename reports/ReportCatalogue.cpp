#include "reports/ReportCatalogue.h"

#include "core/FileFunctions.h"
#include "core/clsData.h"
#include "platform/runtime/AppError.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

namespace ReportCatalogue {

namespace {

std::shared_ptr<dao::Recordset> snapshot(dao::Database& db, const QString& sql, const QVariantMap& params = {})
{
    return db.OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
}

} // namespace

std::shared_ptr<dao::Recordset> listedReports(dao::Database& system)
{
    return system.OpenRecordset(QStringLiteral("SELECT * FROM [Reports] WHERE ([ReportType] In ('Label','Report')) "
                                               "ORDER BY [Module], [Report_Description]"),
                                dao::dbOpenDynaset);
}

std::shared_ptr<dao::Recordset> reportRow(dao::Database& system, const QString& rptName)
{
    return system.OpenRecordset(QStringLiteral("SELECT * From [Reports] WHERE [RptName] = :RptName"), dao::dbOpenDynaset, 0,
                                {{QStringLiteral("RptName"), rptName}});
}

std::shared_ptr<dao::Recordset> allReports(dao::Database& system)
{
    return system.OpenRecordset(QStringLiteral("Reports"), dao::dbOpenDynaset);
}

std::shared_ptr<dao::Recordset> moduleReports(dao::Database& system, const QString& module)
{
    return snapshot(system, QStringLiteral("SELECT * FROM [Reports] WHERE [MODULE] = :Module ORDER BY [Report_Description]"),
                    {{QStringLiteral("Module"), module}});
}

std::shared_ptr<dao::Recordset> printSettings(dao::Database& system, const QString& rptName)
{
    return snapshot(system,
                    QStringLiteral("SELECT [RptName], [Report_Description], [ReportType], [DateRange], [DateField], "
                                   "[NumOfLabels], [ReportTitle_CompanyName], [ReportTitle_Division], [Report_Path], "
                                   "[Orientation], [PrinterType] FROM [Reports] WHERE [RptName] = :RptName"),
                    {{QStringLiteral("RptName"), rptName}});
}

std::shared_ptr<dao::Recordset> mailMergeDocuments(dao::Database& system)
{
    return system.OpenRecordset(QStringLiteral("SELECT * FROM Reports INNER JOIN Modules ON Reports.Module = Modules.Modules "
                                               "WHERE (((Reports.ReportType)='MailMerge'));"),
                                dao::dbOpenDynaset);
}

std::shared_ptr<dao::Recordset> mailMergeNames(dao::Database& system)
{
    return snapshot(system, QStringLiteral("SELECT RptName FROM [Reports] WHERE ReportType = 'MailMerge'"));
}

std::shared_ptr<dao::Recordset> labelLayouts(dao::Database& system)
{
    return snapshot(system, QStringLiteral("SELECT RptName, Report_Description FROM [Reports] WHERE Module = 'BarCodeLabel'"));
}

std::shared_ptr<dao::Recordset> labelDefinitions(dao::Database& system)
{
    return snapshot(system, QStringLiteral(
                                "SELECT tlkpBarCodeLabel.Prefix, tlkpBarCodeLabel.Suffix, tlkpBarCodeLabel.RptName, "
                                "tlkpBarCodeLabel.BarCodeLastNum, tlkpBarCodeLabel.Description, Reports.NumofLabels, "
                                "tlkpBarCodeLabel.BarCodeID  FROM [tlkpBarcodeLabel] INNER JOIN Reports ON  "
                                "[Reports].RptName = [tlkpBarcodeLabel].RptName;"));
}

std::shared_ptr<dao::Recordset> modules(dao::Database& system)
{
    return snapshot(system, QStringLiteral("SELECT * FROM [Modules] ORDER BY [Modules]"));
}

std::shared_ptr<dao::Recordset> databases(dao::Database& system)
{
    return snapshot(system, QStringLiteral("SELECT [Database_Name] FROM [Databases] ORDER BY [Database_Name]"));
}

std::shared_ptr<dao::Recordset> dateRanges(dao::Database& system)
{
    return snapshot(system, QStringLiteral("SELECT [Range_Code], [Range_Description] FROM [Date_Range] ORDER BY [Range_Code]"));
}

std::shared_ptr<dao::Recordset> mergeDocumentTypes(dao::Database& system)
{
    return snapshot(system, QStringLiteral("SELECT [MergeDocumentType], [Description] FROM [MergeDocumentType] "
                                           "ORDER BY [MergeDocumentType]"));
}

QString companyName(dao::Database& system, int location)
{
    const auto row = system.OpenRecordset(QStringLiteral("SELECT CompanyName FROM [Company_Info] WHERE RecordNum = :location"),
                                          dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), location}});
    if (row->EOF_()) { return {}; }
    const QVariant name = row->Fields(QStringLiteral("CompanyName")).Value();
    return name.isNull() ? QString() : name.toString().trimmed();
}

QString reportFile(const QString& databaseFolder, const QString& rptName)
{
    return funcFile::ResolvedPath(databaseFolder + rptName);
}

QString mailMergeDocument(const QString& mailMergeFolder, const QString& rptName)
{
    return funcFile::ResolvedPath(mailMergeFolder + rptName);
}

} // namespace ReportCatalogue
