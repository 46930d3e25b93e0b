#include "schema/steps/Step24.h"

#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/TableDef.h"
#include "schema/UpgradeSteps.h"
#include "schema/steps/StepTools.h"
#include "schema/steps/Steps17to22.h"

namespace schema {

namespace step24 {

bool run(StepDatabases db)
{
    const steps::NewTableResult made = steps::createTableIfMissing(
        db.data, QStringLiteral("tblQBPostJournal"),
        {{"PostingKey", dao::dbText, 38, false},
         {"BatchType", dao::dbText, 25, false},
         {"LocationNum", dao::dbLong},
         {"PayoutNum", dao::dbLong},
         {"QBBatchNum", dao::dbLong},
         {"PostingState", dao::dbInteger},
         {"BookFile", dao::dbText, 255, true},
         {"TxnID", dao::dbText, 100, true},
         {"ClaimedBy", dao::dbText, 30, true},
         {"DateClaimed", dao::dbDate}},
        QStringLiteral("Primary"), QStringLiteral("PostingKey"));
    if (made == steps::NewTableResult::NotUpdatable) { return false; }
    std::optional<dao::TableDef> journal = steps::tableIfPresent(db.data, QStringLiteral("tblQBPostJournal"));
    if (!journal || !journal->Updatable()) { return false; }
    // A payout's row is looked up by the payout.
    steps::addIndexIfMissing(*journal, QStringLiteral("Payout"), QStringLiteral("BatchType;LocationNum;PayoutNum"));
    return true;
}

} // namespace step24

bool DBVersion24(clsData& data) { return step24::run(StepDatabases{*data.dbSystem(), *data.dbData()}); }

void registerStep24(StepTable& table) { table.steps[24] = DBVersion24; }

} // namespace schema
