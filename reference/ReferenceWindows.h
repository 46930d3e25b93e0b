#pragma once
// The windows of the reference tables, registered with the window openers by
// their names: "frmDistance" (the distance calculator, a single window).

namespace reference {

void registerWindows();

} // namespace reference
