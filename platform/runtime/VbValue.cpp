#include "platform/runtime/VbValue.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>

namespace vb {

ValueKind kindOf(const QVariant& v)
{
    if (!v.isValid()) { return ValueKind::Empty; }
    if (v.isNull()) { return ValueKind::Null; }
    if (v.metaType() == QMetaType::fromType<Currency>()) { return ValueKind::Money; }
    switch (v.metaType().id()) {
    case QMetaType::Bool: return ValueKind::Boolean;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return ValueKind::Integer;
    case QMetaType::Float: return ValueKind::Single;
    case QMetaType::Double: return ValueKind::Double;
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime: return ValueKind::Date;
    case QMetaType::QString: case QMetaType::QChar: case QMetaType::QByteArray: return ValueKind::Text;
    default: return ValueKind::Other;
    }
}

bool holdsNumber(const QVariant& v)
{
    switch (kindOf(v)) {
    case ValueKind::Boolean: case ValueKind::Integer: case ValueKind::Single: case ValueKind::Double:
    case ValueKind::Money:
        return true;
    default:
        return false;
    }
}

namespace {

using Kind = ValueKind;

[[noreturn]] void fail(long number) { raiseRuntimeError(number); }

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

QStringView trimBlanks(QStringView t)
{
    while (!t.isEmpty() && isBlank(t.front())) { t = t.mid(1); }
    while (!t.isEmpty() && isBlank(t.back())) { t.chop(1); }
    return t;
}

// ---- decimal digits --------------------------------------------------------
// Numbers are formatted and rounded on their decimal digits (15 significant
// digits for a double), so that values such as 2.675 round as they are written.

struct Dec {
    bool negative = false;
    QString whole;     // no leading zeros; empty for zero
    QString fraction;  // no trailing zeros

    bool isZero() const { return whole.isEmpty() && fraction.isEmpty(); }
};

void normalise(Dec& d)
{
    qsizetype i = 0;
    while (i < d.whole.size() && d.whole[i] == u'0') { ++i; }
    d.whole.remove(0, i);
    while (!d.fraction.isEmpty() && d.fraction.back() == u'0') { d.fraction.chop(1); }
    if (d.isZero()) { d.negative = false; }
}

Dec decFromText(QStringView text)   // "-123.45" as written by our own code
{
    Dec d;
    if (text.startsWith(u'-')) { d.negative = true; text = text.mid(1); }
    const qsizetype point = text.indexOf(u'.');
    d.whole = (point < 0 ? text : text.left(point)).toString();
    if (point >= 0) { d.fraction = text.mid(point + 1).toString(); }
    normalise(d);
    return d;
}

Dec decFromDouble(double v, int significant = 15)
{
    Dec d;
    if (v == 0 || !std::isfinite(v)) { return d; }
    d.negative = v < 0;
    const QString e = QString::number(std::fabs(v), 'e', significant - 1);
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(1) + e.mid(2, ePos - 2);
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.back() == u'0') { digits.chop(1); }
    const int wholeDigits = exponent + 1;
    if (wholeDigits >= digits.size()) {
        d.whole = digits + QString(wholeDigits - digits.size(), u'0');
    } else if (wholeDigits > 0) {
        d.whole = digits.left(wholeDigits);
        d.fraction = digits.mid(wholeDigits);
    } else {
        d.fraction = QString(-wholeDigits, u'0') + digits;
    }
    normalise(d);
    return d;
}

Dec decFromCurrency(const Currency& c) { return decFromText(c.toString()); }

QString decText(const Dec& d)
{
    QString s = d.negative ? QStringLiteral("-") : QString();
    s += d.whole.isEmpty() ? QStringLiteral("0") : d.whole;
    if (!d.fraction.isEmpty()) { s += u'.' + d.fraction; }
    return s;
}

double decToDouble(const Dec& d) { return decText(d).toDouble(); }

// Moves the decimal point: shift > 0 multiplies by 10^shift.
Dec shifted(Dec d, int shift)
{
    QString digits = d.whole + d.fraction;
    qsizetype point = d.whole.size() + shift;
    if (point < 0) { digits.prepend(QString(-point, u'0')); point = 0; }
    if (point > digits.size()) { digits.append(QString(point - digits.size(), u'0')); }
    d.whole = digits.left(point);
    d.fraction = digits.mid(point);
    normalise(d);
    return d;
}

// Rounds to `decimals` decimals; halves go to even or away from zero.
Dec rounded(Dec d, int decimals, bool halfEven)
{
    if (decimals < 0 || d.fraction.size() <= decimals) { return d; }
    const QString rest = d.fraction.mid(decimals);
    QString digits = d.whole + d.fraction.left(decimals);
    bool up = false;
    if (rest[0] > u'5') {
        up = true;
    } else if (rest[0] == u'5') {
        bool beyond = false;
        for (qsizetype i = 1; i < rest.size(); ++i) { if (rest[i] != u'0') { beyond = true; break; } }
        if (beyond || !halfEven) {
            up = true;
        } else {
            const QChar last = digits.isEmpty() ? QChar(u'0') : digits.back();
            up = (last.digitValue() % 2) != 0;
        }
    }
    if (up) {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == u'9') { digits[i] = u'0'; --i; }
        if (i < 0) { digits.prepend(u'1'); } else { digits[i] = QChar(u'0' + digits[i].digitValue() + 1); }
    }
    const qsizetype wholeDigits = digits.size() - decimals;
    d.whole = digits.left(wholeDigits);
    d.fraction = digits.mid(wholeDigits);
    normalise(d);
    return d;
}

// ---- text of numbers -------------------------------------------------------

// The runtime's shortest form: 15 significant digits (7 for singles), an
// exponent from 1E+15 up and below 1E-4, as "1.5E-05".
QString doubleText(double v, int significant = 15)
{
    if (v == 0) { return QStringLiteral("0"); }
    QString s = QString::number(v, 'g', significant);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        QString mantissa = s.left(e);
        QString exp = s.mid(e + 1);
        QChar sign = u'+';
        if (exp.startsWith(u'-') || exp.startsWith(u'+')) { sign = exp[0]; exp = exp.mid(1); }
        while (exp.size() > 2 && exp.startsWith(u'0')) { exp = exp.mid(1); }
        if (exp.size() < 2) { exp.prepend(u'0'); }
        s = mantissa + u'E' + sign + exp;
    }
    return s;
}

// ---- dates -----------------------------------------------------------------

const std::array<const char*, 12> monthNames = {
    "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December"};
const std::array<const char*, 7> dayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

QString monthName(int month, bool abbreviated)
{
    const QString n = QString::fromLatin1(monthNames[static_cast<size_t>(month - 1)]);
    return abbreviated ? n.left(3) : n;
}

