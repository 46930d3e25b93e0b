#pragma once
// Registers the windows of database maintenance with the program's openers:
// the backup and restore windows, the data manager and the move of a data
// folder to the shop's server.

namespace maintenance {

void registerWindows();

} // namespace maintenance
