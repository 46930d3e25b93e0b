#pragma once
// The windows that a test's clicks opened through the window openers.

#include "core/WindowOpeners.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <functional>
#include <gtest/gtest.h>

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

// Runs `step` on the modal window of that class once the window's own event
// loop runs (call it before the click that opens the window); fails the test
// when no such window stands then.
template <class W>
void inModalLoop(std::function<void(W&)> step)
{
    QTimer::singleShot(0, [step = std::move(step)] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "no modal " << W::staticMetaObject.className() << " is open";
            return;
        }
        step(*window);
    });
}
