#include "core/WindowOpeners.h"

#include "core/controls/KeyboardOrder.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QEventLoop>
#include <QtCore/QMetaMethod>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionTitleBar>
#include <QtWidgets/QTextEdit>
#include <utility>

namespace {

// Names a window's controls for screen readers once it has been shown the
// first time, when its load has made and labelled them.
class NameOnFirstShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || watched != parent()) { return false; }
        auto* window = static_cast<QWidget*>(watched);
        QMetaObject::invokeMethod(window, [window] { nameForScreenReaders(*window); }, Qt::QueuedConnection);
        window->removeEventFilter(this);
        deleteLater();
        return false;
    }
};

const QString Source = QStringLiteral("Quenzar");

// A child window's frame would shrink it to the least its layout needs: a
// window whose own code gave it a size opens at that size, within the area.
void sizeFrameToWindow(QMdiSubWindow& frame, const QWidget& window, const QMdiArea& area)
{
    if (!window.testAttribute(Qt::WA_Resized) || !window.sizeHint().isValid()) { return; }
    const QSize around = frame.sizeHint() - window.sizeHint();
    const QSize wanted = (window.size() + around).expandedTo(frame.minimumSizeHint());
    frame.resize(wanted.boundedTo(area.viewport()->size()).expandedTo(frame.minimumSizeHint()));
}

// Widens a frame that cuts its window's title, as far as the area allows.
void widenForTitle(QMdiSubWindow& frame, const QMdiArea& area)
{
    const int shortfall = titleShortfall(frame);
    if (shortfall <= 0 || frame.isMaximized()) { return; }
    const int width = qMin(frame.width() + shortfall, area.viewport()->width() - frame.x());
    if (width > frame.width()) { frame.resize(width, frame.height()); }
}

// The name a new instance was opened under.
constexpr char kOpenedAs[] = "quenzarOpenedAs";
constexpr long NoSuchMember = 438;

// A window event filter that ends a modal loop when its window hides.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : m_loop(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& m_loop;
};

// The windows open when a modal window starts. One of them opened it and
// waits for it on the stack: its handler goes on with its own members once the
// modal window has closed. So a window of them closed meanwhile (a screen
// reader reaches a window that the modal one blocks) is deleted only when the
// outermost modal window has returned, never under the handler that waits.
class WaitingWindows : public QObject {
public:
    static WaitingWindows& instance()
    {
        static WaitingWindows windows;
        return windows;
    }

    void enter(const QList<QWidget*>& open)
    {
        ++m_depth;
        for (QWidget* window : open) {
            if (m_kept.value(window)) { continue; }
            m_kept.insert(window, window);
            window->installEventFilter(this);
        }
    }

    void leave()
    {
        if (--m_depth > 0) { return; }
        for (const QPointer<QObject>& window : std::as_const(m_kept)) {
            if (window) { window->removeEventFilter(this); }
        }
        m_kept.clear();
        const QList<QPointer<QObject>> closed = std::exchange(m_closed, {});
        // Deleted when control is back in the loop that ran the waiting handler.
        for (const QPointer<QObject>& window : closed) {
            if (window) { window->deleteLater(); }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete || !m_kept.value(watched)) { return false; }
        m_closed.append(watched);
        return true;
    }

private:
    int m_depth = 0;
    QHash<QObject*, QPointer<QObject>> m_kept;
    QList<QPointer<QObject>> m_closed;
};

// For the life of a modal window: the windows open when it started, with their frames.
class ModalRun {
public:
    explicit ModalRun(const QList<QWidget*>& open) { WaitingWindows::instance().enter(open); }
    ~ModalRun() { WaitingWindows::instance().leave(); }
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;
};

} // namespace

WindowOpeners::WindowOpeners(QMdiArea* area, QObject* parent) : QObject(parent), m_area(area), m_runModal(&runModal) {}

WindowOpeners::~WindowOpeners() = default;

void WindowOpeners::setMdiArea(QMdiArea* area)
{
    m_area = area;
}

QMdiArea* WindowOpeners::mdiArea() const
{
    return m_area;
}

void WindowOpeners::registerOpener(const QString& name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
    Q_EMIT openersChanged();
}

void WindowOpeners::unregisterOpener(const QString& name)
{
    if (m_factories.remove(name) > 0) { Q_EMIT openersChanged(); }
}

bool WindowOpeners::hasOpener(const QString& name) const
{
    return m_factories.contains(name);
}

QStringList WindowOpeners::names() const
{
    QStringList result = m_factories.keys();
    result.sort();
    return result;
}

QWidget* WindowOpeners::create(const QString& name)
{
    const auto it = m_factories.constFind(name);
    if (it == m_factories.cend() || !*it) {
        throw AppError(NoOpenerError, Source, QStringLiteral("The window %1 is not available.").arg(name));
    }
    QWidget* window = (*it)();
    if (!window) {
        throw AppError(NoOpenerError, Source, QStringLiteral("The window %1 could not be created.").arg(name));
    }
    if (window->objectName().isEmpty()) { window->setObjectName(name); }
    window->installEventFilter(new NameOnFirstShow(window));
    return window;
}

