#include "platform/runtime/HelperPrograms.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

QString helperProgram(const QString& fileName, const QString& buildCopy)
{
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QString dir = QCoreApplication::applicationDirPath();
        candidates << dir + QLatin1Char('/') + fileName << dir + QStringLiteral("/../share/quenzar/") + fileName;
    }
    if (!buildCopy.isEmpty()) { candidates << buildCopy; }
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) { return QFileInfo(candidate).absoluteFilePath(); }
    }
    return QString();
}

QString systemPython()
{
    const QFileInfo debian(QStringLiteral("/usr/bin/python3"));
    if (debian.isExecutable()) { return debian.absoluteFilePath(); }
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}
