#pragma once
// Which income amount of a promotion each amount box of the receiver-level
// pays window edits, by the receiver position shown. Positions 1 to 4 are the
// slots Primary to Fourth of the installation, activation and equipment
// amounts; the promotion's one Best Flex amount is edited with position 1 and
// its one Quad L and B amount with position 3. A box a position leaves
// unbound shows and stores nothing.

#include <QtCore/QString>

namespace promotions {

enum class SlotBox { Installation, Activation, Equipment, BestFlex, QuadLandB };

// The tblPromotion column of the box at that position; empty text when none.
QString slotColumn(int receiverNum, SlotBox box);

} // namespace promotions
