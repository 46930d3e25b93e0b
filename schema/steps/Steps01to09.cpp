// Upgrade steps 01 to 09.

#include "schema/UpgradeSteps.h"
#include "schema/steps/Steps.h"

namespace schema {

void registerSteps01to09(StepTable& table)
{
    table.steps[1] = DBVersion1;
    table.steps[2] = DBVersion2;
    table.steps[3] = DBVersion3;
    table.steps[4] = DBVersion4;
    table.steps[5] = DBVersion5;
    table.steps[6] = DBVersion6;
    table.steps[7] = DBVersion7;
    table.steps[8] = DBVersion8;
    table.steps[9] = DBVersion9;
}

} // namespace schema
