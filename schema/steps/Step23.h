#pragma once
// Upgrade step 23: the journal of the checks posted for payouts
// (tblQBPostJournal), so that every payout's check reaches the accounting
// book exactly once whatever stops a posting half-way.

class clsData;

namespace schema {

struct StepDatabases;

bool DBVersion23(clsData& data);

namespace step23 {
bool run(StepDatabases db);
}

} // namespace schema
