#include "tests/shell/StoreFolder.h"

#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "schema/ShopGrants.h"

#include "core/DatabaseReopen.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "core/ReportsFolder.h"
#include "platform/dao/Workgroup.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "shell/PasswordHash.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

namespace {

const QString Password = QStringLiteral("Wg-Secret-4321");

// The template: made once for all the test processes, upgraded to the current
// version once.
const QString& templateFolder()
{
    static const QString path = sharedBuiltFolder(QStringLiteral("store-template"), [](const QString& folder) {
        QSettings().setValue(QStringLiteral("Database/DBPassword"), Password);
        schema::createNewDataFolder(folder, Password);
        schema::installSchemaCheck();
        ScopedScriptedMessages messages;
        ScopedEndProgramThrows ends;
        try {
            auto data = std::make_shared<clsData>();
            gclsData = data;
            data->setDBPath(folder);
            data->setDBType(QStringLiteral("ACCESS"));
            data->dbOpenAccess();
        } catch (const ProgramEnded&) {
            ADD_FAILURE() << "the new folder did not open: "
                          << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
        }
        gclsData.reset();
    });
    return path;
}

// The shop on the test program's server, made once per build, which each
// test's database is a copy of.
const QString kServerShop = addTemplateShop(QStringLiteral("storeshop"), Password);

dao::server::ShopDatabase shopDatabaseNamed(const QString& fileName)
{
    for (const auto which : {dao::server::ShopDatabase::System, dao::server::ShopDatabase::Contracts}) {
        if (fileName.compare(shopFileName(which), Qt::CaseInsensitive) == 0) { return which; }
    }
    return dao::server::ShopDatabase::Data;
}

} // namespace

StoreFolder::StoreFolder(Store store) : m_store(store)
{
    if (store == Store::File) {
        copyTemplateTo(path());
    } else {
        makeOnServer();
    }
}

void StoreFolder::makeOnServer()
{
    // The report files a new folder gets, in the shop's shared reports folder.
    const QString from = templateFolder();
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        if (name.endsWith(QLatin1String(".MDB"), Qt::CaseInsensitive) ||
            name.startsWith(QLatin1String("SECURE."), Qt::CaseInsensitive)) {
            continue;
        }
        ASSERT_TRUE(QFile::copy(from + name, path() + name)) << name.toStdString();
    }
    copyTemplateShop(kServerShop, m_server);
}

StoreFolder::~StoreFolder()
{
    gclsData.reset();
    if (m_store == Store::Server) { QSettings().remove(QStringLiteral("Server")); }
}

void StoreFolder::nameServerInSettings() const
{
    if (m_store != Store::Server) { return; }
    QSettings settings;
    m_server.save(settings);
    settings.sync();
    setSharedReportsFolder(path());
}

bool StoreFolder::logOnAs(const QString& userId, const QString& password) const
{
    if (m_store != Store::Server) { return true; }
    if (!gclsData || !gclsData->logOnAs(userId, password)) { return false; }
    dao::server::Settings kept = m_server;
    kept.role.clear();
    kept.password.clear();
    QSettings settings;
    kept.save(settings);
    settings.sync();
    return true;
}

void StoreFolder::openDataAgain()
{
    DatabaseReopen::notifier().run([] {
        const QString type = gclsData->DBType();
        const QString path = gclsData->DBPath();
        gclsData.reset();
        reopenGlobalData(type, path);
    });
}

void StoreFolder::nameInSettings() const
{
    QSettings settings;
    if (m_store == Store::Server) {
        settings.setValue(QStringLiteral("DBType"), QStringLiteral("ODBC"));
        settings.setValue(QStringLiteral("SystemDB"), QString());
        settings.sync();
        nameServerInSettings();
        return;
    }
    settings.setValue(QStringLiteral("DBType"), QStringLiteral("ACCESS"));
    settings.setValue(QStringLiteral("SystemDB"), path());
    settings.sync();
}

void StoreFolder::copyTemplateTo(const QString& folder)
{
    const QString from = templateFolder();
    QDir().mkpath(folder);
    const QStringList files = QDir(from).entryList(QDir::Files);
    for (const QString& name : files) {
        QFile::remove(folder + name);
        ASSERT_TRUE(QFile::copy(from + name, folder + name)) << name.toStdString();
    }
    setWorkgroupPassword();
}

void StoreFolder::setWorkgroupPassword()
{
    QSettings settings;
    settings.setValue(QStringLiteral("Database/DBPassword"), Password);
    settings.sync();
}

