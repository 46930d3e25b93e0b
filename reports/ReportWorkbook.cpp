#include "reports/ReportWorkbook.h"

#include "platform/report/ReportRender.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/TemporaryFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cstring>
#include <xlsxwriter.h>

namespace reports {

namespace {

constexpr int kMaxCellText = 32767;

[[noreturn]] void cannotWrite(const QString& path, const QString& reason)
{
    throw AppError(75, QStringLiteral("Quenzar"),
                   QStringLiteral("Path/File access error: the workbook '%1' could not be written (%2).").arg(path, reason));
}

struct CellFormats {
    lxw_format* money = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
};

lxw_format* numberFormat(lxw_workbook* workbook, const char* picture)
{
    lxw_format* format = workbook_add_format(workbook);
    format_set_num_format(format, picture);
    return format;
}

lxw_error writeValue(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const report::Value& value, const CellFormats& formats)
{
    using T = report::Value::Type;
    switch (value.type()) {
    case T::Null: return LXW_NO_ERROR;
    case T::Boolean: return worksheet_write_boolean(sheet, row, col, value.asBool() ? 1 : 0, nullptr);
    case T::Number: return worksheet_write_number(sheet, row, col, value.asNumber(), nullptr);
    case T::Currency: return worksheet_write_number(sheet, row, col, value.asCurrency().toDouble(), formats.money);
    case T::Date: case T::DateTime: {
        const QDateTime moment = value.asDateTime();
        const QDate date = moment.date();
        if (date.year() < 1900) { break; }
        const QTime time = moment.time();
        lxw_datetime cell{date.year(), date.month(), date.day(), time.hour(), time.minute(), double(time.second())};
        return worksheet_write_datetime(sheet, row, col, &cell, value.type() == T::Date ? formats.date : formats.dateTime);
    }
    case T::String: break;
    }
    const QString text = value.text();
    if (text.size() > kMaxCellText) { return LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED; }
    return worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
}

} // namespace

bool exportsToWorkbook(const QString& description)
{
    return description.contains(QLatin1String("Excel"), Qt::CaseInsensitive);
}

void writeReportWorkbook(const report::ReportRows& rows, const QString& sheetName, const QString& path)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) { cannotWrite(path, QStringLiteral("its folder is missing")); }
    TemporaryFile pending(path);
    if (!pending.isValid()) { cannotWrite(path, QString::fromLocal8Bit(std::strerror(pending.error()))); }
    lxw_workbook* workbook = workbook_new(QFile::encodeName(pending.path()).constData());
    if (!workbook) { cannotWrite(path, QStringLiteral("the workbook could not be made")); }
    lxw_error failed = LXW_NO_ERROR;
    QString where;
    {
        // A sheet's name is at most 31 characters without []:*?/\ in it.
        QString name = sheetName.left(31);
        for (QChar& c : name) {
            if (QStringLiteral("[]:*?/\\").contains(c)) { c = QLatin1Char(' '); }
        }
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.trimmed().isEmpty() ? nullptr : name.toUtf8().constData());
        const CellFormats formats{numberFormat(workbook, "#,##0.00"), numberFormat(workbook, "mm/dd/yyyy"),
                                  numberFormat(workbook, "mm/dd/yyyy hh:mm")};
        lxw_format* heading = workbook_add_format(workbook);
        format_set_bold(heading);
        for (int c = 0; c < rows.headings.size() && failed == LXW_NO_ERROR; ++c) {
            failed = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), rows.headings.at(c).toUtf8().constData(), heading);
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 16, nullptr);
            if (failed != LXW_NO_ERROR) { where = QStringLiteral("the heading %1").arg(rows.headings.at(c)); }
        }
        for (std::size_t r = 0; r < rows.rows.size() && failed == LXW_NO_ERROR; ++r) {
            const std::vector<report::Value>& values = rows.rows[r];
            for (std::size_t c = 0; c < values.size() && failed == LXW_NO_ERROR; ++c) {
                failed = writeValue(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), values[c], formats);
                if (failed != LXW_NO_ERROR) {
                    where = QStringLiteral("row %1, column %2").arg(r + 1).arg(rows.headings.value(static_cast<qsizetype>(c)));
                }
            }
        }
    }
    // Closing writes the file, also after a failure, so nothing stays in memory.
    const lxw_error closed = workbook_close(workbook);
    if (failed != LXW_NO_ERROR) { cannotWrite(path, where + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(failed))); }
    if (closed != LXW_NO_ERROR) { cannotWrite(path, QString::fromUtf8(lxw_strerror(closed))); }
    if (!pending.replaceTarget()) { cannotWrite(path, QString::fromLocal8Bit(std::strerror(pending.error()))); }
}

} // namespace reports
