#include "reportfunctions/UFL.h"

#include "core/MessageBoxes.h"
#include "core/TextFile.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QFileInfo>
#include <functional>
#include <limits>

namespace {

const QDate kFirstDate(100, 1, 1);
const QDate kLastDate(9999, 12, 31);

QDate step(const QDate& date, int days)
{
    const QDate next = date.addDays(days);
    if (next < kFirstDate || next > kLastDate) { raiseRuntimeError(RuntimeError::Overflow); }
    return next;
}

short addCount(short count, int delta)
{
    const int sum = count + delta;
    if (sum > std::numeric_limits<short>::max() || sum < std::numeric_limits<short>::min()) {
        raiseRuntimeError(RuntimeError::Overflow);
    }
    return static_cast<short>(sum);
}

template <typename T>
T trapped(const char* procedure, T zero, const std::function<T()>& body)
{
    try {
        return body();
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("UFL.") + QLatin1String(procedure), error);
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("UFL.") + QLatin1String(procedure), error);
    }
    return zero;
}

} // namespace

QDate UFL::zeroDate()
{
    return DateText::zeroDate();
}

bool UFL::maskNamesWeekday(const QString& mask, const QDate& date)
{
    const int weekday = date.dayOfWeek() % 7 + 1; // 1 Sunday ... 7 Saturday
    return mask.size() >= weekday && mask.at(weekday - 1) == QChar(u'0' + weekday);
}

bool UFL::workDay(const QDate& date, const QString& mask) const
{
    const bool weekday = maskNamesWeekday(mask, date);
    const bool holiday = m_holidays.contains(date);
    return weekday && !holiday;
}

short UFL::CountIfWorkDay(const QDate& date, short count, const QString& mask) const
{
    return workDay(date, mask) ? addCount(count, 1) : count;
}

short UFL::CountStartDate(const QDate& date, const QString& mask) const
{
    return workDay(date, mask) ? 1 : 0;
}

short UFL::numWorkingDays(const QDate& wdStartDate, const QDate& wdEndDate, const QString& wdDaysMask,
                          bool wdCountStartDate)
{
    return trapped<short>("numWorkingDays", 0, [&]() -> short {
        if (!wdStartDate.isValid() || !wdEndDate.isValid()) { raiseRuntimeError(RuntimeError::TypeMismatch); }
        short count = wdCountStartDate ? CountStartDate(wdStartDate, wdDaysMask) : 0;
        const int direction = wdStartDate <= wdEndDate ? 1 : -1;
        for (QDate d = wdStartDate; d != wdEndDate;) {
            d = step(d, direction);
            count = CountIfWorkDay(d, count, wdDaysMask);
        }
        return direction > 0 ? count : static_cast<short>(-count);
    });
}

QDate UFL::wdDateAdd(const QDate& wdDate, short wdNumberofDays, const QString& wdDaysMask)
{
    return trapped<QDate>("wdDateAdd", zeroDate(), [&]() -> QDate {
        if (!wdDate.isValid()) { raiseRuntimeError(RuntimeError::TypeMismatch); }
        const int direction = wdNumberofDays < 0 ? -1 : 1;
        bool anyWeekday = false;
        for (int i = 1; i <= 7; ++i) { anyWeekday = anyWeekday || (wdDaysMask.size() >= i && wdDaysMask.at(i - 1) == QChar(u'0' + i)); }
        // A walk that can never reach its count stops at once (a mask without
        // a working weekday) or after more days off in a row than the
        // weekends and every holiday could make.
        const long mostDaysOff = 7 + m_holidays.Count();
        if (wdNumberofDays != 0 && !anyWeekday) {
            throw AppError(RuntimeError::InvalidProcedureCall, QStringLiteral("CRUFLqxTools"),
                           QStringLiteral("The weekday mask \"%1\" names no working day.").arg(wdDaysMask));
        }
        int n = 0;
        long daysOff = 0;
        QDate d = wdDate;
        while (n != wdNumberofDays) {
            if (workDay(d, wdDaysMask)) {
                n += direction;
                daysOff = 0;
            } else if (++daysOff > mostDaysOff) {
                throw AppError(RuntimeError::InvalidProcedureCall, QStringLiteral("CRUFLqxTools"),
                               QStringLiteral("No working day follows %1 with the weekday mask \"%2\".")
                                   .arg(vb::CStr(DateText::makeDateTime(d)), wdDaysMask));
            }
            d = step(d, direction);
        }
        return d;
    });
}

bool UFL::IsWorkDay(const QDate& wdDate, const QString& wdDaysMask)
{
    return trapped<bool>("IsWorkDay", false, [&]() -> bool {
        if (!wdDate.isValid()) { raiseRuntimeError(RuntimeError::TypeMismatch); }
        return workDay(wdDate, wdDaysMask);
    });
}

bool UFL::WdLoad(const QString& sHolidayFile)
{
    return trapped<bool>("WdLoad", false, [&]() -> bool {
        if (!QFileInfo(sHolidayFile).isFile()) { raiseRuntimeError(RuntimeError::FileNotFound); }
        // Read as the program reads every outside text file: a list saved in
        // UTF-8 (with a byte order mark before its first date) as UTF-8.
        clsTextFile file;
        file.setFilename(sHolidayFile);
        try {
            file.OpenFile();
        } catch (const AppError&) {
            raiseRuntimeError(RuntimeError::PermissionDenied);
        }
        // The list is replaced only once the file is open.
        m_holidays.Clear();
        if (FileTable::LOF(file.FileNum()) == 0) { return true; }
        QString line;
        for (;;) {
            try {
                if (file.ReadLine(line) < 0) { break; }
            } catch (const AppError&) {
                raiseRuntimeError(57);
            }
            const std::optional<QDateTime> date = vb::parseDate(line.left(10));
            if (!date) { continue; }
            if (!m_holidays.KeyExists(date->date())) { m_holidays.Add(date->date()); }
        }
        return true;
    });
}
