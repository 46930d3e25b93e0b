#pragma once
// A store's data folder for the shell's tests: a new data folder, made and
// upgraded once per test program, copied for each test. On the shop's server
// (Store::Server) the store is a new shop made there once per test program
// and copied into a database of the test's own; the folder is then the shop's
// shared reports folder, holding the report files a new folder gets. Also the
// settings helpers of the start-up's tests.

#include "core/Globals.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/Workgroup.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>

// The databases of a data folder, as the tests name them.
inline const QString System = QStringLiteral("System.MDB");
inline const QString Data = QStringLiteral("DATA.MDB");

class StoreFolder {
public:
    explicit StoreFolder(Store store = Store::File);
    ~StoreFolder();

    QString path() const { return m_folder.path(); }
    QString file(const QString& name) const { return m_folder.file(name); }
    Store store() const { return m_store; }
    // On the server: how the test reaches its shop's database (as its owner).
    const dao::server::Settings& server() const { return m_server; }

    // Opens gclsData on the store as the start-up does: the folder, or the
    // shop's server named in the settings (nameServerInSettings) with the
    // folder as its shared reports folder.
    void open() const;
    // On the server: puts the shop's server and its shared reports folder
    // (this folder) into the settings, as Set Preferences leaves them.
    void nameServerInSettings() const;
    // On the server: logs the open global data object on as the user, and
    // names the server in the settings without a role, as a workstation
    // keeps it, so that the data opened again opens as that person. Nothing
    // on a folder. False when the server refused the login.
    bool logOnAs(const QString& userId, const QString& password) const;
    // Closes the program's databases and opens them again from where they
    // were, the open windows told before and after (core/DatabaseReopen.h),
    // as a restore and Set Preferences' OK do.
    static void openDataAgain();
    // Names the store in the settings as a confirmed Set Preferences does:
    // the type "ACCESS" and the folder, or the type "ODBC" and the server.
    void nameInSettings() const;
    // A new connection to one of the store's databases, named as its file.
    std::shared_ptr<dao::Database> openDatabase(const QString& fileName) const;

    // Runs SQL on one of the files through a connection of its own.
    void execute(const QString& fileName, const QString& sql) const;
    QVariant scalar(const QString& fileName, const QString& sql) const;

    // Makes every update of `table`'s rows in one of the store's databases
    // fail until allowUpdates, as a refused write would (refuseWrites of
    // TestStores.h).
    void refuseUpdates(const QString& fileName, const QString& table) const;
    void allowUpdates(const QString& fileName, const QString& table) const;

    // Where the store keeps its workgroup's accounts: the folder's workgroup
    // file, or the server's system schema.
    dao::WorkgroupPlace workgroup() const;

    // Adds a user with the password's hash and these rights.
    // On the server the user gets a login of the server with the password.
    void addUser(const QString& userId, const QString& password, qint16 locationNum, const UserRights& rights) const;
    // On the server: whether the server lets the user log on with the password.
    bool logsOnWith(const QString& userId, const QString& password) const;
    // Whether the user's password is `password`: the hash of the user's row
    // at `locationNum` in a folder; on the server, the user's login (one for
    // every location of the user ID).
    bool passwordIs(const QString& userId, qint16 locationNum, const QString& password) const;

    // Copies the template's files into another folder (ending in '/') and
    // puts its workgroup password into the settings.
    static void copyTemplateTo(const QString& folder);
    // Puts the folders' workgroup password into the settings.
    static void setWorkgroupPassword();

private:
    void makeOnServer();

    TempFolder m_folder;
    Store m_store;
    dao::server::Settings m_server;
};

// Removes every setting of the program: the settings key no longer exists.
void clearSettings();
void setInstallationSetting(const QString& name, const QString& value);
QString installationSetting(const QString& name);
bool hasInstallationSetting(const QString& name);
