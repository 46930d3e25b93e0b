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

QString toCanonical(const QDateTime& value)
{
    if (!value.isValid()) { return QString(); }
    const QTime t = value.time();
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0) {
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return value.date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' + t.toString(QStringLiteral("HH:mm:ss"));
}

QString toCanonical(const QDate& value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

std::optional<QDateTime> fromCanonical(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.size() < 10) { return std::nullopt; }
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
