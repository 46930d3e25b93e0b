#pragma once
// Registers the reconciliation's windows with the window openers: the
// reconciliation window, its listing, and the income-in category code windows.

namespace reconciliation {

void registerWindows();

} // namespace reconciliation
