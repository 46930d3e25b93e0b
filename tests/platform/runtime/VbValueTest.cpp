#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <functional>
#include <gtest/gtest.h>

namespace {

QVariant dt(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return DateText::makeDateTime(QDate(y, m, d), QTime(h, n, s));
}
QDateTime when(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return DateText::makeDateTime(QDate(y, m, d), QTime(h, n, s));
}
QVariant tm(int h, int n, int s) { return dt(1899, 12, 30, h, n, s); }
QVariant text(const char* s) { return QString::fromUtf8(s); }
QVariant money(const char* s) { return QVariant::fromValue(*Currency::parse(QString::fromLatin1(s))); }
const QVariant Null = QVariant(QMetaType::fromType<QString>());
const QVariant Empty;

// Runs `f` and answers the runtime error number it raised, or 0.
long errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

TEST(VbValue, NullAndEmptyAreTold)
{
    EXPECT_TRUE(vb::IsNull(Null));
    EXPECT_FALSE(vb::IsNull(Empty));
    EXPECT_FALSE(vb::IsNull(QVariant(QString())));
    EXPECT_TRUE(vb::IsEmpty(Empty));
    EXPECT_FALSE(vb::IsEmpty(Null));
    EXPECT_EQ(vb::Nz(Null, 0), QVariant(0));
    EXPECT_EQ(vb::Nz(text("x"), 0), text("x"));
    EXPECT_FALSE(vb::Nz(Null).isValid());
}

TEST(VbValue, IsDateReadsUsFormsWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case { QVariant value; std::optional<QDateTime> date; };
    const Case cases[] = {
        {text("1/5/2024"), when(2024, 1, 5)},
        {text("01/05/2024 13:04:05"), when(2024, 1, 5, 13, 4, 5)},
        {text("1/5/2024 1:04:05 PM"), when(2024, 1, 5, 13, 4, 5)},
        {text("12/31/1999 12:00:00 AM"), when(1999, 12, 31)},
        {text("2024-01-05"), when(2024, 1, 5)},
        {text("2024-01-05 08:30:00"), when(2024, 1, 5, 8, 30)},
        // Read whole: the canonical form followed by more text is not cut short.
        {text("2024-09-16 05:03:30 PM"), when(2024, 9, 16, 17, 3, 30)},
        {text("2024-09-16 05:03:30 AM"), when(2024, 9, 16, 5, 3, 30)},
        {text("2024-01-05 08:30:00 junk"), std::nullopt},
        {text("2024-01-05x"), std::nullopt},
        {text("2024-01-05 08:30:00:00"), std::nullopt},
        {text("3:04:05 PM"), when(1899, 12, 30, 15, 4, 5)},
        {text("12:30 am"), when(1899, 12, 30, 0, 30)},
        {text("17:45"), when(1899, 12, 30, 17, 45)},
        {text("January 5, 2024"), when(2024, 1, 5)},
        {text("5-Jan-24"), when(2024, 1, 5)},
        {text("Friday, January 5, 2024"), when(2024, 1, 5)},
        {text("Dec 25 1998 10:00 PM"), when(1998, 12, 25, 22)},
        {text("1/5/99"), when(1999, 1, 5)},
        {text("1/5/29"), when(2029, 1, 5)},
        {text("13/1/2024"), when(2024, 1, 13)},   // cannot be month 13: read as day/month
        {text(" 2/29/2024 "), when(2024, 2, 29)},
        {dt(2024, 1, 5), when(2024, 1, 5)},
        {QVariant(QDate(2024, 1, 5)), when(2024, 1, 5)},
        {text("2/30/2024"), std::nullopt},
        {text("25:00"), std::nullopt},
        {text("13:00 PM"), std::nullopt},
        {text("2024"), std::nullopt},
        {text("12"), std::nullopt},
        {text("12.5"), std::nullopt},
        {text("1,5"), std::nullopt},
        {text("Jan. 5, 2024"), when(2024, 1, 5)},
        {text("abc"), std::nullopt},
        {text(""), std::nullopt},
        {QVariant(45000), std::nullopt},
        {Null, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::IsDate(c.value), c.date.has_value()) << c.value.toString().toStdString();
        if (c.date) { EXPECT_EQ(vb::CDate(c.value), *c.date) << c.value.toString().toStdString(); }
    }
    QLocale::setDefault(QLocale::c());
}

TEST(VbValue, IsNumericAcceptsTheRuntimesNumberText)
{
    struct Case { QVariant value; bool numeric; };
    const Case cases[] = {
        {text("12"), true}, {text(" -1,234.5 "), true}, {text("$3"), true}, {text("(2)"), true},
        {text("1E3"), true}, {text("&HFF"), true}, {text(".5"), true}, {text("12-"), true},
        {text(""), false}, {text("abc"), false}, {text("1.2.3"), false}, {text("12a"), false},
        {text("1/5/2024"), false}, {text(","), false},
        {QVariant(3), true}, {QVariant(2.5), true}, {QVariant(true), true}, {money("1.25"), true},
        {Empty, true}, {Null, false}, {dt(2024, 1, 5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::IsNumeric(c.value), c.numeric) << c.value.toString().toStdString();
    }
}

TEST(VbValue, CStrAndStrWriteAsTheRuntime)
{
    struct Case { QVariant value; const char* cstr; const char* str; };
    const Case cases[] = {
        {QVariant(12), "12", " 12"},
        {QVariant(-12), "-12", "-12"},
        {QVariant(0.1 + 0.2), "0.3", " .3"},
        {QVariant(0.24), "0.24", " .24"},
        {QVariant(-0.5), "-0.5", "-.5"},
        {QVariant(0.0), "0", " 0"},
        {QVariant(10.25), "10.25", " 10.25"},
        {QVariant(-10.25), "-10.25", "-10.25"},
        {QVariant(2.5), "2.5", " 2.5"},
        {QVariant(1e15), "1E+15", " 1E+15"},
        {QVariant(123456789012345.0), "123456789012345", " 123456789012345"},
        {QVariant(0.0001), "0.0001", " .0001"},
        {QVariant(0.000015), "1.5E-05", " 1.5E-05"},
        {QVariant(-1.0 / 3), "-0.333333333333333", "-.333333333333333"},
        {QVariant(-0.000015), "-1.5E-05", "-1.5E-05"},
        {QVariant(true), "True", "True"},
        {QVariant(false), "False", "False"},
        {money("19.5"), "19.5", " 19.5"},
        {money("0.5"), "0.5", " .5"},
        {money("-0.0001"), "-0.0001", "-.0001"},
        {dt(2024, 1, 5), "1/5/2024", "1/5/2024"},
        {dt(2024, 11, 25, 13, 4, 5), "11/25/2024 1:04:05 PM", "11/25/2024 1:04:05 PM"},
        {tm(0, 30, 0), "12:30:00 AM", "12:30:00 AM"},
        {text("abc"), "abc", nullptr},
        {text("7"), "7", " 7"},
        {text("0.24"), "0.24", " .24"},
        {Empty, "", " 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::CStr(c.value), QString::fromLatin1(c.cstr)) << c.cstr;
        if (c.str) { EXPECT_EQ(vb::Str(c.value), QString::fromLatin1(c.str)) << c.cstr; }
    }
    EXPECT_EQ(errorOf([] { vb::CStr(Null); }), RuntimeError::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { vb::Str(text("abc")); }), RuntimeError::TypeMismatch);
}

TEST(VbValue, ValReadsTheLeadingNumber)
{
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"123", 123}, {"  -12.5abc", -12.5}, {"1 2 3", 123}, {"1,234", 1}, {"$12", 0},
        {"", 0}, {"abc", 0}, {".5", 0.5}, {"12.3.4", 12.3}, {"1e3", 1000}, {"2d2", 200},
        {"1e", 1}, {"&HFF", 255}, {"&HFFFF", -1}, {"&O17", 15}, {"&H1G", 1}, {"+7", 7},
        {"\t42\n", 42}, {"0012", 12},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(vb::Val(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(VbValue, WholeNumberConversionsRoundHalvesToEven)
{
    struct Case { QVariant value; int cint; long cintError; long clngError; };
    const Case cases[] = {
        {QVariant(2.5), 2, 0, 0},
        {QVariant(3.5), 4, 0, 0},
        {QVariant(-2.5), -2, 0, 0},
        {QVariant(2.51), 3, 0, 0},
        {text(" 1,234.5 "), 1234, 0, 0},
        {QVariant(true), -1, 0, 0},
        {money("0.5"), 0, 0, 0},
        {money("1.5"), 2, 0, 0},
        {Empty, 0, 0, 0},
        {QVariant(32767.4), 32767, 0, 0},
        {QVariant(32767.5), 0, RuntimeError::Overflow, 0},
        {QVariant(-32768.5), -32768, 0, 0},
        {QVariant(-32768.6), 0, RuntimeError::Overflow, 0},
        {QVariant(3e9), 0, RuntimeError::Overflow, RuntimeError::Overflow},
        {text("abc"), 0, RuntimeError::TypeMismatch, RuntimeError::TypeMismatch},
        {Null, 0, RuntimeError::InvalidUseOfNull, RuntimeError::InvalidUseOfNull},
    };
    for (const Case& c : cases) {
        const std::string label = c.value.toString().toStdString();
        EXPECT_EQ(errorOf([&] { vb::CInt(c.value); }), c.cintError) << label;
        EXPECT_EQ(errorOf([&] { vb::CLng(c.value); }), c.clngError) << label;
        if (c.cintError == 0) { EXPECT_EQ(vb::CInt(c.value), c.cint) << label; }
    }
    EXPECT_EQ(vb::CLng(QVariant(40000.5)), 40000);
    EXPECT_EQ(vb::CLng(dt(2024, 1, 5, 18)), 45297);   // serial day 45296.75
}

TEST(VbValue, OtherConversions)
{
    EXPECT_DOUBLE_EQ(vb::CDbl(text("1,234.5")), 1234.5);
    EXPECT_DOUBLE_EQ(vb::CDbl(dt(2024, 1, 5, 18)), 45296.75);
    EXPECT_DOUBLE_EQ(vb::CDbl(money("1.2345")), 1.2345);
    EXPECT_EQ(errorOf([] { vb::CDbl(text("x")); }), RuntimeError::TypeMismatch);

    EXPECT_EQ(vb::CCur(QVariant(1.23456)).raw(), 12346);
    EXPECT_EQ(vb::CCur(QVariant(0.00005)).raw(), 0);    // half to even
    EXPECT_EQ(vb::CCur(QVariant(0.00015)).raw(), 2);
    EXPECT_EQ(vb::CCur(QVariant(19.99 * 3)).raw(), 599700);
    EXPECT_EQ(errorOf([] { vb::CCur(QVariant(1e16)); }), RuntimeError::Overflow);
    EXPECT_EQ(vb::CCur(text("$1,234.50")).raw(), 12345000);
    EXPECT_EQ(vb::CCur(text("1E2")).raw(), 1000000);
    EXPECT_EQ(errorOf([] { vb::CCur(Null); }), RuntimeError::InvalidUseOfNull);

    EXPECT_EQ(vb::CDate(QVariant(45296.75)), when(2024, 1, 5, 18));
    EXPECT_EQ(vb::CDate(Empty), when(1899, 12, 30));
    EXPECT_EQ(errorOf([] { vb::CDate(text("soon")); }), RuntimeError::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CDate(Null); }), RuntimeError::InvalidUseOfNull);

    struct BoolCase { QVariant value; bool result; };
    const BoolCase bools[] = {
        {text("True"), true}, {text(" false "), false}, {text("0"), false}, {text("-1"), true},
        {QVariant(0.0), false}, {QVariant(2), true}, {money("0.0001"), true}, {Empty, false},
    };
    for (const BoolCase& c : bools) { EXPECT_EQ(vb::CBool(c.value), c.result) << c.value.toString().toStdString(); }
    EXPECT_EQ(errorOf([] { vb::CBool(text("yes")); }), RuntimeError::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CBool(Null); }), RuntimeError::InvalidUseOfNull);
}

