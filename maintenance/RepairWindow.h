#pragma once
// Installs the repair window as the one the global data object shows when a
// database file is damaged. The program calls it once at start-up.

namespace maintenance {

void installRepairWindow();

} // namespace maintenance
