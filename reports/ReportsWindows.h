#pragma once
// What the reports subsystem gives the rest of the program at start-up: its
// report files for every new data folder and the organisation label window.

namespace reports {

void registerWindows();

} // namespace reports
