#pragma once
// The windows of the reference tables, registered with the window openers by
// their names: the listing and entry windows of the sales lookup tables and of
// the zip codes, and "frmDistance" (the distance calculator, a single window).

namespace reference {

void registerWindows();

} // namespace reference
