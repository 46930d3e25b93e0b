#include "platform/runtime/DateText.h"

#include <cmath>

namespace DateText {

QDate zeroDate() { return QDate(1899, 12, 30); }

QDateTime makeDateTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QDateTime now()
{
    const QDateTime local = QDateTime::currentDateTime();
    const QTime t = local.time();
    return makeDateTime(local.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDate today() { return QDate::currentDate(); }

namespace {

// `width` digits of `value` from `out` on, with leading zeros.
void putDigits(QChar* out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
}

// The canonical text of a valid date, and of a time of day unless `time` is
// null. Every value written to a date field passes here, so the usual years
// are written digit by digit rather than through the locale's formatter,
// which gives the same text.
QString canonicalText(const QDate& date, const QTime& time)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1000 || year > 9999) {
        QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
        return time.isNull() ? text : text + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    }
    QString text(time.isNull() ? 10 : 19, Qt::Uninitialized);
    QChar* out = text.data();
    putDigits(out, year, 4);
    out[4] = u'-';
    putDigits(out + 5, month, 2);
    out[7] = u'-';
    putDigits(out + 8, day, 2);
    if (!time.isNull()) {
        out[10] = u' ';
        putDigits(out + 11, time.hour(), 2);
        out[13] = u':';
        putDigits(out + 14, time.minute(), 2);
        out[16] = u':';
        putDigits(out + 17, time.second(), 2);
    }
    return text;
}

} // namespace

QString toCanonical(const QDateTime& value)
{
    if (!value.isValid()) { return QString(); }
    const QTime t = value.time();
    const bool midnight = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
    return canonicalText(value.date(), midnight ? QTime() : t);
}

QString toCanonical(const QDate& value)
{
    return value.isValid() ? canonicalText(value, QTime()) : QString();
}

namespace {

// The number `count` digits at `at` spell, or -1 when one is no digit.
int digitsAt(QStringView t, qsizetype at, int count)
{
    int n = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') { return -1; }
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The canonical form read digit by digit: a store's page of rows reads
// thousands of dates, and the format parser takes long over each. Nothing
// when the text is not plainly in that form (the parser then decides).
std::optional<QDateTime> plainCanonical(QStringView t)
{
    if (t.size() != 10 && t.size() != 19) { return std::nullopt; }
    const int y = digitsAt(t, 0, 4), m = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2);
    if (y < 0 || m < 0 || d < 0 || t[4] != u'-' || t[7] != u'-') { return std::nullopt; }
    const QDate date(y, m, d);
    if (!date.isValid()) { return std::nullopt; }
    if (t.size() == 10) { return makeDateTime(date); }
    const int h = digitsAt(t, 11, 2), mi = digitsAt(t, 14, 2), s = digitsAt(t, 17, 2);
    if ((t[10] != u' ' && t[10] != u'T') || h < 0 || mi < 0 || s < 0 || t[13] != u':' || t[16] != u':') { return std::nullopt; }
    const QTime time(h, mi, s);
    if (!time.isValid()) { return std::nullopt; }
    return makeDateTime(date, time);
}

} // namespace

std::optional<QDateTime> fromCanonical(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.size() < 10) { return std::nullopt; }
    if (auto plain = plainCanonical(t)) { return plain; }
    const QDate d = QDate::fromString(t.left(10).toString(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) { return std::nullopt; }
    if (t.size() == 10) { return makeDateTime(d); }
    // The text is read whole: "2024-09-16 05:03:30 PM" is not 5 in the morning, and
    // a canonical date with anything after it is no date in this form.
    if (t.size() != 19 || (t[10] != u' ' && t[10] != u'T')) { return std::nullopt; }
    QTime tm = QTime::fromString(t.mid(11, 8).toString(), QStringLiteral("HH:mm:ss"));
    if (!tm.isValid()) { return std::nullopt; }
    return makeDateTime(d, tm);
}

double toSerial(const QDateTime& value)
{
    const qint64 days = zeroDate().daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day zero the fraction counts away from zero, as in the runtime.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromSerial(double serial)
{
    const double whole = std::trunc(serial);
    double fraction = std::fabs(serial - whole);
    qint64 msecs = std::llround(fraction * 86400000.0);
    // Round to the second, as the runtime keeps dates.
    msecs = ((msecs + 500) / 1000) * 1000;
    qint64 days = static_cast<qint64>(whole);
    if (msecs >= 86400000) { msecs -= 86400000; days += (serial >= 0 ? 1 : -1); }
    return makeDateTime(zeroDate().addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

} // namespace DateText
