#pragma once
// Making the controls of an entry window: a control bound to a field by its
// DataField under its own object name, and a look-up combo of a field, which
// shows the description of the code it stores.

#include "core/controls/BoundControls.h"

#include <QtCore/QString>

class GridCombo;
class QLineEdit;
class QWidget;

// A control under its object name (the name the window's code and tests use).
template <class W>
W* named(W* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

template <class W>
W* boundTo(W* control, const char* field, const char* name)
{
    BoundControls::SetDataField(control, QString::fromLatin1(field));
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A text box of a field; the framework gives it the field's size.
QLineEdit* textBox(QWidget* parent, const char* field, const char* name);
// The same, taking at most maxLength characters (no limit when 0).
QLineEdit* textBox(QWidget* parent, const char* field, const char* name, int maxLength);

// Its rows' first column is the code it stores, the second the description it shows.
GridCombo* lookupCombo(QWidget* parent, const char* field, const char* name);