TEST(VbValue, TextFunctions)
{
    const QString s = QStringLiteral("  Hello World  ");
    EXPECT_EQ(vb::Trim(s), "Hello World");
    EXPECT_EQ(vb::LTrim(s), "Hello World  ");
    EXPECT_EQ(vb::RTrim(s), "  Hello World");
    EXPECT_EQ(vb::Trim(QStringLiteral("\tx\t")), "\tx\t");   // only blanks are trimmed
    EXPECT_EQ(vb::Left(QStringLiteral("abc"), 2), "ab");
    EXPECT_EQ(vb::Left(QStringLiteral("abc"), 10), "abc");
    EXPECT_EQ(vb::Right(QStringLiteral("abc"), 2), "bc");
    EXPECT_EQ(vb::Right(QStringLiteral("abc"), 0), "");
    EXPECT_EQ(vb::Mid(QStringLiteral("abcdef"), 2, 3), "bcd");
    EXPECT_EQ(vb::Mid(QStringLiteral("abcdef"), 4), "def");
    EXPECT_EQ(vb::Mid(QStringLiteral("abc"), 5), "");
    EXPECT_EQ(vb::Len(QStringLiteral("abc")), 3);
    EXPECT_EQ(vb::InStr(QStringLiteral("abcabc"), QStringLiteral("c")), 3);
    EXPECT_EQ(vb::InStr(4, QStringLiteral("abcabc"), QStringLiteral("c")), 6);
    EXPECT_EQ(vb::InStr(QStringLiteral("abc"), QStringLiteral("C")), 0);
    EXPECT_EQ(vb::InStr(QStringLiteral("abc"), QStringLiteral("C"), Qt::CaseInsensitive), 3);
    EXPECT_EQ(vb::InStr(2, QStringLiteral("abc"), QString()), 2);
    EXPECT_EQ(vb::InStr(5, QStringLiteral("abc"), QStringLiteral("a")), 0);
    EXPECT_EQ(vb::UCase(QStringLiteral("aBc")), "ABC");
    EXPECT_EQ(vb::LCase(QStringLiteral("aBc")), "abc");
    EXPECT_EQ(vb::Replace(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("+")), "a+b+c");
    EXPECT_EQ(vb::Replace(QStringLiteral("a-b-c"), QStringLiteral("-"), QString(), 1, 1), "ab-c");
    EXPECT_EQ(vb::Replace(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("+"), 3), "b+c");
    EXPECT_EQ(vb::Space(3), "   ");
    EXPECT_EQ(vb::String(3, u'*'), "***");
    EXPECT_EQ(vb::Chr(65), "A");
    EXPECT_EQ(vb::Chr(0x80), QString(QChar(0x20AC)));
    EXPECT_EQ(vb::Asc(QString(QChar(0x20AC))), 0x80);
    EXPECT_EQ(vb::Asc(QStringLiteral("abc")), 97);
    EXPECT_EQ(vb::Asc(QString(QChar(0x4E00))), '?');

    for (const auto& bad : std::initializer_list<std::function<void()>>{
             [] { vb::Left(QStringLiteral("a"), -1); }, [] { vb::Mid(QStringLiteral("a"), 0); },
             [] { vb::InStr(0, QStringLiteral("a"), QStringLiteral("a")); }, [] { vb::Space(-1); },
             [] { vb::Chr(256); }, [] { vb::Asc(QString()); }}) {
        EXPECT_EQ(errorOf(bad), RuntimeError::InvalidProcedureCall);
    }
}

