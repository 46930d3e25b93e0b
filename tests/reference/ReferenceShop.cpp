#include "tests/reference/ReferenceShop.h"

#include "core/NewFolderRows.h"
#include "core/ProgramEnd.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/runtime/MessageService.h"
#include "reference/ReferenceRows.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("reference-rows");

// The reference rows registered while a shop is made, and no longer after,
// so that the program's other new folders are made without them.
template <class Make>
void withReferenceRows(Make make)
{
    reference::installReferenceRows();
    make();
    unregisterNewFolderRows(QStringLiteral("reference"));
    unregisterFolderRowsUpdate(QStringLiteral("reference"));
    unregisterFolderRowsUpdate(QStringLiteral("salesRepTypes"));
}

// The shop on the program's server that each test's database is a copy of.
const QString kServerShop = [] {
    const QString name = QStringLiteral("referenceshop");
    PgCluster::addBuiltDatabase(
        {name,
         [] {
             return QStringLiteral("reference rows\npassword %1\nuser %2\nrows %3")
                 .arg(kPassword, schema::workgroupUserId(), newFolderRowsNames().join(u' '));
         },
         [](const dao::server::Settings& settings) {
             withReferenceRows([&] { makeTemplateShop(settings, kPassword); });
         }});
    return name;
}();

// Opens gclsData on the folder or the server as the program does.
bool openGlobalData(Store store, const QString& folder, const dao::server::Settings& server)
{
    ScopedScriptedMessages messages;
    ScopedEndProgramThrows ends;
    schema::installSchemaCheck();
    bool opened = true;
    try {
        withReferenceRows([&] {
            auto data = std::make_shared<clsData>();
            gclsData = data;
            if (store == Store::Server) {
                data->useServer(server);
                data->dbOpenODBC();
            } else {
                data->setDBPath(folder);
                data->setDBType(QStringLiteral("ACCESS"));
                data->dbOpenAccess();
            }
        });
    } catch (const ProgramEnded&) {
        ADD_FAILURE() << "the shop did not open: "
                      << (messages.shown().isEmpty() ? std::string() : messages.last().text.toStdString());
        opened = false;
    }
    setSchemaCheck({});
    return opened && gclsData && gclsData->dbData();
}

const QString& newFolder()
{
    static const QString path = sharedBuiltFolder(QStringLiteral("reference-shop"), [](const QString& folder) {
        withReferenceRows([&] { schema::createNewDataFolder(folder, kPassword); });
    });
    return path;
}

const QString& openedFolder()
{
    static const QString path = sharedBuiltFolder(QStringLiteral("reference-shop-opened"), [](const QString& folder) {
        const QString from = newFolder();
        for (const QString& name : QDir(from).entryList(QDir::Files)) { QFile::copy(from + name, folder + name); }
        openGlobalData(Store::File, folder, {});
        gclsData.reset();
    });
    return path;
}

} // namespace

ReferenceShop::ReferenceShop(Store store, Made made) : m_store(store)
{
    QSettings().setValue(QStringLiteral("Database/DBPassword"), kPassword);
    copy(made);
}

void ReferenceShop::copy(Made made)
{
    if (m_store == Store::Server) {
        const QString shop = templateShop(kServerShop);
        ASSERT_FALSE(shop.isEmpty());
        const QString database =
            PgCluster::instance()->createDatabase(QStringLiteral("refshop"), QStringLiteral("TEMPLATE ") + shop);
        ASSERT_FALSE(database.isEmpty()) << "the shop's database was not copied";
        m_server = PgCluster::instance()->ownerSettings(database);
        return;
    }
    const QString from = made == Made::New ? newFolder() : openedFolder();
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(from + name, m_folder.path() + name)) << name.toStdString();
    }
}

ReferenceShop::~ReferenceShop()
{
    gclsData.reset();
    QSettings().remove(QStringLiteral("Database"));
}

std::shared_ptr<dao::Database> ReferenceShop::openData() const
{
    return openShopDatabase(m_store, m_folder.path(), m_server, dao::server::ShopDatabase::Data);
}

bool ReferenceShop::open() const { return openGlobalData(m_store, m_folder.path(), m_server); }
