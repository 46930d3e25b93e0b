#pragma once
// The tool windows of the shell, registered with the window openers by their
// names: "frmSetupCheckList", "frmCalculator", "frmSystemInfo", the users'
// windows "frmUserLt" and "frmUsrMn", and "OrgInfo".

namespace shellWindows {

void registerWindows();

} // namespace shellWindows
