#include "inventory/WindowParts.h"

#include "core/controls/BoundBox.h"

#include <QtGui/QIntValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace inventory {

void showGreyReadOnly(QLineEdit* box, int maxLength)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaxLength(maxLength);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    box->setPalette(grey);
}

QLineEdit* unitCountBox(QWidget* parent)
{
    auto* box = named(new QLineEdit(QStringLiteral("0"), parent), "txtUnitCount");
    box->setValidator(new QIntValidator(box));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaximumWidth(90);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QHBoxLayout* scanButtonRow(QPushButton* clear, std::initializer_list<QPushButton*> right)
{
    auto* row = new QHBoxLayout;
    row->addWidget(clear);
    row->addStretch(1);
    for (QPushButton* button : right) { row->addWidget(button); }
    clear->setAutoDefault(false);
    clear->setDefault(false);
    for (QPushButton* button : right) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    return row;
}

} // namespace inventory