// 1 Sunday .. 7 Saturday
int sundayWeekday(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

QString dayName(const QDate& d, bool abbreviated)
{
    const QString n = QString::fromLatin1(dayNames[static_cast<size_t>(sundayWeekday(d) - 1)]);
    return abbreviated ? n.left(3) : n;
}

int monthFromName(QStringView word)
{
    if (word.size() < 3) { return 0; }
    for (int m = 0; m < 12; ++m) {
        const QString full = QString::fromLatin1(monthNames[static_cast<size_t>(m)]);
        if (full.startsWith(word, Qt::CaseInsensitive)) { return m + 1; }
    }
    if (word.compare(u"Sept", Qt::CaseInsensitive) == 0) { return 9; }
    return 0;
}

bool isDayName(QStringView word)
{
    if (word.size() < 3) { return false; }
    for (const char* n : dayNames) {
        if (QString::fromLatin1(n).startsWith(word, Qt::CaseInsensitive)) { return true; }
    }
    return false;
}

int expandYear(int year, int digits)
{
    if (digits <= 2) { return year < 30 ? 2000 + year : 1900 + year; }
    return year;
}

bool validYear(int year) { return year >= 100 && year <= 9999; }

QString timeText(const QTime& t)
{
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(h)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString shortDateText(const QDate& d)
{
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

QString dateText(const QDateTime& dt)
{
    const QTime t = dt.time();
    const bool midnight = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
    if (dt.date() == DateText::zeroDate()) { return timeText(t); }
    if (midnight) { return shortDateText(dt.date()); }
    return shortDateText(dt.date()) + u' ' + timeText(t);
}

qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

qint64 absoluteSeconds(const QDateTime& dt)
{
    return DateText::zeroDate().daysTo(dt.date()) * 86400 + dt.time().msecsSinceStartOfDay() / 1000;
}

QDateTime checkedDate(const QDateTime& dt)
{
    if (!dt.isValid() || !validYear(dt.date().year())) { fail(RuntimeError::InvalidProcedureCall); }
    return dt;
}

// Whole numbers the runtime hands to its date functions: halves to even.
qint64 wholeArgument(double number)
{
    if (!std::isfinite(number) || std::fabs(number) > 1e15) { fail(RuntimeError::Overflow); }
    return static_cast<qint64>(std::nearbyint(number));
}

// ---- number parsing ------------------------------------------------------

std::optional<double> parseRadix(QStringView digits, int radix)
{
    if (digits.isEmpty()) { return std::nullopt; }
    bool ok = false;
    const qulonglong raw = digits.toULongLong(&ok, radix);
    if (!ok || raw > 0xFFFFFFFFULL) { return std::nullopt; }
    // Up to 16 bits the literal is an Integer, above a Long, both signed.
    if (raw <= 0xFFFF && (radix != 16 || digits.size() <= 4)) {
        return static_cast<double>(static_cast<qint16>(static_cast<quint16>(raw)));
    }
    return static_cast<double>(static_cast<qint32>(static_cast<quint32>(raw)));
}

} // namespace

// ---- tests -----------------------------------------------------------------

QVariant Null() { return QVariant(QMetaType::fromType<std::nullptr_t>()); }
bool IsNull(const QVariant& value) { return value.isValid() && value.isNull(); }
bool IsEmpty(const QVariant& value) { return !value.isValid(); }

bool IsDate(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Date: return true;
    case Kind::Text: return parseDate(value.toString()).has_value();
    default: return false;
    }
}

bool IsNumeric(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Empty: case Kind::Boolean: case Kind::Integer: case Kind::Single:
    case Kind::Double: case Kind::Money:
        return true;
    case Kind::Text: return parseNumber(value.toString()).has_value();
    default: return false;
    }
}

std::optional<double> parseNumber(QStringView text)
{
    QStringView t = trimBlanks(text);
    if (t.isEmpty()) { return std::nullopt; }
    if (t.startsWith(u'&')) {
        if (t.size() > 1 && (t[1] == u'H' || t[1] == u'h')) { return parseRadix(t.mid(2), 16); }
        if (t.size() > 1 && (t[1] == u'O' || t[1] == u'o')) { return parseRadix(t.mid(2), 8); }
        return parseRadix(t.mid(1), 8);
    }
    bool negative = false;
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = trimBlanks(t.mid(1, t.size() - 2));
    }
    bool signSeen = false;
    bool dollarSeen = false;
    auto takeAffixes = [&](bool leading) {
        for (;;) {
            if (t.isEmpty()) { return; }
            const QChar c = leading ? t.front() : t.back();
            if ((c == u'-' || c == u'+') && !signSeen) {
                signSeen = true;
                if (c == u'-') { negative = !negative; }
            } else if (c == u'$' && !dollarSeen) {
                dollarSeen = true;
            } else {
                return;
            }
            t = leading ? trimBlanks(t.mid(1)) : trimBlanks(t.left(t.size() - 1));
        }
    };
    takeAffixes(true);
    takeAffixes(false);
    if (t.isEmpty()) { return std::nullopt; }

    QString core;
    qsizetype i = 0;
    bool digitSeen = false;
    while (i < t.size() && (t[i].isDigit() || (t[i] == u',' && digitSeen))) {
        if (t[i] != u',') { core += t[i]; digitSeen = true; }
        ++i;
    }
    if (i < t.size() && t[i] == u'.') {
        core += u'.';
        ++i;
        while (i < t.size() && t[i].isDigit()) { core += t[i]; digitSeen = true; ++i; }
    }
    if (!digitSeen) { return std::nullopt; }
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        QString exp = QStringLiteral("e");
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) { exp += t[i]; ++i; }
        bool expDigit = false;
        while (i < t.size() && t[i].isDigit()) { exp += t[i]; expDigit = true; ++i; }
        if (!expDigit) { return std::nullopt; }
        core += exp;
    }
    if (i != t.size()) { return std::nullopt; }
    bool ok = false;
    const double v = core.toDouble(&ok);
    if (!ok || !std::isfinite(v)) { return std::nullopt; }
    return negative ? -v : v;
}

