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

// Month and day names are the US ones whatever the machine's locale: the
// pictures come from a US program and their texts are compared and stored.
const char* const MonthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"};
const char* const DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

enum class Tok { Literal, Day, Month, Year, Hour, Minute, Second, AmPm };

struct Token {
    Tok kind = Tok::Literal;
    int width = 0;       // letters in the run (d=1, dd=2, ...)
    QString text;        // literal text, or the AM/PM picture as written
};

QString namedPicture(const QString& picture, const QDateTime& value)
{
    const QString p = picture.trimmed().toLower();
    if (p.isEmpty() || p == u"general date") {
        const bool hasTime = value.time() != QTime(0, 0);
        const bool hasDate = value.date() != DateText::zeroDate();
        if (hasDate && hasTime) { return QStringLiteral("m/d/yyyy h:nn:ss AM/PM"); }
        if (hasTime) { return QStringLiteral("h:nn:ss AM/PM"); }
        return QStringLiteral("m/d/yyyy");
    }
    if (p == u"long date") { return QStringLiteral("dddd, mmmm d, yyyy"); }
    if (p == u"medium date") { return QStringLiteral("dd-mmm-yy"); }
    if (p == u"short date") { return QStringLiteral("m/d/yyyy"); }
    if (p == u"long time") { return QStringLiteral("h:nn:ss AM/PM"); }
    if (p == u"medium time") { return QStringLiteral("hh:nn AM/PM"); }
    if (p == u"short time") { return QStringLiteral("hh:nn"); }
    return picture;
}

QList<Token> tokenize(const QString& picture)
{
    QList<Token> out;
    auto literal = [&out](const QString& s) {
        if (!out.isEmpty() && out.last().kind == Tok::Literal) { out.last().text += s; }
        else { out.append(Token{Tok::Literal, 0, s}); }
    };
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i);
        if (c == u'"') {
            const qsizetype end = picture.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? picture.size() : end;
            literal(picture.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < picture.size()) {
            literal(picture.mid(i + 1, 1));
            i += 2;
            continue;
        }
        for (const char* ampm : {"AM/PM", "A/P", "AMPM"}) {
            const QLatin1StringView word(ampm);
            if (picture.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
                out.append(Token{Tok::AmPm, 0, picture.mid(i, word.size())});
                i += word.size();
                goto next;
            }
        }
        {
            const QChar lower = c.toLower();
            Tok kind = Tok::Literal;
            switch (lower.unicode()) {
            case 'd': kind = Tok::Day; break;
            case 'm': kind = Tok::Month; break;
            case 'y': kind = Tok::Year; break;
            case 'h': kind = Tok::Hour; break;
            case 'n': kind = Tok::Minute; break;
            case 's': kind = Tok::Second; break;
            default: break;
            }
            if (kind == Tok::Literal) {
                literal(QString(c));
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < picture.size() && picture.at(j).toLower() == lower) { ++j; }
            out.append(Token{kind, static_cast<int>(j - i), QString()});
            i = j;
        }
    next:;
    }
    // An m right after an hour or right before a second is the minute.
    for (qsizetype k = 0; k < out.size(); ++k) {
        if (out[k].kind != Tok::Month || out[k].width > 2) { continue; }
        qsizetype prev = k - 1;
        while (prev >= 0 && out[prev].kind == Tok::Literal) { --prev; }
        qsizetype nextTok = k + 1;
        while (nextTok < out.size() && out[nextTok].kind == Tok::Literal) { ++nextTok; }
        if ((prev >= 0 && out[prev].kind == Tok::Hour) || (nextTok < out.size() && out[nextTok].kind == Tok::Second)) {
            out[k].kind = Tok::Minute;
        }
    }
    return out;
}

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
    const QList<Token> tokens = tokenize(namedPicture(picture, value));
    bool twelveHour = false;
    for (const Token& t : tokens) { twelveHour = twelveHour || t.kind == Tok::AmPm; }
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    for (const Token& tok : tokens) {
        switch (tok.kind) {
        case Tok::Literal: out += tok.text; break;
        case Tok::Day:
            if (tok.width == 1) { out += QString::number(d.day()); }
            else if (tok.width == 2) { out += twoDigits(d.day()); }
            else if (tok.width == 3) { out += QString::fromLatin1(DayNames[d.dayOfWeek() - 1]).left(3); }
            else { out += QString::fromLatin1(DayNames[d.dayOfWeek() - 1]); }
            break;
        case Tok::Month:
            if (tok.width == 1) { out += QString::number(d.month()); }
            else if (tok.width == 2) { out += twoDigits(d.month()); }
            else if (tok.width == 3) { out += QString::fromLatin1(MonthNames[d.month() - 1]).left(3); }
            else { out += QString::fromLatin1(MonthNames[d.month() - 1]); }
            break;
        case Tok::Year:
            if (tok.width <= 2) { out += twoDigits(d.year() % 100); }
            else { out += QString::number(d.year()); }
            break;
        case Tok::Hour: {
            int h = t.hour();
            if (twelveHour) { h = h % 12 == 0 ? 12 : h % 12; }
            out += tok.width == 1 ? QString::number(h) : twoDigits(h);
            break;
        }
        case Tok::Minute: out += tok.width == 1 ? QString::number(t.minute()) : twoDigits(t.minute()); break;
        case Tok::Second: out += tok.width == 1 ? QString::number(t.second()) : twoDigits(t.second()); break;
        case Tok::AmPm: {
            const bool pm = t.hour() >= 12;
            if (tok.text.size() == 3) {  // A/P, written in the case of the picture
                const QChar letter = pm ? tok.text.at(2) : tok.text.at(0);
                out += letter;
            } else {
                const bool lower = tok.text.at(0).isLower();
                const QString s = pm ? QStringLiteral("PM") : QStringLiteral("AM");
                out += lower ? s.toLower() : s;
            }
            break;
        }
        }
    }
    return out;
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
