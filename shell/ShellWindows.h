#pragma once
// The tool windows of the shell, registered with the window openers by their
// names: "frmSetupCheckList", "frmCalculator" and "frmSystemInfo".

namespace shellWindows {

void registerWindows();

} // namespace shellWindows
