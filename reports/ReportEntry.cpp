#include "reports/ReportEntry.h"

#include "core/DesktopHelpers.h"
#include "core/FileFunctions.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "reports/ReportCatalogue.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace reports {

void saveReportRow(dao::Database& system, const QString& storedName, const QVariantMap& values)
{
    dao::Transaction transaction(system);
    const bool adding = storedName.isEmpty();
    const auto row = adding ? ReportCatalogue::allReports(system) : ReportCatalogue::reportRow(system, storedName);
    if (adding) {
        row->AddNew();
    } else {
        if (row->BOF() && row->EOF_()) { throw AppError(3021, QStringLiteral("DAO.Recordset"), QStringLiteral("No current record.")); }
        row->Edit();
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) { row->Fields(it.key()).setValue(it.value()); }
    row->Update();
    transaction.commit();
}

bool isPlainFileName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           trimmed != QLatin1String(".") && trimmed != QLatin1String("..");
}

void copyDocument(const QString& folder, const QString& source, const QString& target)
{
    const QString from = ReportCatalogue::mailMergeDocument(folder, source);
    if (!QFileInfo::exists(from)) {
        throw AppError(53, QStringLiteral("Quenzar"), QStringLiteral("File not found: ") + folder + source);
    }
    const QString to = ReportCatalogue::mailMergeDocument(folder, target);
    if (QFileInfo::exists(to) && !QFile::remove(to)) {
        throw AppError(75, QStringLiteral("Quenzar"), QStringLiteral("Path/File access error: ") + to);
    }
    if (!QFile::copy(from, folder + target)) {
        throw AppError(75, QStringLiteral("Quenzar"), QStringLiteral("Path/File access error: ") + folder + target);
    }
}

} // namespace reports

namespace reports {

void startReportDesigner(const QString& program, const QString& reportPath)
{
    const QFileInfo file(program);
    if (program.trimmed().isEmpty() || !file.exists() || file.isDir()) {
        throw AppError(53, QStringLiteral("Quenzar"), QStringLiteral("File not found: ") + program);
    }
    if (!shellService().startProgram(program, {reportPath}, QString())) {
        throw AppError(5, QStringLiteral("Quenzar"), QStringLiteral("Invalid procedure call or argument: ") + program);
    }
}

} // namespace reports
