#include "core/controls/ValueFormat.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using DateText::makeDateTime;

TEST(ValueFormat, DatePictures)
{
    const QDateTime evening = makeDateTime(QDate(2004, 3, 7), QTime(19, 5, 9));
    const QDateTime morning = makeDateTime(QDate(2004, 12, 25), QTime(0, 30));
    const QDateTime timeOnly = makeDateTime(DateText::zeroDate(), QTime(12, 0));
    struct Case { QDateTime value; const char* picture; const char* expected; };
    const Case cases[] = {
        {evening, "mm/dd/yyyy", "03/07/2004"},
        {evening, "m/d/yy", "3/7/04"},
        {evening, "h:nn AM/PM", "7:05 PM"},
        {evening, "hh:mm:ss", "19:05:09"},       // m after an hour is the minute
        {evening, "h:mm am/pm", "7:05 pm"},
        {evening, "h:nn a/p", "7:05 p"},
        // AMPM is the AM or PM of the shop's locale, however it is written.
        {evening, "h:nn:ss ampm", "7:05:09 PM"},
        {morning, "h:nn AMPM", "12:30 AM"},
        {morning, "h:nn AM/PM", "12:30 AM"},
        {timeOnly, "h:nn AM/PM", "12:00 PM"},
        {evening, "Medium Time", "07:05 PM"},
        {evening, "Short Time", "19:05"},
        {evening, "Long Time", "7:05:09 PM"},
        {evening, "Short Date", "3/7/2004"},
        {evening, "Medium Date", "07-Mar-04"},
        {evening, "Long Date", "Sunday, March 7, 2004"},
        {evening, "General Date", "3/7/2004 7:05:09 PM"},
        {makeDateTime(QDate(2004, 3, 7)), "General Date", "3/7/2004"},
        {timeOnly, "General Date", "12:00:00 PM"},
        {evening, "ddd mmm d \"at\" h\\h", "Sun Mar 7 at 19h"},
        {evening, "mmmm yyyy", "March 2004"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueFormat::formatDate(c.value, QString::fromLatin1(c.picture)), QString::fromLatin1(c.expected))
            << c.picture;
    }
}

TEST(ValueFormat, TypedDatesAndTimes)
{
    struct DateCase { const char* text; QDate expected; };
    const DateCase dates[] = {
        {"03/07/2004", QDate(2004, 3, 7)}, {"3/7/2004", QDate(2004, 3, 7)}, {" 3-7-2004 ", QDate(2004, 3, 7)},
        {"3/7/04", QDate(2004, 3, 7)},     {"3/7/29", QDate(2029, 3, 7)},  {"3/7/30", QDate(1930, 3, 7)},
        {"2/30/2004", QDate()},            {"13/1/2004", QDate()},         {"3/7", QDate()},
        {"2004-03-07", QDate()},           {"", QDate()},
    };
    for (const DateCase& c : dates) {
        const auto d = ValueFormat::parseUsDate(QString::fromLatin1(c.text));
        EXPECT_EQ(d.value_or(QDate()), c.expected) << c.text;
    }

    struct TimeCase { const char* text; QTime expected; };
    const TimeCase times[] = {
        {"7:30 PM", QTime(19, 30)}, {"7:30p", QTime(19, 30)},   {"7:30:15 am", QTime(7, 30, 15)},
        {"12:00 AM", QTime(0, 0)},  {"12:15 PM", QTime(12, 15)}, {"7 PM", QTime(19, 0)},
        {"19:30", QTime(19, 30)},   {"7", QTime()},              {"13:00 PM", QTime()},
        {"7:75", QTime()},          {"", QTime()},
    };
    for (const TimeCase& c : times) {
        const auto t = ValueFormat::parseTime(QString::fromLatin1(c.text));
        EXPECT_EQ(t.value_or(QTime()), c.expected) << c.text;
    }
}

TEST(ValueFormat, ValuesThatAreDates)
{
    const QDateTime expected = makeDateTime(QDate(2004, 3, 7));
    EXPECT_EQ(ValueFormat::toDate(QDate(2004, 3, 7)), expected);
    EXPECT_EQ(ValueFormat::toDate(QStringLiteral("2004-03-07")), expected);
    EXPECT_EQ(ValueFormat::toDate(QStringLiteral("03/07/2004")), expected);
    EXPECT_EQ(ValueFormat::toDate(QStringLiteral("3/7/2004 7:30 PM")), makeDateTime(QDate(2004, 3, 7), QTime(19, 30)));
    EXPECT_EQ(ValueFormat::toDate(QStringLiteral("7:30 PM")), makeDateTime(DateText::zeroDate(), QTime(19, 30)));
    // A local-time value keeps its wall clock.
    EXPECT_EQ(ValueFormat::toDate(QDateTime(QDate(2004, 3, 7), QTime(1, 0), Qt::LocalTime)),
              makeDateTime(QDate(2004, 3, 7), QTime(1, 0)));
    for (const QVariant& v : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("soon")), QVariant(38000)}) {
        EXPECT_FALSE(ValueFormat::toDate(v).has_value()) << v.toString().toStdString();
    }
}

TEST(ValueFormat, NumberTexts)
{
    struct Case { QVariant value; const char* fixed; const char* signed_; };
    const Case cases[] = {
        {QVariant::fromValue(Currency::fromRaw(125000)), "12.50", " 12.5"},
        {QVariant::fromValue(Currency::fromRaw(-123450)), "-12.35", "-12.345"},  // halves away from zero
        {QVariant::fromValue(Currency::fromRaw(123449)), "12.34", " 12.3449"},
        {QVariant(12.5), "12.50", " 12.5"},
        {QVariant(2.675), "2.68", " 2.675"},
        {QVariant(7), "7.00", " 7"},
        {QVariant(-7), "-7.00", "-7"},
        {QVariant(0), "0.00", " 0"},
        {QVariant(7.0f), "7.00", " 7"},
        {QVariant(qlonglong(1) << 40), "1099511627776.00", " 1099511627776"},
        {QVariant(QStringLiteral("12.5")), "12.50", " 12.5"},
        {QVariant(QStringLiteral("abc")), "abc", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueFormat::fixedTwo(c.value), QString::fromLatin1(c.fixed)) << c.value.toString().toStdString();
        EXPECT_EQ(ValueFormat::withSignPosition(c.value), QString::fromLatin1(c.signed_))
            << c.value.toString().toStdString();
    }
}

TEST(ValueFormat, WholeNumbersRoundHalfToEven)
{
    EXPECT_EQ(ValueFormat::toLong(2.5), 2);
    EXPECT_EQ(ValueFormat::toLong(3.5), 4);
    EXPECT_EQ(ValueFormat::toLong(QStringLiteral(" -7 ")), -7);
    EXPECT_EQ(ValueFormat::toLong(true), -1);
    try {
        ValueFormat::toLong(QStringLiteral("seven"));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), RuntimeError::TypeMismatch);
    }
    try {
        ValueFormat::toLong(3e9);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), RuntimeError::Overflow);
    }
}

} // namespace
