#pragma once
// The criterion that the search and filter dialog runs on a listing's
// recordset. The field comes from the listing's rows of tlkpSearchBy; the
// value the user typed is always a literal: in a text search its wildcard
// characters (* ? # [) match themselves, and a date is read as a date before use.

#include "platform/runtime/AppError.h"

#include <QtCore/QString>

namespace SearchCriterion {

// The search types of tlkpSearchBy.SearchTypeID; any other value is text.
enum SearchType { Text = 1, Phone = 2, NoValue = 3, Date = 4 };

// Type 4: "<field> = #<date>#", raising AppError 3075 when the value is no
// date. Every other type: "<field> LIKE '*<value>*'".
QString build(const QString& field, int searchType, const QString& value);

// The value of the phone panel: "(area) prefix-number" and its shorter forms.
// An area code or prefix that is neither empty nor 3 characters (trimmed)
// raises AppError -2147121504 from "Phone.AreaCode" ("Invalid AreaCode") or
// "Phone.Prefix" ("Invalid Prefix").
QString BuildPhoneSearchValue(const QString& areaCode, const QString& prefix, const QString& number);

constexpr long InvalidPhoneError = AppError::objectError(100000);
constexpr long DateSyntaxError = 3075;

} // namespace SearchCriterion
