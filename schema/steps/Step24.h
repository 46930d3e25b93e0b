#pragma once
// Upgrade step 24, this program's own after step 23: the journal of the
// checks posted for payouts (tblQBPostJournal), so that every payout's check
// reaches the accounting book exactly once whatever stops a posting half-way.

class clsData;

namespace schema {

struct StepDatabases;
struct StepTable;

bool DBVersion24(clsData& data);

namespace step24 {
bool run(StepDatabases db);
}

void registerStep24(StepTable& table);

} // namespace schema
