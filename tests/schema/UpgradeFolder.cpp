#include "tests/schema/UpgradeFolder.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/Schema.h"
#include "platform/dao/Workspace.h"
#include "schema/DataFolder.h"
#include "schema/UpgradeSteps.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <gtest/gtest.h>

namespace {

// Thrown by the schema check to leave the open with the three files open and
// before the location's settings are read: the base files do not have them yet.
// Not an error type, so the open's error handling lets it through.
struct StopBeforeUpgrade {};

} // namespace

UpgradeFolder::UpgradeFolder()
{
    copyNewDataFolder(QStringLiteral("new-folder"), QStringLiteral("steps-test"), m_folder.path());
    setSchemaCheck([](clsData&) { throw StopBeforeUpgrade{}; });
    m_data = std::make_shared<clsData>();
    m_data->setDBPath(m_folder.path());
    m_data->setDBType(QStringLiteral("ACCESS"));
    try {
        m_data->dbOpenAccess();
        ADD_FAILURE() << "the schema check did not run";
    } catch (const StopBeforeUpgrade&) {
    }
    setSchemaCheck({});
    for (const auto& db : {m_data->dbData(), m_data->dbSystem(), m_data->dbContracts()}) {
        db->schema().setViewsDeferred(true);
    }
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