std::optional<QDateTime> parseDate(QStringView text)
{
    const QStringView t = trimBlanks(text);
    if (t.isEmpty()) { return std::nullopt; }
    if (auto canonical = DateText::fromCanonical(t)) { return canonical; }
    // "12.5" or "1,5" are numbers, not December 5 or January 5.
    if (parseNumber(t)) { return std::nullopt; }

    struct Token { enum Type { Number, Word, Colon } type; QString text; };
    QList<Token> tokens;
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < t.size() && t[j].isDigit()) { ++j; }
            tokens.append({Token::Number, t.mid(i, j - i).toString()});
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < t.size() && t[j].isLetter()) { ++j; }
            tokens.append({Token::Word, t.mid(i, j - i).toString()});
            i = j;
        } else if (c == u':') {
            tokens.append({Token::Colon, QString(c)});
            ++i;
        } else if (c == u'/' || c == u'-' || c == u',' || c == u'.' || isBlank(c)) {
            ++i;
        } else {
            return std::nullopt;
        }
    }

    // The time: h:nn[:ss] [AM|PM], or h AM|PM.
    std::optional<QTime> time;
    auto ampmOf = [](const QString& w) -> int {   // 0 none, 1 AM, 2 PM
        if (w.compare(u"AM", Qt::CaseInsensitive) == 0 || w.compare(u"A", Qt::CaseInsensitive) == 0) { return 1; }
        if (w.compare(u"PM", Qt::CaseInsensitive) == 0 || w.compare(u"P", Qt::CaseInsensitive) == 0) { return 2; }
        return 0;
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].type != Token::Number) { continue; }
        const bool colon = i + 2 < tokens.size() && tokens[i + 1].type == Token::Colon
                           && tokens[i + 2].type == Token::Number;
        const bool bareHour = i + 1 < tokens.size() && tokens[i + 1].type == Token::Word
                              && ampmOf(tokens[i + 1].text) != 0;
        if (!colon && !bareHour) { continue; }
        int hour = tokens[i].text.toInt();
        int minute = 0;
        int second = 0;
        qsizetype end = i + 1;
        if (colon) {
            minute = tokens[i + 2].text.toInt();
            end = i + 3;
            if (end + 1 < tokens.size() && tokens[end].type == Token::Colon && tokens[end + 1].type == Token::Number) {
                second = tokens[end + 1].text.toInt();
                end += 2;
            }
        }
        if (end < tokens.size() && tokens[end].type == Token::Word && ampmOf(tokens[end].text) != 0) {
            const int ampm = ampmOf(tokens[end].text);
            if (hour < 1 || hour > 12) { return std::nullopt; }
            hour = (hour % 12) + (ampm == 2 ? 12 : 0);
            ++end;
        }
        if (hour > 23 || minute > 59 || second > 59) { return std::nullopt; }
        time = QTime(hour, minute, second);
        tokens.remove(i, end - i);
        break;
    }

    QList<const Token*> numbers;
    int month = 0;
    for (const Token& tok : tokens) {
        if (tok.type == Token::Colon) { return std::nullopt; }
        if (tok.type == Token::Number) { numbers.append(&tok); continue; }
        if (const int m = monthFromName(tok.text); m != 0 && month == 0) {
            month = m;
            continue;
        }
        if (!isDayName(tok.text)) { return std::nullopt; }
    }
    auto value = [](const Token* tok) { return tok->text.toInt(); };
    auto yearLike = [&](const Token* tok) { return tok->text.size() >= 3 || value(tok) > 31; };

    QDate date;
    if (numbers.isEmpty() && month == 0) {
        if (!time) { return std::nullopt; }
        date = DateText::zeroDate();
    } else {
        int year = 0, day = 0, yearDigits = 4;
        const int thisYear = DateText::today().year();
        if (month != 0) {
            if (numbers.size() == 2) {
                const bool firstIsYear = yearLike(numbers[0]) && !yearLike(numbers[1]);
                const Token* y = firstIsYear ? numbers[0] : numbers[1];
                day = value(firstIsYear ? numbers[1] : numbers[0]);
                year = value(y);
                yearDigits = static_cast<int>(y->text.size());
            } else if (numbers.size() == 1) {
                if (yearLike(numbers[0])) {
                    year = value(numbers[0]);
                    yearDigits = static_cast<int>(numbers[0]->text.size());
                    day = 1;
                } else {
                    day = value(numbers[0]);
                    year = thisYear;
                }
            } else {
                return std::nullopt;
            }
        } else if (numbers.size() == 3) {
            if (numbers[0]->text.size() >= 3) {
                year = value(numbers[0]); yearDigits = static_cast<int>(numbers[0]->text.size());
                month = value(numbers[1]); day = value(numbers[2]);
            } else {
                month = value(numbers[0]); day = value(numbers[1]);
                year = value(numbers[2]); yearDigits = static_cast<int>(numbers[2]->text.size());
            }
        } else if (numbers.size() == 2) {
            if (yearLike(numbers[1])) {
                month = value(numbers[0]); day = 1;
                year = value(numbers[1]); yearDigits = static_cast<int>(numbers[1]->text.size());
            } else if (yearLike(numbers[0])) {
                year = value(numbers[0]); yearDigits = static_cast<int>(numbers[0]->text.size());
                month = value(numbers[1]); day = 1;
            } else {
                month = value(numbers[0]); day = value(numbers[1]);
                year = thisYear;
            }
        } else {
            return std::nullopt;
        }
        // A day/month order that cannot be month/day is read the other way round.
        if (month > 12 && day >= 1 && day <= 12) { std::swap(month, day); }
        year = expandYear(year, yearDigits);
        if (!validYear(year)) { return std::nullopt; }
        date = QDate(year, month, day);
        if (!date.isValid()) { return std::nullopt; }
    }
    return DateText::makeDateTime(date, time.value_or(QTime(0, 0)));
}

std::optional<QDateTime> asDate(const QVariant& value)
{
    if (kindOf(value) != Kind::Date) { return std::nullopt; }
    switch (value.metaType().id()) {
    case QMetaType::QDate: return DateText::makeDateTime(value.toDate());
    case QMetaType::QTime: return DateText::makeDateTime(DateText::zeroDate(), value.toTime());
    default: {
        const QDateTime dt = value.toDateTime();
        return DateText::makeDateTime(dt.date(), dt.time());
    }
    }
}

// ---- conversions ----------------------------------------------------------

QString CStr(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Empty: return QString();
    case Kind::Null: fail(RuntimeError::InvalidUseOfNull);
    case Kind::Boolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer: return value.toString();
    case Kind::Single: return doubleText(value.toDouble(), 7);
    case Kind::Double: return doubleText(value.toDouble());
    case Kind::Money: return value.value<Currency>().toString();
    case Kind::Date: return dateText(*asDate(value));
    case Kind::Text: return value.toString();
    case Kind::Other: break;
    }
    if (value.canConvert<QString>()) { return value.toString(); }
    fail(RuntimeError::TypeMismatch);
}

QString Str(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Null: fail(RuntimeError::InvalidUseOfNull);
    case Kind::Empty: return QStringLiteral(" 0");
    case Kind::Boolean: case Kind::Date: return CStr(value);
    case Kind::Text: {
        const auto n = parseNumber(value.toString());
        if (!n) { fail(RuntimeError::TypeMismatch); }
        return Str(*n);
    }
    default: {
        // A fraction has no leading zero: " .24", "-.5".
        QString s = CStr(value);
        const bool negative = s.startsWith(u'-');
        if (s.mid(negative ? 1 : 0, 2) == QLatin1String("0.")) { s.remove(negative ? 1 : 0, 1); }
        return negative ? s : u' ' + s;
    }
    }
}

