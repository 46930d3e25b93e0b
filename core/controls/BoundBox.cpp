#include "core/controls/BoundBox.h"

#include "core/controls/GridCombo.h"

#include <QtWidgets/QLineEdit>

GridCombo* lookupCombo(QWidget* parent, const char* field, const char* name)
{
    auto* combo = boundTo(new GridCombo(parent), field, name);
    combo->setListColumn(1);
    return combo;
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
