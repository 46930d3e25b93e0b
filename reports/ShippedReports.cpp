#include "reports/ShippedReports.h"

#include "core/FileFunctions.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace reports {

namespace {

const QString kResources = QStringLiteral(":/reports/");

} // namespace

QStringList shippedReportNames()
{
    return QDir(kResources).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QByteArray shippedReport(const QString& name)
{
    QFile file(kResources + name);
    if (!file.open(QIODevice::ReadOnly)) { return {}; }
    return file.readAll();
}

void copyShippedReports(const QString& folder)
{
    for (const QString& name : shippedReportNames()) {
        if (QFileInfo::exists(funcFile::ResolvedPath(folder + name))) { continue; }
        QSaveFile file(folder + name);
        // As every file of a data folder (core/PrivateFiles.h): the owner and
        // the folder's group read and write it, nobody else, from before it
        // takes its name; the folder gives it its group.
        if (!file.open(QIODevice::WriteOnly)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup)
            || file.write(shippedReport(name)) < 0 || !file.commit()) {
            throw AppError(75, QStringLiteral("Quenzar"), QStringLiteral("Path/File access error (%1)").arg(folder + name));
        }
    }
}

} // namespace reports
