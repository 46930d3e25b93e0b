#include "core/funcValidate.h"

#include "platform/runtime/VbValue.h"

#include <cmath>
#include <limits>
#include <optional>

namespace funcValidate {

namespace {

// Rounded to a 32-bit whole number, halves to even; nothing on overflow.
std::optional<double> roundLong(double x)
{
    const double r = std::nearbyint(x);  // the default rounding mode is to nearest, ties to even
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max()) { return std::nullopt; }
    return r;
}

} // namespace

bool IsWholeNumberInRange(const QVariant& value, qint32 minimum, qint32 maximum)
{
    if (vb::IsNull(value) || !vb::IsNumeric(value)) { return false; }
    double x = 0;
    try {
        x = vb::CDbl(value);
    } catch (...) {
        // A value that is no number is in no range.
        return false;
    }
    const auto r0 = roundLong(x);
    const auto r1 = roundLong(x + 1);
    if (!r0 || !r1) { return false; }
    if (std::floor(x) != *r0 || std::floor(x + 1) != *r1) { return false; }
    return x >= minimum && x <= maximum;
}

} // namespace funcValidate
