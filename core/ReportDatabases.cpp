#include "core/ReportDatabases.h"

#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/ReportsFolder.h"
#include "core/clsData.h"
#include "platform/report/ReportData.h"

void installReportDatabases()
{
    report::setDatabaseResolver([](const QString& name) -> std::shared_ptr<dao::Database> {
        if (!gclsData) { return nullptr; }
        if (name.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) { return gclsData->dbData(); }
        if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0) { return gclsData->dbSystem(); }
        if (name.compare(QLatin1String("Contracts"), Qt::CaseInsensitive) == 0) { return gclsData->dbContracts(); }
        return nullptr;
    });
}

QString reportFilePath(const QString& rptName)
{
    return funcFile::ResolvedPath(reportsFolder() + rptName);
}
