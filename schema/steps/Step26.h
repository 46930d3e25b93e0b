#pragma once
// Upgrade step 26, this program's own after step 25: the conflict log names
// the field (or fields) both sides changed, as the conflict window does.

class clsData;

namespace schema {

struct StepDatabases;
struct StepTable;

bool DBVersion26(clsData& data);

namespace step26 {
bool run(StepDatabases db);
}

void registerStep26(StepTable& table);

} // namespace schema
