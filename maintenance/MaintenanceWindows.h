#pragma once
// Registers the windows of database maintenance with the program's openers:
// the backup and restore windows.

namespace maintenance {

void registerWindows();

} // namespace maintenance
