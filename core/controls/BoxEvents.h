#pragma once
// The keyboard and mouse events of the entry boxes that the entry windows act
// on: keys a box takes, Enter, leaving a box and a double-click; and the
// state of a check box or option button that other controls follow.

#include <QtCore/QString>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace BoxEvents {

// Only the listed characters can be typed into the box (control keys such as
// Backspace, Delete, the arrows and Enter always pass); with maxTyped above 0,
// typing stops at that many characters. Text set by the program is not checked.
void restrictKeys(QLineEdit* box, const QString& allowed, int maxTyped = 0);
// The keys a zip code box takes: digits, "-" and ".".
inline const QString kZipCodeKeys = QStringLiteral("-.0123456789");
// Runs `action` when Enter or Return is pressed in the widget.
void onEnter(QWidget* widget, std::function<void()> action);
// Runs `action` when the focus leaves the widget for another control of its
// window (not when the window itself loses the focus to a dialog or another window).
void onLeave(QWidget* widget, std::function<void()> action);
// Runs `action` when a key is released in the widget.
void onKeyRelease(QWidget* widget, std::function<void()> action);
// Runs `action` on a double-click in the widget.
void onDoubleClick(QWidget* widget, std::function<void()> action);
// Runs `action` when the widget receives the focus.
void onFocusIn(QWidget* widget, std::function<void()> action);
// A list that takes no typed character: its entry is chosen with the mouse.
void discardTyping(QWidget* list);
// A list whose value only the program sets: it never drops down and takes no
// key but Tab and Shift+Tab, nor a click.
void fixList(QWidget* list);

// Runs `action` with the button's new state each time it is checked or
// unchecked, however that came about: a click, a key, a screen reader's
// action or the program. What depends on a check box or an option button
// follows its state this way, never its click, which the others do not give.
void onCheckedChange(QAbstractButton* button, std::function<void(bool)> action);
// Runs `action` each time the button becomes checked, however that came
// about (an option of a group, a box whose ticking fills other boxes).
void onChosen(QAbstractButton* button, std::function<void()> action);

} // namespace BoxEvents
