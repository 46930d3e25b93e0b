#include "core/FormatFile.h"

#include "core/TextFile.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

const QChar Quote = u'"';

// ---------------------------------------------------------------------------
// Value formatting. Columns take the runtime's format texts: number patterns
// ("0.00", "#,##0", "0%", "$#,##0.00"), date patterns ("mm/dd/yyyy",
// "hh:nn:ss", "d mmm yyyy h:nn AM/PM") and the named formats below. A text
// that reads as a number (for a number pattern) or a date (for a date pattern)
// is formatted as one; any other text is left as it is.

QString namedFormat(const QString& format)
{
    static const QList<std::pair<QString, QString>> names = {
        {QStringLiteral("General Number"), QString()},
        {QStringLiteral("Currency"), QStringLiteral("$#,##0.00")},
        {QStringLiteral("Fixed"), QStringLiteral("0.00")},
        {QStringLiteral("Standard"), QStringLiteral("#,##0.00")},
        {QStringLiteral("Percent"), QStringLiteral("0.00%")},
        {QStringLiteral("Short Date"), QStringLiteral("m/d/yyyy")},
        {QStringLiteral("Short Time"), QStringLiteral("hh:nn")},
        {QStringLiteral("Long Time"), QStringLiteral("h:nn:ss AM/PM")},
    };
    for (const auto& [name, pattern] : names) {
        if (format.compare(name, Qt::CaseInsensitive) == 0)
            return pattern;
    }
    return format;
}

struct NumberPattern {
    QString prefix;
    QString suffix;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool grouping = false;
    bool percent = false;
};

bool isNumberLiteral(QChar c)
{
    return c == u'$' || c == u'+' || c == u'-' || c == u'(' || c == u')' || c == u' ' || c == u'%';
}

std::optional<NumberPattern> parseNumberPattern(const QString& format)
{
    const auto isPlaceholder = [](QChar c) { return c == u'0' || c == u'#'; };
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (isPlaceholder(format[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return std::nullopt;
    // A point just before the first placeholder belongs to the number (".00").
    if (first > 0 && format[first - 1] == u'.')
        --first;

    NumberPattern pattern;
    pattern.prefix = format.left(first);
    pattern.suffix = format.mid(last + 1);
    for (const QString& literal : {pattern.prefix, pattern.suffix}) {
        for (const QChar c : literal) {
            if (!isNumberLiteral(c))
                return std::nullopt;
        }
    }
    pattern.percent = format.contains(u'%');

    bool inFraction = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = format[i];
        if (c == u'.') {
            if (inFraction)
                return std::nullopt;
            inFraction = true;
        } else if (c == u',') {
            if (inFraction)
                return std::nullopt;
            pattern.grouping = true;
        } else if (c == u'0') {
            if (inFraction) {
                ++pattern.minFrac;
                ++pattern.maxFrac;
            } else {
                ++pattern.minInt;
            }
        } else if (c == u'#') {
            if (inFraction)
                ++pattern.maxFrac;
        } else {
            return std::nullopt;
        }
    }
    if (inFraction && pattern.minFrac > 0) {
        // "0.#0" has no meaning: optional digits come last.
        const QString fraction = format.mid(format.indexOf(u'.', first) + 1, last - format.indexOf(u'.', first));
        if (fraction.indexOf(u'#') >= 0 && fraction.indexOf(u'#') < fraction.lastIndexOf(u'0'))
            return std::nullopt;
    }
    return pattern;
}

// A number held as decimal digits, so formatting never goes through double.
struct DecimalText {
    bool negative = false;
    QString whole;     // no leading zeros; empty for zero
    QString fraction;  // no trailing zeros
};

std::optional<DecimalText> readDecimal(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?)\s*\$?\s*(\d[\d,]*)?(?:\.(\d*))?\s*$)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    DecimalText value;
    value.negative = m.captured(1) == u"-";
    value.whole = m.captured(2).remove(u',');
    value.fraction = m.captured(3);
    while (value.whole.startsWith(u'0'))
        value.whole.remove(0, 1);
    while (value.fraction.endsWith(u'0'))
        value.fraction.chop(1);
    return value;
}

