#include "downloads/PaymentImport.h"

#include "core/FormatFile.h"
#include "core/SqlLiterals.h"
#include "core/TextFile.h"
#include "downloads/StatementTables.h"
#include "downloads/StatementTemplate.h"
#include "platform/dao/Counter.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/KeyLock.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/ValueConvert.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>

#include <algorithm>
#include <optional>

namespace downloads {

namespace {

const QString kImportSource = QStringLiteral("Payment Import");

struct TargetField {
    QString name;
    int type = 0;
    int size = 0;
};

// A value of a statement line: its field's place in the insert, the
// template field that fills it and the statement table's field it goes into
// (looked up once for the statement, not for every line).
struct Placed {
    const TemplateField* field;
    int column;   // index into the insert's columns
    TargetField target;
};

// The separator of a delimited template: the stored text, a tab for "TAB" or
// "\t", a comma when the template gives none.
QString separatorOf(const StatementTemplate& t)
{
    if (t.delimiter.isEmpty()) { return QStringLiteral(","); }
    if (t.delimiter.compare(QLatin1String("TAB"), Qt::CaseInsensitive) == 0 || t.delimiter == QLatin1String("\\t")) {
        return QStringLiteral("\t");
    }
    return t.delimiter;
}

// A statement date: eight digits year, month and day (20261130), or a text
// the runtime's date conversion reads as a date, as providers write them
// (12/20/2026, 1/5/2026, 1/5/26, 2026-12-20, ...). Nothing for a text that
// is no date: its line is refused, so the statement is not imported with
// dates silently lost.
std::optional<QVariant> statementDate(const QString& raw)
{
    QStringView t(raw);
    while (!t.isEmpty() && t.front() == u' ') { t = t.mid(1); }
    while (!t.isEmpty() && t.back() == u' ') { t.chop(1); }
    // The ASCII digits only: the runtime reads other digits as no date either.
    const bool eightDigits =
        t.size() == 8 && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!eightDigits) {
        const std::optional<QDateTime> date = vb::parseDate(t);
        return date ? std::optional<QVariant>(QVariant(*date)) : std::nullopt;
    }
    const auto number = [&t](int from, int count) { return t.mid(from, count).toInt(); };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    if (!date.isValid()) { return std::nullopt; }
    return QVariant(DateText::makeDateTime(date));
}

bool isDateField(int type) { return type == dao::dbDate || type == dao::dbTime || type == dao::dbTimeStamp; }

bool isRealField(int type)
{
    return type == dao::dbSingle || type == dao::dbDouble || type == dao::dbFloat || type == dao::dbNumeric
           || type == dao::dbDecimal;
}

QString kindOfField(int type)
{
    if (type == dao::dbCurrency) { return QStringLiteral("an amount"); }
    if (isDateField(type)) { return QStringLiteral("a date"); }
    if (type == dao::dbBoolean) { return QStringLiteral("Yes or No"); }
    return QStringLiteral("a number");
}

// The statement rows written by one run of the insert. A run has its own
// cost besides its rows' (the table's cursors opened, each field's rule set
// up, the statement reset): taken once for this many rows, a statement is
// written at the pace of one INSERT ... SELECT.
constexpr qsizetype kRowsPerInsert = 64;

// The INSERT of `rows` statement rows into `table`, their values bound in
// the order of the columns, row after row.
QString rowsInsert(const QString& table, const QStringList& columns, qsizetype rows)
{
    QStringList names;
    for (const QString& column : columns) { names.append(u'[' + column + u']'); }
    QStringList tuples;
    for (qsizetype r = 0; r < rows; ++r) {
        QStringList params;
        for (qsizetype i = 0; i < columns.size(); ++i) { params.append(QStringLiteral(":p%1").arg(r * columns.size() + i)); }
        tuples.append(u'(' + params.join(QStringLiteral(", ")) + u')');
    }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES %3")
        .arg(table, names.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")));
}

// The lines read, their rows' values in runs of kRowsPerInsert rows, each
// run's values one row after another, as the insert takes them. A list of
// its own for each of a long statement's rows cost as much as reading the
// row, and one list of every value as much again while it grew.
struct ReadStatement {
    QList<QVariantList> runs;
    qsizetype width = 0;   // the values of a row
    qsizetype rows = 0;
    QList<LineProblem> bad;
    QList<LineProblem> leftOut;

    // The values of a new row at the end, Empty.
    QVariant* addRow()
    {
        const qsizetype perRun = kRowsPerInsert * width;
        if (runs.isEmpty() || runs.last().size() == perRun) {
            runs.append(QVariantList());
            runs.last().reserve(perRun);
        }
        QVariantList& run = runs.last();
        run.resize(run.size() + width);
        ++rows;
        return run.data() + run.size() - width;
    }
    // Takes off the row added last.
    void dropLastRow()
    {
        QVariantList& run = runs.last();
        run.resize(run.size() - width);
        --rows;
    }
    QVariant& at(qsizetype row, qsizetype column)
    {
        return runs[row / kRowsPerInsert][(row % kRowsPerInsert) * width + column];
    }
};

// Writes the rows read (emptied as they go): the whole runs by one
// statement, the rows left over by another.
void insertRows(dao::Database& db, const QString& table, const QStringList& columns, ReadStatement& read)
{
    QVariantList rest;
    if (!read.runs.isEmpty() && read.runs.last().size() < kRowsPerInsert * read.width) { rest = read.runs.takeLast(); }
    if (!read.runs.isEmpty()) { db.ExecuteEachByPosition(rowsInsert(table, columns, kRowsPerInsert), read.runs); }
    if (!rest.isEmpty()) { db.ExecuteEachByPosition(rowsInsert(table, columns, rest.size() / read.width), {rest}); }
    read.runs.clear();
}

// A date the person left empty: Null, Empty or blank text.
bool noDate(const QVariant& value)
{
    return !value.isValid() || value.isNull()
           || (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// A date the caller gave, as a date field keeps it (text read as the runtime reads dates).
QVariant givenDate(const QVariant& value)
{
    return dao::normalizeForField(dao::dbDate, 0,
                                  value.metaType().id() == QMetaType::QString ? QVariant(vb::CDate(value)) : value);
}

// A value of a statement line: the text of a text statement's column, or a
// workbook cell (a number, a date, text or Null).
bool blankValue(const QVariant& raw)
{
    if (raw.isNull() || !raw.isValid()) { return true; }
    if (raw.metaType().id() != QMetaType::QString) { return false; }
    // Blank as the runtime's Trim sees it: nothing but spaces.
    const QString* text = static_cast<const QString*>(raw.constData());
    return std::all_of(text->cbegin(), text->cend(), [](QChar c) { return c == u' '; });
}

// A workbook's cell as a field takes it: a date cell is the date, a number the
// shortest text of it (so money is read from the digits, never the double).
PaymentImport::Converted convertCell(const QVariant& raw, const QString& templateType, int fieldType, int fieldSize)
{
    switch (raw.metaType().id()) {
    case QMetaType::QDateTime:
        if (isDateField(fieldType) || templateType == QLatin1String("CDATE")) {
            return {dao::normalizeForField(fieldType, fieldSize, raw), QString()};
        }
        return PaymentImport::convertValue(raw.toDateTime().toString(QStringLiteral("MM/dd/yyyy")), QString(),
                                           fieldType, fieldSize);
    case QMetaType::Double:
        return PaymentImport::convertValue(QString::number(raw.toDouble(), 'g', 15), templateType, fieldType,
                                           fieldSize);
    default: return PaymentImport::convertValue(raw.toString(), templateType, fieldType, fieldSize);
    }
}

QString cellText(const QVariantList& cells, int column)
{
    return column < cells.size() && !cells[column].isNull() ? cells[column].toString() : QString();
}

// How the values of one column of a statement look on the lines read: one
// length on every line, and for a number one count of decimals on every line.
// The last line of a file without a line end is held against it, since a file
// cut short ends inside that line's last value: a value shorter than the one
// length, or with fewer decimals than the one count, was cut. Where the lines
// differ (names, descriptions, amounts of any length) nothing can be told and
// the line is taken as written.
struct ColumnShape {
    long lines = 0;
    qsizetype length = 0;
    bool oneLength = true;
    qsizetype decimals = 0;
    bool oneDecimals = true;

    void add(const QString& value, bool number)
    {
        const qsizetype d = number ? decimalsOf(value) : 0;
        if (lines == 0) {
            length = value.size();
            decimals = d;
        } else {
            oneLength = oneLength && value.size() == length;
            oneDecimals = oneDecimals && d == decimals;
        }
        ++lines;
    }

    // The digits after a number's decimal point (0 without one).
    static qsizetype decimalsOf(const QString& value)
    {
        const QString trimmed = value.trimmed();
        const qsizetype point = trimmed.lastIndexOf(u'.');
        return point < 0 ? 0 : trimmed.size() - point - 1;
    }
};

// Why the last line of a text statement, which no line end closes, is cut
// short; empty when it reads as whole. `shapes` hold the columns' values of
// the file's other lines; `fieldsOnEveryLine` the fields every other line of a
// fixed-width file reaches (0 when they differ or there are none).
QString cutShort(const clsFormatFile& file, const QList<ColumnShape>& shapes, const QList<bool>& readsColumn,
                 const QList<bool>& numberColumn, int fieldsOnEveryLine)
{
    const QString cut = QStringLiteral("the file ends in this line, which has no line end, and ");
    if (file.QuoteLeftOpen()) {
        return cut + QStringLiteral("its last value's quote is left open: the line is cut short");
    }
    if (fieldsOnEveryLine > 0 && file.FieldCount() < fieldsOnEveryLine) {
        return cut + QStringLiteral("it reaches %1 of the %2 columns every other line holds: the line is cut short")
                         .arg(file.FieldCount())
                         .arg(fieldsOnEveryLine);
    }
    // A quoted value closed by its quote is whole; a value of a column the
    // template does not read changes nothing stored.
    const int last = file.FieldCount() - 1;
    if (file.LastFieldQuoted() || last < 0 || last >= shapes.size() || !readsColumn[last]) { return {}; }
    const ColumnShape& shape = shapes[last];
    if (shape.lines == 0) { return {}; }
    const QString value = file.ColumnData(last).toString();
    if (shape.oneLength && value.size() < shape.length) {
        return cut + QStringLiteral("its last value '%1' is shorter than the %2 characters of that column on every "
                                    "other line: the line is cut short")
                         .arg(value)
                         .arg(shape.length);
    }
    if (numberColumn[last] && shape.oneDecimals && shape.decimals > 0
        && ColumnShape::decimalsOf(value) < shape.decimals) {
        return cut + QStringLiteral("its last value '%1' has fewer than the %2 decimals of that column on every "
                                    "other line: the line is cut short")
                         .arg(value)
                         .arg(shape.decimals);
    }
    return {};
}

bool blankText(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

struct PriorImport {
    long batch = 0;
    QVariant entered;
    QString by;
};

// The batch that holds the same statement: the same bytes, for the same
// provider and the same period.
std::optional<PriorImport> batchOfStatement(dao::Database& db, const QString& digest, qint32 providerId,
                                            const QVariant& startDate, const QVariant& endDate)
{
    QVariantMap values{{QStringLiteral("Digest"), digest}, {QStringLiteral("Provider"), providerId}};
    QString sql = QStringLiteral("SELECT TOP 1 [BatchPaymentNum], [DateEntered], [Enteredby] FROM [tblPayments] "
                                 "WHERE [StatementDigest] = :Digest AND [ProgrammingProviderID] = :Provider");
    for (const auto& [field, value] : {std::pair{QStringLiteral("StartDate"), startDate},
                                       std::pair{QStringLiteral("EndDate"), endDate}}) {
        if (value.isNull()) {
            sql += QStringLiteral(" AND [%1] Is Null").arg(field);
        } else {
            sql += QStringLiteral(" AND [%1] = :%1").arg(field);
            values.insert(field, value);
        }
    }
    auto rs = db.OpenRecordset(sql + QStringLiteral(" ORDER BY [BatchPaymentNum]"), dao::dbOpenSnapshot, 0, values);
    if (rs->EOF_()) { return std::nullopt; }
    const QVariant by = rs->Fields(2).Value();
    return PriorImport{vb::CLng(rs->Fields(0).Value()), rs->Fields(1).Value(), by.isNull() ? QString() : by.toString()};
}

} // namespace

QString archiveName(const QString& prefix, long counter, const QString& extension)
{
    return prefix + QStringLiteral("%1").arg(counter, 5, 10, QLatin1Char('0')) + extension;
}

PaymentImport::PaymentImport(dao::Database& db) : m_db(db) {}

PaymentImport::Converted PaymentImport::convertValue(const QString& raw, const QString& templateType, int fieldType,
                                                     int fieldSize)
{
    QVariant value;
    if (templateType == QLatin1String("CDATE")) {
        const std::optional<QVariant> date = statementDate(raw);
        if (!date) { return {QVariant(), QStringLiteral("'%1' is not a date").arg(vb::Trim(raw))}; }
        value = *date;
    } else {
        value = vb::LTrim(raw);
    }
    try {
        if (!value.isNull() && value.metaType().id() == QMetaType::QString) {
            // Text becomes the field's type as the runtime reads it, whatever
            // the machine's regional settings.
            if (fieldType == dao::dbCurrency) { value = QVariant::fromValue(vb::CCur(value)); }
            else if (isDateField(fieldType)) { value = vb::CDate(value); }
            else if (fieldType == dao::dbBoolean) { value = vb::CBool(value); }
            else if (isRealField(fieldType)) { value = vb::CDbl(value); }
            else if (fieldType == dao::dbByte || fieldType == dao::dbInteger || fieldType == dao::dbLong) {
                value = vb::CLng(value);
            }
        }
        return {dao::normalizeForField(fieldType, fieldSize, value), QString()};
    } catch (const AppError& e) {
        const QString shown = value.metaType().id() == QMetaType::QString ? value.toString() : vb::Trim(raw);
        if (e.number() == dao::Err::FieldTooSmall) {
            return {QVariant(), QStringLiteral("'%1' is longer than the field's %2 characters").arg(shown).arg(fieldSize)};
        }
        return {QVariant(), QStringLiteral("'%1' is not %2").arg(shown, kindOfField(fieldType))};
    }
}

ImportResult PaymentImport::Import(const ImportRequest& request)
{
    const StatementTemplate t = loadTemplate(m_db, request.templateName);
    const bool workbook = t.fileType == 1;
    if (t.inputEndingPeriod && noDate(request.endDate)) {
        throw AppError(TemplateInvalid, kImportSource,
                       QStringLiteral("The payment template '%1' gives every line the period ending date: enter the "
                                      "End Date.").arg(t.tagType));
    }
    if (workbook && t.fields.isEmpty()) {
        throw AppError(TemplateInvalid, kImportSource,
                       QStringLiteral("The payment template '%1' reads spreadsheets but names none of their columns.")
                           .arg(t.tagType));
    }
    const StatementTable* table = statementTable(t.updateTable);

    // The statement table's fields, by name in any case.
    QHash<QString, TargetField> targets;
    {
        auto shape = m_db.OpenRecordset(QStringLiteral("SELECT * FROM [") + table->table + QStringLiteral("] WHERE 1 = 0"),
                                        dao::dbOpenSnapshot);
        for (int i = 0; i < shape->FieldCount(); ++i) {
            const dao::Field& f = shape->Fields(i);
            targets.insert(f.Name().toLower(), {f.Name(), f.Type(), f.Size()});
        }
    }

    // The insert's columns: the key, the batch, then each field the template
    // fills (a field named twice takes the later value), and the period.
    QStringList columns = {kUniqueIDField, kBatchField};
    QList<Placed> placed;
    for (const TemplateField& f : t.fields) {
        int column = static_cast<int>(columns.indexOf(f.fieldName));
        if (column < 0) {
            column = static_cast<int>(columns.size());
            columns.append(f.fieldName);
        }
        placed.append({&f, column, targets.value(f.fieldName.toLower())});
    }
    int periodColumn = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(kPeriodField, Qt::CaseInsensitive) == 0) { periodColumn = i; }
    }
    QVariant batchPeriod;
    if (t.inputEndingPeriod) {
        batchPeriod = givenDate(request.endDate);
        if (periodColumn < 0) {
            periodColumn = static_cast<int>(columns.size());
            columns.append(targets.value(kPeriodField.toLower()).name);
        }
    }
    int amountColumn = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(table->amountField, Qt::CaseInsensitive) == 0) { amountColumn = i; }
    }

