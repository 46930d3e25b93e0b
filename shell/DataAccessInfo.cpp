#include "shell/DataAccessInfo.h"

#include "core/FileVersion.h"
#include "platform/dao/Engine.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtSql/QSqlDatabase>
#include <sodium.h>

namespace dataAccessInfo {

namespace {

// The version's parts as 16-bit whole numbers, as many as it has.
QList<int> versionParts(const QString& version)
{
    if (version.trimmed().isEmpty()) { raiseRuntimeError(RuntimeError::TypeMismatch); }
    QList<int> parts;
    const QStringList texts = version.trimmed().split(u'.');
    for (const QString& text : texts) { parts.append(vb::CInt(text)); }
    return parts;
}

// Qt's releases with long-term support.
bool isLongTermQt(int major, int minor)
{
    static const int releases[][2] = {{5, 6}, {5, 9}, {5, 12}, {5, 15}, {6, 2}, {6, 5}, {6, 8}};
    for (const auto& r : releases) {
        if (r[0] == major && r[1] == minor) { return true; }
    }
    return false;
}

} // namespace

QString runtimeVersion(Component component)
{
    switch (component) {
    case Component::Sqlite: return dao::storeLibraryVersion();
    case Component::Qt: return QString::fromLatin1(qVersion());
    case Component::Sodium: return QString::fromLatin1(sodium_version_string());
    }
    return QString();
}

QString releaseLabel(Component component, const QString& version)
{
    const QList<int> parts = versionParts(version);
    const int major = parts.value(0);
    const int minor = parts.value(1);
    const QString release = QString::number(major) + u'.' + QString::number(minor);
    switch (component) {
    case Component::Sqlite: return QStringLiteral("SQLite ") + release;
    case Component::Qt:
        return QStringLiteral("Qt ") + release + (isLongTermQt(major, minor) ? QStringLiteral(" LTS") : QString());
    case Component::Sodium: return QStringLiteral("libsodium ") + release;
    }
    return QString();
}

QString productVersion(const QString& version)
{
    const std::optional<QString> fourParts = fourPartVersion(version);
    if (!fourParts) { raiseRuntimeError(RuntimeError::TypeMismatch); }
    return *fourParts;
}

QString versionText(Component component, const QString& version)
{
    const QString label = releaseLabel(component, version);
    return label + QStringLiteral("  |  Prod # : ") + productVersion(version);
}

bool sqliteDriverAvailable()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
}

} // namespace dataAccessInfo
