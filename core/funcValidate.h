#pragma once
// The numeric range test of the entry windows' checks.

#include <QtCore/QVariant>

namespace funcValidate {

// True when the value is numeric, lies within [minimum, maximum] and its
// fraction is below one half (2.3 passes as a whole number, 2.5 does not).
bool IsWholeNumberInRange(const QVariant& value, qint32 minimum, qint32 maximum);

} // namespace funcValidate
