#include "core/entry/TemplateWindow.h"

#include "core/WindowHelpers.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace TemplateWindow {

namespace {

QMdiSubWindow* frameOf(const QWidget& window) { return qobject_cast<QMdiSubWindow*>(window.parentWidget()); }

// Child windows of the main window all see the main window's own activation,
// active or not; what tells that the person came back to one of them is its
// frame becoming the active child window.
class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget& window, std::function<void()> activated)
        : QObject(&window), m_window(&window), m_activated(std::move(activated))
    {
        window.installEventFilter(this);
        connectFrame();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) { connectFrame(); }
            if (event->type() == QEvent::ActivationChange && !frameOf(*m_window) && m_window->isActiveWindow()) {
                m_activated();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void connectFrame()
    {
        QMdiSubWindow* frame = frameOf(*m_window);
        if (!frame || frame == m_frame) { return; }
        m_frame = frame;
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) { m_activated(); }
                });
    }

    QWidget* m_window;
    QPointer<QMdiSubWindow> m_frame;
    std::function<void()> m_activated;
};

} // namespace

void closeWithFrame(QWidget& window)
{
    if (QMdiSubWindow* frame = frameOf(window)) {
        frame->close();
    } else {
        window.close();
    }
}

void onActivated(QWidget& window, std::function<void()> activated)
{
    new ActivationWatch(window, std::move(activated));
}

namespace {

// The child window the person was in when `frame` opened: the one active
// last before it.
QMdiSubWindow* openedFrom(const QMdiSubWindow& frame, const QMdiArea& area)
{
    const QList<QMdiSubWindow*> history = area.subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        QMdiSubWindow* other = *it;
        if (other != &frame && other->isVisible() && !other->isMinimized() && !other->isMaximized()) { return other; }
    }
    return nullptr;
}

// The frame at `wanted`, or as near it as keeps the whole frame in the area;
// a frame larger than the area takes the area's size.
void keepInside(QMdiSubWindow& frame, const QMdiArea& area, QPoint wanted)
{
    const QSize room = area.viewport()->size();
    const QSize size = frame.size().boundedTo(room);
    frame.move(std::max(0, std::min(wanted.x(), room.width() - size.width())),
               std::max(0, std::min(wanted.y(), room.height() - size.height())));
    frame.resize(size);
}

} // namespace

bool placeOnOpening(QWidget& window, const QSize& openingSize, Opening opening)
{
    const bool kept = placeAtSavedPosition(window);
    if (!kept) { fitToContents(window, openingSize); }
    QMdiSubWindow* frame = frameOf(window);
    const QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area) { return !kept; }
    QPoint wanted = frame->pos();
    if (opening == Opening::OverItsOpener) {
        // The area would put a new window in its emptiest corner, which is
        // over the opener's own buttons; a place kept from another session
        // knows nothing of where the opener is now.
        if (const QMdiSubWindow* opener = openedFrom(*frame, *area)) {
            const int step = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
            wanted = opener->pos() + QPoint(step, step);
        }
    }
    keepInside(*frame, *area, wanted);
    return !kept;
}

void fitToContents(QWidget& window, const QSize& openingSize)
{
    QMdiSubWindow* frame = frameOf(window);
    if (!frame) {
        window.resize(openingSize);
        return;
    }
    // The frame adds its title bar and borders to the contents.
    frame->resize(openingSize + (frame->sizeHint() - window.sizeHint()));
    // Moved in where the area's placing would let it hang over the edge.
    if (const QMdiArea* area = frame->mdiArea()) { keepInside(*frame, *area, frame->pos()); }
}

void rememberPlace(QWidget& window) { saveFormPosition(window); }

} // namespace TemplateWindow
