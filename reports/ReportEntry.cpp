#include "reports/ReportEntry.h"

#include "core/FileFunctions.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/report/ReportXml.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/TemporaryFile.h"
#include "reports/designer/DesignDocument.h"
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

// The file a new catalogue row names: an empty report titled `title`, or a
// copy of the report file `source` of the folder.
void startReportFile(const QString& folder, const QString& name, const QString& source, const QString& title)
{
    // A file of another letter case is the same report to the folder.
    const QString target = funcFile::ResolvedPath(folder + name);
    if (source.isEmpty()) {
        report::ReportDefinition blank = designer::DesignDocument::blankReport();
        blank.title = title;
        report::writeReportFile(blank, target);
        return;
    }
    const QString from = ReportCatalogue::reportFile(folder, source);
    if (!QFileInfo(from).isFile()) {
        throw AppError(53, QStringLiteral("Quenzar"), QStringLiteral("File not found: ") + folder + source);
    }
    // Written whole under another name, then renamed over any file of that name.
    TemporaryFile copy(target);
    QFile in(from);
    QFile out(copy.path());
    const bool copied = copy.isValid() && in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) &&
                        out.write(in.readAll()) == in.size() && out.flush();
    out.close();
    if (!copied || !copy.replaceTarget()) {
        throw AppError(75, QStringLiteral("Quenzar"), QStringLiteral("Path/File access error: ") + target);
    }
}

} // namespace reports