// Rounds half away from zero to `decimals` fraction digits, as the runtime's Format does.
void roundDecimal(DecimalText& value, int decimals)
{
    if (value.fraction.size() <= decimals)
        return;
    const bool up = value.fraction[decimals] >= u'5';
    QString digits = value.whole + value.fraction.left(decimals);
    if (up) {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == u'9') {
            digits[i] = u'0';
            --i;
        }
        if (i >= 0)
            digits[i] = QChar(digits[i].unicode() + 1);
        else
            digits.prepend(u'1');
    }
    value.whole = digits.left(digits.size() - decimals);
    value.fraction = digits.right(decimals);
    while (value.whole.startsWith(u'0'))
        value.whole.remove(0, 1);
    while (value.fraction.endsWith(u'0'))
        value.fraction.chop(1);
}

QString formatNumber(const DecimalText& input, const NumberPattern& pattern)
{
    DecimalText value = input;
    if (pattern.percent) {
        const QString shifted = value.fraction + QStringLiteral("00");
        value.whole += shifted.left(2);
        value.fraction = shifted.mid(2);
        while (value.whole.startsWith(u'0'))
            value.whole.remove(0, 1);
        while (value.fraction.endsWith(u'0'))
            value.fraction.chop(1);
    }
    roundDecimal(value, pattern.maxFrac);

    QString whole = value.whole;
    while (whole.size() < pattern.minInt)
        whole.prepend(u'0');
    if (pattern.grouping) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    QString fraction = value.fraction;
    while (fraction.size() < pattern.minFrac)
        fraction.append(u'0');

    QString text = whole;
    if (pattern.maxFrac > 0 && (!fraction.isEmpty() || pattern.minFrac > 0))
        text += u'.' + fraction;
    const bool zero = value.whole.isEmpty() && value.fraction.isEmpty();
    return (value.negative && !zero ? QStringLiteral("-") : QString()) + pattern.prefix + text + pattern.suffix;
}

enum class DatePart { Literal, Day, Month, Year, Hour, Minute, Second, AmPm };

struct DateToken {
    DatePart part;
    int length = 0;
    QString text;  // the literal, or the AM/PM marker as written
};

bool isDateSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u':' || c == u'.' || c == u',' || c == u' ';
}

std::optional<QList<DateToken>> parseDatePattern(const QString& format)
{
    QList<DateToken> tokens;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (isDateSeparator(c)) {
            tokens.append({DatePart::Literal, 1, QString(c)});
            ++i;
            continue;
        }
        if (format.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            tokens.append({DatePart::AmPm, 5, format.mid(i, 5)});
            i += 5;
            continue;
        }
        if (format.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
            tokens.append({DatePart::AmPm, 3, format.mid(i, 3)});
            i += 3;
            continue;
        }
        const QChar letter = c.toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == letter)
            ++run;
        DateToken token{DatePart::Literal, static_cast<int>(run), QString()};
        if (letter == u'd' && run <= 4)
            token.part = DatePart::Day;
        else if (letter == u'm' && run <= 4)
            token.part = DatePart::Month;
        else if (letter == u'y' && (run == 2 || run == 4))
            token.part = DatePart::Year;
        else if (letter == u'h' && run <= 2)
            token.part = DatePart::Hour;
        else if (letter == u'n' && run <= 2)
            token.part = DatePart::Minute;
        else if (letter == u's' && run <= 2)
            token.part = DatePart::Second;
        else
            return std::nullopt;
        tokens.append(token);
        i += run;
    }
    // "m" right after an hour or right before a second means minutes.
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        if (tokens[t].part != DatePart::Month || tokens[t].length > 2)
            continue;
        qsizetype before = t - 1;
        while (before >= 0 && tokens[before].part == DatePart::Literal)
            --before;
        qsizetype after = t + 1;
        while (after < tokens.size() && tokens[after].part == DatePart::Literal)
            ++after;
        if ((before >= 0 && tokens[before].part == DatePart::Hour)
            || (after < tokens.size() && tokens[after].part == DatePart::Second))
            tokens[t].part = DatePart::Minute;
    }
    const bool anyPart = std::any_of(tokens.cbegin(), tokens.cend(),
                                     [](const DateToken& t) { return t.part != DatePart::Literal; });
    if (!anyPart)
        return std::nullopt;
    return tokens;
}