    ImportResult result;
    // The file as a whole before any line: its identity, and whether it is a
    // statement of lines at all.
    const StatementFileCheck check = checkStatementFile(request.fileName, !workbook);
    result.digest = check.digest;
    result.readAsWindows1252 = !workbook && check.encoding == TextEncoding::Windows1252;
    if (!check.problems.isEmpty()) {
        result.badLines = check.problems;
        return result;
    }

    // One line of the statement, its values by column, into the rows read.
    ReadStatement read;
    read.width = columns.size();
    const auto takeLine = [&](long line, const auto& valueOf) {
        // The row is added at the end, and taken off again when the line is not imported.
        QVariant* const values = read.addRow();
        for (const Placed& p : placed) {
            const TemplateField& f = *p.field;
            const QVariant raw = valueOf(f.columnNum);
            const TargetField& target = p.target;
            if (blankValue(raw)) {
                if (f.required) {
                    read.leftOut.append({line, QStringLiteral("%1 is empty: the line is not imported").arg(f.fieldName)});
                    read.dropLastRow();
                    return;
                }
                values[p.column] = vb::Null();
                continue;
            }
            Converted c = convertCell(raw, f.fieldType, target.type, target.size);
            if (!c.problem.isEmpty()) {
                read.bad.append({line, f.fieldName + QStringLiteral(": ") + c.problem});
                read.dropLastRow();
                return;
            }
            values[p.column] = std::move(c.value);
        }
        if (t.inputEndingPeriod) { values[periodColumn] = batchPeriod; }
    };