// A dialog class stays a dialog over the main window; any other window becomes
// a child window of the area (or a window of its own when there is no area).
void WindowOpeners::place(QWidget& window)
{
    window.setAttribute(Qt::WA_DeleteOnClose);
    if (qobject_cast<QDialog*>(&window) || !m_area) {
        if (m_area) { window.setParent(m_area->window(), window.windowFlags() | Qt::Dialog); }
        return;
    }
    QMdiSubWindow* frame = m_area->addSubWindow(&window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    sizeFrameToWindow(*frame, window, *m_area);
}

void WindowOpeners::bringForward(QWidget& window)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    if (frame && m_area) {
        if (frame->isMinimized()) { frame->showNormal(); }
        frame->show();
        window.show();
        // (Its load, as it is first shown, may have named it.)
        widenForTitle(*frame, *m_area);
        m_area->setActiveSubWindow(frame);
    } else {
        window.show();
        window.raise();
        window.activateWindow();
    }
    window.setFocus();
}

QWidget* WindowOpeners::show(const QString& name, const QVariantMap& properties, const Setup& setup)
{
    QWidget* window = m_instances.value(name);
    if (!window) {
        window = create(name);
        place(*window);
        m_instances.insert(name, window);
        m_opened.append(window);
    }
    setWindowProperties(*window, properties);
    if (setup) { setup(*window); }
    bringForward(*window);
    return window;
}

QWidget* WindowOpeners::openNew(const QString& name, const QVariantMap& properties, const Setup& setup)
{
    // A second window on a stored record would save over the first one's
    // changes (or be refused as changed by another user): the record's open
    // window comes forward as it stands.
    if (QWidget* open = windowShowing(name, properties)) {
        bringForward(*open);
        return open;
    }
    QWidget* window = create(name);
    window->setProperty(kOpenedAs, name);
    place(*window);
    m_opened.append(window);
    setWindowProperties(*window, properties);
    if (setup) { setup(*window); }
    bringForward(*window);
    return window;
}

int WindowOpeners::openModal(const QString& name, const QVariantMap& properties, const Setup& setup,
                             const Setup& afterClose)
{
    QPointer<QWidget> window = create(name);
    if (m_area) { window->setParent(m_area->window(), window->windowFlags() | Qt::Dialog); }
    setWindowProperties(*window, properties);
    if (setup) { setup(*window); }
    const ModalRun run(openWindowsAndFrames());
    const int result = m_runModal(*window);
    if (window && afterClose) { afterClose(*window); }
    delete window.data();
    return result;
}

QWidget* WindowOpeners::windowShowing(const QString& name, const QVariantMap& properties) const
{
    for (const QPointer<QWidget>& window : m_opened) {
        if (!window || window->property(kOpenedAs).toString() != name) { continue; }
        // A window being closed is not brought back.
        const auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        if (!(frame ? frame->isVisible() : window->isVisible())) { continue; }
        if (window->metaObject()->indexOfMethod("showsRecord(QVariantMap)") < 0) { continue; }
        bool shows = false;
        QMetaObject::invokeMethod(window.data(), "showsRecord", Qt::DirectConnection, Q_RETURN_ARG(bool, shows),
                                  Q_ARG(QVariantMap, properties));
        if (shows) { return window; }
    }
    return nullptr;
}

QWidget* WindowOpeners::instance(const QString& name) const
{
    return m_instances.value(name);
}

QList<QWidget*> WindowOpeners::openWindows() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& window : m_opened) {
        if (window) { result.append(window); }
    }
    return result;
}

QList<QWidget*> WindowOpeners::openWindowsAndFrames() const
{
    QList<QWidget*> result = openWindows();
    if (m_area) {
        const QList<QMdiSubWindow*> frames = m_area->subWindowList();
        for (QMdiSubWindow* frame : frames) {
            result.append(frame);
            if (frame->widget()) { result.append(frame->widget()); }
        }
    }
    return result;
}

void WindowOpeners::setModalRunner(ModalRunner runner)
{
    m_runModal = runner ? std::move(runner) : ModalRunner(&runModal);
}

int WindowOpeners::runModal(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window)) { return dialog->exec(); }
    QPointer<QWidget> guard(&window);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window.installEventFilter(&watcher);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    loop.exec(QEventLoop::DialogExec);
    if (guard) { window.removeEventFilter(&watcher); }
    return 0;
}

WindowOpeners& windowOpeners()
{
    static WindowOpeners openers;
    return openers;
}

int titleShortfall(const QMdiSubWindow& frame)
{
    QStyleOptionTitleBar option;
    option.initFrom(&frame);
    option.text = frame.windowTitle();
    option.titleBarFlags = frame.windowFlags();
    option.subControls = QStyle::SC_All;
    option.rect = QRect(0, 0, frame.width(), frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &frame));
    const QRect label = frame.style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, &frame);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // A few pixels for the label's own margins.
    return QFontMetrics(font).horizontalAdvance(frame.windowTitle()) + 8 - label.width();
}

void setWindowProperties(QWidget& window, const QVariantMap& properties)
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        window.setProperty(it.key().toUtf8().constData(), it.value());
    }
}

void invokeDisplay(QWidget& window)
{
    if (window.metaObject()->indexOfMethod("Display()") < 0
        || !QMetaObject::invokeMethod(&window, "Display", Qt::DirectConnection)) {
        throw AppError(NoSuchMember, Source,
                       QStringLiteral("Object doesn't support this property or method: %1.Display")
                           .arg(window.objectName()));
    }
}

void setControlText(QWidget& window, const QString& controlName, const QString& text)
{
    QWidget* control = window.findChild<QWidget*>(controlName);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else {
        throw AppError(NoSuchMember, Source,
                       QStringLiteral("Object doesn't support this property or method: %1.%2")
                           .arg(window.objectName(), controlName));
    }
}
