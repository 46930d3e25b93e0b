#pragma once
// What a screen reader does to a control: it runs one of the actions the
// control's accessible interface names, with no mouse click and no key press.

#include <QtGui/QAccessible>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

// Runs the accessible action `action` of the widget (one of the names of
// QAccessibleActionInterface: toggleAction() for a check box or an option
// button, pressAction() for a push button); fails the test when the widget
// does not offer it.
inline void screenReaderAction(QWidget* widget, const QString& action = QAccessibleActionInterface::toggleAction())
{
    ASSERT_NE(widget, nullptr);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(control, nullptr) << widget->objectName().toStdString() << " has no accessible interface";
    QAccessibleActionInterface* actions = control->actionInterface();
    ASSERT_NE(actions, nullptr) << widget->objectName().toStdString() << " offers no actions";
    ASSERT_TRUE(actions->actionNames().contains(action))
        << widget->objectName().toStdString() << " offers " << actions->actionNames().join(u',').toStdString();
    actions->doAction(action);
}
