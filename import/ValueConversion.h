#pragma once
// The value conversion of a transfer: a source value turned into a value for
// the target field by the type names of both fields (the names of
// FieldTypeName). A conversion that cannot be made raises: 94 for a Null the
// rule cannot take, 6 for a number outside the target's range, 13 for a value
// that is not a number or date where the rule needs one.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qximport {

QVariant ConvertFieldValue(const QString& sourceType, const QString& targetType, const QVariant& value);

// A number's text as the runtime's Str writes it: a space before zero and
// positive numbers, "." as the decimal point, no digit before the point of a
// fraction between -1 and 1, up to `digits` significant digits and the
// exponent form for very large and very small magnitudes.
QString numberText(const QVariant& value, int digits);

} // namespace qximport
