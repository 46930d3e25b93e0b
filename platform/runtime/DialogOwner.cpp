#include "platform/runtime/DialogOwner.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

// The progress windows of the long runs going on, the innermost last.
QList<QPointer<QWidget>>& runWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

} // namespace

QWidget* dialogOwner(QWidget* wanted)
{
    QList<QPointer<QWidget>>& windows = runWindows();
    for (auto at = windows.crbegin(); at != windows.crend(); ++at) {
        QWidget* window = at->data();
        if (!window) { continue; }
        if (!window->isVisible()) { window->show(); }
        return window;
    }
    return wanted ? wanted : QApplication::activeWindow();
}

DialogsOwnedBy::DialogsOwnedBy(QWidget* progressWindow) : m_window(progressWindow)
{
    runWindows().append(progressWindow);
}

DialogsOwnedBy::~DialogsOwnedBy()
{
    QList<QPointer<QWidget>>& windows = runWindows();
    const auto at = std::find_if(windows.crbegin(), windows.crend(),
                                 [this](const QPointer<QWidget>& w) { return w.data() == m_window; });
    if (at != windows.crend()) { windows.removeAt(windows.size() - 1 - (at - windows.crbegin())); }
    windows.removeAll(QPointer<QWidget>());
}
