// Upgrade steps 17 to 22.

#include "schema/UpgradeSteps.h"

namespace schema {

void registerSteps17to22(StepTable&)
{
}

} // namespace schema
