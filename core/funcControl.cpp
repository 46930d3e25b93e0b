#include "core/funcControl.h"

#include "core/controls/BoundControls.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

namespace funcControl {

void SelectComboByValue(QWidget* combo, const QVariant& value, bool byItemData)
{
    if (byItemData) {
        BoundControls::selectByItemData(combo, value);
        return;
    }
    if (!value.isValid() || value.isNull()) { return; }
    // A number never equals an entry's text.
    if (value.metaType().id() != QMetaType::QString) { return; }
    const QString wanted = value.toString();
    const int count = BoundControls::listCount(combo);
    for (int i = 0; i < count; ++i) {
        QString text;
        if (const auto* c = qobject_cast<const QComboBox*>(combo)) { text = c->itemText(i); }
        else if (const auto* l = qobject_cast<const QListWidget*>(combo)) { text = l->item(i)->text(); }
        if (text == wanted) {
            BoundControls::setListIndex(combo, i);
            return;
        }
    }
}

qint32 GetComboItemData(const QWidget* list)
{
    if (!list || !IsListControl(list)) { return -1; }
    return BoundControls::chosenItemData(list);
}

void SetCheckBox(QWidget* checkBox, const QVariant& flag) { BoundControls::setCheckBox(checkBox, flag); }

bool IsListControl(const QWidget* control)
{
    return control && BoundControls::isListControl(BoundControls::kindOf(control));
}

bool IsDataBoundControl(const QWidget* control)
{
    return control && control->property("DataField").isValid();
}

} // namespace funcControl