double Val(QStringView text)
{
    QString s;
    for (QChar c : text) {
        if (!isBlank(c)) { s += c; }
    }
    if (s.startsWith(u'&') && s.size() > 1) {
        const QChar r = s[1].toUpper();
        const int radix = r == u'H' ? 16 : 8;
        qsizetype i = (r == u'H' || r == u'O') ? 2 : 1;
        const qsizetype start = i;
        while (i < s.size() && (radix == 16 ? isxdigit(s[i].toLatin1()) != 0 : (s[i] >= u'0' && s[i] <= u'7'))) { ++i; }
        return parseRadix(QStringView(s).mid(start, i - start), radix).value_or(0.0);
    }
    qsizetype i = 0;
    QString core;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) { core += s[i]; ++i; }
    bool digits = false;
    while (i < s.size() && s[i].isDigit()) { core += s[i]; ++i; digits = true; }
    if (i < s.size() && s[i] == u'.') {
        core += u'.';
        ++i;
        while (i < s.size() && s[i].isDigit()) { core += s[i]; ++i; digits = true; }
    }
    if (!digits) { return 0.0; }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        QString exp = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+')) { exp += s[j]; ++j; }
        bool expDigits = false;
        while (j < s.size() && s[j].isDigit()) { exp += s[j]; ++j; expDigits = true; }
        if (expDigits) { core += exp; }
    }
    const double v = core.toDouble();
    if (!std::isfinite(v)) { fail(RuntimeError::Overflow); }
    return v;
}

double CDbl(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Empty: return 0.0;
    case Kind::Null: fail(RuntimeError::InvalidUseOfNull);
    case Kind::Boolean: return value.toBool() ? -1.0 : 0.0;
    case Kind::Integer: case Kind::Single: case Kind::Double: return value.toDouble();
    case Kind::Money: return value.value<Currency>().toDouble();
    case Kind::Date: return DateText::toSerial(*asDate(value));
    case Kind::Text:
        if (const auto n = parseNumber(value.toString())) { return *n; }
        break;
    case Kind::Other: break;
    }
    fail(RuntimeError::TypeMismatch);
}

namespace {

int wholeInRange(const QVariant& value, double low, double high)
{
    double r = 0;
    if (kindOf(value) == Kind::Money) {
        r = static_cast<double>(value.value<Currency>().rounded(0).fix());
    } else {
        r = std::nearbyint(CDbl(value));
    }
    if (!(r >= low && r <= high)) { fail(RuntimeError::Overflow); }
    return static_cast<int>(r);
}

} // namespace

int CInt(const QVariant& value) { return wholeInRange(value, -32768.0, 32767.0); }
int CLng(const QVariant& value) { return wholeInRange(value, -2147483648.0, 2147483647.0); }

Currency CCur(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Empty: return Currency();
    case Kind::Null: fail(RuntimeError::InvalidUseOfNull);
    case Kind::Money: return value.value<Currency>();
    case Kind::Integer: {
        const qlonglong n = value.toLongLong();
        if (n > 922337203685477LL || n < -922337203685477LL) { fail(RuntimeError::Overflow); }
        return Currency::fromInteger(n);
    }
    case Kind::Text: {
        if (const auto c = Currency::parse(value.toString())) { return *c; }
        if (const auto n = parseNumber(value.toString())) { return Currency::fromDouble(*n); }
        fail(RuntimeError::TypeMismatch);
    }
    case Kind::Single:
    case Kind::Double: {
        // Rounded on the digits as written, so 0.00015 is 0.0002 and not 0.0001.
        const double v = value.toDouble();
        if (!std::isfinite(v)) { fail(RuntimeError::Overflow); }
        const auto c = Currency::parse(decText(decFromDouble(v, kindOf(value) == Kind::Single ? 7 : 15)));
        if (!c) { fail(RuntimeError::Overflow); }
        return *c;
    }
    default:
        return CCur(QVariant(CDbl(value)));
    }
}

QDateTime CDate(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Empty: return DateText::makeDateTime(DateText::zeroDate());
    case Kind::Null: fail(RuntimeError::InvalidUseOfNull);
    case Kind::Date: return *asDate(value);
    case Kind::Text:
        if (auto d = parseDate(value.toString())) { return *d; }
        fail(RuntimeError::TypeMismatch);
    case Kind::Other: fail(RuntimeError::TypeMismatch);
    default: {
        const double serial = CDbl(value);
        // 1/1/100 .. 12/31/9999 as serial days
        if (!(serial >= -657434.0 && serial < 2958466.0)) { fail(RuntimeError::Overflow); }
        return DateText::fromSerial(serial);
    }
    }
}

bool CBool(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Empty: return false;
    case Kind::Null: fail(RuntimeError::InvalidUseOfNull);
    case Kind::Boolean: return value.toBool();
    case Kind::Money: return !value.value<Currency>().isZero();
    case Kind::Text: {
        const QString t = value.toString().trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0) { return true; }
        if (t.compare(u"False", Qt::CaseInsensitive) == 0) { return false; }
        if (const auto n = parseNumber(t)) { return *n != 0; }
        fail(RuntimeError::TypeMismatch);
    }
    case Kind::Other: fail(RuntimeError::TypeMismatch);
    default: return CDbl(value) != 0;
    }
}

QVariant Nz(const QVariant& value, const QVariant& valueIfNull)
{
    return IsNull(value) ? valueIfNull : value;
}

// ---- text ------------------------------------------------------------------

QString LTrim(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') { ++i; }
    return text.mid(i);
}

QString RTrim(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') { --n; }
    return text.left(n);
}

QString Trim(const QString& text) { return LTrim(RTrim(text)); }

QString Left(const QString& text, long length)
{
    if (length < 0) { fail(RuntimeError::InvalidProcedureCall); }
    return text.left(length);
}

QString Right(const QString& text, long length)
{
    if (length < 0) { fail(RuntimeError::InvalidProcedureCall); }
    return length >= text.size() ? text : text.right(length);
}

QString Mid(const QString& text, long start, long length)
{
    if (start < 1) { fail(RuntimeError::InvalidProcedureCall); }
    if (length < -1) { fail(RuntimeError::InvalidProcedureCall); }
    if (start > text.size()) { return QString(); }
    return length < 0 ? text.mid(start - 1) : text.mid(start - 1, length);
}

long Len(const QString& text) { return static_cast<long>(text.size()); }

long InStr(long start, const QString& text, const QString& find, Qt::CaseSensitivity cs)
{
    if (start < 1) { fail(RuntimeError::InvalidProcedureCall); }
    if (start > text.size()) { return 0; }
    if (find.isEmpty()) { return start; }
    const qsizetype at = text.indexOf(find, start - 1, cs);
    return at < 0 ? 0 : static_cast<long>(at + 1);
}

QString UCase(const QString& text) { return text.toUpper(); }
QString LCase(const QString& text) { return text.toLower(); }

QString Replace(const QString& text, const QString& find, const QString& with, long start, long count,
                Qt::CaseSensitivity cs)
{
    if (start < 1 || count < -1) { fail(RuntimeError::InvalidProcedureCall); }
    if (start > text.size()) { return QString(); }
    const QString rest = text.mid(start - 1);
    if (find.isEmpty() || count == 0) { return rest; }
    QString out;
    qsizetype from = 0;
    long done = 0;
    for (;;) {
        const qsizetype at = (count >= 0 && done >= count) ? -1 : rest.indexOf(find, from, cs);
        if (at < 0) { out += rest.mid(from); break; }
        out += rest.mid(from, at - from) + with;
        from = at + find.size();
        ++done;
    }
    return out;
}

