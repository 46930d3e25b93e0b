#include "maintenance/SpreadsheetExport.h"

#include "core/PrivateFiles.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/TemporaryFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace maintenance {

namespace {

const QString kExportSource = QStringLiteral("Quenzar");
constexpr long kFileAccessError = 75;
constexpr int kMaxCellText = 32767;

[[noreturn]] void raiseWriteError(const QString& path, const QString& reason)
{
    throw AppError(kFileAccessError, kExportSource,
                   QStringLiteral("Path/File access error: the workbook '%1' could not be written (%2).").arg(path, reason));
}

// A workbook holds the shop's data: it is for the user and the shop's group
// alone, as the data folder is, and never more open than a file it replaces.
mode_t workbookMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) { return st.st_mode & 0660; }
    return 0660;
}

struct Formats {
    lxw_format* date = nullptr;
    lxw_format* time = nullptr;
    lxw_format* money = nullptr;
};

// One cell by its value's kind; a Null, and raw bytes, leave the cell empty.
lxw_error writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QVariant& value, const Formats& formats)
{
    if (!value.isValid() || value.isNull()) { return LXW_NO_ERROR; }
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<Currency>()) {
        return worksheet_write_number(sheet, row, col, value.value<Currency>().toDouble(), formats.money);
    }
    switch (type.id()) {
    case QMetaType::Bool: return worksheet_write_boolean(sheet, row, col, value.toBool() ? 1 : 0, nullptr);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Double:
    case QMetaType::Float: return worksheet_write_number(sheet, row, col, value.toDouble(), nullptr);
    case QMetaType::QByteArray: return LXW_NO_ERROR;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        const QDate date = moment.date();
        const QTime time = moment.time();
        lxw_datetime cell{date.year(), date.month(), date.day(), time.hour(), time.minute(),
                          time.second() + time.msec() / 1000.0};
        // A time of day is kept on the engine's day 0, which the sheet has not.
        if (date == QDate(1899, 12, 30)) {
            cell.year = cell.month = cell.day = 0;
            return worksheet_write_datetime(sheet, row, col, &cell, formats.time);
        }
        if (date.year() < 1900) {
            const QByteArray text = moment.toString(QStringLiteral("MM/dd/yyyy")).toUtf8();
            return worksheet_write_string(sheet, row, col, text.constData(), nullptr);
        }
        return worksheet_write_datetime(sheet, row, col, &cell, formats.date);
    }
    default: {
        const QString text = value.toString();
        if (text.size() > kMaxCellText) { return LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED; }
        const QByteArray utf8 = text.toUtf8();
        return worksheet_write_string(sheet, row, col, utf8.constData(), nullptr);
    }
    }
}

} // namespace

bool IsFldTypeOKEdit(qint32 inType)
{
    QString text = QString::number(inType);
    if (text.size() == 1) {
        text = QStringLiteral("XX") + text;
    } else if (text.size() == 2) {
        text = QStringLiteral("X") + text;
    }
    return !QStringLiteral("XX8/128/204/205").contains(text);
}

QString DBErrMsgText(const QString& MMSG, const std::exception& error)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString five = QStringLiteral("     ");
    const auto* app = dynamic_cast<const AppError*>(&error);
    const QString description = app ? app->description() : QString::fromLocal8Bit(error.what());
    const long number = app ? app->number() : 0;
    QString text = MMSG + crlf + five + description + five + QString::number(number) + crlf;
    if (app && app->source().startsWith(QLatin1String("DAO."))) { text += five + app->source() + crlf; }
    return text;
}

void DBErrMsgProc(const QString& MMSG, const std::exception& error)
{
    MsgBox(DBErrMsgText(MMSG, error), MsgButtons::OKOnly);
}

void writeWorkbook(dao::Recordset& result, const QString& path)
{
    const int fields = result.FieldCount();
    const QString folder = QFileInfo(path).absolutePath();
    TemporaryFile temporary(path);
    if (!temporary.isValid()) { raiseWriteError(path, QString::fromLocal8Bit(std::strerror(temporary.error()))); }
    const QByteArray tmpdir = QFile::encodeName(folder);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(temporary.path()).constData(), &options);
    if (!workbook) { raiseWriteError(path, QStringLiteral("the workbook could not be made")); }
    // Closing writes the file; a workbook left half-filled is closed all the
    // same (and its file removed), so nothing of it stays in memory.
    bool closed = false;
    const auto closeWorkbook = [&] {
        closed = true;
        return workbook_close(workbook);
    };
    try {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        Formats formats;
        formats.date = workbook_add_format(workbook);
        format_set_num_format(formats.date, "mm/dd/yyyy");
        formats.time = workbook_add_format(workbook);
        format_set_num_format(formats.time, "hh:mm:ss");
        formats.money = workbook_add_format(workbook);
        format_set_num_format(formats.money, "$#,##0.00");

        const auto check = [&](lxw_error error, long record, int field) {
            if (error == LXW_NO_ERROR) { return; }
            const QString where = record == 0
                ? QStringLiteral("the header of field %1").arg(field + 1)
                : QStringLiteral("record %1, field %2").arg(record).arg(result.Fields(field).Name());
            raiseWriteError(path, where + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(error)));
        };
        for (int i = 0; i < fields; ++i) {
            const int type = result.Fields(i).Type();
            if (type != dao::dbDate && !IsFldTypeOKEdit(type)) { continue; }
            const QByteArray name = result.Fields(i).Name().toUtf8();
            check(worksheet_write_string(sheet, 0, lxw_col_t(i), name.constData(), nullptr), 0, i);
        }
        long record = 0;
        if (!(result.BOF() && result.EOF_())) { result.MoveFirst(); }
        while (!result.EOF_()) {
            ++record;
            if (record >= kMaxSheetRows) {
                raiseWriteError(path, QStringLiteral("more than %1 records do not fit on a worksheet")
                                          .arg(kMaxSheetRows - 1));
            }
            for (int i = 0; i < fields; ++i) {
                const int type = result.Fields(i).Type();
                if (type != dao::dbDate && !IsFldTypeOKEdit(type)) { continue; }
                check(writeCell(sheet, lxw_row_t(record), lxw_col_t(i), result.Fields(i).Value(), formats), record, i);
            }
            result.MoveNext();
        }
        if (record > 0) { result.MoveFirst(); }
        const lxw_error error = closeWorkbook();
        if (error != LXW_NO_ERROR) { raiseWriteError(path, QString::fromUtf8(lxw_strerror(error))); }
    } catch (...) {
        if (!closed) { workbook_close(workbook); }
        throw;
    }

    const QByteArray temp = QFile::encodeName(temporary.path());
    if (::chown(temp.constData(), static_cast<uid_t>(-1), PrivateFiles::shopGroupId()) != 0
        || ::chmod(temp.constData(), workbookMode(path)) != 0) {
        raiseWriteError(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!temporary.replaceTarget()) { raiseWriteError(path, QString::fromLocal8Bit(std::strerror(temporary.error()))); }
}

} // namespace maintenance
