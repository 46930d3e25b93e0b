#pragma once
// Upgrade step 25, this program's own after step 24: the customers' index by
// last and first name, which a search for the start of a customer's last name
// and the customers listed by name read instead of every customer.

class clsData;

namespace schema {

struct StepDatabases;
struct StepTable;

bool DBVersion25(clsData& data);

namespace step25 {
bool run(StepDatabases db);
}

void registerStep25(StepTable& table);

} // namespace schema