std::optional<QDateTime> readDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const auto canonical = DateText::fromCanonical(trimmed))
        return canonical;
    const QLocale c = QLocale::c();
    static const QStringList dateTimeForms = {
        QStringLiteral("M/d/yyyy h:mm:ss AP"), QStringLiteral("M/d/yyyy h:mm AP"),
        QStringLiteral("M/d/yyyy H:mm:ss"), QStringLiteral("M/d/yyyy H:mm"), QStringLiteral("M/d/yyyy"),
    };
    for (const QString& form : dateTimeForms) {
        QDateTime value = c.toDateTime(trimmed, form);
        if (value.isValid())
            return DateText::makeDateTime(value.date(), value.time());
    }
    static const QStringList timeForms = {
        QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP"), QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"),
    };
    for (const QString& form : timeForms) {
        const QTime value = c.toTime(trimmed, form);
        if (value.isValid())
            return DateText::makeDateTime(DateText::zeroDate(), value);
    }
    bool ok = false;
    const double serial = trimmed.toDouble(&ok);
    if (ok)
        return DateText::fromSerial(serial);
    return std::nullopt;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString formatDate(const QDateTime& value, const QList<DateToken>& tokens)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const bool twelveHour = std::any_of(tokens.cbegin(), tokens.cend(),
                                        [](const DateToken& t) { return t.part == DatePart::AmPm; });
    const QDate date = value.date();
    const QTime time = value.time();
    QString text;
    for (const DateToken& token : tokens) {
        switch (token.part) {
        case DatePart::Literal: text += token.text; break;
        case DatePart::Day:
            if (token.length == 1)
                text += QString::number(date.day());
            else if (token.length == 2)
                text += twoDigits(date.day());
            else
                text += english.dayName(date.dayOfWeek(), token.length == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case DatePart::Month:
            if (token.length == 1)
                text += QString::number(date.month());
            else if (token.length == 2)
                text += twoDigits(date.month());
            else
                text += english.monthName(date.month(), token.length == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case DatePart::Year:
            text += token.length == 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
            break;
        case DatePart::Hour: {
            int hour = time.hour();
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            text += token.length == 1 ? QString::number(hour) : twoDigits(hour);
            break;
        }
        case DatePart::Minute:
            text += token.length == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case DatePart::Second:
            text += token.length == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case DatePart::AmPm: {
            const bool pm = time.hour() >= 12;
            QString marker = token.length == 5 ? (pm ? QStringLiteral("PM") : QStringLiteral("AM"))
                                               : (pm ? QStringLiteral("P") : QStringLiteral("A"));
            if (token.text.front().isLower())
                marker = marker.toLower();
            text += marker;
            break;
        }
        }
    }
    return text;
}

// Nothing when the runtime would reject the format text.
std::optional<QString> applyFormat(const QString& text, const QString& format)
{
    const QString pattern = namedFormat(format);
    if (pattern.isEmpty())
        return text;
    if (const auto number = parseNumberPattern(pattern)) {
        const auto value = readDecimal(text);
        return value ? formatNumber(*value, *number) : text;
    }
    if (const auto tokens = parseDatePattern(pattern)) {
        const auto value = readDate(text);
        return value ? formatDate(*value, *tokens) : text;
    }
    return std::nullopt;
}

// The value's text as the runtime's string conversion gives it.
QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<bool>())
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (type == QMetaType::fromType<Currency>())
        return value.value<Currency>().toString();
    if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>())
        return QString::number(value.toDouble(), 'g', 15);
    if (type == QMetaType::fromType<QDate>())
        return QLocale::c().toString(value.toDate(), QStringLiteral("M/d/yyyy"));
    if (type == QMetaType::fromType<QDateTime>()) {
        const QDateTime dateTime = value.toDateTime();
        const QLocale c = QLocale::c();
        if (dateTime.date() == DateText::zeroDate())
            return c.toString(dateTime.time(), QStringLiteral("h:mm:ss AP"));
        if (dateTime.time() == QTime(0, 0))
            return c.toString(dateTime.date(), QStringLiteral("M/d/yyyy"));
        return c.toString(dateTime, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    }
    return value.toString();
}

// Justification by its first letter, so that what the setter accepts also formats.
QChar justLetter(const QString& just)
{
    return just.isEmpty() ? QChar() : just.front().toUpper();
}

QString quoteText(const QString& text)
{
    QString quoted = text;
    quoted.replace(Quote, QStringLiteral("\"\""));
    return Quote + quoted + Quote;
}

QString fixedWidth(const QString& piece, int width, QChar just)
{
    const QString blanks(width, u' ');
    if (just == u'R')
        return (blanks + piece).right(width);
    if (just == u'C') {
        const int pad = std::max<int>(0, (width - static_cast<int>(piece.size())) / 2);
        return (QString(pad, u' ') + piece + blanks).left(width);
    }
    return (piece + blanks).left(width);
}

} // namespace

