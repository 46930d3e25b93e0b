#include "platform/runtime/Currency.h"

#include "platform/runtime/AppError.h"

#include <QtCore/QVariant>
#include <cmath>
#include <limits>

namespace {

// Divides with rounding half to even; divisor > 0.
std::int64_t divideHalfEven(__int128 numerator, __int128 divisor)
{
    __int128 q = numerator / divisor;
    __int128 r = numerator % divisor;
    if (r < 0) { r = -r; }
    const __int128 twice = 2 * r;
    const bool negative = (numerator < 0);
    if (twice > divisor || (twice == divisor && (q % 2 != 0))) {
        q += negative ? -1 : 1;
    }
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min()) {
        raiseRuntimeError(RuntimeError::Overflow);
    }
    return static_cast<std::int64_t>(q);
}

} // namespace

void Currency::raiseOverflow() { raiseRuntimeError(RuntimeError::Overflow); }

Currency Currency::fromInteger(std::int64_t whole) { return fromRaw(checkedMul(whole, Scale)); }

Currency Currency::fromDouble(double value)
{
    const double scaled = value * static_cast<double>(Scale);
    // 2^63 is the first value past the range; every double below it converts exactly.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(scaled) || scaled >= limit || scaled < -limit) {
        raiseRuntimeError(RuntimeError::Overflow);
    }
    // The default rounding mode rounds halves to even.
    return fromRaw(static_cast<std::int64_t>(std::nearbyint(scaled)));
}

std::optional<Currency> Currency::parse(QStringView text)
{
    QStringView t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(u'-')) { negative = !negative; t = t.mid(1).trimmed(); }
    else if (t.startsWith(u'+')) { t = t.mid(1).trimmed(); }
    if (t.startsWith(u'$')) { t = t.mid(1).trimmed(); }
    if (!negative && t.startsWith(u'-')) { negative = true; t = t.mid(1).trimmed(); }
    if (t.isEmpty()) { return std::nullopt; }

    __int128 whole = 0;
    __int128 fraction = 0;   // in 1/10^fractionDigits
    int fractionDigits = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (QChar ch : t) {
        if (ch == u',' && !seenPoint) { continue; }
        if (ch == u'.' && !seenPoint) { seenPoint = true; continue; }
        if (!ch.isDigit()) { return std::nullopt; }
        seenDigit = true;
        const int d = ch.digitValue();
        if (seenPoint) {
            if (fractionDigits < 18) { fraction = fraction * 10 + d; ++fractionDigits; }
        } else {
            whole = whole * 10 + d;
            if (whole > (static_cast<__int128>(1) << 70)) { return std::nullopt; }
        }
    }
    if (!seenDigit) { return std::nullopt; }

    __int128 pow10 = 1;
    for (int i = 0; i < fractionDigits; ++i) { pow10 *= 10; }
    // units = whole*Scale + fraction*Scale/10^digits, rounded half to even.
    __int128 numerator = whole * pow10 * Scale + fraction * Scale;
    if (negative) { numerator = -numerator; }
    try {
        return fromRaw(divideHalfEven(numerator, pow10));
    } catch (const AppError&) {
        // Beyond the type's range: no amount, which the caller is told as for any other text.
        return std::nullopt;
    }
}

Currency Currency::fromVariant(const QVariant& value)
{
    if (!value.isValid()) { return Currency(); }  // Empty is zero
    if (value.isNull()) { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
    if (value.metaType() == QMetaType::fromType<Currency>()) { return value.value<Currency>(); }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return fromInteger(value.toLongLong());
    case QMetaType::Bool:
        return fromInteger(value.toBool() ? -1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
        if (auto c = parse(value.toString())) { return *c; }
        break;
    default:
        break;
    }
    raiseRuntimeError(RuntimeError::TypeMismatch);
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4) { return *this; }
    if (decimals < 0) { raiseRuntimeError(RuntimeError::InvalidProcedureCall); }
    std::int64_t step = 1;
    for (int i = decimals; i < 4; ++i) { step *= 10; }
    return fromRaw(checkedMul(divideHalfEven(m_units, step), step));
}

QString Currency::toString() const
{
    QString s = toFixed(4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) { s.chop(1); }
        if (s.endsWith(u'.')) { s.chop(1); }
    }
    return s;
}

QString Currency::toFixed(int decimals) const
{
    if (decimals < 0) { decimals = 0; }
    if (decimals > 4) { decimals = 4; }
    const Currency r = rounded(decimals);
    const bool negative = r.m_units < 0;
    const unsigned long long absUnits = negative ? 0ULL - static_cast<unsigned long long>(r.m_units)
                                                 : static_cast<unsigned long long>(r.m_units);
    const unsigned long long whole = absUnits / Scale;
    unsigned long long frac = absUnits % Scale;
    QString out = negative ? QStringLiteral("-") : QString();
    out += QString::number(whole);
    if (decimals > 0) {
        for (int i = decimals; i < 4; ++i) { frac /= 10; }
        out += u'.' + QStringLiteral("%1").arg(frac, decimals, 10, QLatin1Char('0'));
    }
    return out;
}

Currency operator*(Currency a, Currency b)
{
    return Currency::fromRaw(divideHalfEven(static_cast<__int128>(a.m_units) * b.m_units, Currency::Scale));
}

Currency operator/(Currency a, std::int64_t n)
{
    if (n == 0) { raiseRuntimeError(RuntimeError::DivisionByZero); }
    __int128 num = a.m_units;
    __int128 den = n;
    if (den < 0) { num = -num; den = -den; }
    return Currency::fromRaw(divideHalfEven(num, den));
}

double operator/(Currency a, Currency b)
{
    if (b.m_units == 0) { raiseRuntimeError(RuntimeError::DivisionByZero); }
    return static_cast<double>(a.m_units) / static_cast<double>(b.m_units);
}

void registerCurrencyMetaType()
{
    static const bool once = [] {
        QMetaType::registerConverter<Currency, double>([](const Currency& c) { return c.toDouble(); });
        QMetaType::registerConverter<Currency, QString>([](const Currency& c) { return c.toString(); });
        QMetaType::registerConverter<Currency, qlonglong>([](const Currency& c) {
            return static_cast<qlonglong>(c.rounded(0).fix());
        });
        return true;
    }();
    (void)once;
}
