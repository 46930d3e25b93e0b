#pragma once
// The report catalogue: the table Reports of the system database, one row per
// report file, label layout and Word mail-merge document the program offers,
// and its lookups Modules, Databases, Date_Range and MergeDocumentType. The
// readers open it through here, with the statements of the catalogue; names
// and groups are bound, never written into the statement.

#include <QtCore/QString>
#include <memory>

namespace dao {
class Database;
class Recordset;
} // namespace dao

namespace ReportCatalogue {

// Values of Reports.ReportType, ReportUsage and Module the program uses.
inline const QString TypeReport = QStringLiteral("Report");
inline const QString TypeLabel = QStringLiteral("Label");
inline const QString TypeMailMerge = QStringLiteral("MailMerge");
inline const QString ModuleDailyReports = QStringLiteral("DailyReports");
inline const QString ModuleInstaller = QStringLiteral("Installer");
inline const QString ModuleBarCodeLabel = QStringLiteral("BarCodeLabel");
inline const QString LabelPrinter = QStringLiteral("LabelPrinter");

// The report list's rows: reports and labels by group and description.
std::shared_ptr<dao::Recordset> listedReports(dao::Database& system);
// One row by its file name (any letter case), to edit.
std::shared_ptr<dao::Recordset> reportRow(dao::Database& system, const QString& rptName);
// The whole table, to add a row.
std::shared_ptr<dao::Recordset> allReports(dao::Database& system);
// The reports of one group by description (the print window's choice).
std::shared_ptr<dao::Recordset> moduleReports(dao::Database& system, const QString& module);
// The date, printer and orientation settings of one report.
std::shared_ptr<dao::Recordset> printSettings(dao::Database& system, const QString& rptName);
// The mail-merge documents with their group's merge queries.
std::shared_ptr<dao::Recordset> mailMergeDocuments(dao::Database& system);
// The names of the mail-merge documents.
std::shared_ptr<dao::Recordset> mailMergeNames(dao::Database& system);
// The label layouts a bar-code label definition can name.
std::shared_ptr<dao::Recordset> labelLayouts(dao::Database& system);
// The bar-code label definitions with their layout's labels per sheet.
std::shared_ptr<dao::Recordset> labelDefinitions(dao::Database& system);

// The organisation name of a location (Company_Info), empty when none.
QString companyName(dao::Database& system, int location);

// The lookups of the entry window's choices.
std::shared_ptr<dao::Recordset> modules(dao::Database& system);
std::shared_ptr<dao::Recordset> databases(dao::Database& system);
std::shared_ptr<dao::Recordset> dateRanges(dao::Database& system);
std::shared_ptr<dao::Recordset> mergeDocumentTypes(dao::Database& system);

// The report file of a Report or Label row: the database folder followed
// directly by its name, found without regard to letter case.
QString reportFile(const QString& databaseFolder, const QString& rptName);
// The document of a MailMerge row in the mail-merge documents folder.
QString mailMergeDocument(const QString& mailMergeFolder, const QString& rptName);

} // namespace ReportCatalogue
