#pragma once
// Waiting for the keyboard to reach a window before typing into it.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// Makes the window of `widget` the active one and waits until it is: the
// window the keys a person types go to. QTest::qWaitForWindowActive is not
// that wait for a window shown over another (a dialog over the main window):
// it counts the dialog active while its parent still is, and keys sent then
// go to the widget of the parent that has the focus. False when the window
// did not become the active one in time.
[[nodiscard]] inline bool waitForKeyboard(QWidget& widget, int timeoutMs = 5000)
{
    QWidget* window = widget.window();
    if (QApplication::activeWindow() != window) { window->activateWindow(); }
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, timeoutMs);
}
