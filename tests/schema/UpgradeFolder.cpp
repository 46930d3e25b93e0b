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
    // The new folder, made once for all the test processes and copied.
    static const QString made = sharedBuiltFolder(QStringLiteral("new-folder"), [](const QString& folder) {
        schema::createNewDataFolder(folder, QStringLiteral("steps-test"));
    });
    for (const QString& name : QDir(made).entryList(QDir::Files)) {
        EXPECT_TRUE(QFile::copy(made + name, m_folder.file(name))) << name.toStdString();
    }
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

schema::StepTable stepsUpTo(int last)
{
    schema::StepTable table = schema::upgradeSteps();
    for (int n = last + 1; n <= schema::kLastStepNumber; ++n) { table.steps[static_cast<std::size_t>(n)] = nullptr; }
    return table;
}