    bool headerToSkip = t.discardHeader;
    long linesAfterHeader = 0;
    bool beforeStart = t.preprocess;
    qint64 length = 0;
    if (workbook) {
        // A spreadsheet template's DELIMITER names the sheet (empty: the first).
        const QList<QVariantList> sheet = readWorkbookStatement(request.fileName, t.delimiter.trimmed());
        length = sheet.size();
        for (int r = 0; r < sheet.size(); ++r) {
            if (m_progress) { m_progress(r, length); }
            const QVariantList& cells = sheet[r];
            if (std::all_of(cells.cbegin(), cells.cend(), blankValue)) { continue; }
            if (headerToSkip) {
                headerToSkip = false;
                continue;
            }
            ++linesAfterHeader;
            if (beforeStart) {
                if (cellText(cells, 0).startsWith(t.preprocessStart)) { beforeStart = false; }
                continue;
            }
            if (t.preprocess && !t.preprocessEnd.isEmpty() && cellText(cells, 0).startsWith(t.preprocessEnd)) { break; }
            takeLine(r + 1, [&cells](int column) { return column < cells.size() ? cells[column] : QVariant(); });
        }
    } else {
        clsFormatFile file;
        file.setCSVFlag(!t.fixedFile);
        if (!file.OpenRead(request.fileName)) {
            throw AppError(RuntimeError::FileNotFound, kImportSource,
                           QStringLiteral("The statement file '%1' could not be opened.").arg(request.fileName));
        }
        length = FileTable::LOF(file.FileNum());
        int columnCount = static_cast<int>(t.fields.size());
        for (const TemplateField& f : t.fields) { columnCount = std::max(columnCount, f.columnNum + 1); }
        for (const TemplateField& f : t.fields) { file.AddColumn(f.length, QString(), QStringLiteral("L")); }
        for (int i = static_cast<int>(t.fields.size()); i < columnCount; ++i) {
            file.AddColumn(0, QString(), QStringLiteral("L"));
        }

        // A delimited line must hold every column the template reads: a line
        // with fewer was cut short or lost columns, and is refused rather than
        // stored with values missing. A statement whose header names fewer
        // columns leaves the template's last ones out by its layout; its lines
        // hold the header's columns, and never fewer than reach the values a
        // payment line cannot do without (those the template requires, and the
        // amount). A fixed-width line may end where its blanks begin: only its
        // last line is held against the others.
        int templateFields = 0;
        int essentialFields = 0;
        for (const TemplateField& f : t.fields) {
            templateFields = std::max(templateFields, f.columnNum + 1);
            if (f.required || f.fieldName.compare(table->amountField, Qt::CaseInsensitive) == 0) {
                essentialFields = std::max(essentialFields, f.columnNum + 1);
            }
        }
        int needed = templateFields;
        QList<ColumnShape> shapes(columnCount);
        QList<bool> readsColumn(columnCount, false);
        QList<bool> numberColumn(columnCount, false);
        for (const Placed& p : placed) {
            readsColumn[p.field->columnNum] = true;
            if (p.field->fieldType == QLatin1String("NUMBER") || p.target.type == dao::dbCurrency
                || isRealField(p.target.type)) {
                numberColumn[p.field->columnNum] = true;
            }
        }
        int fieldsOnEveryLine = -1;   // -1: no line yet; 0: the lines differ

        const QString separator = separatorOf(t);
        qint64 done = 0;
        while (file.ReadLineDelimiter(separator)) {
            const long line = file.LineNumber();
            done = std::min(length, done + file.RowBuffer().size() + 2);
            if (m_progress) { m_progress(done, length); }
            if (headerToSkip) {
                headerToSkip = false;
                if (file.FieldCount() < needed) { needed = std::max(file.FieldCount(), essentialFields); }
                continue;
            }
            ++linesAfterHeader;
            if (beforeStart) {
                if (file.RowBuffer().startsWith(t.preprocessStart)) { beforeStart = false; }
                continue;
            }
            if (t.preprocess && !t.preprocessEnd.isEmpty()
                && file.ColumnData(0).toString().startsWith(t.preprocessEnd)) {
                break;
            }
            // A line of blanks holds no values to cut short; the template's
            // required fields leave it out.
            if (!blankText(file.RowBuffer())) {
                if (!t.fixedFile && file.FieldCount() < needed) {
                    read.bad.append({line, QStringLiteral("the line holds %1 of its %2 fields: it is cut short or "
                                                          "has columns missing")
                                               .arg(file.FieldCount())
                                               .arg(needed)});
                    continue;
                }
                if (line == check.unendedLine) {
                    const QString cut = cutShort(file, shapes, readsColumn, numberColumn,
                                                 t.fixedFile ? std::max(fieldsOnEveryLine, 0) : 0);
                    if (!cut.isEmpty()) {
                        read.bad.append({line, cut});
                        continue;
                    }
                }
                // Only a file without its last line end has a last line to hold against the others.
                if (check.unendedLine > 0) {
                    for (int c = 0; c < columnCount; ++c) {
                        if (readsColumn[c]) { shapes[c].add(file.ColumnData(c).toString(), numberColumn[c]); }
                    }
                    fieldsOnEveryLine =
                        fieldsOnEveryLine < 0 || fieldsOnEveryLine == file.FieldCount() ? file.FieldCount() : 0;
                }
            }
            // The blanks that pad a fixed-width column to its width are layout,
            // not part of the value.
            takeLine(line, [&file, &t](int column) {
                const QString raw = file.ColumnData(column).toString();
                return QVariant(t.fixedFile ? vb::RTrim(raw) : raw);
            });
        }
        file.CloseFile();
    }
    if (m_progress) { m_progress(length, length); }

