// Upgrade steps 01 to 09.

#include "schema/UpgradeSteps.h"

namespace schema {

void registerSteps01to09(StepTable&)
{
}

} // namespace schema