QString Space(long count)
{
    if (count < 0) { fail(RuntimeError::InvalidProcedureCall); }
    return QString(count, u' ');
}

QString String(long count, QChar ch)
{
    if (count < 0) { fail(RuntimeError::InvalidProcedureCall); }
    return QString(count, ch);
}

namespace {
// Windows-1252 codes 0x80..0x9F; the five unassigned codes map to themselves.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

QString Chr(long code)
{
    if (code < 0 || code > 255) { fail(RuntimeError::InvalidProcedureCall); }
    if (code >= 0x80 && code <= 0x9F) { return QString(QChar(cp1252High[code - 0x80])); }
    return QString(QChar(static_cast<char16_t>(code)));
}

int Asc(const QString& text)
{
    if (text.isEmpty()) { fail(RuntimeError::InvalidProcedureCall); }
    const char16_t c = text[0].unicode();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) { return c; }
    for (int i = 0; i < 32; ++i) {
        if (cp1252High[i] == c) { return 0x80 + i; }
    }
    return '?';
}

// ---- numbers ---------------------------------------------------------------

double Round(double value, int decimals)
{
    if (decimals < 0) { fail(RuntimeError::InvalidProcedureCall); }
    if (!std::isfinite(value)) { return value; }
    return decToDouble(rounded(decFromDouble(value), decimals, true));
}

Currency Round(const Currency& value, int decimals)
{
    if (decimals < 0) { fail(RuntimeError::InvalidProcedureCall); }
    return value.rounded(decimals);
}

double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

// ---- dates -----------------------------------------------------------------

int Weekday(const QDateTime& date, int firstDayOfWeek)
{
    if (firstDayOfWeek < 0 || firstDayOfWeek > 7) { fail(RuntimeError::InvalidProcedureCall); }
    const int first = firstDayOfWeek == 0 ? 1 : firstDayOfWeek;
    return (sundayWeekday(date.date()) - first + 7) % 7 + 1;
}

int WeekOfYear(const QDateTime& date, int firstDayOfWeek)
{
    const QDate d = date.date();
    const int offset = Weekday(DateText::makeDateTime(QDate(d.year(), 1, 1)), firstDayOfWeek) - 1;
    return (d.dayOfYear() - 1 + offset) / 7 + 1;
}

QDateTime DateAdd(const QString& interval, double number, const QDateTime& date)
{
    const QString i = interval.trimmed().toLower();
    const qint64 n = wholeArgument(number);
    const QDateTime d = DateText::makeDateTime(date.date(), date.time());
    auto months = [&](qint64 count) {
        if (std::llabs(count) > 120000) { fail(RuntimeError::InvalidProcedureCall); }
        return DateText::makeDateTime(d.date().addMonths(static_cast<int>(count)), d.time());
    };
    auto seconds = [&](qint64 count) {
        if (std::llabs(count) > 400000LL * 86400LL) { fail(RuntimeError::InvalidProcedureCall); }
        return d.addSecs(count);
    };
    QDateTime r;
    if (i == u"yyyy") { r = months(n * 12); }
    else if (i == u"q") { r = months(n * 3); }
    else if (i == u"m") { r = months(n); }
    else if (i == u"y" || i == u"d" || i == u"w") { r = seconds(n * 86400); }
    else if (i == u"ww") { r = seconds(n * 7 * 86400); }
    else if (i == u"h") { r = seconds(n * 3600); }
    else if (i == u"n") { r = seconds(n * 60); }
    else if (i == u"s") { r = seconds(n); }
    else { fail(RuntimeError::InvalidProcedureCall); }
    return checkedDate(r);
}

qint64 DateDiff(const QString& interval, const QDateTime& date1, const QDateTime& date2, int firstDayOfWeek)
{
    const QString i = interval.trimmed().toLower();
    const QDate a = date1.date();
    const QDate b = date2.date();
    if (i == u"yyyy") { return b.year() - a.year(); }
    if (i == u"q") { return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3); }
    if (i == u"m") { return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month()); }
    if (i == u"y" || i == u"d") { return a.daysTo(b); }
    if (i == u"w") { return a.daysTo(b) / 7; }
    if (i == u"ww") {
        // Count the first days of the week passed: number the weeks from a day that is one.
        const int first = firstDayOfWeek == 0 ? 1 : firstDayOfWeek;
        if (first < 1 || first > 7) { fail(RuntimeError::InvalidProcedureCall); }
        auto weekIndex = [&](const QDate& d) {
            const qint64 sinceFirst = DateText::zeroDate().daysTo(d) - (Weekday(DateText::makeDateTime(d), first) - 1);
            return floorDiv(sinceFirst, 7);
        };
        return weekIndex(b) - weekIndex(a);
    }
    const qint64 sa = absoluteSeconds(date1);
    const qint64 sb = absoluteSeconds(date2);
    if (i == u"h") { return floorDiv(sb, 3600) - floorDiv(sa, 3600); }
    if (i == u"n") { return floorDiv(sb, 60) - floorDiv(sa, 60); }
    if (i == u"s") { return sb - sa; }
    fail(RuntimeError::InvalidProcedureCall);
}

int DatePart(const QString& interval, const QDateTime& date, int firstDayOfWeek)
{
    const QString i = interval.trimmed().toLower();
    const QDate d = date.date();
    const QTime t = date.time();
    if (i == u"yyyy") { return d.year(); }
    if (i == u"q") { return (d.month() - 1) / 3 + 1; }
    if (i == u"m") { return d.month(); }
    if (i == u"y") { return d.dayOfYear(); }
    if (i == u"d") { return d.day(); }
    if (i == u"w") { return Weekday(date, firstDayOfWeek); }
    if (i == u"ww") { return WeekOfYear(date, firstDayOfWeek); }
    if (i == u"h") { return t.hour(); }
    if (i == u"n") { return t.minute(); }
    if (i == u"s") { return t.second(); }
    fail(RuntimeError::InvalidProcedureCall);
}

QDateTime DateSerial(int year, int month, int day)
{
    if (year >= 0 && year < 100) { year = expandYear(year, 2); }
    const qint64 months = static_cast<qint64>(year) * 12 + (month - 1);
    const qint64 y = floorDiv(months, 12);
    const int m = static_cast<int>(months - y * 12) + 1;
    if (y < 100 || y > 9999) { fail(RuntimeError::InvalidProcedureCall); }
    const QDate d = QDate(static_cast<int>(y), m, 1).addDays(static_cast<qint64>(day) - 1);
    return checkedDate(DateText::makeDateTime(d));
}

QDateTime TimeSerial(int hour, int minute, int second)
{
    const qint64 total = static_cast<qint64>(hour) * 3600 + static_cast<qint64>(minute) * 60 + second;
    const qint64 days = floorDiv(total, 86400);
    const qint64 secs = total - days * 86400;
    return checkedDate(DateText::makeDateTime(DateText::zeroDate().addDays(days),
                                              QTime::fromMSecsSinceStartOfDay(static_cast<int>(secs * 1000))));
}

