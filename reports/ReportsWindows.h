#pragma once
// What the reports subsystem gives the rest of the program at start-up: its
// report files for every new data folder, the organisation label window, the
// daily report print options, the report list with its entry window and the
// refresh of the folder's report files.

namespace reports {

void registerWindows();

} // namespace reports
