#pragma once
// Fixed-point money: 1/10000 units over a 64-bit integer, as the original
// runtime's Currency. Money is never computed in double.

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class QVariant;

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t units) { Currency c; c.m_units = units; return c; }
    // Raises AppError 6 "Overflow" for a whole number beyond the range.
    static Currency fromInteger(std::int64_t whole);
    // Rounds to the nearest 1/10000, halves to even (as the runtime's CCur).
    static Currency fromDouble(double value);
    // Parses "1234.5", "-1,234.56", "$12", "(12.00)" (negative), with blanks around.
    // Answers nothing for text that is not a number or has more than 4 decimals
    // that cannot be rounded (more decimals are rounded half to even).
    static std::optional<Currency> parse(QStringView text);
    // The value of a QVariant holding a Currency, a number or numeric text.
    // Throws AppError 13 "Type mismatch" for anything else (Null included).
    static Currency fromVariant(const QVariant& value);

    constexpr std::int64_t raw() const { return m_units; }
    double toDouble() const { return static_cast<double>(m_units) / Scale; }
    // Rounds half to even to the given number of decimals (0..4), as Round().
    Currency rounded(int decimals) const;
    // Whole part, truncated toward zero / toward minus infinity.
    std::int64_t fix() const { return m_units / Scale; }

    // Text with as few decimals as needed: "12", "12.5", "-0.0001" (the runtime's CStr).
    QString toString() const;
    // Text with exactly `decimals` decimals and no grouping: "12.50".
    QString toFixed(int decimals = 2) const;

    // Sums, differences, negation and multiples raise AppError 6 "Overflow" beyond the
    // range instead of wrapping round, as the runtime did.
    Currency operator-() const { return fromRaw(checkedSub(0, m_units)); }
    Currency& operator+=(Currency o) { m_units = checkedAdd(m_units, o.m_units); return *this; }
    Currency& operator-=(Currency o) { m_units = checkedSub(m_units, o.m_units); return *this; }
    friend Currency operator+(Currency a, Currency b) { return fromRaw(checkedAdd(a.m_units, b.m_units)); }
    friend Currency operator-(Currency a, Currency b) { return fromRaw(checkedSub(a.m_units, b.m_units)); }
    friend Currency operator*(Currency a, std::int64_t n) { return fromRaw(checkedMul(a.m_units, n)); }
    friend Currency operator*(std::int64_t n, Currency a) { return fromRaw(checkedMul(a.m_units, n)); }
    // Product of two amounts, rounded half to even to 1/10000.
    friend Currency operator*(Currency a, Currency b);
    // Division by a count, rounded half to even to 1/10000. Throws AppError 11 on zero.
    friend Currency operator/(Currency a, std::int64_t n);
    // Ratio of two amounts (a plain number, as in the runtime). Throws AppError 11 on zero.
    friend double operator/(Currency a, Currency b);

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

    constexpr bool isZero() const { return m_units == 0; }

private:
    [[noreturn]] static void raiseOverflow();
    static std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
    {
        std::int64_t r;
        if (__builtin_add_overflow(a, b, &r)) { raiseOverflow(); }
        return r;
    }
    static std::int64_t checkedSub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r;
        if (__builtin_sub_overflow(a, b, &r)) { raiseOverflow(); }
        return r;
    }
    static std::int64_t checkedMul(std::int64_t a, std::int64_t b)
    {
        std::int64_t r;
        if (__builtin_mul_overflow(a, b, &r)) { raiseOverflow(); }
        return r;
    }

    std::int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Currency)

// Registers Currency's conversions with QVariant (to double and to text). Called
// once by the runtime's start-up; safe to call again.
void registerCurrencyMetaType();
