#pragma once
// The ordered upgrade steps DBVersion1 .. DBVersion26. Each moves the three
// databases from version n-1 to n and returns False when it gives up; each can
// run again over its own changes. The steps are written in files that each
// register their range. Steps 1 to 22 are the original's (which required 21
// and never ran 22); steps 23 to 26 are this program's own, and reach their
// versions through step 22.

#include <array>
#include <functional>

class clsData;

namespace schema {

// The version this program requires; the last step the driver runs.
constexpr int kSystemDBVersion = 26;
constexpr int kLastStepNumber = 26;

using UpgradeStep = std::function<bool(clsData&)>;

struct StepTable {
    std::array<UpgradeStep, kLastStepNumber + 1> steps;  // index = step number; [0] unused
};

void registerSteps01to09(StepTable& table);
void registerSteps10to16(StepTable& table);
void registerSteps17to22(StepTable& table);
void registerStep23(StepTable& table);
void registerStep24(StepTable& table);
void registerStep25(StepTable& table);
void registerStep26(StepTable& table);

// Every registered step, built once.
const StepTable& upgradeSteps();
// The highest n such that steps 1..n are all registered (at most kSystemDBVersion).
int highestContiguousStep();
int highestContiguousStep(const StepTable& table);

} // namespace schema