// ---- Format ----------------------------------------------------------------

namespace {

// Splits a pattern at ';' outside quotes and escapes.
QStringList sectionsOf(const QString& pattern)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') { quoted = !quoted; }
        if (!quoted && c == u'\\' && i + 1 < pattern.size()) { cur += c; cur += pattern[++i]; continue; }
        if (!quoted && c == u';') { out.append(cur); cur.clear(); continue; }
        cur += c;
    }
    out.append(cur);
    return out;
}

enum class PatternKind { Numeric, Date, Text, Literal };

bool startsWithAmPm(QStringView rest, qsizetype* length)
{
    for (QStringView form : {QStringView(u"AM/PM"), QStringView(u"A/P"), QStringView(u"AMPM")}) {
        if (rest.startsWith(form, Qt::CaseInsensitive)) { *length = form.size(); return true; }
    }
    return false;
}

PatternKind kindOfPattern(const QString& pattern)
{
    bool date = false;
    bool text = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') {
            const qsizetype close = pattern.indexOf(u'"', i + 1);
            i = close < 0 ? pattern.size() : close;
            continue;
        }
        if (c == u'\\') { ++i; continue; }
        if (c == u'0' || c == u'#') { return PatternKind::Numeric; }
        if (c == u'@' || c == u'&' || c == u'<' || c == u'>' || c == u'!') { text = true; continue; }
        qsizetype len = 0;
        if (startsWithAmPm(QStringView(pattern).mid(i), &len)) { date = true; i += len - 1; continue; }
        switch (c.toLower().unicode()) {
        case u'd': case u'm': case u'y': case u'h': case u'n': case u's': case u'w': case u'q':
        case u'c': case u't':
            date = true;
            break;
        default:
            break;
        }
    }
    if (text) { return PatternKind::Text; }
    return date ? PatternKind::Date : PatternKind::Literal;
}

// ---- numeric patterns ----

struct NumToken {
    enum Type { Zero, Hash, Point, Comma, Percent, Exp, Literal } type;
    QString text;        // literal text; for Exp: "E+" / "e-" ...
    int expDigits = 0;   // for Exp: minimum exponent digits
};

QList<NumToken> numericTokens(const QString& section)
{
    QList<NumToken> out;
    bool pointSeen = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype close = section.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            out.append(NumToken{NumToken::Literal, section.mid(i + 1, end - i - 1)});
            i = end;
        } else if (c == u'\\') {
            if (i + 1 < section.size()) { out.append(NumToken{NumToken::Literal, QString(section[++i])}); }
        } else if (c == u'0') {
            out.append(NumToken{NumToken::Zero, {}});
        } else if (c == u'#') {
            out.append(NumToken{NumToken::Hash, {}});
        } else if (c == u'.' && !pointSeen) {
            pointSeen = true;
            out.append(NumToken{NumToken::Point, {}});
        } else if (c == u',') {
            out.append(NumToken{NumToken::Comma, {}});
        } else if (c == u'%') {
            out.append(NumToken{NumToken::Percent, {}});
        } else if ((c == u'E' || c == u'e') && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            NumToken t{NumToken::Exp, section.mid(i, 2)};
            i += 2;
            while (i < section.size() && (section[i] == u'0' || section[i] == u'#')) {
                if (section[i] == u'0') { ++t.expDigits; }
                ++i;
            }
            --i;
            out.append(t);
        } else {
            out.append(NumToken{NumToken::Literal, QString(c)});
        }
    }
    return out;
}

bool isDigitToken(const NumToken& t) { return t.type == NumToken::Zero || t.type == NumToken::Hash; }

QString group(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) { out += u','; }
        out += digits[i];
    }
    return out;
}

// Formats the absolute value of `value` with one section; `minus` is put in front.
QString formatNumberSection(Dec value, const QString& section, bool minus)
{
    QList<NumToken> tokens = numericTokens(section);
    qsizetype pointAt = -1, expAt = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].type == NumToken::Point && pointAt < 0) { pointAt = i; }
        if (tokens[i].type == NumToken::Exp && expAt < 0) { expAt = i; }
    }
    const qsizetype intEnd = pointAt >= 0 ? pointAt : (expAt >= 0 ? expAt : tokens.size());
    const qsizetype fracEnd = expAt >= 0 ? expAt : tokens.size();

    // Commas between integer digit places group thousands; commas right after the
    // last integer digit place scale by 1000; any other comma is plain text.
    qsizetype firstDigit = -1, lastDigit = -1;
    for (qsizetype i = 0; i < intEnd; ++i) {
        if (isDigitToken(tokens[i])) { if (firstDigit < 0) { firstDigit = i; } lastDigit = i; }
    }
    bool grouping = false;
    int scaleThousands = 0;
    for (qsizetype i = 0; i < intEnd; ++i) {
        if (tokens[i].type != NumToken::Comma) { continue; }
        if (firstDigit >= 0 && i > firstDigit && i < lastDigit) {
            grouping = true;
            tokens[i].type = NumToken::Literal;
            tokens[i].text.clear();
        } else if (lastDigit >= 0 && i > lastDigit) {
            ++scaleThousands;
            tokens[i].type = NumToken::Literal;
            tokens[i].text.clear();
        } else {
            tokens[i] = {NumToken::Literal, QStringLiteral(",")};
        }
    }
    for (qsizetype i = intEnd; i < tokens.size(); ++i) {
        if (tokens[i].type == NumToken::Comma) { tokens[i] = {NumToken::Literal, QStringLiteral(",")}; }
    }

    int percents = 0;
    for (const NumToken& t : tokens) { if (t.type == NumToken::Percent) { ++percents; } }
    value.negative = false;
    value = shifted(value, 2 * percents - 3 * scaleThousands);

    int intPlaces = 0, minInt = 0;
    for (qsizetype i = 0; i < intEnd; ++i) {
        if (!isDigitToken(tokens[i])) { continue; }
        ++intPlaces;
        if (tokens[i].type == NumToken::Zero || minInt > 0) { ++minInt; }
    }
    int decimals = 0, minDecimals = 0;
    for (qsizetype i = intEnd; i < fracEnd; ++i) {
        if (!isDigitToken(tokens[i])) { continue; }
        ++decimals;
        if (tokens[i].type == NumToken::Zero) { minDecimals = decimals; }
    }

    int exponent = 0;
    if (expAt >= 0 && !value.isZero()) {
        const int places = std::max(intPlaces, 1);
        auto magnitude = [](const Dec& d) {
            if (!d.whole.isEmpty()) { return static_cast<int>(d.whole.size()) - 1; }
            qsizetype z = 0;
            while (z < d.fraction.size() && d.fraction[z] == u'0') { ++z; }
            return -static_cast<int>(z) - 1;
        };
        exponent = magnitude(value) - (places - 1);
        Dec m = rounded(shifted(value, -exponent), decimals, false);
        if (magnitude(m) > places - 1) {
            ++exponent;
            m = rounded(shifted(value, -exponent), decimals, false);
        }
        value = m;
    } else {
        value = rounded(value, decimals, false);
    }
    if (value.isZero() && expAt < 0) { minus = false; }   // no "-0.00"

    QString whole = value.whole;
    if (whole.size() < minInt) { whole.prepend(QString(minInt - whole.size(), u'0')); }
    QString fraction = value.fraction;
    if (fraction.size() < minDecimals) { fraction.append(QString(minDecimals - fraction.size(), u'0')); }

    // Integer digits fill the places from the right; the leftmost place takes
    // what is left, and grouped digits go together.
    QList<QString> placeText(tokens.size());
    if (grouping && firstDigit >= 0) {
        placeText[firstDigit] = group(whole);
    } else if (firstDigit >= 0) {
        QString rest = whole;
        for (qsizetype i = lastDigit; i >= 0; --i) {
            if (!isDigitToken(tokens[i])) { continue; }
            if (i == firstDigit) { placeText[i] = rest; break; }
            if (!rest.isEmpty()) { placeText[i] = rest.right(1); rest.chop(1); }
        }
    }
    qsizetype f = 0;
    for (qsizetype i = intEnd; i < fracEnd; ++i) {
        if (isDigitToken(tokens[i]) && f < fraction.size()) { placeText[i] = fraction[f++]; }
    }

    QString out;
    bool wholeWritten = firstDigit >= 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const NumToken& t = tokens[i];
        if (!wholeWritten && (i == pointAt || (pointAt < 0 && i == expAt))) {
            out += whole;   // no integer places: the digits still show
            wholeWritten = true;
        }
        switch (t.type) {
        case NumToken::Zero: case NumToken::Hash: out += placeText[i]; break;
        case NumToken::Point: out += u'.'; break;
        case NumToken::Percent: out += u'%'; break;
        case NumToken::Literal: out += t.text; break;
        case NumToken::Comma: out += u','; break;
        case NumToken::Exp: {
            const bool alwaysSign = t.text[1] == u'+';
            QString digits = QString::number(std::abs(exponent));
            if (digits.size() < t.expDigits) { digits.prepend(QString(t.expDigits - digits.size(), u'0')); }
            out += t.text[0];
            if (exponent < 0) { out += u'-'; } else if (alwaysSign) { out += u'+'; }
            out += digits;
            break;
        }
        }
    }
    return minus ? u'-' + out : out;
}

