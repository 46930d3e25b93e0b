#pragma once
// The working-day functions that report formulas call: working days between
// two dates, a date some working days away, whether a date is a working day,
// and the holiday list they all consult, loaded from a text file.
//
// A working day is a date whose weekday the mask names and that is not a
// holiday. The mask names weekday i (1 Sunday ... 7 Saturday) when its i-th
// character is the digit i: "0234560" is Monday to Friday.
//
// Each public function traps its own failures: it shows the standard error
// box naming "UFL." and the function, and returns its zero result (0, the
// zero date 30 December 1899, or False).

#include "reportfunctions/colcHolidays.h"

#include <QtCore/QDate>
#include <QtCore/QString>

class UFL {
public:
    // The engine reads it when it offers the functions: True puts "UFL"
    // before each function's name.
    bool UFPrefixFunctions() const { return m_prefixFunctions; }
    void setUFPrefixFunctions(bool prefix) { m_prefixFunctions = prefix; }

    // Working days from the start to the end date: the end date counts when
    // it is a working day, the start date only with `wdCountStartDate`, every
    // date between them when it is one; negative when the end lies before
    // the start.
    short numWorkingDays(const QDate& wdStartDate, const QDate& wdEndDate, const QString& wdDaysMask,
                         bool wdCountStartDate);
    // The date after the n-th working day counted from the date itself (the
    // day before it, counting back, for a negative n); the date for 0.
    QDate wdDateAdd(const QDate& wdDate, short wdNumberofDays, const QString& wdDaysMask);
    // Replaces the holiday list with the dates of the file: True when the
    // whole file was read.
    bool WdLoad(const QString& sHolidayFile);
    bool IsWorkDay(const QDate& wdDate, const QString& wdDaysMask);

    const colcHolidays& holidays() const { return m_holidays; }
    // The zero date the functions return after a failure.
    static QDate zeroDate();
    // True when the mask names the date's weekday.
    static bool maskNamesWeekday(const QString& mask, const QDate& date);

private:
    bool workDay(const QDate& date, const QString& mask) const;
    short CountIfWorkDay(const QDate& date, short count, const QString& mask) const;
    short CountStartDate(const QDate& date, const QString& mask) const;

    bool m_prefixFunctions = false;
    colcHolidays m_holidays;
};