QString clsFormatFile::errorSource()
{
    return QStringLiteral("FormatFile Object");
}

clsFormatFile::clsFormatFile() = default;
clsFormatFile::~clsFormatFile() = default;

void clsFormatFile::RaiseFormatFileError(long code) const
{
    QString description;
    switch (code) {
    case ErrColumnWidth: description = QStringLiteral("Out of Range Column Width '"); break;
    case ErrColumnFormat: description = QStringLiteral("Invalid Column Format '"); break;
    case ErrColumnJust: description = QStringLiteral("Invalid Column Justification '"); break;
    default: description = QStringLiteral("Invalid Column Number '"); break;
    }
    throw AppError(AppError::objectError(code), errorSource(), description + m_errorValue + QLatin1Char('\''));
}

void clsFormatFile::setBlockMode(bool bFlag)
{
    m_blockMode = bFlag;
    if (!bFlag) {
        m_startCol = -1;
        m_endCol = -1;
    }
}

void clsFormatFile::setStartCol(int iCol)
{
    if (iCol >= 0)
        m_startCol = iCol;
}

void clsFormatFile::setEndCol(int iCol)
{
    if (iCol >= 0)
        m_endCol = iCol;
}

void clsFormatFile::setColumnCount(int iCount)
{
    if (iCount > 0)
        m_columns.resize(static_cast<std::size_t>(iCount) + 1);
}

void clsFormatFile::NormalizeBlockRange()
{
    if (m_startCol == -1)
        m_startCol = 0;
    if (m_endCol == -1)
        m_endCol = m_columnCount - 1;
    if (m_endCol < m_startCol)
        m_startCol = m_endCol;
}

clsFormatFile::ColumnRange clsFormatFile::GetColumnRange(int ColNum)
{
    if (!m_blockMode)
        return {ColNum, ColNum};
    NormalizeBlockRange();
    return {m_startCol, m_endCol};
}

const clsFormatFile::ColumnDefinition& clsFormatFile::columnForRead(int ColNum) const
{
    if (ColNum < 0 || ColNum >= m_columnCount) {
        m_errorValue = QString::number(ColNum);
        RaiseFormatFileError(ErrColumnNumber);
    }
    if (static_cast<std::size_t>(ColNum) >= m_columns.size())
        raiseRuntimeError(RuntimeError::SubscriptOutOfRange);
    return m_columns[static_cast<std::size_t>(ColNum)];
}

clsFormatFile::ColumnDefinition& clsFormatFile::columnForWrite(int index)
{
    if (index < 0) {
        m_errorValue = QString::number(index);
        RaiseFormatFileError(ErrColumnNumber);
    }
    if (index >= m_columnCount) {
        if (m_columns.size() < static_cast<std::size_t>(index) + 1)
            m_columns.resize(static_cast<std::size_t>(index) + 1);
        m_columnCount = index + 1;
    }
    if (static_cast<std::size_t>(index) >= m_columns.size())
        raiseRuntimeError(RuntimeError::SubscriptOutOfRange);
    return m_columns[static_cast<std::size_t>(index)];
}

QVariant clsFormatFile::ColumnData(int ColNum) const
{
    return columnForRead(ColNum).data;
}

QString clsFormatFile::ColumnFormat(int ColNum) const
{
    return columnForRead(ColNum).format;
}

QString clsFormatFile::ColumnJust(int ColNum) const
{
    return columnForRead(ColNum).just;
}

int clsFormatFile::ColumnWidth(int ColNum) const
{
    return columnForRead(ColNum).width;
}

void clsFormatFile::setColumnData(int ColNum, const QVariant& ColData)
{
    const ColumnRange range = GetColumnRange(ColNum);
    for (int i = range.first; i <= range.last; ++i)
        columnForWrite(i).data = ColData;
}

void clsFormatFile::setColumnFormat(int ColNum, const QString& ColFormat)
{
    if (!applyFormat(QString(), ColFormat)) {
        m_errorValue = ColFormat;
        RaiseFormatFileError(ErrColumnFormat);
    }
    const ColumnRange range = GetColumnRange(ColNum);
    for (int i = range.first; i <= range.last; ++i)
        columnForWrite(i).format = ColFormat;
}