QString formatNumber(const Dec& value, const QString& pattern, bool exactZero)
{
    const QStringList sections = sectionsOf(pattern);
    if (exactZero && sections.size() >= 3 && !sections[2].isEmpty()) {
        return formatNumberSection(value, sections[2], false);
    }
    if (value.negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        return formatNumberSection(value, sections[1], false);
    }
    return formatNumberSection(value, sections[0], value.negative);
}

// ---- date patterns ----

struct DateToken {
    QChar field;        // d w m q y h n s c t a(m/pm), or 0 for text
    int count = 0;
    QString text;       // literal text, or the AM/PM form as written
};

QList<DateToken> dateTokens(const QString& pattern)
{
    QList<DateToken> out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') {
            const qsizetype close = pattern.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            out.append(DateToken{QChar(), 0, pattern.mid(i + 1, end - i - 1)});
            i = end;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < pattern.size()) { out.append(DateToken{QChar(), 0, QString(pattern[++i])}); }
            continue;
        }
        qsizetype len = 0;
        if (startsWithAmPm(QStringView(pattern).mid(i), &len)) {
            out.append(DateToken{QChar(u'a'), 0, pattern.mid(i, len)});
            i += len - 1;
            continue;
        }
        const QChar lower = c.toLower();
        if (QStringView(u"dwmqyhnsct").contains(lower)) {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j].toLower() == lower) { ++j; }
            out.append({lower, static_cast<int>(j - i), {}});
            i = j - 1;
            continue;
        }
        out.append(DateToken{QChar(), 0, QString(c)});
    }
    // "m" or "mm" right after an hour, or right before seconds, is minutes.
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].field != u'm' || out[i].count > 2) { continue; }
        qsizetype p = i - 1;
        while (p >= 0 && out[p].field.isNull()) { --p; }
        qsizetype n = i + 1;
        while (n < out.size() && out[n].field.isNull()) { ++n; }
        if ((p >= 0 && out[p].field == u'h') || (n < out.size() && out[n].field == u's')) {
            out[i].field = u'n';
        }
    }
    return out;
}

QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString formatDate(const QDateTime& value, const QString& pattern)
{
    const QList<DateToken> tokens = dateTokens(pattern);
    bool twelveHour = false;
    for (const DateToken& t : tokens) { if (t.field == u'a') { twelveHour = true; } }
    const QDate d = value.date();
    const QTime tm = value.time();
    QString out;
    for (const DateToken& t : tokens) {
        switch (t.field.unicode()) {
        case 0: out += t.text; break;
        case u'd':
            if (t.count == 1) { out += QString::number(d.day()); }
            else if (t.count == 2) { out += two(d.day()); }
            else if (t.count == 3) { out += dayName(d, true); }
            else if (t.count == 4) { out += dayName(d, false); }
            else if (t.count == 5) { out += shortDateText(d); }
            else { out += formatDate(value, QStringLiteral("dddd, mmmm d, yyyy")); }
            break;
        case u'w':
            out += QString::number(t.count == 1 ? Weekday(value) : WeekOfYear(value));
            break;
        case u'm':
            if (t.count == 1) { out += QString::number(d.month()); }
            else if (t.count == 2) { out += two(d.month()); }
            else { out += monthName(d.month(), t.count == 3); }
            break;
        case u'q': out += QString::number((d.month() - 1) / 3 + 1); break;
        case u'y':
            if (t.count == 1) { out += QString::number(d.dayOfYear()); }
            else if (t.count == 2) { out += two(d.year() % 100); }
            else { out += QString::number(d.year()); }
            break;
        case u'h': {
            int h = tm.hour();
            if (twelveHour) { h = h % 12 == 0 ? 12 : h % 12; }
            out += t.count == 1 ? QString::number(h) : two(h);
            break;
        }
        case u'n': out += t.count == 1 ? QString::number(tm.minute()) : two(tm.minute()); break;
        case u's': out += t.count == 1 ? QString::number(tm.second()) : two(tm.second()); break;
        case u'c': out += dateText(value); break;
        case u't': out += timeText(tm); break;
        case u'a': {
            const bool pm = tm.hour() >= 12;
            if (t.text.compare(u"AMPM", Qt::CaseInsensitive) == 0) {
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            } else {
                // "AM/PM" -> AM or PM, "a/p" -> a or p, keeping the case written.
                const qsizetype slash = t.text.indexOf(u'/');
                out += pm ? t.text.mid(slash + 1) : t.text.left(slash);
            }
            break;
        }
        default: break;
        }
    }
    return out;
}

