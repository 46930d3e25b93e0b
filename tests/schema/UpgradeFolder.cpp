#include "tests/schema/UpgradeFolder.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Schema.h"
#include "platform/dao/Workspace.h"
#include "schema/DataFolder.h"
#include "schema/NewShop.h"
#include "schema/UpgradeSteps.h"
#include "tests/support/PgCluster.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

namespace {

// Thrown by the schema check to leave the open with the three files open and
// before the location's settings are read: the base files do not have them yet.
// Not an error type, so the open's error handling lets it through.
struct StopBeforeUpgrade {};

// Its name; not a variable, since test files add it while the program's
// variables are still being made.
QString baseShopName()
{
    return QStringLiteral("upgradebase");
}

} // namespace

QString addUpgradeBaseShop()
{
    static const bool added = [] {
        PgCluster::addBuiltDatabase({baseShopName(), [] { return QStringLiteral("a new shop's base schemas at version 0"); },
                                     [](const dao::server::Settings& settings) {
                                         dao::server::PostgresConnection::prepareShopDatabase(settings);
                                         shopServer::makeBaseSchemas(settings);
                                     }});
        return true;
    }();
    Q_UNUSED(added);
    return baseShopName();
}

UpgradeFolder::UpgradeFolder(Store store) : m_store(store)
{
    m_data = std::make_shared<clsData>();
    if (store == Store::Server) {
        copyTemplateShop(baseShopName(), m_server);
        if (::testing::Test::HasFatalFailure()) { return; }
        // The server's opening has no schema check of its own to stop.
        m_data->useServer(m_server);
        m_data->openServerSchemas();
    } else {
        openFolder();
    }
    for (const auto& db : {m_data->dbData(), m_data->dbSystem(), m_data->dbContracts()}) {
        db->schema().setViewsDeferred(true);
    }
}

void UpgradeFolder::openFolder()
{
    copyNewDataFolder(QStringLiteral("new-folder"), QStringLiteral("steps-test"), m_folder.path());
    setSchemaCheck([](clsData&) { throw StopBeforeUpgrade{}; });
    m_data->setDBPath(m_folder.path());
    m_data->setDBType(QStringLiteral("ACCESS"));
    try {
        m_data->dbOpenAccess();
        ADD_FAILURE() << "the schema check did not run";
    } catch (const StopBeforeUpgrade&) {
    }
    setSchemaCheck({});
}

UpgradeFolder::~UpgradeFolder()
{
    m_data.reset();
    QSettings().remove(QStringLiteral("Database"));
}

bool UpgradeFolder::runStep(int step)
{
    const auto ws = m_data->wsKVR();
    ws->BeginTrans();
    bool ok = false;
    try {
        ok = schema::upgradeSteps().steps[static_cast<std::size_t>(step)](*m_data);
    } catch (...) {
        ws->Rollback();
        throw;
    }
    if (ok) {
        ws->CommitTrans();
    } else {
        ws->Rollback();
    }
    return ok;
}

void copySharedFolder(const QString& name, const std::function<void(const QString& folder)>& make,
                      const QString& folder)
{
    const QString made = sharedBuiltFolder(name, make);
    for (const QString& file : QDir(made).entryList(QDir::Files)) {
        EXPECT_TRUE(QFile::copy(made + file, folder + file)) << file.toStdString();
    }
}

void copyNewDataFolder(const QString& name, const QString& password, const QString& folder)
{
    copySharedFolder(name, [&password](const QString& making) { schema::createNewDataFolder(making, password); }, folder);
}

schema::StepTable stepsUpTo(int last)
{
    schema::StepTable table = schema::upgradeSteps();
    for (int n = last + 1; n <= schema::kLastStepNumber; ++n) { table.steps[static_cast<std::size_t>(n)] = nullptr; }
    return table;
}
