#pragma once
// Small stateless helpers that windows of every subsystem share: placing a
// window and choosing a combo row by its text; the helpers without windows
// (paths, names, opening a document) are in core/DesktopHelpers.h.

#include "core/DesktopHelpers.h"

class QComboBox;
class QPushButton;
class QWidget;

// Centres the form's window on its screen (a child window of the main window
// in the area that holds it). Size unchanged.
void CenterForm(QWidget& form);
// Places the form at the position saved for its object name in the user's
// settings, section "FormPositions", as "left,top,width,height" in pixels, and
// shows it modeless. Width and height must both be above 0 for the position to
// be used; a field that is not a whole number from 0 to 99999 counts as -1.
void ShowFormAtSavedPosition(QWidget& form);
// The placing alone, without showing; true when a saved position was used.
bool placeAtSavedPosition(QWidget& form);
// Keeps the place and size of the form's window under its object name, for
// the next time it opens.
void saveFormPosition(QWidget& form);
// The window that carries the form: its frame in the main window's area, or
// the form itself.
QWidget& windowFrame(QWidget& form);

// Chooses the first row whose column 0 text equals the combo's text, without
// regard to case; without one the combo ends on its last row.
void SelectComboText(QComboBox& combo);

// A push button of `parent` with its caption and object name.
QPushButton* namedButton(QWidget* parent, const QString& caption, const char* objectName);
