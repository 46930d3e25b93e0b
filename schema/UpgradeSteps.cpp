#include "schema/UpgradeSteps.h"

namespace schema {

const StepTable& upgradeSteps()
{
    static const StepTable table = [] {
        StepTable t;
        registerSteps01to09(t);
        registerSteps10to16(t);
        registerSteps17to22(t);
        registerStep23(t);
        registerStep24(t);
        registerStep25(t);
        registerStep26(t);
        return t;
    }();
    return table;
}

int highestContiguousStep()
{
    return highestContiguousStep(upgradeSteps());
}

int highestContiguousStep(const StepTable& table)
{
    int n = 0;
    while (n < kSystemDBVersion && table.steps[static_cast<std::size_t>(n + 1)]) { ++n; }
    return n;
}

} // namespace schema
