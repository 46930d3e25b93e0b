#pragma once
// What an equipment line does with the number the person typed into its card
// or serial box: the unit of the inventory that has it, and whether the line
// may take that unit. A number no unit has, or a unit that another order holds,
// is refused and blocks the line's save until the box is put right; a free unit
// gives the line its other numbers; a free unit in place of the card number the
// line was stored with is taken only when the person agrees to replace it.

#include "core/UnitAssignment.h"
#include "orders/rules/RulePrompt.h"

#include <QtCore/QString>
#include <optional>

namespace dao {
class Database;
}

namespace orders {

// What the line's save does to the inventory: nothing to replace, a free unit
// taken for a line without a stored card number, or the unit of the stored
// card number freed for the free unit the person chose.
enum class AssignmentMode { Nothing = 0, FreeUnit = 1, ReplaceSaved = 2 };

enum class LineNumberBox { Card, Serial };

struct LineNumbers {
    QString typed;      // the text of the box that was left
    QString cardBox;    // the text of the card box
    QString savedCard;  // the card number the line was last shown with
    qint32 locationNum = 0;
    qint32 orderNum = 0;
};

struct NumberCheck {
    enum class Outcome {
        Empty,        // nothing typed: nothing to look up
        NoUnit,       // refused: no unit of product line 1 has the number
        OrdersOwn,    // the unit is already this order's
        OtherOrder,   // refused: another order holds the unit
        FillFromUnit, // a free unit for a line without a stored card number
        AskReplace,   // a free unit in place of the stored card number: ask first
        SameCard      // a free unit, and the card box still holds the stored number
    };
    Outcome outcome = Outcome::Empty;
    std::optional<inventory::LineUnit> unit;

    // Whether the line may not be saved after this check.
    bool refused() const { return outcome == Outcome::NoUnit || outcome == Outcome::OtherOrder; }
    // The box the check shows (none for the outcomes that say nothing).
    std::optional<Prompt> prompt(LineNumberBox box, const LineNumbers& numbers) const;
};

// Looks the typed number up among the units of product line 1. A unit counts
// as the order's own only at the order's location: an order of another
// location with the same number does not hold it for this one.
NumberCheck checkLineNumber(dao::Database& data, LineNumberBox box, const LineNumbers& numbers);

// The refusal of a unit that another order holds.
Prompt unitHeldByOrder(LineNumberBox box, qint32 orderNum);

// The mode the line keeps after a check the person did not answer (every
// outcome but AskReplace).
AssignmentMode modeAfter(const NumberCheck& check, AssignmentMode current);

// One unit goes on one line: the number of another line of the order (at the
// order's location) that carries this serial or card number, compared as the
// columns compare, without regard to letter case; nothing when none does or
// the number is empty. `ownLine` is the line being entered (0 for a new one).
std::optional<qint32> otherLineWithNumber(dao::Database& data, LineNumberBox box, const QString& number,
                                          qint32 locationNum, qint32 orderNum, qint32 ownLine);
// The refusal of a number that another line of the order carries.
Prompt numberOnOtherLine(LineNumberBox box, const QString& number, qint32 line);

// What the window says after saving a line that names a unit but is not
// activated: the unit stays in the inventory until the line is saved with
// Activated ticked and an activation date, and how the person does that on
// the line, which is now locked.
Prompt unitStaysInStock(const QString& serialNumber, const QString& cardNumber);

} // namespace orders
