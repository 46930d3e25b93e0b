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

// A value of a statement line: its field's place in the insert and the
// template field that fills it.
struct Placed {
    const TemplateField* field;
    int column;   // index into the insert's columns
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

// The eight digits year, month and day of a statement date; Null for a value
// of another length, nothing for eight characters that are no date.
std::optional<QVariant> eightDigitDate(const QString& raw)
{
    const QString t = vb::Trim(raw);
    if (t.size() != 8) { return vb::Null(); }
    for (QChar ch : t) {
        if (!ch.isDigit()) { return std::nullopt; }
    }
    const QDate date(t.left(4).toInt(), t.mid(4, 2).toInt(), t.right(2).toInt());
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

// The INSERT of one statement row into `table`, its values bound in the order of the columns.
QString rowInsert(const QString& table, const QStringList& columns)
{
    QStringList names;
    QStringList params;
    for (int i = 0; i < columns.size(); ++i) {
        names.append(u'[' + columns[i] + u']');
        params.append(QStringLiteral(":p%1").arg(i));
    }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
        .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

struct ReadStatement {
    QList<QVariantList> rows;
    QList<long> lines;
    QList<LineProblem> bad;
    QList<LineProblem> leftOut;
};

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

} // namespace

QString archiveName(const QString& prefix, long counter)
{
    return prefix + QStringLiteral("%1").arg(counter, 5, 10, QLatin1Char('0')) + QStringLiteral(".TXT");
}

PaymentImport::PaymentImport(dao::Database& db) : m_db(db) {}

PaymentImport::Converted PaymentImport::convertValue(const QString& raw, const QString& templateType, int fieldType,
                                                     int fieldSize)
{
    QVariant value;
    if (templateType == QLatin1String("CDATE")) {
        const std::optional<QVariant> date = eightDigitDate(raw);
        if (!date) { return {QVariant(), QStringLiteral("'%1' is not a date (year, month, day)").arg(vb::Trim(raw))}; }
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
    if (t.fileType == 1) {
        throw AppError(TemplateInvalid, kImportSource,
                       QStringLiteral("The payment template '%1' reads spreadsheets; choose a template for text "
                                      "statements.").arg(t.tagType));
    }
    if (t.inputEndingPeriod && noDate(request.endDate)) {
        throw AppError(TemplateInvalid, kImportSource,
                       QStringLiteral("The payment template '%1' gives every line the period ending date: enter the "
                                      "End Date.").arg(t.tagType));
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
        placed.append({&f, column});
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

    // The file, read whole before anything is written.
    clsFormatFile file;
    file.setCSVFlag(!t.fixedFile);
    if (!file.OpenRead(request.fileName)) {
        throw AppError(RuntimeError::FileNotFound, kImportSource,
                       QStringLiteral("The statement file '%1' could not be opened.").arg(request.fileName));
    }
    const qint64 length = FileTable::LOF(file.FileNum());
    int columnCount = static_cast<int>(t.fields.size());
    for (const TemplateField& f : t.fields) { columnCount = std::max(columnCount, f.columnNum + 1); }
    for (const TemplateField& f : t.fields) { file.AddColumn(f.length, QString(), QStringLiteral("L")); }
    for (int i = static_cast<int>(t.fields.size()); i < columnCount; ++i) {
        file.AddColumn(0, QString(), QStringLiteral("L"));
    }

    const QString separator = separatorOf(t);
    ReadStatement read;
    bool headerToSkip = t.discardHeader;
    bool beforeStart = t.preprocess;
    qint64 done = 0;
    while (file.ReadLineDelimiter(separator)) {
        const long line = file.LineNumber();
        done = std::min(length, done + file.RowBuffer().size() + 2);
        if (m_progress) { m_progress(done, length); }
        if (headerToSkip) {
            headerToSkip = false;
            continue;
        }
        if (beforeStart) {
            if (file.RowBuffer().startsWith(t.preprocessStart)) { beforeStart = false; }
            continue;
        }
        if (t.preprocess && !t.preprocessEnd.isEmpty()
            && file.ColumnData(0).toString().startsWith(t.preprocessEnd)) {
            break;
        }

        QVariantList values(columns.size());
        bool keep = true;
        for (const Placed& p : placed) {
            const TemplateField& f = *p.field;
            // The blanks that pad a fixed-width column to its width are layout,
            // not part of the value.
            const QString raw = t.fixedFile ? vb::RTrim(file.ColumnData(f.columnNum).toString())
                                            : file.ColumnData(f.columnNum).toString();
            const TargetField& target = targets[f.fieldName.toLower()];
            if (vb::Trim(raw).isEmpty()) {
                if (f.required) {
                    read.leftOut.append({line, QStringLiteral("%1 is empty: the line is not imported").arg(f.fieldName)});
                    keep = false;
                    break;
                }
                values[p.column] = vb::Null();
                continue;
            }
            Converted c = convertValue(raw, f.fieldType, target.type, target.size);
            if (!c.problem.isEmpty()) {
                read.bad.append({line, f.fieldName + QStringLiteral(": ") + c.problem});
                keep = false;
                break;
            }
            values[p.column] = c.value;
        }
        if (!keep) { continue; }
        if (t.inputEndingPeriod) { values[periodColumn] = batchPeriod; }
        read.rows.append(values);
        read.lines.append(line);
    }
    file.CloseFile();
    if (m_progress) { m_progress(length, length); }

    ImportResult result;
    result.badLines = read.bad;
    result.leftOut = read.leftOut;
    if (!read.bad.isEmpty() || read.rows.isEmpty()) { return result; }

    // The batch's total and period.
    std::optional<QDateTime> first;
    std::optional<QDateTime> last;
    for (const QVariantList& row : read.rows) {
        if (amountColumn >= 0 && !row[amountColumn].isNull()) {
            result.total += row[amountColumn].value<Currency>();
        }
        if (periodColumn >= 0 && !row[periodColumn].isNull()) {
            const QDateTime d = row[periodColumn].toDateTime();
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
        const long batch = GetNextID(m_db, QStringLiteral("tblUniqueID"), kBatchField);
        const auto firstId = static_cast<long>(m_db.DrawNumbers(
            dao::Counter::row(QStringLiteral("tblUniqueID"), QStringLiteral("LastID"), QStringLiteral("UniqueIDCode"),
                              kUniqueIDField),
            static_cast<qint64>(read.rows.size())));
        {
            // One statement prepared once and run for every row.
            long id = firstId;
            for (QVariantList& row : read.rows) {
                row[0] = static_cast<qlonglong>(id++);
                row[1] = static_cast<qlonglong>(batch);
            }
            m_db.ExecuteEachByPosition(rowInsert(table->table, columns), read.rows);
        }
        m_db.Execute(QStringLiteral("INSERT INTO [tblPayments] ([BatchPaymentNum], [ProgrammingProviderID], "
                                    "[ProgrammingProviderDescription], [StartDate], [EndDate], [NumberofPayments], "
                                    "[PaymentTotal], [DateEntered], [Enteredby], [Reconciled]) VALUES (:Batch, "
                                    ":Provider, :Description, :StartDate, :EndDate, :Count, :Total, :Entered, :By, False)"),
                     {{QStringLiteral("Batch"), static_cast<qlonglong>(batch)},
                      {QStringLiteral("Provider"), request.providerId},
                      {QStringLiteral("Description"), request.providerDescription},
                      {QStringLiteral("StartDate"), result.startDate},
                      {QStringLiteral("EndDate"), result.endDate},
                      {QStringLiteral("Count"), static_cast<qlonglong>(read.rows.size())},
                      {QStringLiteral("Total"), QVariant::fromValue(result.total)},
                      {QStringLiteral("Entered"), DateText::now()},
                      {QStringLiteral("By"), request.enteredBy}});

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
            while (QFileInfo::exists(folder + archiveName(t.filePrefix, next))) { ++next; }
            m_db.Execute(QStringLiteral("UPDATE [tblFileStructureHeader] SET [FILE_COUNTER] = :Counter "
                                        "WHERE [TAG_TYPE] = :TagType"),
                         {{QStringLiteral("Counter"), static_cast<qlonglong>(next)},
                          {QStringLiteral("TagType"), t.tagType}});
            const QString target = folder + archiveName(t.filePrefix, next);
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
    result.rows = static_cast<long>(read.rows.size());
    result.archivedAs = archived;
    return result;
}

} // namespace downloads