TEST(VbValue, RoundingAndWholeParts)
{
    struct Case { double value; int decimals; double result; };
    const Case cases[] = {
        {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {0.125, 2, 0.12}, {0.135, 2, 0.14},
        {2.675, 2, 2.68}, {1.005, 2, 1.0}, {1234.5678, 2, 1234.57}, {-0.5, 0, -0.0}, {99.995, 2, 100.0},
        {1.25, 1, 1.2}, {1.35, 1, 1.4}, {7, 3, 7},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(vb::Round(c.value, c.decimals), c.result) << c.value << " " << c.decimals;
    }
    EXPECT_EQ(vb::Round(*Currency::parse(u"2.345"), 2), *Currency::parse(u"2.34"));
    EXPECT_EQ(errorOf([] { vb::Round(1.0, -1); }), RuntimeError::InvalidProcedureCall);
    EXPECT_DOUBLE_EQ(vb::Int(-2.5), -3);
    EXPECT_DOUBLE_EQ(vb::Fix(-2.5), -2);
    EXPECT_DOUBLE_EQ(vb::Int(2.5), 2);
}

TEST(VbValue, DateArithmetic)
{
    const QDateTime d = when(2024, 1, 31, 10, 30);
    struct AddCase { const char* interval; double number; QDateTime result; };
    const AddCase adds[] = {
        {"yyyy", 1, when(2025, 1, 31, 10, 30)}, {"q", 1, when(2024, 4, 30, 10, 30)},
        {"m", 1, when(2024, 2, 29, 10, 30)},    {"m", -2, when(2023, 11, 30, 10, 30)},
        {"y", 1, when(2024, 2, 1, 10, 30)},     {"d", -31, when(2023, 12, 31, 10, 30)},
        {"w", 2, when(2024, 2, 2, 10, 30)},     {"ww", 1, when(2024, 2, 7, 10, 30)},
        {"h", 14, when(2024, 2, 1, 0, 30)},     {"n", -31, when(2024, 1, 31, 9, 59)},
        {"s", 30, when(2024, 1, 31, 10, 30, 30)}, {"D", 1, when(2024, 2, 1, 10, 30)},
    };
    for (const AddCase& c : adds) {
        EXPECT_EQ(vb::DateAdd(QString::fromLatin1(c.interval), c.number, d), c.result) << c.interval << c.number;
    }
    EXPECT_EQ(errorOf([&] { vb::DateAdd(QStringLiteral("x"), 1, d); }), RuntimeError::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { vb::DateAdd(QStringLiteral("yyyy"), 9000, d); }), RuntimeError::InvalidProcedureCall);

    struct DiffCase { const char* interval; QDateTime a, b; qint64 result; };
    const DiffCase diffs[] = {
        {"yyyy", when(2023, 12, 31), when(2024, 1, 1), 1},
        {"q", when(2024, 3, 31), when(2024, 4, 1), 1},
        {"m", when(2024, 1, 31), when(2024, 2, 1), 1},
        {"m", when(2024, 3, 1), when(2024, 1, 31), -2},
        {"d", when(2024, 1, 1, 23), when(2024, 1, 2, 1), 1},
        {"y", when(2024, 1, 1), when(2024, 3, 1), 60},
        {"w", when(2024, 1, 1), when(2024, 1, 14), 1},
        {"ww", when(2024, 1, 6), when(2024, 1, 7), 1},    // Saturday to Sunday
        {"ww", when(2024, 1, 7), when(2024, 1, 13), 0},
        {"h", when(2024, 1, 1, 10, 59), when(2024, 1, 1, 11, 0), 1},
        {"n", when(2024, 1, 1, 10, 0, 59), when(2024, 1, 1, 10, 1, 0), 1},
        {"s", when(2024, 1, 1), when(2023, 12, 31, 23, 59), -60},
    };
    for (const DiffCase& c : diffs) {
        EXPECT_EQ(vb::DateDiff(QString::fromLatin1(c.interval), c.a, c.b), c.result) << c.interval;
    }

    const QDateTime p = when(2024, 8, 15, 13, 4, 5);   // a Thursday
    struct PartCase { const char* interval; int result; };
    const PartCase parts[] = {
        {"yyyy", 2024}, {"q", 3}, {"m", 8}, {"y", 228}, {"d", 15}, {"w", 5}, {"ww", 33},
        {"h", 13}, {"n", 4}, {"s", 5},
    };
    for (const PartCase& c : parts) {
        EXPECT_EQ(vb::DatePart(QString::fromLatin1(c.interval), p), c.result) << c.interval;
    }
    EXPECT_EQ(vb::Weekday(p, 2), 4);   // weeks from Monday
    EXPECT_EQ(vb::WeekOfYear(when(2023, 1, 1)), 1);
    EXPECT_EQ(vb::WeekOfYear(when(2022, 1, 1)), 1);   // a Saturday
    EXPECT_EQ(vb::WeekOfYear(when(2022, 1, 2)), 2);

    EXPECT_EQ(vb::DateSerial(2024, 13, 1), when(2025, 1, 1));
    EXPECT_EQ(vb::DateSerial(2024, 3, 0), when(2024, 2, 29));
    EXPECT_EQ(vb::DateSerial(2024, 1, -1), when(2023, 12, 30));
    EXPECT_EQ(vb::DateSerial(24, 1, 5), when(2024, 1, 5));
    EXPECT_EQ(vb::DateSerial(95, 1, 5), when(1995, 1, 5));
    EXPECT_EQ(vb::DateSerial(2024, 0, 1), when(2023, 12, 1));
    EXPECT_EQ(vb::TimeSerial(25, 0, 0), when(1899, 12, 31, 1));
    EXPECT_EQ(vb::TimeSerial(8, 90, 0), when(1899, 12, 30, 9, 30));
}

