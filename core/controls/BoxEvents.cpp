#include "core/controls/BoxEvents.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

namespace BoxEvents {

namespace {

// One event of one widget, handed to a function; the function answers whether
// the event is used up.
class EventHook : public QObject {
public:
    using Handler = std::function<bool(QEvent*)>;
    EventHook(QWidget* widget, QEvent::Type type, Handler handler)
        : QObject(widget), m_type(type), m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == m_type) { return m_handler(event); }
        return false;
    }

private:
    QEvent::Type m_type;
    Handler m_handler;
};

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

} // namespace

void restrictKeys(QLineEdit* box, const QString& allowed, int maxTyped)
{
    new EventHook(box, QEvent::KeyPress, [box, allowed, maxTyped](QEvent* event) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F) { return false; }
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) { return false; }
        for (const QChar c : text) {
            if (!allowed.contains(c)) { return true; }
        }
        if (maxTyped > 0 && box->text().size() - box->selectedText().size() + text.size() > maxTyped) { return true; }
        return false;
    });
}


void onEnter(QWidget* widget, std::function<void()> action)
{
    new EventHook(widget, QEvent::KeyPress, [action = std::move(action)](QEvent* event) {
        if (isEnter(static_cast<QKeyEvent*>(event))) { action(); }
        return false;
    });
}

void onLeave(QWidget* widget, std::function<void()> action)
{
    new EventHook(widget, QEvent::FocusOut, [action = std::move(action)](QEvent* event) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) { action(); }
        return false;
    });
}

void onKeyRelease(QWidget* widget, std::function<void()> action)
{
    new EventHook(widget, QEvent::KeyRelease, [action = std::move(action)](QEvent* event) {
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) { action(); }
        return false;
    });
}

void onDoubleClick(QWidget* widget, std::function<void()> action)
{
    new EventHook(widget, QEvent::MouseButtonDblClick, [action = std::move(action)](QEvent*) {
        action();
        return false;
    });
}

void onFocusIn(QWidget* widget, std::function<void()> action)
{
    new EventHook(widget, QEvent::FocusIn, [action = std::move(action)](QEvent*) {
        action();
        return false;
    });
}

void discardTyping(QWidget* list)
{
    new EventHook(list, QEvent::KeyPress, [](QEvent* event) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        return !text.isEmpty() && text.at(0).isPrint();
    });
}

void fixList(QWidget* list)
{
    new EventHook(list, QEvent::KeyPress, [](QEvent* event) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    });
    for (const QEvent::Type click : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::Wheel}) {
        new EventHook(list, click, [](QEvent*) { return true; });
    }
}

void onCheckedChange(QAbstractButton* button, std::function<void(bool)> action)
{
    QObject::connect(button, &QAbstractButton::toggled, button, std::move(action));
}

void onChosen(QAbstractButton* button, std::function<void()> action)
{
    QObject::connect(button, &QAbstractButton::toggled, button, [action = std::move(action)](bool checked) {
        if (checked) { action(); }
    });
}

} // namespace BoxEvents