    result.badLines = read.bad;
    result.leftOut = read.leftOut;
    result.headerOnly = t.discardHeader && !headerToSkip && linesAfterHeader == 0;
    const qsizetype rowCount = read.rows;
    if (!read.bad.isEmpty() || rowCount == 0) { return result; }

    // The batch's total and period.
    std::optional<QDateTime> first;
    std::optional<QDateTime> last;
    for (qsizetype r = 0; r < rowCount; ++r) {
        if (amountColumn >= 0 && !read.at(r, amountColumn).isNull()) {
            result.total += read.at(r, amountColumn).value<Currency>();
        }
        if (periodColumn >= 0 && !read.at(r, periodColumn).isNull()) {
            const QDateTime d = read.at(r, periodColumn).toDateTime();
            if (!first || d < *first) { first = d; }
            if (!last || d > *last) { last = d; }
        }
    }
    result.startDate = !noDate(request.startDate) ? givenDate(request.startDate)
                       : first                     ? QVariant(*first)
                                                   : vb::Null();
    result.endDate = !noDate(request.endDate) ? givenDate(request.endDate)
                     : last                    ? QVariant(*last)
                                               : vb::Null();

    QString archived;
    try {
        dao::Transaction transaction(m_db);
        // Looked for under a lock of the statement held until the batch is
        // written, so that two workstations importing the same statement at
        // once make one batch between them: the second finds the first's.
        if (!request.importAgain) {
            dao::lockKey(m_db, QStringLiteral("payments:statement:%1:%2").arg(request.providerId).arg(result.digest));
            if (const std::optional<PriorImport> prior =
                    batchOfStatement(m_db, result.digest, request.providerId, result.startDate, result.endDate)) {
                result.importedBefore = prior->batch;
                result.importedBeforeOn = prior->entered;
                result.importedBeforeBy = prior->by;
                return result;
            }
        }
        const long batch = GetNextID(m_db, QStringLiteral("tblUniqueID"), kBatchField);
        const auto firstId = static_cast<long>(m_db.DrawNumbers(
            dao::Counter::row(QStringLiteral("tblUniqueID"), QStringLiteral("LastID"), QStringLiteral("UniqueIDCode"),
                              kUniqueIDField),
            static_cast<qint64>(rowCount)));
        for (qsizetype r = 0; r < rowCount; ++r) {
            read.at(r, 0) = static_cast<qlonglong>(firstId + r);
            read.at(r, 1) = static_cast<qlonglong>(batch);
        }
        insertRows(m_db, table->table, columns, read);
        m_db.Execute(QStringLiteral("INSERT INTO [tblPayments] ([BatchPaymentNum], [ProgrammingProviderID], "
                                    "[ProgrammingProviderDescription], [StartDate], [EndDate], [NumberofPayments], "
                                    "[PaymentTotal], [DateEntered], [Enteredby], [Reconciled], [StatementDigest]) "
                                    "VALUES (:Batch, :Provider, :Description, :StartDate, :EndDate, :Count, :Total, "
                                    ":Entered, :By, False, :Digest)"),
                     {{QStringLiteral("Batch"), static_cast<qlonglong>(batch)},
                      {QStringLiteral("Provider"), request.providerId},
                      {QStringLiteral("Description"), request.providerDescription},
                      {QStringLiteral("StartDate"), result.startDate},
                      {QStringLiteral("EndDate"), result.endDate},
                      {QStringLiteral("Count"), static_cast<qlonglong>(rowCount)},
                      {QStringLiteral("Total"), QVariant::fromValue(result.total)},
                      {QStringLiteral("Entered"), DateText::now()},
                      {QStringLiteral("By"), request.enteredBy},
                      {QStringLiteral("Digest"), result.digest}});

        if (!request.historyFolder.isEmpty()) {
            // The counter as it stands now, held for this import until it ends;
            // a name already taken in the history folder (after the counter was
            // set back) is passed over, never overwritten.
            auto counter = m_db.OpenRecordset(
                QStringLiteral("SELECT [FILE_COUNTER] FROM [tblFileStructureHeader] WHERE [TAG_TYPE] = :TagType"),
                dao::dbOpenSnapshot, dao::dbLockRows, {{QStringLiteral("TagType"), t.tagType}});
            const QVariant stored = counter->EOF_() ? QVariant() : counter->Fields(0).Value();
            long next = (stored.isNull() ? 0 : vb::CLng(stored)) + 1;
            QString folder = request.historyFolder;
            if (!folder.endsWith(u'/')) { folder += u'/'; }
            if (!QDir().mkpath(folder)) {
                throw AppError(RuntimeError::PathNotFound, kImportSource,
                               QStringLiteral("The history folder '%1' could not be made.").arg(folder));
            }
            // A workbook keeps its kind in its archived name.
            const QString extension = workbook ? QStringLiteral(".XLS") : QStringLiteral(".TXT");
            while (QFileInfo::exists(folder + archiveName(t.filePrefix, next, extension))) { ++next; }
            m_db.Execute(QStringLiteral("UPDATE [tblFileStructureHeader] SET [FILE_COUNTER] = :Counter "
                                        "WHERE [TAG_TYPE] = :TagType"),
                         {{QStringLiteral("Counter"), static_cast<qlonglong>(next)},
                          {QStringLiteral("TagType"), t.tagType}});
            const QString target = folder + archiveName(t.filePrefix, next, extension);
            if (!QFile::copy(request.fileName, target)) {
                throw AppError(RuntimeError::PermissionDenied, kImportSource,
                               QStringLiteral("The statement could not be archived as '%1'.").arg(target));
            }
            archived = target;
        }
        transaction.commit();
        result.batchPaymentNum = batch;
    } catch (...) {
        if (!archived.isEmpty()) { QFile::remove(archived); }
        throw;
    }

    // The statement is in the history folder now; the import folder keeps no
    // second copy that could be imported again.
    if (!archived.isEmpty()) { QFile::remove(request.fileName); }
    result.imported = true;
    result.rows = static_cast<long>(rowCount);
    result.archivedAs = archived;
    return result;
}

} // namespace downloads
