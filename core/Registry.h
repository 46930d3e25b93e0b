#pragma once
// cRegistry: one open key of the settings store, read and written as text and
// 32-bit number values.
//
// The store is QSettings in the default format of the program. A key below
// HKEY_CURRENT_USER is kept in the user's own store of the application
// (organisation and application name of QCoreApplication); one below
// HKEY_LOCAL_MACHINE in the machine-wide store of the same names (system
// scope, which only an administrator can write). The application's own key
// "Software\<organisation>\<application>" is the root of its store; its
// sub-keys are groups of the same names; any other key is a group named after
// the key path under that root ("HKEY_CURRENT_USER/Software/Other/...").
//
// Key and value names are found without regard to case, as in the registry.
// Texts are stored as strings; numbers as their four bytes (little-endian), so
// that a value keeps its kind across a restart of the program.

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <memory>

class QSettings;

// The predefined roots, with the handle values of the original system.
constexpr qint32 HKEY_CURRENT_USER = qint32(0x80000001u);
constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002u);

// Value kinds.
constexpr int REG_SZ = 1;
constexpr int REG_DWORD = 4;

// Result codes of the open and create members (the system's error numbers).
namespace RegistryResult {
constexpr long Success = 0;
constexpr long FileNotFound = 2;
constexpr long AccessDenied = 5;
constexpr long InvalidHandle = 6;
constexpr long RegistryCorrupt = 1015;
}

class cRegistry {
public:
    cRegistry();
    ~cRegistry();
    cRegistry(const cRegistry&) = delete;
    cRegistry& operator=(const cRegistry&) = delete;

    // Creates the key (or opens it when it exists) with full access.
    bool CreateKey(const QString& KeyName, qint32 hKey);
    void SetLong(const QString& Value, qint32 Data);
    void SetStringValue(const QString& Value, const QString& Data);
    // The number, or Default when the value is missing or not a number value.
    qint32 GetLong(const QString& Value, qint32 Default);
    // The text, or Default when the value is missing or not a text value.
    QString GetStringValue(const QString& Value, const QString& Default);
    // Opens an existing key with full access; False when it is missing or the
    // store cannot be written.
    bool OpenKey(const QString& KeyName, qint32 hKey);
    // As CreateKey, but a failure is shown first in a box of its result code.
    bool CreateKeyNew(const QString& KeyName, qint32 hKey);
    // Opens an existing key for reading; writes through it are ignored.
    bool OpenKeyReadOnly(const QString& KeyName, qint32 hKey);

    // The result code of the last open or create member.
    long lastResult() const { return m_lastResult; }

    // The error number raised by a value member on an object without a key.
    static constexpr long NotInitializedError = 1777;

private:
    enum class Access { Read, All };
    long open(const QString& keyName, qint32 root, Access access, bool create);
    void CheckInitialized() const;
    // The stored name of a value of the open key, matched without regard to case.
    QString storedValueName(const QString& value) const;
    void written();

    std::unique_ptr<QSettings> m_settings;  // the open key's store; null while none is open
    QString m_group;                        // the open key's group in that store
    Access m_access = Access::Read;
    bool m_initialized = false;
    long m_lastResult = RegistryResult::Success;
};
