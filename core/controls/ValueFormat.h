#pragma once
// How the bound controls turn values into the texts they show and typed texts
// back into values: the date and number pictures that the transfer rules name
// ("mm/dd/yyyy", "##########0.00", a field's own "Format"), the number text with
// a sign position, and the US date and time forms the entry boxes accept.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <optional>

class QVariant;

namespace ValueFormat {

// A date or time picture as the field property "Format" holds it: the named
// forms "General Date", "Long Date", "Medium Date", "Short Date", "Long Time",
// "Medium Time", "Short Time", or a picture of d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss AM/PM am/pm A/P a/p, where m right after an hour (or right
// before a second) is the minute; "quoted" text and \x are copied. US names.
QString formatDate(const QDateTime& value, const QString& picture);

// The value as a date, as the runtime's IsDate/CDate see one: a QDateTime, a
// QDate, the canonical stored text, or US text ("3/7/2004", "03/07/2004 7:30 PM").
// The result is a wall-clock value (Qt::UTC as its timeSpec); nothing for anything else.
std::optional<QDateTime> toDate(const QVariant& value);

// Typed US dates: m/d/yyyy or mm/dd/yyyy (also with "-"), and m/d/yy, whose
// year 00-29 lies in 2000-2029 and 30-99 in 1930-1999.
std::optional<QDate> parseUsDate(const QString& text);
// Typed times: "7:30 PM", "7:30:15 pm", "7:30p", "7 PM", "19:30"; blanks around.
std::optional<QTime> parseTime(const QString& text);

// The value as a number when it is one or is numeric text; nothing otherwise.
std::optional<double> toNumber(const QVariant& value);
// The value rounded to a 32-bit integer (halves to even), as CLng. Throws
// AppError 13 when it is no number and 6 when it does not fit.
qint32 toLong(const QVariant& value);

// "##########0.00": two decimals, halves away from zero, no grouping, a leading
// "-" for negative amounts. Currency is rounded exactly; text that is no number
// is returned as it is.
QString fixedTwo(const QVariant& value);
// A number as text with a sign position: one leading blank unless negative
// (" 7", "-7", " 0.5"). A value that is no number is returned as its text.
QString withSignPosition(const QVariant& value);

} // namespace ValueFormat
