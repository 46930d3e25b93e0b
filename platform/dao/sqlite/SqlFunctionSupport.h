#pragma once
// What the SQL functions registered on a connection share: reading their
// arguments and giving results in the storage forms of this layer, and turning
// a runtime error into the statement's error.

#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cmath>
#include <sqlite3.h>

namespace dao::sqlfn {

inline bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

inline QString textOf(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// Text arguments of the string functions: numbers take their runtime text form.
inline QString stringOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return vb::CStr(sqlite3_value_double(v));
    default: return textOf(v);
    }
}

inline void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Whole results are integers, so that they compare, group and concatenate as the
// engine's numbers do ("12", not "12.0").
inline void resultNumber(sqlite3_context* ctx, double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15) {
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    } else {
        sqlite3_result_double(ctx, value);
    }
}

// Runs one function body; a runtime error becomes the statement's error.
template <typename Body>
void guarded(sqlite3_context* ctx, Body body)
{
    try {
        body();
    } catch (const AppError& e) {
        const QByteArray text = e.description().toUtf8();
        sqlite3_result_error(ctx, text.constData(), static_cast<int>(text.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// Raises the connection's error when a function could not be registered.
inline void checkRegistered(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK) {
        throw AppError(RuntimeError::InvalidProcedureCall, QStringLiteral("registerEngineFunctions"),
                       QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

} // namespace dao::sqlfn
