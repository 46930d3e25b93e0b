#include "schema/steps/Step26.h"

#include "core/clsData.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Database.h"
#include "platform/dao/TableDef.h"
#include "schema/UpgradeSteps.h"
#include "schema/steps/StepTools.h"
#include "schema/steps/Steps17to22.h"

namespace schema {

namespace step26 {

bool run(StepDatabases db)
{
    std::optional<dao::TableDef> conflicts = steps::tableIfPresent(db.data, QStringLiteral("tblConflicts"));
    if (!conflicts || !conflicts->Updatable()) { return false; }
    steps::addFields(*conflicts, {{"FieldName", dao::dbText, 255, true}});
    return true;
}

} // namespace step26

bool DBVersion26(clsData& data) { return step26::run(StepDatabases{*data.dbSystem(), *data.dbData()}); }

void registerStep26(StepTable& table) { table.steps[26] = DBVersion26; }

} // namespace schema
