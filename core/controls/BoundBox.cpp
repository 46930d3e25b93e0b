#include "core/controls/BoundBox.h"

#include "core/controls/GridCombo.h"

#include <QtWidgets/QLineEdit>

GridCombo* lookupCombo(QWidget* parent, const char* field, const char* name)
{
    // A look-up from the start: made editable first, a combo spent more on
    // the edit part it then let go of than on the rest of it.
    return boundTo(new GridCombo(parent, 1), field, name);
}

QLineEdit* textBox(QWidget* parent, const char* field, const char* name)
{
    return boundTo(new QLineEdit(parent), field, name);
}

QLineEdit* textBox(QWidget* parent, const char* field, const char* name, int maxLength)
{
    QLineEdit* box = textBox(parent, field, name);
    if (maxLength > 0) { box->setMaxLength(maxLength); }
    return box;
}
