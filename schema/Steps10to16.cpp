// Upgrade steps 10 to 16.

#include "schema/UpgradeSteps.h"

namespace schema {

void registerSteps10to16(StepTable&)
{
}

} // namespace schema