void clsFormatFile::setColumnJust(int ColNum, const QString& ColJust)
{
    const QChar letter = justLetter(ColJust);
    if (letter != u'L' && letter != u'R' && letter != u'C') {
        m_errorValue = ColJust;
        RaiseFormatFileError(ErrColumnJust);
    }
    const ColumnRange range = GetColumnRange(ColNum);
    for (int i = range.first; i <= range.last; ++i)
        columnForWrite(i).just = ColJust;
}

void clsFormatFile::setColumnWidth(int ColNum, int ColWidth)
{
    if (ColWidth < 0) {
        m_errorValue = QString::number(ColWidth);
        RaiseFormatFileError(ErrColumnWidth);
    }
    const ColumnRange range = GetColumnRange(ColNum);
    for (int i = range.first; i <= range.last; ++i)
        columnForWrite(i).width = ColWidth;
}

void clsFormatFile::AddColumn(int ColWidth, const QString& ColFormat, const QString& ColJust)
{
    const int index = std::max(m_columnCount, 0);
    try {
        setColumnWidth(index, ColWidth);
        setColumnFormat(index, ColFormat);
        setColumnJust(index, ColJust);
    } catch (const AppError&) {
        // Declaring a column never fails for the caller; what was set stays.
    }
}

void clsFormatFile::AddColumn(int ColWidth, const QString& ColFormat, const QString& ColJust, const QVariant& ColData)
{
    const int index = std::max(m_columnCount, 0);
    try {
        setColumnWidth(index, ColWidth);
        setColumnFormat(index, ColFormat);
        setColumnJust(index, ColJust);
        setColumnData(index, ColData);
    } catch (const AppError&) {
        // Declaring a column never fails for the caller; what was set stays.
    }
}

void clsFormatFile::SetRowData(const QVariantList& ColumnVals)
{
    for (qsizetype i = 0; i < ColumnVals.size(); ++i)
        setColumnData(static_cast<int>(i), ColumnVals[i]);
}

void clsFormatFile::ClearColumns()
{
    m_columns.assign(1, ColumnDefinition());
    m_columnCount = 0;
}

void clsFormatFile::FormatRow()
{
    formatRow(nullptr);
}

void clsFormatFile::FormatRowNoTAG(const QString& sTag)
{
    formatRow(&sTag);
}

void clsFormatFile::formatRow(const QString* tag)
{
    m_rowBuffer.clear();
    for (int i = 0; i < m_columnCount; ++i) {
        const ColumnDefinition& column = columnForRead(i);
        QString piece = valueText(column.data);
        if (tag && piece.toUpper() == tag->toUpper())
            continue;
        if (!column.format.isEmpty()) {
            const auto formatted = applyFormat(piece, column.format);
            if (!formatted) {
                m_errorValue = column.format;
                RaiseFormatFileError(ErrColumnFormat);
            }
            piece = *formatted;
        }
        if (m_csvFlag) {
            // A quote is quoted too: left bare, a value such as "x" would read back as x.
            if (piece.contains(u',') || piece.contains(Quote))
                piece = quoteText(piece);
            if (i > 0)
                m_rowBuffer += u',';
            m_rowBuffer += piece;
        } else if (m_tabFlag) {
            if (i > 0)
                m_rowBuffer += u'\t';
            m_rowBuffer += piece;
        } else {
            const QChar just = justLetter(column.just);
            if (!just.isNull() && just != u'L' && just != u'R' && just != u'C') {
                m_errorValue = column.just;
                RaiseFormatFileError(ErrColumnJust);
            }
            m_rowBuffer += fixedWidth(piece, column.width, just);
        }
    }
}

bool clsFormatFile::open(const QString& Filename, int mode)
{
    m_textFile = std::make_unique<clsTextFile>();
    try {
        m_textFile->setFilename(Filename);
        m_textFile->setAccessMode(mode);
        m_textFile->OpenFile();
    } catch (const AppError&) {
        return false;
    }
    m_fileNum = m_textFile->FileNum();
    return true;
}

bool clsFormatFile::OpenRead(const QString& Filename)
{
    return open(Filename, clsTextFile::ModeRead);
}

bool clsFormatFile::OpenWrite(const QString& Filename)
{
    return open(Filename, clsTextFile::ModeWrite);
}

bool clsFormatFile::OpenAppend(const QString& Filename)
{
    return open(Filename, clsTextFile::ModeAppend);
}

namespace {

[[noreturn]] void raiseNoFile()
{
    throw AppError(91, QStringLiteral("Quenzar"), QStringLiteral("Object variable or With block variable not set"));
}

} // namespace

