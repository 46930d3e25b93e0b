#pragma once
// The runtime's value rules over QVariant: tests, conversions, text functions,
// rounding, date arithmetic and Format, with the original runtime's results and
// error numbers. Null is a null QVariant (valid type, no value), Empty an invalid
// QVariant. Dates are QDateTime values with Qt::UTC as its timeSpec holding wall-clock
// fields (see DateText.h); QDate and QTime values are accepted as dates too.
// Everything follows US conventions whatever the machine's locale.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QVariant>
#include <optional>

class Currency;

namespace vb {

// ---- tests -----------------------------------------------------------------
// What a value holds, by its stored type (not by what its text reads as).
enum class ValueKind { Empty, Null, Boolean, Integer, Single, Double, Money, Date, Text, Other };
ValueKind kindOf(const QVariant& value);
// True for a value stored as a number: Boolean, whole, floating or Currency.
bool holdsNumber(const QVariant& value);

// The database Null: a valid QVariant that holds nothing (Empty is an invalid one).
QVariant Null();
bool IsNull(const QVariant& value);
bool IsEmpty(const QVariant& value);
// True for date values and for text that reads as a date or a time
// ("1/5/2024", "2024-01-05", "Jan 5, 2024", "3:04:05 PM", ...). Numbers are not dates.
bool IsDate(const QVariant& value);
// True for numbers, Booleans, Currency, Empty and text that reads as a number
// ("12", " -1,234.5 ", "$3", "(2)", "1E3", "&HFF").
bool IsNumeric(const QVariant& value);

// ---- conversions ----------------------------------------------------------
// Text form as the runtime writes it: "True"/"False", dates "m/d/yyyy",
// "m/d/yyyy h:nn:ss AM" or "h:nn:ss AM", numbers in their shortest form.
// Empty gives "", Null raises 94.
QString CStr(const QVariant& value);
// CStr with a leading blank for non-negative numbers and no zero before the point
// of a fraction (" .24", "-.5"). Null raises 94.
QString Str(const QVariant& value);
// The number at the start of a text: blanks anywhere are skipped, "&H"/"&O"
// prefixes read hex/octal, reading stops at the first character that does not fit.
double Val(QStringView text);
// Whole numbers, rounding halves to even. Overflow raises 6, text that is not
// a number raises 13, Null raises 94. CInt is 16 bits, CLng 32 bits.
int CInt(const QVariant& value);
int CLng(const QVariant& value);
double CDbl(const QVariant& value);
Currency CCur(const QVariant& value);
// Dates from date values, date text (raises 13 otherwise) and serial numbers.
QDateTime CDate(const QVariant& value);
bool CBool(const QVariant& value);
// The value, or `valueIfNull` when the value is Null (Empty by default).
QVariant Nz(const QVariant& value, const QVariant& valueIfNull = QVariant());

// Reads a number as IsNumeric accepts it.
std::optional<double> parseNumber(QStringView text);
// Reads a date or time as IsDate accepts it.
std::optional<QDateTime> parseDate(QStringView text);
// A value as a date (Qt::UTC wall clock) when it is one: date values, QDate,
// QTime (on day zero). Nothing for anything else.
std::optional<QDateTime> asDate(const QVariant& value);

// ---- text ------------------------------------------------------------------
// Trim functions remove blanks (spaces) only, as the runtime does.
QString Trim(const QString& text);
QString LTrim(const QString& text);
QString RTrim(const QString& text);
// Negative lengths and starts below 1 raise 5.
QString Left(const QString& text, long length);
QString Right(const QString& text, long length);
QString Mid(const QString& text, long start, long length = -1);
long Len(const QString& text);
// Position (1-based) of `find` in `text` from `start`; 0 when not found.
long InStr(long start, const QString& text, const QString& find,
           Qt::CaseSensitivity cs = Qt::CaseSensitive);
inline long InStr(const QString& text, const QString& find, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return InStr(1, text, find, cs);
}
QString UCase(const QString& text);
QString LCase(const QString& text);
// Replaces `count` occurrences (-1: all); the result starts at `start`, as the runtime's.
QString Replace(const QString& text, const QString& find, const QString& with,
                long start = 1, long count = -1, Qt::CaseSensitivity cs = Qt::CaseSensitive);
QString Space(long count);
QString String(long count, QChar ch);
// Character codes in the Windows-1252 character set, as the runtime uses them.
QString Chr(long code);
int Asc(const QString& text);

// ---- numbers ---------------------------------------------------------------
// Rounds halves to even at `decimals` decimals of the value as written with 15
// significant digits (so Round(2.675, 2) is 2.68 and Round(0.125, 2) is 0.12).
double Round(double value, int decimals = 0);
Currency Round(const Currency& value, int decimals = 0);
// Whole part: Int toward minus infinity, Fix toward zero.
double Int(double value);
double Fix(double value);

// ---- dates -----------------------------------------------------------------
// Intervals "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"; an unknown
// interval raises 5, a result outside years 100..9999 raises 5.
QDateTime DateAdd(const QString& interval, double number, const QDateTime& date);
// Counts interval boundaries between the dates (calendar days, weeks of the
// given first day, months, ...), negative when `date2` is earlier.
qint64 DateDiff(const QString& interval, const QDateTime& date1, const QDateTime& date2,
                int firstDayOfWeek = 1);
int DatePart(const QString& interval, const QDateTime& date, int firstDayOfWeek = 1);
// Months and days out of range roll over; years 0..29 are 2000.., 30..99 1900...
QDateTime DateSerial(int year, int month, int day);
QDateTime TimeSerial(int hour, int minute, int second);
// 1 for `firstDayOfWeek` (1 Sunday .. 7 Saturday).
int Weekday(const QDateTime& date, int firstDayOfWeek = 1);
// Week of the year counting weeks from `firstDayOfWeek`, week 1 holding 1 January.
int WeekOfYear(const QDateTime& date, int firstDayOfWeek = 1);

// ---- Format ----------------------------------------------------------------
// Format(value, pattern) with numeric patterns ("#,##0.00", "000", "$#,##0.00;($#,##0.00)"),
// date patterns ("mm/dd/yyyy hh:nn:ss", "h:nn:ss ampm", "wwyyyy"), text patterns
// ("@", ">", "<") and the named formats. Null and Empty give "" (or the fourth
// section of a numeric pattern for Null). Text that is not a number or date is
// returned as it is.
QString Format(const QVariant& value, const QString& pattern = QString());

} // namespace vb
