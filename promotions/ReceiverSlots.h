#pragma once
// Which income amount of a promotion each amount box of the receiver-level
// pays window edits, by the receiver position shown. Positions 1 to 4 are the
// slots Primary to Fourth of the installation, activation and equipment
// amounts; the promotion's one Best Flex amount is edited with position 1 and
// its one Quad L and B amount with position 3. A box a position leaves
// unbound shows and stores nothing. And the captions of the five pays flags,
// which the promotion and its receiver positions tick alike.

#include <QtCore/QString>

namespace promotions {

enum class SlotBox { Installation, Activation, Equipment, BestFlex, QuadLandB };

// The tblPromotion column of the box at that position; empty text when none.
QString slotColumn(int receiverNum, SlotBox box);

// The caption of the tick of a pays flag ("PaysBestFlex": "Pays Best Flex");
// the field's own name for a field that is not one.
QString paysFlagCaption(const QString& field);

} // namespace promotions
