#pragma once
// Upgrade steps 1 to 9. Each moves the databases of `data` from version n-1 to
// n, returns false when a table or query it must change cannot be updated, and
// can run again over its own changes. Engine errors are not caught here: they
// leave the step for the driver's caller to report.

class clsData;

namespace schema {

bool DBVersion1(clsData& data);
bool DBVersion2(clsData& data);
bool DBVersion3(clsData& data);
bool DBVersion4(clsData& data);
bool DBVersion5(clsData& data);
bool DBVersion6(clsData& data);
bool DBVersion7(clsData& data);
bool DBVersion8(clsData& data);
bool DBVersion9(clsData& data);

} // namespace schema
