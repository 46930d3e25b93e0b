#include "core/FormatFile.h"

#include "core/TextFile.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/FailureLog.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

const QChar Quote = u'"';

// Columns take the runtime's format texts (number patterns such as "0.00",
// date patterns such as "mm/dd/yyyy", the named formats); a text that reads as
// a number or a date is formatted as one, any other text is left as it is.
// Nothing when the runtime rejects the format text.
std::optional<QString> applyFormat(const QString& text, const QString& format)
{
    try {
        return vb::Format(QVariant(text), format);
    } catch (const AppError&) {
        // The caller raises the column's format error, naming the format.
        return std::nullopt;
    }
}

// The value's text as the runtime's string conversion gives it.
QString valueText(const QVariant& value)
{
    if (vb::IsNull(value) || vb::IsEmpty(value))
        return QString();
    return vb::CStr(value);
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
    m_lineNumber = 0;
    try {
        m_textFile->setFilename(Filename);
        m_textFile->setAccessMode(mode);
        m_textFile->OpenFile();
    } catch (const AppError& error) {
        // The caller is answered False only; the reason goes to the log.
        logFailure(QStringLiteral("clsFormatFile.OpenFile"), error);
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
    raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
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
        ++m_lineNumber;
        if (length > 0)
            return true;
    }
}

namespace {

// A read that fails ends the rows as the file's end does; unlike the end, it
// goes to the log.
bool endOfRows(const AppError& error)
{
    if (error.number() != AppError::objectError(clsTextFile::ErrReadEOF))
        logFailure(QStringLiteral("clsFormatFile.ReadLine"), error);
    return false;
}

} // namespace

bool clsFormatFile::readRow(const QString& separator, bool literalFields)
{
    if (!m_textFile)
        return false;
    try {
        if (!readNonBlankLine())
            return false;
        splitRow(separator, literalFields);
    } catch (const AppError& error) {
        return endOfRows(error);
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
        ++m_lineNumber;
        if (m_replaceLiterals && !m_literalString.isEmpty())
            m_rowBuffer.replace(m_literalString, m_literalReplacement);
    } catch (const AppError& error) {
        return endOfRows(error);
    }
    return true;
}

bool clsFormatFile::ReadLineFormatClass()
{
    try {
        splitRow(m_csvFlag ? QStringLiteral(",") : QStringLiteral("\t"), m_replaceLiterals);
    } catch (const AppError& error) {
        return endOfRows(error);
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

    if (m_columns.size() < static_cast<std::size_t>(std::max(m_columnCount, 0)))
        raiseRuntimeError(RuntimeError::SubscriptOutOfRange);
    // Each value goes straight into its column: a statement's lines are
    // split here one after another, and a list of the values made for each
    // line cost as much as the splitting. A delimited line's fields after the
    // declared columns are read only to be counted.
    const bool delimited = m_csvFlag || m_tabFlag;
    qsizetype pos = 0;
    bool more = end > 0;   // a field starts at pos: the line's first, or one after a separator
    m_fieldCount = 0;
    m_lastFieldQuoted = false;
    m_quoteLeftOpen = false;
    for (int i = 0; i < m_columnCount || (delimited && more); ++i) {
        QString field;
        if (!more) {
            // Columns beyond the end of the line read as empty text.
        } else if (m_csvFlag && pos < end && line[pos] == Quote) {
            ++m_fieldCount;
            // A quoted field ends at a lone quote followed by the separator or the
            // line end; doubled quotes inside stand for one, so a value holding a
            // quote and a separator reads back whole.
            // The text between quotes is taken a run at a time.
            QString value;
            qsizetype next = -1;
            qsizetype j = pos + 1;
            while (j < end) {
                const qsizetype quote = line.indexOf(Quote, j);
                if (quote < 0)
                    break;
                value += QStringView(line).mid(j, quote - j);
                j = quote;
                if (j + 1 < end && line[j + 1] == Quote) {
                    value += Quote;
                    j += 2;
                    continue;
                }
                if (j + 1 == end) {
                    next = end;
                    more = false;
                    break;
                }
                if (!separator.isEmpty() && QStringView(line).mid(j + 1).startsWith(separator)) {
                    next = j + 1 + separator.size();
                    break;
                }
                // A quote inside the value that ends nothing is kept.
                value += Quote;
                ++j;
            }
            m_lastFieldQuoted = next >= 0;
            m_quoteLeftOpen = next < 0;
            if (next < 0) {
                // No closing quote: the rest of the line, as written.
                field = line.mid(pos);
                pos = end;
                more = false;
            } else {
                field = value;
                pos = next;
            }
        } else if (delimited) {
            ++m_fieldCount;
            m_lastFieldQuoted = false;
            const auto [fieldEnd, next] = nextSeparator(pos);
            field = line.mid(pos, fieldEnd - pos);
            more = fieldEnd < end;
            pos = next;
        } else {
            ++m_fieldCount;
            const int width = columnForRead(i).width;
            field = line.mid(pos, width);
            pos += width;
            more = pos < end;
        }
        if (i >= m_columnCount)
            continue;
        if (literalFields && m_csvFlag && !m_literalReplacement.isEmpty())
            field.replace(m_literalReplacement, m_literalNewValue);
        m_columns[static_cast<std::size_t>(i)].data = std::move(field);
    }
}
