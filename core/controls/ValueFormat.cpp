#include "core/controls/ValueFormat.h"

#include "platform/runtime/VbValue.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <cmath>
#include <limits>

namespace ValueFormat {

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

bool isCurrency(const QVariant& v) { return v.metaType() == QMetaType::fromType<Currency>(); }

QString formatCents(std::int64_t cents)
{
    const bool negative = cents < 0;
    const unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                          : static_cast<unsigned long long>(cents);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u'.'
        + twoDigits(static_cast<int>(a % 100));
}

} // namespace

QString formatDate(const QDateTime& value, const QString& picture)
{
    // One reading of a picture for the boxes, the reports and the engine.
    return vb::Format(QVariant(value), picture);
}

std::optional<QDate> parseUsDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{4}|\\d{2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) { return std::nullopt; }
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) { year += year < 30 ? 2000 : 1900; }
    const QDate d(year, m.captured(1).toInt(), m.captured(2).toInt());
    if (!d.isValid()) { return std::nullopt; }
    return d;
}

std::optional<QTime> parseTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*(?:([AaPp])[Mm]?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) { return std::nullopt; }
    const bool hasMinutes = m.capturedLength(2) > 0;
    const QString ampm = m.captured(4);
    if (!hasMinutes && ampm.isEmpty()) { return std::nullopt; }  // "7" alone is no time
    int h = m.captured(1).toInt();
    const int n = hasMinutes ? m.captured(2).toInt() : 0;
    const int s = m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
    if (!ampm.isEmpty()) {
        if (h > 12) { return std::nullopt; }
        const bool pm = ampm.compare(u"p", Qt::CaseInsensitive) == 0;
        h = h % 12 + (pm ? 12 : 0);
    }
    const QTime t(h, n, s);
    if (!t.isValid()) { return std::nullopt; }
    return t;
}

std::optional<QDateTime> toDate(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) { return std::nullopt; }
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) { return std::nullopt; }
        return DateText::makeDateTime(dt.date(), dt.time());
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid()) { return std::nullopt; }
        return DateText::makeDateTime(d);
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        if (!t.isValid()) { return std::nullopt; }
        return DateText::makeDateTime(DateText::zeroDate(), t);
    }
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) { return std::nullopt; }
        if (auto canonical = DateText::fromCanonical(text)) { return canonical; }
        const qsizetype blank = text.indexOf(u' ');
        const QString datePart = blank < 0 ? text : text.left(blank);
        if (auto d = parseUsDate(datePart)) {
            if (blank < 0) { return DateText::makeDateTime(*d); }
            if (auto t = parseTime(text.mid(blank + 1))) { return DateText::makeDateTime(*d, *t); }
            return std::nullopt;
        }
        if (auto t = parseTime(text)) { return DateText::makeDateTime(DateText::zeroDate(), *t); }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> toNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) { return std::nullopt; }
    if (isCurrency(value)) { return value.value<Currency>().toDouble(); }
    switch (vb::kindOf(value)) {
    case vb::ValueKind::Boolean: return value.toBool() ? -1.0 : 0.0;
    case vb::ValueKind::Integer:
    case vb::ValueKind::Single:
    case vb::ValueKind::Double:
        return value.toDouble();
    case vb::ValueKind::Text: {
        bool ok = false;
        const double d = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        if (ok) { return d; }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

qint32 toLong(const QVariant& value)
{
    const auto number = toNumber(value);
    if (!number) { raiseRuntimeError(RuntimeError::TypeMismatch); }
    const double rounded = std::nearbyint(*number);  // the default mode rounds halves to even
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max())) {
        raiseRuntimeError(RuntimeError::Overflow);
    }
    return static_cast<qint32>(rounded);
}

QString fixedTwo(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) { return QString(); }
    if (isCurrency(value)) {
        const std::int64_t raw = value.value<Currency>().raw();
        std::int64_t cents = raw / 100;
        const std::int64_t rest = raw % 100;
        if (rest >= 50) { ++cents; }
        if (rest <= -50) { --cents; }
        return formatCents(cents);
    }
    const auto number = toNumber(value);
    if (!number) { return value.toString(); }
    const double scaled = std::round(*number * 100.0);
    if (std::fabs(scaled) < 9e15) { return formatCents(static_cast<std::int64_t>(scaled)); }
    return QString::number(*number, 'f', 2);
}

QString withSignPosition(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) { return QString(); }
    const auto number = toNumber(value);
    if (!number || value.metaType().id() == QMetaType::Bool) { return value.toString(); }
    QString text;
    if (isCurrency(value)) {
        text = value.value<Currency>().toString();
    } else if (value.metaType().id() == QMetaType::Double) {
        text = QString::number(*number, 'g', 15);
    } else if (value.metaType().id() == QMetaType::Float) {
        text = QString::number(*number, 'g', 7);
    } else if (value.metaType().id() == QMetaType::QString) {
        text = value.toString().trimmed();
    } else {
        text = value.toString();
    }
    return *number < 0 ? text : u' ' + text;
}

} // namespace ValueFormat
