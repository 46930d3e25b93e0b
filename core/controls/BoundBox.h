#pragma once
// Making the controls of an entry window: a control bound to a field by its
// DataField under its own object name, and a look-up combo of a field, which
// shows the description of the code it stores.

#include <QtCore/QString>

class GridCombo;
class QWidget;

template <class W>
W* boundTo(W* control, const char* field, const char* name)
{
    control->setProperty("DataField", QString::fromLatin1(field));
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Its rows' first column is the code it stores, the second the description it shows.
GridCombo* lookupCombo(QWidget* parent, const char* field, const char* name);
