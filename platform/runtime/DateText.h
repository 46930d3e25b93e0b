#pragma once
// Dates as the system keeps them. A date value is a QDateTime with the wall-clock
// fields and Qt::UTC as its timeSpec, so daylight-saving gaps never shift a value.
// In the database a value has one canonical text form, so "=" and ordering work:
//   "YYYY-MM-DD"            a date at midnight
//   "YYYY-MM-DD HH:MM:SS"   a date with a time
//   "1899-12-30 HH:MM:SS"   a time of day (day zero of the serial calendar)

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace DateText {

// Day zero of the serial calendar: a time of day alone lies on this date.
QDate zeroDate();

// A wall-clock date value (Qt::UTC as its timeSpec) from a date and a time.
QDateTime makeDateTime(const QDate& date, const QTime& time = QTime(0, 0));
// The wall-clock time of this machine, to the second.
QDateTime now();
QDate today();

QString toCanonical(const QDateTime& value);
QString toCanonical(const QDate& value);
// Parses the canonical form (and "YYYY-MM-DDTHH:MM:SS", which older writers used);
// nothing for text that holds anything more.
std::optional<QDateTime> fromCanonical(QStringView text);

// Serial day numbers: whole days since 1899-12-30, the fraction the time of day.
double toSerial(const QDateTime& value);
QDateTime fromSerial(double serial);

} // namespace DateText
