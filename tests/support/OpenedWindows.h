#pragma once
// The windows that a test's clicks opened through the window openers.

#include "core/WindowOpeners.h"

#include <QtWidgets/QWidget>

// The last window of that class opened and still open, or nullptr.
template <class W>
W* lastOpened()
{
    const QList<QWidget*> open = windowOpeners().openWindows();
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if (auto* w = qobject_cast<W*>(*it)) { return w; }
    }
    return nullptr;
}
