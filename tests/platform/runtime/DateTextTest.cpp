#include "platform/runtime/DateText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace DateText;

TEST(DateText, CanonicalFormsRoundTrip)
{
    struct Case { QDateTime value; const char* text; };
    const Case cases[] = {
        {makeDateTime(QDate(2026, 12, 13)), "2026-12-13"},
        {makeDateTime(QDate(2026, 3, 8), QTime(2, 30, 0)), "2026-03-08 02:30:00"},  // a DST gap locally
        {makeDateTime(zeroDate(), QTime(13, 5, 9)), "1899-12-30 13:05:09"},
        {makeDateTime(QDate(1999, 1, 1), QTime(0, 0, 1)), "1999-01-01 00:00:01"},
        {makeDateTime(QDate(800, 2, 29), QTime(23, 59, 59)), "0800-02-29 23:59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toCanonical(c.value), QString::fromLatin1(c.text));
        auto back = fromCanonical(QString::fromLatin1(c.text));
        ASSERT_TRUE(back.has_value()) << c.text;
        EXPECT_EQ(*back, c.value) << c.text;
    }
    EXPECT_EQ(fromCanonical(u"2026-12-13T08:00:00")->time(), QTime(8, 0));
    for (const char* bad : {"", "2026-13-01", "12/13/2026", "2026-12-13 25:00:00", "2026-12-13 08",
                            "2026-12-13 08:00:00 PM", "2026-12-13 08:00:00x", "2026-12-13x",
                            "2026-12-13T08:00:00Z"}) {
        EXPECT_FALSE(fromCanonical(QString::fromLatin1(bad)).has_value()) << bad;
    }
    EXPECT_EQ(toCanonical(QDateTime()), QString());
}

// The canonical text is the locale formatter's "yyyy-MM-dd" and "HH:mm:ss",
// whichever way it is written: for years of four digits and any other, every
// day of two years and the times of day at their edges.
TEST(DateText, CanonicalTextIsTheFormattersText)
{
    QList<QDate> dates;
    for (QDate d(1999, 12, 1); d <= QDate(2001, 3, 1); d = d.addDays(1)) { dates << d; }
    dates << QDate(1, 1, 1) << QDate(999, 12, 31) << QDate(1000, 1, 1) << QDate(9999, 12, 31) << QDate(10000, 1, 1)
          << QDate(-44, 3, 15) << QDate(2024, 2, 29) << zeroDate();
    const QList<QTime> times = {QTime(0, 0), QTime(0, 0, 1), QTime(9, 5, 7), QTime(12, 0), QTime(23, 59, 59)};
    for (const QDate& d : dates) {
        const QString day = d.toString(QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(toCanonical(d), day);
        for (const QTime& t : times) {
            const QString expected = t == QTime(0, 0) ? day : day + u' ' + t.toString(QStringLiteral("HH:mm:ss"));
            EXPECT_EQ(toCanonical(makeDateTime(d, t)), expected);
        }
    }
    EXPECT_EQ(toCanonical(QDate()), QString());
}

TEST(DateText, SerialDayNumbers)
{
    EXPECT_DOUBLE_EQ(toSerial(makeDateTime(QDate(1899, 12, 30))), 0.0);
    EXPECT_DOUBLE_EQ(toSerial(makeDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    EXPECT_DOUBLE_EQ(toSerial(makeDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(fromSerial(46004.75), makeDateTime(QDate(2025, 12, 13), QTime(18, 0)));
    EXPECT_EQ(fromSerial(-1.25), makeDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(fromSerial(0.99999999), makeDateTime(QDate(1899, 12, 31)));
}

} // namespace