TEST(VbValue, FormatPatterns)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QVariant stamp = dt(2024, 1, 5, 13, 4, 5);   // a Friday
    struct Case { QVariant value; const char* pattern; const char* result; };
    const Case cases[] = {
        // numbers
        {QVariant(1234.5), "##########0.00", "1234.50"},
        {QVariant(0.5), "##########0.00", "0.50"},
        {QVariant(-3.456), "##########0.00", "-3.46"},
        {QVariant(2.5), "0", "3"},
        {QVariant(2.675), "0.00", "2.68"},
        {QVariant(0.125), "0.00", "0.13"},
        {QVariant(1234567.891), "#,##0.00", "1,234,567.89"},
        {QVariant(-1234.5), "#,##0.00", "-1,234.50"},
        {QVariant(0), "#,##0.00", "0.00"},
        {QVariant(1234.5), "$#,##0.00", "$1,234.50"},
        {QVariant(-5), "$#,##0.00", "-$5.00"},
        {QVariant(7), "000", "007"},
        {QVariant(1234), "000", "1234"},
        {QVariant(42), "000000", "000042"},
        {QVariant(3), "00", "03"},
        {QVariant(1.23456), "0.000", "1.235"},
        {QVariant(1234.4), "###0", "1234"},
        {QVariant(0.4), "###0", "0"},
        {QVariant(0.4), "#", ""},
        {QVariant(5), "#.##", "5."},
        {QVariant(0.5), "#.##", ".5"},
        {QVariant(-0.001), "0.00", "0.00"},
        {QVariant(-5), "0;(0)", "(5)"},
        {QVariant(0), "0;(0);\"zero\"", "zero"},
        {Null, "0;(0);\"zero\";\"none\"", "none"},
        {QVariant(0.256), "0.0%", "25.6%"},
        {QVariant(1234567), "#,##0,", "1,235"},
        {QVariant(12345678), "000-00-0000", "012-34-5678"},
        {QVariant(12345.678), "0.00E+00", "1.23E+04"},
        {QVariant(0.00012), "0.0E-00", "1.2E-04"},
        {money("19.995"), "0.00", "20.00"},
        {money("1234.5"), "Currency", "$1,234.50"},
        {money("-1234.5"), "Currency", "($1,234.50)"},
        {text("12.5"), "0.00", "12.50"},
        {text("abc"), "0.00", "abc"},
        {QVariant(true), "0", "-1"},
        // named formats
        {QVariant(1234.5), "Fixed", "1234.50"},
        {QVariant(1234.5), "Standard", "1,234.50"},
        {QVariant(0.125), "Percent", "12.50%"},
        {QVariant(1234.5), "General Number", "1234.5"},
        {QVariant(0), "Yes/No", "No"},
        {QVariant(-1), "Yes/No", "Yes"},
        {QVariant(true), "True/False", "True"},
        {text("0"), "yes/no", "No"},
        {stamp, "Short Date", "1/5/2024"},
        {stamp, "Long Date", "Friday, January 5, 2024"},
        {stamp, "Medium Date", "05-Jan-24"},
        {stamp, "Short Time", "13:04"},
        {stamp, "Medium Time", "01:04 PM"},
        {stamp, "Long Time", "1:04:05 PM"},
        {stamp, "General Date", "1/5/2024 1:04:05 PM"},
        // dates
        {stamp, "mm/dd/yyyy", "01/05/2024"},
        {stamp, "MM/DD/YYYY", "01/05/2024"},
        {stamp, "mm/dd/yyyy hh:nn:ss", "01/05/2024 13:04:05"},
        {stamp, "MM/DD/YYYY hh:nn:ss", "01/05/2024 13:04:05"},
        {stamp, "hh:mm:ss", "13:04:05"},
        {stamp, "h:nn:ss ampm", "1:04:05 PM"},
        {tm(9, 5, 0), "h:nn:ss ampm", "9:05:00 AM"},
        {tm(0, 5, 0), "h:nn AM/PM", "12:05 AM"},
        {stamp, "h:nn am/pm", "1:04 pm"},
        {stamp, "h A/P", "1 P"},
        {stamp, "yyyymmdd", "20240105"},
        {stamp, "mmddyy", "010524"},
        {stamp, "mmyyyy", "012024"},
        {stamp, "wwyyyy", "12024"},
        {dt(2024, 12, 31), "wwyyyy", "532024"},
        {stamp, "ddd d mmm yy", "Fri 5 Jan 24"},
        {stamp, "dddd, mmmm d", "Friday, January 5"},
        {stamp, "q \"Q\" yyyy", "1 Q 2024"},
        {stamp, "w y", "6 5"},
        {stamp, "yyyy-mm-dd", "2024-01-05"},
        {text("2024-01-05"), "mm/dd/yyyy", "01/05/2024"},
        {text("2024-09-16 05:03:30 PM"), "hh-mm-ss", "17-03-30"},
        {text("2024-09-16 05:03:30 junk"), "hh-mm-ss", "2024-09-16 05:03:30 junk"},
        {text("1/5/2024 13:04"), "mm/dd/yyyy hh:nn:ss", "01/05/2024 13:04:00"},
        {QVariant(45296.75), "mm/dd/yyyy hh:nn", "01/05/2024 18:00"},
        {text("not a date"), "mm/dd/yyyy", "not a date"},
        // text and no pattern
        {text("abc"), ">", "ABC"},
        {text("ABC"), "<", "abc"},
        {text("12345"), "@@@-@@", "123-45"},
        {text("5"), "@@@", "  5"},
        {QVariant(2.5), "", "2.5"},
        {stamp, "", "1/5/2024 1:04:05 PM"},
        {QVariant(true), "", "True"},
        {text("Smith"), "", "Smith"},
        {Null, "", ""},
        {Null, "mm/dd/yyyy", ""},
        {Empty, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::Format(c.value, QString::fromLatin1(c.pattern)), QString::fromUtf8(c.result))
            << c.value.toString().toStdString() << " with " << c.pattern;
    }
    QLocale::setDefault(QLocale::c());
}

} // namespace
