#pragma once
// The SQL literals of values, by kind, and the next numbers of new records.
// Literals are the engine's dialect, which the engine layer translates: texts
// single-quoted with their quotes doubled, dates between # in their canonical
// form (read the same whatever the machine's regional settings), numbers as
// one plain number.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace dao {
class Database;
}

// #YYYY-MM-DD# or #YYYY-MM-DD HH:MM:SS# for a date or a text that reads as one;
// "NULL" for anything else (Null and Empty too).
QString SQLDate(const QVariant& value);
// The number of a numeric value or of a text that reads as a number ("1,000"
// gives 1000, "$3" gives 3, True gives -1); "0" for anything else.
QString SQLNumber(const QVariant& value);
// A single-quoted text literal with its single quotes doubled; "NULL" for Null,
// Empty and an empty text.
QString SQLText(const QVariant& value);

// The same values to bind to a statement's parameters instead of writing
// them into its text: what the literal above stands for, so that a statement
// stores and finds the same whichever way it carries its values. A Null
// QVariant where the literal is NULL.
QVariant SQLDateValue(const QVariant& value);    // QDateTime
QVariant SQLNumberValue(const QVariant& value);  // qlonglong, or double for a fraction
QVariant SQLTextValue(const QVariant& value);    // QString

// The table's greatest value of the field (under the criteria, which carry
// their own WHERE) plus one; 1 when no row matches. The names and criteria are
// the caller's own SQL text, its named parameters (":name") bound from
// `values`. A database error is raised.
QVariant GetMaxPlusOne(dao::Database& db, const QString& TableName, const QString& FieldName,
                       const QString& Criteria, const QVariantMap& values = {});

// Draws the next number of the counter `Code` of the counter table through
// the engine's counter draw, so that two sessions drawing at once never get
// the same number. A counter without a row (or with a Null LastID) raises
// 3021 and changes nothing.
long GetNextID(dao::Database& db, const QString& TableName, const QString& Code);