bool clsFormatFile::CloseFile()
{
    if (!m_textFile)
        raiseNoFile();
    return m_textFile->CloseFile();
}

bool clsFormatFile::WriteLine()
{
    if (!m_textFile)
        raiseNoFile();
    return m_textFile->WriteLine(m_rowBuffer);
}

bool clsFormatFile::readNonBlankLine()
{
    // A blank line holds no row; only the end of the file ends the rows.
    for (;;) {
        const long length = m_textFile->ReadLine(m_rowBuffer);
        if (length < 0)
            return false;
        if (length > 0)
            return true;
    }
}

bool clsFormatFile::readRow(const QString& separator, bool literalFields)
{
    if (!m_textFile)
        return false;
    try {
        if (!readNonBlankLine())
            return false;
        splitRow(separator, literalFields);
    } catch (const AppError&) {
        return false;
    }
    return true;
}

bool clsFormatFile::ReadLine()
{
    return readRow(m_csvFlag ? QStringLiteral(",") : QStringLiteral("\t"), false);
}

bool clsFormatFile::ReadLineDelimiter(const QString& sDelimiter)
{
    return readRow(sDelimiter, false);
}

bool clsFormatFile::ReadLineRowBuffer()
{
    if (!m_textFile)
        return false;
    try {
        if (m_textFile->ReadLine(m_rowBuffer) < 0)
            return false;
        if (m_replaceLiterals && !m_literalString.isEmpty())
            m_rowBuffer.replace(m_literalString, m_literalReplacement);
    } catch (const AppError&) {
        return false;
    }
    return true;
}

bool clsFormatFile::ReadLineFormatClass()
{
    try {
        splitRow(m_csvFlag ? QStringLiteral(",") : QStringLiteral("\t"), m_replaceLiterals);
    } catch (const AppError&) {
        return false;
    }
    return true;
}

void clsFormatFile::splitRow(const QString& separator, bool literalFields)
{
    const QString& line = m_rowBuffer;
    const qsizetype end = line.size();
    // The position just past the next separator at or after `from`, and the end of the field before it.
    const auto nextSeparator = [&](qsizetype from) -> std::pair<qsizetype, qsizetype> {
        const qsizetype found = separator.isEmpty() ? -1 : line.indexOf(separator, from);
        if (found < 0)
            return {end, end};
        return {found, found + separator.size()};
    };

    QStringList fields;
    qsizetype pos = 0;
    for (int i = 0; i < m_columnCount; ++i) {
        QString field;
        if (pos >= end) {
            // Columns beyond the end of the line read as empty text.
        } else if (m_csvFlag && line[pos] == Quote) {
            // A quoted field ends at a lone quote followed by the separator or the
            // line end; doubled quotes inside stand for one, so a value holding a
            // quote and a separator reads back whole.
            QString value;
            qsizetype next = -1;
            qsizetype j = pos + 1;
            while (j < end) {
                if (line[j] == Quote) {
                    if (j + 1 < end && line[j + 1] == Quote) {
                        value += Quote;
                        j += 2;
                        continue;
                    }
                    if (j + 1 == end) {
                        next = end;
                        break;
                    }
                    if (!separator.isEmpty() && QStringView(line).mid(j + 1).startsWith(separator)) {
                        next = j + 1 + separator.size();
                        break;
                    }
                }
                value += line[j];
                ++j;
            }
            if (next < 0) {
                // No closing quote: the rest of the line, as written.
                field = line.mid(pos);
                pos = end;
            } else {
                field = value;
                pos = next;
            }
        } else if (m_csvFlag || m_tabFlag) {
            const auto [fieldEnd, next] = nextSeparator(pos);
            field = line.mid(pos, fieldEnd - pos);
            pos = next;
        } else {
            const int width = columnForRead(i).width;
            field = line.mid(pos, width);
            pos += width;
        }
        if (literalFields && m_csvFlag && !m_literalReplacement.isEmpty())
            field.replace(m_literalReplacement, m_literalNewValue);
        fields.append(field);
    }
    if (m_columns.size() < static_cast<std::size_t>(std::max(m_columnCount, 0)))
        raiseRuntimeError(RuntimeError::SubscriptOutOfRange);
    for (int i = 0; i < m_columnCount; ++i)
        m_columns[static_cast<std::size_t>(i)].data = fields[i];
}
