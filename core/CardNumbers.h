#pragma once
// Card and identity numbers: the credit card, Social Security and driver's
// licence numbers, the tax number (EIN or SSN) of an installer or sales rep,
// and the card's security code. Only a user trusted with the
// store's income and payouts sees them in the clear; anyone else is shown the
// last four characters behind "****" (the security code not at all), in the
// windows, the grids and every file the program writes for that user.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace cardNumbers {

// Numbers shown by their last four characters.
const QStringList& lastFourFields();
bool isLastFourField(const QString& field);
// The field of the card's security code.
QString securityCodeField();
// The card's security code, never shown.
bool isSecurityCodeField(const QString& field);
bool isMaskedField(const QString& field);

// "****" and the number's last four characters (empty stays empty).
QString lastFour(const QString& number);
// The value of a field as a user without the right sees it; other fields as they are.
QString maskedValue(const QString& field, const QString& value);

// Whether the logged-in user sees the numbers in the clear.
bool shownInClear();

} // namespace cardNumbers
