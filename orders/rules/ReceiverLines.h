#pragma once
// The receiver lines of an order as the order window's equipment block works
// on them: removing a line closes the gap in the positions, the arrows swap a
// line with its neighbour, the line at position 1 with a card number becomes
// the primary receiver, and a double-click on the grid sets or clears the
// primary receiver. Every command works on the lines in list order and answers
// what changed; the window writes the changed lines and shows the boxes.

#include "orders/rules/OrderLines.h"
#include "orders/rules/RulePrompt.h"

#include <QtCore/QList>
#include <optional>

namespace orders {

// The header's two Primary Receiver boxes.
struct PrimaryReceiverBoxes {
    QString serialNumber;
    QString cardNumber;

    friend bool operator==(const PrimaryReceiverBoxes&, const PrimaryReceiverBoxes&) = default;
};

struct LinesOutcome {
    QList<OrderLine> changed;                     // lines whose position or primary flag changed, as they are now
    std::optional<OrderLine> removed;             // the line to delete (and whose unit to release)
    std::optional<PrimaryReceiverBoxes> boxes;    // new text of the Primary Receiver boxes
    std::optional<Prompt> prompt;                 // a notice to show
    bool reapplyReceiverPays = false;             // positions moved: PaysFlagsPlanner::afterRenumbering
    bool editEquipment = false;                   // open the equipment-line window on the current line
};

class ReceiverLines {
public:
    // The order's lines in list order (by ReceiverLineNumber).
    explicit ReceiverLines(QList<OrderLine> lines);
    // The lines as they stand after the commands run so far, in list order.
    const QList<OrderLine>& lines() const { return m_lines; }

    // "Add &Equipment" needs a saved order (its number box reads above 0) and
    // a provider, "Edit E&quipment" a provider; the refusal, or nothing.
    static std::optional<Prompt> addEquipmentRefusal(const QString& orderNumText, const QString& providerValue);
    static std::optional<Prompt> editEquipmentRefusal(const QString& providerValue);

    // The question before "&Remove Equip." removes a line; only Yes removes.
    static Prompt removeQuestion();
    // Removes the line at `index` and numbers the rest 1, 2, 3 ... in list
    // order. Removing the primary receiver empties the boxes; no other line
    // becomes primary and the pays flags stay.
    LinesOutcome remove(int index);

    // The arrows: the line moves one place and its neighbour takes its place.
    // A line that is reconciled (or whose flag is Null) does not move, nor does
    // the last line down or the first line up, nor a line without a position.
    // Each moved line that arrives at position 1 with a card number becomes
    // primary receiver.
    LinesOutcome moveDown(int index);
    LinesOutcome moveUp(int index);

    // A double-click on the grid: `hitTestCode` is the grid's code for where
    // the pointer was (0 a data cell), `index` the current line or -1. Outside
    // the cells it opens the line for editing; on a line that is not primary
    // (False) a receiver ("REC") at position 1 with a card number becomes
    // primary, one at another position is refused; on a primary line (True or
    // Null) the choice is cleared.
    LinesOutcome doubleClick(int hitTestCode, int index);

private:
    // One place down (+1) or up (-1).
    LinesOutcome move(int index, int step);
    void makePrimaryReceiver(int index, LinesOutcome& outcome);
    void setPrimary(int index, LinesOutcome& outcome);
    void setPosition(int index, int position, LinesOutcome& outcome);
    void noteChanged(int index, LinesOutcome& outcome);
    void sortByPosition();

    QList<OrderLine> m_lines;
};

} // namespace orders
