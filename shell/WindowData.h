#pragma once
// What the users' and the organisation's windows share: the open databases of
// the global data object and the error box around each of their handlers.

#include <QtCore/QString>
#include <functional>
#include <memory>

namespace dao {
class Database;
}

namespace windowData {

// The open system or data database of gclsData; error 91 naming the window
// when there is none.
std::shared_ptr<dao::Database> systemDatabase(const QString& window);
std::shared_ptr<dao::Database> dataDatabase(const QString& window);

// Runs a handler of the window; an error shows the standard error box naming
// "window.procedure" and the window stays as it is.
void run(const QString& window, const char* procedure, const std::function<void()>& action);

} // namespace windowData
