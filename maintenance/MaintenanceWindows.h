#pragma once
// Registers the windows of database maintenance with the program's openers:
// the backup and restore windows and the data manager.

namespace maintenance {

void registerWindows();

} // namespace maintenance
