#include "core/DataFileCheck.h"

#include "core/FileFunctions.h"
#include "platform/dao/sqlite/DatabaseFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

namespace DataFileCheck {

namespace {

// Where the file's state at its last clean close is kept in the user's settings.
QString closeKey(const QString& path)
{
    const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
    return QStringLiteral("Database/ClosedCleanly/")
        + QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex());
}

// The file's size and time of last change.
QString fileState(const QString& path)
{
    const QFileInfo info(path);
    return QString::number(info.size()) + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

void recordClose(const QString& pathIn)
{
    const QString path = funcFile::ResolvedPath(pathIn);
    QSettings settings;
    if (!QFileInfo(path).isFile() || dao::file::hasPendingLog(path)) {
        settings.remove(closeKey(path));
        return;
    }
    settings.setValue(closeKey(path), fileState(path));
}

void forgetClose(const QString& path)
{
    QSettings().remove(closeKey(funcFile::ResolvedPath(path)));
}

bool closedCleanly(const QString& pathIn)
{
    const QString path = funcFile::ResolvedPath(pathIn);
    if (dao::file::hasPendingLog(path)) { return false; }
    const QString recorded = QSettings().value(closeKey(path)).toString();
    return !recorded.isEmpty() && recorded == fileState(path);
}

void check(const QString& pathIn, const QStringList& requiredTables)
{
    const QString path = funcFile::ResolvedPath(pathIn);
    dao::file::check(path, !closedCleanly(path), requiredTables, pathIn);
}

} // namespace DataFileCheck
