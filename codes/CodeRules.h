#pragma once
// The checks of the code windows that are rules of the data, not of the
// windows: the form of a typed county number, and when a counter's last
// number may be saved.

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <optional>

namespace codes {

// A county number is typed as exactly five digits ("01234" is county 1234),
// blanks around them aside.
enum class CountyKeyCheck {
    Accepted,
    NotFiveCharacters,  // the required message: "(5 Digits)"
    NotDigits,          // five characters that are no number: a type mismatch
};
CountyKeyCheck checkCountyKey(const QString& typed);

// A counter's Last ID as a box shows it: the number, or nothing for an empty
// box (and for a Null LastID). What an empty box saves is 0.
using LastID = std::optional<qint64>;
// The digits of a Last ID box (at most eight of them); nothing for an empty box.
LastID lastIDFromText(const QString& text);

// Saving a counter's Last ID, typed over the value shown, while the counter
// table may hold another value by now (numbers drawn meanwhile).
enum class CounterSave {
    Unchanged,  // the box holds what was shown: LastID is not written
    Save,       // the new value is written
    Moved,      // numbers were drawn since the value was shown: refused
    Lowered,    // the new value is below the stored one: numbers would be given out again; ask first
};
CounterSave checkCounterSave(LastID shown, LastID typed, LastID stored);

} // namespace codes
