#pragma once
// What the listing and entry templates share about the window that carries
// them, a child window of the main window's area (a QMdiSubWindow frame) or a
// window of its own: closing it, knowing when the person comes back to it,
// and the place and size it opens at.

#include <QtCore/QObject>
#include <functional>

class QSize;
class QWidget;

namespace TemplateWindow {

// Closes the window and its frame together, so that the Close button leaves
// no empty frame behind and does what the title bar's close does.
void closeWithFrame(QWidget& window);

// Calls `activated` each time the window becomes the one the person works in:
// its frame becomes the active child window of the main window, or (a window
// of its own) it becomes the active window. Lives as long as the window.
void onActivated(QWidget& window, std::function<void()> activated);

// Where a window opens in the main window's area.
enum class Opening {
    // Where the person left it last time, or where the area puts it.
    WhereKept,
    // Over the child window the person opened it from (an entry window
    // from its listing), a step in from that window's top-left corner.
    OverItsOpener,
};

// The size saved when the window last closed (FormPositions), or else
// `openingSize` for the window's contents; the place saved with it, or the
// one `opening` asks for. A child window of the main window's area always
// opens wholly inside the area, whatever a place kept from an earlier run
// (another screen, a larger main window) would say. Called when the window
// is first shown. False where the window took the size kept from last time.
bool placeOnOpening(QWidget& window, const QSize& openingSize, Opening opening = Opening::WhereKept);
// The window (its frame, within the main window's area) sized to show its
// contents, no larger than the area.
void fitToContents(QWidget& window, const QSize& openingSize);
// Keeps the place and size for the next opening.
void rememberPlace(QWidget& window);

} // namespace TemplateWindow
