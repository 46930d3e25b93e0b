#include "schema/steps/Step25.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/TableDef.h"
#include "schema/UpgradeSteps.h"
#include "schema/steps/StepTools.h"
#include "schema/steps/Steps17to22.h"

namespace schema {

namespace step25 {

bool run(StepDatabases db)
{
    std::optional<dao::TableDef> customers = steps::tableIfPresent(db.data, QStringLiteral("tblCustomers"));
    if (!customers || !customers->Updatable()) { return false; }
    steps::addIndexIfMissing(*customers, QStringLiteral("LastName"), QStringLiteral("LastName;FirstName"));
    return true;
}

} // namespace step25

bool DBVersion25(clsData& data) { return step25::run(StepDatabases{*data.dbSystem(), *data.dbData()}); }

void registerStep25(StepTable& table) { table.steps[25] = DBVersion25; }

} // namespace schema
