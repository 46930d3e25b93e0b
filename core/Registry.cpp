#include "core/Registry.h"

#include "core/MessageBoxes.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QtEndian>

namespace {

// Marks a key that holds no value yet, so that it exists as the registry's
// empty keys do; a group without entries is not kept by the store.
const QString KeyMarker = QStringLiteral(".key");

QString rootName(qint32 root)
{
    return root == HKEY_CURRENT_USER ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString joined(const QString& group, const QString& name)
{
    return group.isEmpty() ? name : group + u'/' + name;
}

QStringList childGroupsOf(QSettings& settings, const QString& group)
{
    settings.beginGroup(group);
    QStringList groups = settings.childGroups();
    settings.endGroup();
    return groups;
}

// The store's group path of a key, each part taking the case of an existing
// group; `exists` tells whether every part was found.
QString groupOfKey(QSettings& settings, qint32 root, const QString& keyName, bool& exists)
{
    QStringList parts = QString(keyName).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    const QStringList own = {QStringLiteral("Software"), QCoreApplication::organizationName(),
                             QCoreApplication::applicationName()};
    bool isOwnKey = parts.size() >= own.size();
    for (int i = 0; isOwnKey && i < own.size(); ++i) {
        isOwnKey = parts.at(i).compare(own.at(i), Qt::CaseInsensitive) == 0;
    }
    if (isOwnKey) {
        parts.remove(0, own.size());
    } else {
        parts.prepend(rootName(root));
    }

    QString group;
    exists = parts.isEmpty() ? !settings.allKeys().isEmpty() : true;
    for (const QString& part : std::as_const(parts)) {
        QString stored = part;
        bool found = false;
        if (exists) {
            const QStringList children = childGroupsOf(settings, group);
            for (const QString& child : children) {
                if (child.compare(part, Qt::CaseInsensitive) == 0) {
                    stored = child;
                    found = true;
                    break;
                }
            }
        }
        exists = exists && found;
        group = joined(group, stored);
    }
    return group;
}

} // namespace

cRegistry::cRegistry() = default;

cRegistry::~cRegistry()
{
    if (m_settings) { m_settings->sync(); }
}

long cRegistry::open(const QString& keyName, qint32 root, Access access, bool create)
{
    // The object holds one key: every open gives up the key held before, and a
    // failed one leaves it without a key, as the original's handle did.
    if (m_settings) { m_settings->sync(); }
    m_settings.reset();
    m_group.clear();

    if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE) { return RegistryResult::InvalidHandle; }
    auto settings = std::make_unique<QSettings>(
        QSettings::defaultFormat(), root == HKEY_CURRENT_USER ? QSettings::UserScope : QSettings::SystemScope,
        QCoreApplication::organizationName(), QCoreApplication::applicationName());
    settings->setFallbacksEnabled(false);
    if (settings->status() == QSettings::FormatError) { return RegistryResult::RegistryCorrupt; }

    bool exists = false;
    const QString group = groupOfKey(*settings, root, keyName, exists);
    if (!exists && !create) { return RegistryResult::FileNotFound; }
    if (access == Access::All && !settings->isWritable()) { return RegistryResult::AccessDenied; }
    if (!exists) {
        settings->setValue(joined(group, KeyMarker), QString());
        settings->sync();
        if (settings->status() != QSettings::NoError) {
            settings->remove(joined(group, KeyMarker));
            return settings->status() == QSettings::FormatError ? RegistryResult::RegistryCorrupt
                                                                 : RegistryResult::AccessDenied;
        }
    }

    m_settings = std::move(settings);
    m_group = group;
    m_access = access;
    m_initialized = true;
    return RegistryResult::Success;
}

bool cRegistry::CreateKey(const QString& KeyName, qint32 hKey)
{
    m_lastResult = open(KeyName, hKey, Access::All, true);
    return m_lastResult == RegistryResult::Success;
}

bool cRegistry::CreateKeyNew(const QString& KeyName, qint32 hKey)
{
    m_lastResult = open(KeyName, hKey, Access::All, true);
    if (m_lastResult != RegistryResult::Success) {
        ShowMessage(QString::number(m_lastResult), MsgButtons::OKOnly);
        return false;
    }
    return true;
}

bool cRegistry::OpenKey(const QString& KeyName, qint32 hKey)
{
    m_lastResult = open(KeyName, hKey, Access::All, false);
    return m_lastResult == RegistryResult::Success;
}

bool cRegistry::OpenKeyReadOnly(const QString& KeyName, qint32 hKey)
{
    m_lastResult = open(KeyName, hKey, Access::Read, false);
    return m_lastResult == RegistryResult::Success;
}

void cRegistry::CheckInitialized() const
{
    if (!m_initialized) {
        throw AppError(NotInitializedError, QStringLiteral("Class cRegistry not Initialized."),
                       runtimeErrorDescription(NotInitializedError));
    }
}

QString cRegistry::storedValueName(const QString& value) const
{
    m_settings->beginGroup(m_group);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    for (const QString& key : keys) {
        if (key.compare(value, Qt::CaseInsensitive) == 0) { return key; }
    }
    return value;
}

void cRegistry::written()
{
    // A key with a value of its own no longer needs the marker; the write goes
    // to the file at once, as a registry write would.
    m_settings->remove(joined(m_group, KeyMarker));
    m_settings->sync();
}

void cRegistry::SetLong(const QString& Value, qint32 Data)
{
    CheckInitialized();
    if (!m_settings || m_access != Access::All) { return; }
    QByteArray bytes(sizeof(Data), Qt::Uninitialized);
    qToLittleEndian(Data, bytes.data());
    m_settings->setValue(joined(m_group, storedValueName(Value)), bytes);
    written();
}

void cRegistry::SetStringValue(const QString& Value, const QString& Data)
{
    CheckInitialized();
    if (!m_settings || m_access != Access::All) { return; }
    m_settings->setValue(joined(m_group, storedValueName(Value)), Data);
    written();
}

qint32 cRegistry::GetLong(const QString& Value, qint32 Default)
{
    CheckInitialized();
    if (!m_settings) { return Default; }
    const QVariant stored = m_settings->value(joined(m_group, storedValueName(Value)));
    if (stored.metaType().id() != QMetaType::QByteArray) { return Default; }
    const QByteArray bytes = stored.toByteArray();
    if (bytes.size() != int(sizeof(qint32))) { return Default; }
    return qFromLittleEndian<qint32>(bytes.constData());
}

QString cRegistry::GetStringValue(const QString& Value, const QString& Default)
{
    CheckInitialized();
    if (!m_settings) { return Default; }
    const QVariant stored = m_settings->value(joined(m_group, storedValueName(Value)));
    if (stored.metaType().id() != QMetaType::QString) { return Default; }
    return stored.toString();
}
