#pragma once
// What the users' and the organisation's windows share: the error box around
// each of their handlers.

#include <QtCore/QString>
#include <functional>

namespace windowData {

// Runs a handler of the window; an error shows the standard error box naming
// "window.procedure" and the window stays as it is.
void run(const QString& window, const char* procedure, const std::function<void()>& action);

} // namespace windowData
