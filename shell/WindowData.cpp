#include "shell/WindowData.h"

#include "core/MessageBoxes.h"

namespace windowData {

void run(const QString& window, const char* procedure, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        ShowErrorBox(window + u'.' + QLatin1String(procedure), error);
    }
}

} // namespace windowData