// ---- text patterns ----

QString formatText(const QString& value, const QString& pattern)
{
    QString s = value;
    bool leftToRight = false;
    struct Piece { bool place; QChar kind; QString text; };
    QList<Piece> pieces;
    int places = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'<') { s = s.toLower(); }
        else if (c == u'>') { s = s.toUpper(); }
        else if (c == u'!') { leftToRight = true; }
        else if (c == u'@' || c == u'&') { pieces.append(Piece{true, c, {}}); ++places; }
        else if (c == u'\\' && i + 1 < pattern.size()) { pieces.append(Piece{false, {}, QString(pattern[++i])}); }
        else if (c == u'"') {
            const qsizetype close = pattern.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            pieces.append(Piece{false, {}, pattern.mid(i + 1, end - i - 1)});
            i = end;
        } else { pieces.append(Piece{false, {}, QString(c)}); }
    }
    if (places == 0) {
        QString out;
        for (const Piece& p : pieces) { out += p.text; }
        return s + out;
    }
    QList<QString> filled(pieces.size());
    if (leftToRight) {
        qsizetype k = 0;
        int seen = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].place) { continue; }
            ++seen;
            if (seen == places) { filled[i] = s.mid(k); k = s.size(); }
            else if (k < s.size()) { filled[i] = s[k++]; }
            if (filled[i].isEmpty() && pieces[i].kind == u'@') { filled[i] = QStringLiteral(" "); }
        }
    } else {
        QString rest = s;
        int seen = 0;
        for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
            if (!pieces[i].place) { continue; }
            ++seen;
            if (seen == places) { filled[i] = rest; rest.clear(); }
            else if (!rest.isEmpty()) { filled[i] = rest.right(1); rest.chop(1); }
            if (filled[i].isEmpty() && pieces[i].kind == u'@') { filled[i] = QStringLiteral(" "); }
        }
    }
    QString out;
    for (qsizetype i = 0; i < pieces.size(); ++i) { out += pieces[i].place ? filled[i] : pieces[i].text; }
    return out;
}

// ---- dispatch ----

std::optional<Dec> numberOf(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Boolean: return decFromText(value.toBool() ? u"-1" : u"0");
    case Kind::Integer: return decFromText(value.toString());
    case Kind::Single: return decFromDouble(value.toDouble(), 7);
    case Kind::Double: return decFromDouble(value.toDouble());
    case Kind::Money: return decFromCurrency(value.value<Currency>());
    case Kind::Date: return decFromDouble(DateText::toSerial(*asDate(value)));
    case Kind::Text:
        if (const auto n = parseNumber(value.toString())) { return decFromDouble(*n); }
        return std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<QDateTime> dateOf(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Date: return asDate(value);
    case Kind::Text:
        if (auto d = parseDate(value.toString())) { return d; }
        if (const auto n = parseNumber(value.toString())) { return CDate(*n); }
        return std::nullopt;
    case Kind::Integer: case Kind::Single: case Kind::Double: case Kind::Money: case Kind::Boolean:
        return CDate(value);
    default: return std::nullopt;
    }
}

bool exactZero(const QVariant& value, const Dec& d)
{
    return d.isZero() && (kindOf(value) != Kind::Double || value.toDouble() == 0);
}

QString namedNumeric(const QString& name)
{
    if (name == u"currency") { return QStringLiteral("$#,##0.00;($#,##0.00)"); }
    if (name == u"fixed") { return QStringLiteral("0.00"); }
    if (name == u"standard") { return QStringLiteral("#,##0.00"); }
    if (name == u"percent") { return QStringLiteral("0.00%"); }
    if (name == u"scientific") { return QStringLiteral("0.00E+00"); }
    return QString();
}

QString namedDate(const QString& name)
{
    if (name == u"long date") { return QStringLiteral("dddd, mmmm d, yyyy"); }
    if (name == u"medium date") { return QStringLiteral("dd-mmm-yy"); }
    if (name == u"short date") { return QStringLiteral("m/d/yyyy"); }
    if (name == u"long time") { return QStringLiteral("h:nn:ss AM/PM"); }
    if (name == u"medium time") { return QStringLiteral("hh:nn AM/PM"); }
    if (name == u"short time") { return QStringLiteral("hh:nn"); }
    return QString();
}

} // namespace

QString Format(const QVariant& value, const QString& pattern)
{
    const Kind kind = kindOf(value);
    if (kind == Kind::Null) {
        const QStringList sections = sectionsOf(pattern);
        if (sections.size() >= 4 && kindOfPattern(pattern) == PatternKind::Numeric) {
            return formatNumberSection(Dec(), sections[3], false);
        }
        return QString();
    }
    if (kind == Kind::Empty) { return QString(); }
    if (pattern.isEmpty()) { return CStr(value); }

    const QString name = pattern.trimmed().toLower();
    if (name == u"general number") {
        if (kind == Kind::Text) {
            const auto n = parseNumber(value.toString());
            return n ? doubleText(*n) : value.toString();
        }
        return kind == Kind::Boolean || kind == Kind::Date ? CStr(CDbl(value)) : CStr(value);
    }
    if (name == u"yes/no" || name == u"true/false" || name == u"on/off") {
        const auto n = numberOf(value);
        if (!n) { return value.toString(); }
        const bool on = !n->isZero();
        if (name == u"yes/no") { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }
        if (name == u"true/false") { return on ? QStringLiteral("True") : QStringLiteral("False"); }
        return on ? QStringLiteral("On") : QStringLiteral("Off");
    }
    if (name == u"general date") {
        const auto d = dateOf(value);
        return d ? dateText(*d) : value.toString();
    }
    if (const QString numeric = namedNumeric(name); !numeric.isEmpty()) {
        const auto n = numberOf(value);
        return n ? formatNumber(*n, numeric, exactZero(value, *n)) : value.toString();
    }
    if (const QString datePattern = namedDate(name); !datePattern.isEmpty()) {
        const auto d = dateOf(value);
        return d ? formatDate(*d, datePattern) : value.toString();
    }

    switch (kindOfPattern(pattern)) {
    case PatternKind::Numeric:
    case PatternKind::Literal: {
        if (kind == Kind::Text && kindOfPattern(pattern) == PatternKind::Literal) { return value.toString(); }
        const auto n = numberOf(value);
        return n ? formatNumber(*n, pattern, exactZero(value, *n)) : value.toString();
    }
    case PatternKind::Date: {
        std::optional<QDateTime> d;
        if (kind == Kind::Text) {
            d = parseDate(value.toString());
            if (!d) {
                if (const auto n = parseNumber(value.toString())) { d = CDate(*n); }
            }
        } else {
            d = dateOf(value);
        }
        return d ? formatDate(*d, pattern) : value.toString();
    }
    case PatternKind::Text:
        return formatText(kind == Kind::Text ? value.toString() : CStr(value), pattern);
    }
    return value.toString();
}

} // namespace vb
