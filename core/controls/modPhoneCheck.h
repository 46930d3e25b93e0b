#pragma once
// The phone-number normaliser of every entry window's phone boxes. Typed
// numbers are written "(" area code ") " exchange "-" line, with " x" and an
// extension when more digits were typed; numbers of no known length, and any
// number on request, go through the "Check Phone Number" dialog.
//
// Callers: a phone box that loses the focus calls
// checkPhoneNumber(box, gsDefaultAreaCode, false), a double-click on it the same
// with true; both only when the box's trimmed text is not empty.

#include <QtCore/QString>

class QLineEdit;

namespace modPhoneCheck {

// The digits of a text, in order; every other character is skipped.
QString digitsOf(const QString& text);

// What the normaliser makes of a typed number by itself.
struct PhoneForm {
    // 7, 10, 11, or 12 and more digits: `text` is the box's new text.
    bool known = false;
    QString text;
    // The dialog's starting values (for an unknown length: no area code, the digits).
    QString areaCode;
    QString localNumber;
};
// `areaCode` is put in front of a 7-digit number as it is, even when empty.
PhoneForm phoneForm(const QString& typed, const QString& areaCode);

// The dialog's values after an edit of its boxes: the area code in parentheses
// (or the default area code, bare, when the box is blank) and the local number
// (the previous one when the box holds no digit).
QString dialogAreaCode(const QString& areaBox, const QString& defaultAreaCode);
QString dialogLocalNumber(const QString& localBox, const QString& previous);

// The box's text after the dialog's Ok: the area code in front only when it
// reads as "(nnn)".
QString confirmedNumber(const QString& areaCode, const QString& localNumber);

} // namespace modPhoneCheck

// Rewrites the number in `box` (see above). Errors show the standard error box
// and leave the box as it was at that moment.
void checkPhoneNumber(QLineEdit* box, const QString& areaCode, bool ask);

// Makes `box` a phone box of an entry window: it takes only digits, "(", ")",
// "-", "/", ".", "X", "x" and the space; leaving it normalises what it holds
// with the location's default area code, a double-click does the same and
// opens the dialog; an empty box is left alone.
void attachPhoneBox(QLineEdit* box);
