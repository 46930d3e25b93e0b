#pragma once
// List-control and check-box helpers of the record-entry framework, in the
// names the windows use. They are the bound-control rules of
// core/controls/BoundControls.h seen from a window.

#include <QtCore/QVariant>

class QWidget;

namespace funcControl {

// Chooses the first entry whose ItemData (byItemData) or text equals the value:
// a number equals a number of the same value, a text an identical text, never a
// number a text. Null, or no equal entry, leaves the choice as it is.
void SelectComboByValue(QWidget* combo, const QVariant& value, bool byItemData);
// The ItemData of the chosen entry; -1 when nothing is chosen.
qint32 GetComboItemData(const QWidget* list);
// Checks the box only for exactly -1 (True); 1 clears it.
void SetCheckBox(QWidget* checkBox, const QVariant& flag);
// Combo and list boxes (not the grid combo).
bool IsListControl(const QWidget* control);
// Has a DataField property (set, even empty).
bool IsDataBoundControl(const QWidget* control);

} // namespace funcControl
