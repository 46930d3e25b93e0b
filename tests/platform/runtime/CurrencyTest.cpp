#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QVariant>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace {

Currency cur(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

TEST(Currency, ParsesTheFormsPeopleType)
{
    struct Case { const char* text; std::int64_t raw; };
    const Case cases[] = {
        {"0", 0}, {"12", 120000}, {"12.5", 125000}, {"-12.5", -125000}, {"1,234.56", 12345600},
        {"$7.25", 72500}, {"(3.00)", -30000}, {"  4.1  ", 41000}, {".5", 5000}, {"0.00005", 0},
        {"0.00015", 2}, {"-0.00025", -2}, {"922337203685477.5807", INT64_MAX},
    };
    for (const Case& c : cases) {
        auto parsed = Currency::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->raw(), c.raw) << c.text;
    }
    for (const char* bad : {"", "abc", "1.2.3", "$", "12a", "922337203685478"}) {
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(bad)).has_value()) << bad;
    }
}

TEST(Currency, ArithmeticRoundsHalfToEven)
{
    EXPECT_EQ(cur("0.1") + cur("0.2"), cur("0.3"));
    EXPECT_EQ(cur("10") - cur("10.01"), cur("-0.01"));
    EXPECT_EQ(cur("19.99") * 3, cur("59.97"));
    EXPECT_EQ(cur("1.0001") * cur("0.5"), cur("0.5"));      // 0.50005 -> even
    EXPECT_EQ(cur("1.0003") * cur("0.5"), cur("0.5002"));   // 0.50015 -> even
    EXPECT_EQ(cur("10") / 3, cur("3.3333"));
    EXPECT_EQ(cur("-10") / 3, cur("-3.3333"));
    EXPECT_EQ(cur("0.0005") / 10, cur("0"));
    EXPECT_DOUBLE_EQ(cur("1") / cur("4"), 0.25);
    EXPECT_THROW(cur("1") / 0, AppError);
    EXPECT_LT(cur("-1"), cur("0.0001"));
}

TEST(Currency, ArithmeticRaisesOverflowAtTheLimitsInsteadOfWrapping)
{
    const Currency max = Currency::fromRaw(INT64_MAX);
    const Currency min = Currency::fromRaw(INT64_MIN);
    const Currency unit = Currency::fromRaw(1);
    struct Case { const char* what; std::function<Currency()> operation; std::optional<std::int64_t> raw; };
    const Case cases[] = {
        {"max + 0.0001", [&] { return max + unit; }, std::nullopt},
        {"min - 0.0001", [&] { return min - unit; }, std::nullopt},
        {"-min", [&] { return -min; }, std::nullopt},
        {"max * 2", [&] { return max * 2; }, std::nullopt},
        {"2 * min", [&] { return 2 * min; }, std::nullopt},
        {"min * -1", [&] { return min * -1; }, std::nullopt},
        {"max * max", [&] { return max * max; }, std::nullopt},
        {"max += 0.0001", [&] { Currency c = max; c += unit; return c; }, std::nullopt},
        {"min -= 0.0001", [&] { Currency c = min; c -= unit; return c; }, std::nullopt},
        {"min / -1", [&] { return min / -1; }, std::nullopt},
        {"max rounded to whole units", [&] { return max.rounded(0); }, std::nullopt},
        {"whole 922337203685478", [] { return Currency::fromInteger(922337203685478LL); }, std::nullopt},
        {"from 1E15", [] { return Currency::fromDouble(1e15); }, std::nullopt},
        // The limits themselves are reached without an error.
        {"max - 0.0001 + 0.0001", [&] { return (max - unit) + unit; }, INT64_MAX},
        {"min + 0.0001 - 0.0001", [&] { return (min + unit) - unit; }, INT64_MIN},
        {"-max", [&] { return -max; }, -INT64_MAX},
        {"min + max", [&] { return min + max; }, -1},
        {"max * -1", [&] { return max * -1; }, -INT64_MAX},
        {"max rounded to cents", [&] { return max.rounded(2); }, 9223372036854775800LL},
        {"whole 922337203685477", [] { return Currency::fromInteger(922337203685477LL); }, 9223372036854770000LL},
        {"from 9E14", [] { return Currency::fromDouble(9e14); }, 9000000000000000000LL},
    };
    for (const Case& c : cases) {
        try {
            const Currency result = c.operation();
            ASSERT_TRUE(c.raw.has_value()) << c.what << " gave " << result.raw();
            EXPECT_EQ(result.raw(), *c.raw) << c.what;
        } catch (const AppError& e) {
            EXPECT_FALSE(c.raw.has_value()) << c.what << " raised " << e.number();
            EXPECT_EQ(e.number(), RuntimeError::Overflow) << c.what;
        }
    }
}

TEST(Currency, RoundsToDecimalsAsTheRuntimeDoes)
{
    EXPECT_EQ(cur("2.345").rounded(2), cur("2.34"));
    EXPECT_EQ(cur("2.355").rounded(2), cur("2.36"));
    EXPECT_EQ(cur("-2.5").rounded(0), cur("-2"));
    EXPECT_EQ(cur("3.5").rounded(0), cur("4"));
    EXPECT_EQ(Currency::fromDouble(0.125).raw(), 1250);
    EXPECT_EQ(Currency::fromDouble(19.99).raw(), 199900);
}

TEST(Currency, TextForms)
{
    EXPECT_EQ(cur("12").toString(), "12");
    EXPECT_EQ(cur("12.50").toString(), "12.5");
    EXPECT_EQ(cur("-0.0001").toString(), "-0.0001");
    EXPECT_EQ(cur("12").toFixed(2), "12.00");
    EXPECT_EQ(cur("-1234.565").toFixed(2), "-1234.56");
    EXPECT_EQ(cur("0.005").toFixed(2), "0.00");
}

TEST(Currency, ConvertsFromVariants)
{
    EXPECT_EQ(Currency::fromVariant(QVariant(5)), cur("5"));
    EXPECT_EQ(Currency::fromVariant(QVariant(2.675)), cur("2.675"));
    EXPECT_EQ(Currency::fromVariant(QVariant(QStringLiteral("1,000.10"))), cur("1000.1"));
    EXPECT_EQ(Currency::fromVariant(QVariant::fromValue(cur("9.99"))), cur("9.99"));
    EXPECT_EQ(Currency::fromVariant(QVariant()), Currency());
    try {
        Currency::fromVariant(QVariant(QStringLiteral("ten")));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 13);
    }
    EXPECT_THROW(Currency::fromVariant(QVariant(QMetaType::fromType<double>())), AppError);
    // A variant holding Currency converts to double and to text.
    const QVariant v = QVariant::fromValue(cur("3.25"));
    EXPECT_DOUBLE_EQ(v.toDouble(), 3.25);
    EXPECT_EQ(v.toString(), "3.25");
}

TEST(Currency, DatabaseRoundTripThroughDouble)
{
    // Stored as REAL rounded to 4 decimals; read back rounds to the nearest unit.
    for (const char* text : {"0.01", "19.99", "1234567.8901", "-0.0001", "99999999.99"}) {
        const Currency c = cur(text);
        EXPECT_EQ(Currency::fromDouble(c.toDouble()), c) << text;
    }
}

} // namespace
