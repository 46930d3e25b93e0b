#pragma once
// A store's data folder for the shell's tests: a new data folder, made and
// upgraded once per test program, copied for each test. Also the settings
// helpers of the start-up's tests.

#include "core/Globals.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

// The databases of a data folder, as the tests name them.
inline const QString System = QStringLiteral("System.MDB");
inline const QString Data = QStringLiteral("DATA.MDB");

class StoreFolder {
public:
    StoreFolder();
    ~StoreFolder();

    QString path() const { return m_folder.path(); }
    QString file(const QString& name) const { return m_folder.file(name); }

    // Opens gclsData on the folder as the start-up does.
    void open() const;

    // Runs SQL on one of the files through a connection of its own.
    void execute(const QString& fileName, const QString& sql) const;
    QVariant scalar(const QString& fileName, const QString& sql) const;

    // Adds a user with the password's hash and these rights.
    void addUser(const QString& userId, const QString& password, qint16 locationNum, const UserRights& rights) const;

    // Copies the template's files into another folder (ending in '/') and
    // puts its workgroup password into the settings.
    static void copyTemplateTo(const QString& folder);
    // Puts the folders' workgroup password into the settings.
    static void setWorkgroupPassword();

private:
    TempFolder m_folder;
};

// Removes every setting of the program: the settings key no longer exists.
void clearSettings();
void setInstallationSetting(const QString& name, const QString& value);
QString installationSetting(const QString& name);
bool hasInstallationSetting(const QString& name);
