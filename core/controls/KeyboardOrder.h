#pragma once
// The keyboard and screen-reader behaviour that a window built in layouts
// gets from its templates:
// - Tab moves through the controls in the order of the layout: row by row and
//   left to right in a grid or form, in order in a row or column of widgets,
//   into the pages of a tab widget in page order, whatever order the controls
//   were made in;
// - in a multi-line box Tab moves on as in every other box, and Ctrl+Tab types
//   a tab character;
// - every label is the buddy of the control beside it (or below it), so the
//   control is named by its label; a control without a label is named by its
//   field (its DataField) or its own name; the parts of a control made of
//   several widgets (a date box's edit and arrow) carry the control's name.

#include <QtCore/QList>

class QWidget;

// The controls that take the focus by Tab, in layout order.
QList<QWidget*> layoutTabOrder(QWidget& window);
// Applies all of the above to the window. Run it again after controls were added.
void arrangeForKeyboard(QWidget& window);
// Only makes each label the buddy of the control beside it, as above, for a
// window not shown yet whose controls are to be named by their labels.
void linkLabels(QWidget& window);
// The screen-reader part of the above without touching the Tab order: labels
// made buddies, controls named, and each tab named by its caption without its
// access-key marks. Every window the window openers open gets it when first
// shown; it never replaces a name a control has.
void nameForScreenReaders(QWidget& window);
