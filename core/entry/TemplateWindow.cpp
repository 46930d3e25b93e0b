#include "core/entry/TemplateWindow.h"

#include "core/WindowHelpers.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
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

bool placeOnOpening(QWidget& window, const QSize& openingSize)
{
    if (placeAtSavedPosition(window)) { return false; }
    fitToContents(window, openingSize);
    return true;
}

void fitToContents(QWidget& window, const QSize& openingSize)
{
    QMdiSubWindow* frame = frameOf(window);
    if (!frame) {
        window.resize(openingSize);
        return;
    }
    // The frame adds its title bar and borders to the contents.
    QSize size = openingSize + (frame->sizeHint() - window.sizeHint());
    if (const QMdiArea* area = frame->mdiArea()) {
        const QSize room = area->viewport()->size();
        size = size.boundedTo(room);
        // Moved in where the area's placing would let it hang over the edge.
        frame->move(std::max(0, std::min(frame->x(), room.width() - size.width())),
                    std::max(0, std::min(frame->y(), room.height() - size.height())));
    }
    frame->resize(size);
}

void rememberPlace(QWidget& window) { saveFormPosition(window); }

} // namespace TemplateWindow