void StoreFolder::open() const
{
    setWorkgroupPassword();
    schema::installSchemaCheck();
    // A failing open ends the program: here it fails the test with its message.
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    try {
        auto data = std::make_shared<clsData>();
        gclsData = data;
        if (m_store == Store::Server) {
            nameServerInSettings();
            data->setDBType(QStringLiteral("ODBC"));
            data->dbOpenODBC();
            return;
        }
        data->setDBPath(path());
        data->setDBType(QStringLiteral("ACCESS"));
        data->dbOpenAccess();
    } catch (const AppError& error) {
        ADD_FAILURE() << "the store did not open: " << error.description().toStdString();
    } catch (const ProgramEnded&) {
        ADD_FAILURE() << "the store did not open: "
                      << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
    }
}

std::shared_ptr<dao::Database> StoreFolder::openDatabase(const QString& fileName) const
{
    if (m_store == Store::Server) { return dao::Database::openServer(m_server, shopDatabaseNamed(fileName)); }
    return dao::Database::open(file(fileName));
}

void StoreFolder::refuseUpdates(const QString& fileName, const QString& table) const
{
    auto db = openDatabase(fileName);
    refuseWrites(m_store, *db, m_server, table, QStringLiteral("UPDATE"), true, shopDatabaseNamed(fileName));
    db->Close();
}

void StoreFolder::allowUpdates(const QString& fileName, const QString& table) const
{
    auto db = openDatabase(fileName);
    refuseWrites(m_store, *db, m_server, table, QStringLiteral("UPDATE"), false, shopDatabaseNamed(fileName));
    db->Close();
}

dao::WorkgroupPlace StoreFolder::workgroup() const
{
    if (m_store == Store::Server) { return dao::WorkgroupPlace::onServer(m_server); }
    return file(QStringLiteral("SECURE.MDW"));
}

void StoreFolder::execute(const QString& fileName, const QString& sql) const
{
    auto db = openDatabase(fileName);
    db->Execute(sql, dao::dbFailOnError);
    db->Close();
}

QVariant StoreFolder::scalar(const QString& fileName, const QString& sql) const
{
    auto db = openDatabase(fileName);
    QVariant value;
    {
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
        if (!rs->EOF_()) { value = rs->Fields(0).Value(); }
        rs->Close();
    }
    db->Close();
    return value;
}

void StoreFolder::addUser(const QString& userId, const QString& password, qint16 locationNum,
                          const UserRights& rights) const
{
    const auto flag = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    // On the server the user's login keeps the password, the row nothing of it.
    QString hashed = m_store == Store::Server ? QString() : passwordHash::hash(password);
    execute(QStringLiteral("System.MDB"),
            QStringLiteral("INSERT INTO Users (LocationNum, UserID, Password, modSales, modInventory, modCommissions, "
                           "modReporting, modUtilities, modSystemAccess, modUserSetup, modDeleteAuthority, "
                           "modIncomePayout) VALUES (%1, '%2', '%3', %4, %5, %6, %7, %8, %9, 0, %10, %11)")
                .arg(locationNum)
                .arg(QString(userId).replace(QLatin1Char('\''), QLatin1String("''")), hashed)
                .arg(flag(rights.sales), flag(rights.inventory), flag(rights.commissions), flag(rights.reporting),
                     flag(rights.utilities), flag(rights.systemAccess), flag(rights.deleteAuthority),
                     flag(rights.incomePayout)));
    if (m_store == Store::Server) {
        const auto system = openDatabase(::System);
        schema::userLoginChanged(*system, userId, password);
        system->Close();
    }
}

bool StoreFolder::passwordIs(const QString& userId, qint16 locationNum, const QString& password) const
{
    if (m_store == Store::Server) { return logsOnWith(userId, password); }
    const QVariant stored = scalar(::System, QStringLiteral("SELECT Password FROM Users WHERE UserID = '%1' AND LocationNum = %2")
                                               .arg(QString(userId).replace(u'\'', QLatin1String("''")),
                                                    QString::number(locationNum)));
    return passwordHash::verify(stored.toString(), password);
}

bool StoreFolder::logsOnWith(const QString& userId, const QString& password) const
{
    dao::server::LogonFailure failure = dao::server::LogonFailure::Other;
    try {
        dao::server::checkLogon(dao::server::personalSettings(m_server, userId, password), &failure);
        return true;
    } catch (const AppError& error) {
        if (failure != dao::server::LogonFailure::Refused) { ADD_FAILURE() << error.description().toStdString(); }
        return false;
    }
}

void clearSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

void setInstallationSetting(const QString& name, const QString& value)
{
    QSettings settings;
    settings.setValue(name, value);
    settings.sync();
}

QString installationSetting(const QString& name)
{
    QSettings settings;
    settings.setFallbacksEnabled(false);
    return settings.value(name).toString();
}

bool hasInstallationSetting(const QString& name)
{
    QSettings settings;
    settings.setFallbacksEnabled(false);
    return settings.contains(name);
}
