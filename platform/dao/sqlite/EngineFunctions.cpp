#include "platform/dao/sqlite/EngineFunctions.h"

#include "platform/dao/sqlite/DialectFunctions.h"
#include "platform/dao/sqlite/SqlFunctionSupport.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QByteArray>
#include <QtCore/QVariant>
#include <cmath>
#include <limits>
#include <sqlite3.h>

// Values cross the SQL boundary in the storage forms of the engine layer: dates
// are canonical text, Booleans -1/0, Currency REAL rounded to 4 decimals. Where
// a function meets a Null the result is what the original engine gives: most
// functions pass the Null on, the conversions raise "Invalid use of Null".

namespace dao {

namespace {

using namespace sqlfn;
using Args = sqlite3_value**;

const QVariant NullValue = QVariant(QMetaType::fromType<QString>());

// The value as the runtime sees it; canonical date text is a date.
QVariant valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const QString t = textOf(v);
        if (auto d = DateText::fromCanonical(t)) { return *d; }
        return t;
    }
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default: return NullValue;
    }
}

QDateTime dateOf(sqlite3_value* v)
{
    if (isNull(v)) { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
    return vb::CDate(valueOf(v));
}

double numberOf(sqlite3_value* v)
{
    if (isNull(v)) { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
    return vb::CDbl(valueOf(v));
}

long longOf(sqlite3_value* v)
{
    if (isNull(v)) { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
    return vb::CLng(valueOf(v));
}

bool truthOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0;
    default: return vb::CBool(valueOf(v));
    }
}

void resultDate(sqlite3_context* ctx, const QDateTime& value) { resultText(ctx, DateText::toCanonical(value)); }

void resultBool(sqlite3_context* ctx, bool value) { sqlite3_result_int(ctx, value ? -1 : 0); }

// Returns Null from the callback when any of its first `count` arguments is Null.
#define NULL_IN_NULL_OUT(count)                                            \
    for (int i_ = 0; i_ < (count); ++i_) {                                 \
        if (isNull(argv[i_])) { sqlite3_result_null(ctx); return; }        \
    }

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Function {
    const char* name;
    int args;
    bool deterministic;
    Fn fn;
};

// ---- choice and Null ----

void fnIIf(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] { sqlite3_result_value(ctx, truthOf(argv[0]) ? argv[1] : argv[2]); });
}

void fnNz(sqlite3_context* ctx, int argc, Args argv)
{
    if (!isNull(argv[0])) { sqlite3_result_value(ctx, argv[0]); return; }
    // In a query the one-argument form gives a zero-length string.
    if (argc > 1) { sqlite3_result_value(ctx, argv[1]); } else { sqlite3_result_text(ctx, "", 0, SQLITE_STATIC); }
}

void fnIsNull(sqlite3_context* ctx, int, Args argv) { resultBool(ctx, isNull(argv[0])); }

// ---- Format ----

void fnFormat(sqlite3_context* ctx, int argc, Args argv)
{
    guarded(ctx, [&] {
        const QString pattern = (argc > 1 && !isNull(argv[1])) ? stringOf(argv[1]) : QString();
        resultText(ctx, vb::Format(valueOf(argv[0]), pattern));
    });
}

// ---- dates ----

int firstDayOf(int argc, Args argv, int index)
{
    return (argc > index && !isNull(argv[index])) ? static_cast<int>(longOf(argv[index])) : 1;
}

void fnDateAdd(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(3)
    guarded(ctx, [&] { resultDate(ctx, vb::DateAdd(stringOf(argv[0]), numberOf(argv[1]), dateOf(argv[2]))); });
}

void fnDateDiff(sqlite3_context* ctx, int argc, Args argv)
{
    NULL_IN_NULL_OUT(3)
    guarded(ctx, [&] {
        sqlite3_result_int64(ctx, vb::DateDiff(stringOf(argv[0]), dateOf(argv[1]), dateOf(argv[2]),
                                               firstDayOf(argc, argv, 3)));
    });
}

void fnDatePart(sqlite3_context* ctx, int argc, Args argv)
{
    NULL_IN_NULL_OUT(2)
    guarded(ctx, [&] {
        sqlite3_result_int(ctx, vb::DatePart(stringOf(argv[0]), dateOf(argv[1]), firstDayOf(argc, argv, 2)));
    });
}

void fnDateSerial(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] {
        auto part = [&](int i) { return vb::CInt(isNull(argv[i]) ? NullValue : valueOf(argv[i])); };
        resultDate(ctx, vb::DateSerial(part(0), part(1), part(2)));
    });
}

void fnDateValue(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] { resultDate(ctx, DateText::makeDateTime(dateOf(argv[0]).date())); });
}

void fnTimeValue(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] {
        const QDateTime d = dateOf(argv[0]);
        resultText(ctx, DateText::toCanonical(DateText::zeroDate()) + u' '
                            + d.time().toString(QStringLiteral("HH:mm:ss")));
    });
}

template <int Part>
void fnDatePiece(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] {
        const QDateTime d = dateOf(argv[0]);
        int v = 0;
        switch (Part) {
        case 0: v = d.date().year(); break;
        case 1: v = d.date().month(); break;
        case 2: v = d.date().day(); break;
        case 3: v = d.time().hour(); break;
        case 4: v = d.time().minute(); break;
        default: v = d.time().second(); break;
        }
        sqlite3_result_int(ctx, v);
    });
}

void fnWeekday(sqlite3_context* ctx, int argc, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] { sqlite3_result_int(ctx, vb::Weekday(dateOf(argv[0]), firstDayOf(argc, argv, 1))); });
}

void fnNow(sqlite3_context* ctx, int, Args) { resultDate(ctx, DateText::now()); }
void fnDate(sqlite3_context* ctx, int, Args) { resultText(ctx, DateText::toCanonical(DateText::today())); }

void fnTime(sqlite3_context* ctx, int, Args)
{
    resultText(ctx, DateText::toCanonical(DateText::zeroDate()) + u' '
                        + DateText::now().time().toString(QStringLiteral("HH:mm:ss")));
}

// ---- conversions ----

void fnVal(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] {
        if (isNull(argv[0])) { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
        resultNumber(ctx, vb::Val(stringOf(argv[0])));
    });
}

void fnStr(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] { resultText(ctx, vb::Str(valueOf(argv[0]))); });
}

void fnCStr(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] { resultText(ctx, vb::CStr(valueOf(argv[0]))); });
}

void fnCInt(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] { sqlite3_result_int(ctx, vb::CInt(valueOf(argv[0]))); });
}

void fnCLng(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] { sqlite3_result_int(ctx, vb::CLng(valueOf(argv[0]))); });
}

void fnCCur(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] { sqlite3_result_double(ctx, vb::CCur(valueOf(argv[0])).toDouble()); });
}

void fnCDbl(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] { sqlite3_result_double(ctx, vb::CDbl(valueOf(argv[0]))); });
}

void fnCDate(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] { resultDate(ctx, vb::CDate(valueOf(argv[0]))); });
}

void fnCBool(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] { resultBool(ctx, vb::CBool(valueOf(argv[0]))); });
}

// ---- text ----

void fnLeft(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] { resultText(ctx, vb::Left(stringOf(argv[0]), longOf(argv[1]))); });
}

void fnRight(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] { resultText(ctx, vb::Right(stringOf(argv[0]), longOf(argv[1]))); });
}

void fnMid(sqlite3_context* ctx, int argc, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] {
        const long start = longOf(argv[1]);
        const long length = argc > 2 ? longOf(argv[2]) : -1;
        if (argc > 2 && length < 0) { raiseRuntimeError(RuntimeError::InvalidProcedureCall); }
        resultText(ctx, vb::Mid(stringOf(argv[0]), start, length));
    });
}

void fnLen(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] { sqlite3_result_int64(ctx, vb::Len(stringOf(argv[0]))); });
}

// The engine compares text without regard to case, and so does InStr in a query.
void fnInStr(sqlite3_context* ctx, int argc, Args argv)
{
    guarded(ctx, [&] {
        long start = 1;
        int first = 0;
        if (argc == 3) {
            start = longOf(argv[0]);
            first = 1;
        }
        if (isNull(argv[first]) || isNull(argv[first + 1])) { sqlite3_result_null(ctx); return; }
        sqlite3_result_int64(ctx, vb::InStr(start, stringOf(argv[first]), stringOf(argv[first + 1]),
                                            Qt::CaseInsensitive));
    });
}

template <QString (*F)(const QString&)>
void fnText(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] { resultText(ctx, F(stringOf(argv[0]))); });
}

void fnSpace(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] { resultText(ctx, vb::Space(longOf(argv[0]))); });
}

void fnString(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] {
        const long count = longOf(argv[0]);
        if (isNull(argv[1])) { sqlite3_result_null(ctx); return; }
        QChar ch;
        const int type = sqlite3_value_type(argv[1]);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            const long code = ((longOf(argv[1]) % 256) + 256) % 256;
            ch = vb::Chr(code)[0];
        } else {
            const QString s = stringOf(argv[1]);
            if (s.isEmpty()) { raiseRuntimeError(RuntimeError::InvalidProcedureCall); }
            ch = s[0];
        }
        resultText(ctx, vb::String(count, ch));
    });
}

void fnChr(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] { resultText(ctx, vb::Chr(longOf(argv[0]))); });
}

void fnAsc(sqlite3_context* ctx, int, Args argv)
{
    guarded(ctx, [&] {
        if (isNull(argv[0])) { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
        sqlite3_result_int(ctx, vb::Asc(stringOf(argv[0])));
    });
}

// ---- numbers ----

void fnInt(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) { sqlite3_result_value(ctx, argv[0]); return; }
    guarded(ctx, [&] { resultNumber(ctx, vb::Int(numberOf(argv[0]))); });
}

void fnFix(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) { sqlite3_result_value(ctx, argv[0]); return; }
    guarded(ctx, [&] { resultNumber(ctx, vb::Fix(numberOf(argv[0]))); });
}

void fnAbs(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
            if (v == std::numeric_limits<sqlite3_int64>::min()) { raiseRuntimeError(RuntimeError::Overflow); }
            sqlite3_result_int64(ctx, v < 0 ? -v : v);
            return;
        }
        const double v = std::fabs(numberOf(argv[0]));
        if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) { sqlite3_result_double(ctx, v); } else { resultNumber(ctx, v); }
    });
}

void fnSgn(sqlite3_context* ctx, int, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] {
        const double v = numberOf(argv[0]);
        sqlite3_result_int(ctx, v > 0 ? 1 : (v < 0 ? -1 : 0));
    });
}

void fnRound(sqlite3_context* ctx, int argc, Args argv)
{
    NULL_IN_NULL_OUT(1)
    guarded(ctx, [&] {
        const long decimals = argc > 1 ? longOf(argv[1]) : 0;
        if (decimals < 0) { raiseRuntimeError(RuntimeError::InvalidProcedureCall); }
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) { sqlite3_result_value(ctx, argv[0]); return; }
        const double r = vb::Round(numberOf(argv[0]), static_cast<int>(decimals));
        if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) { sqlite3_result_double(ctx, r); } else { resultNumber(ctx, r); }
    });
}

#undef NULL_IN_NULL_OUT

// SQLite reads LEFT, RIGHT and ISNULL as keywords, so a statement calls these
// three with a quoted name: "Left"(x, 2), [Right](x, 2), "IsNull"(x).
const Function functions[] = {
    {"IIf", 3, true, fnIIf},
    {"Nz", 1, true, fnNz},
    {"Nz", 2, true, fnNz},
    {"IsNull", 1, true, fnIsNull},
    {"Format", 1, true, fnFormat},
    {"Format", 2, true, fnFormat},
    {"DateAdd", 3, true, fnDateAdd},
    {"DateDiff", 3, true, fnDateDiff},
    {"DateDiff", 4, true, fnDateDiff},
    {"DatePart", 2, true, fnDatePart},
    {"DatePart", 3, true, fnDatePart},
    {"DateSerial", 3, true, fnDateSerial},
    {"DateValue", 1, true, fnDateValue},
    {"TimeValue", 1, true, fnTimeValue},
    {"Year", 1, true, fnDatePiece<0>},
    {"Month", 1, true, fnDatePiece<1>},
    {"Day", 1, true, fnDatePiece<2>},
    {"Hour", 1, true, fnDatePiece<3>},
    {"Minute", 1, true, fnDatePiece<4>},
    {"Second", 1, true, fnDatePiece<5>},
    {"Weekday", 1, true, fnWeekday},
    {"Weekday", 2, true, fnWeekday},
    {"Now", 0, false, fnNow},
    {"Date", 0, false, fnDate},
    {"Time", 0, false, fnTime},
    {"Val", 1, true, fnVal},
    {"Str", 1, true, fnStr},
    {"CStr", 1, true, fnCStr},
    {"CInt", 1, true, fnCInt},
    {"CLng", 1, true, fnCLng},
    {"CCur", 1, true, fnCCur},
    {"CDbl", 1, true, fnCDbl},
    {"CDate", 1, true, fnCDate},
    {"CBool", 1, true, fnCBool},
    {"Left", 2, true, fnLeft},
    {"Right", 2, true, fnRight},
    {"Mid", 2, true, fnMid},
    {"Mid", 3, true, fnMid},
    {"Len", 1, true, fnLen},
    {"InStr", 2, true, fnInStr},
    {"InStr", 3, true, fnInStr},
    {"UCase", 1, true, fnText<vb::UCase>},
    {"LCase", 1, true, fnText<vb::LCase>},
    {"Trim", 1, true, fnText<vb::Trim>},
    {"LTrim", 1, true, fnText<vb::LTrim>},
    {"RTrim", 1, true, fnText<vb::RTrim>},
    {"Int", 1, true, fnInt},
    {"Fix", 1, true, fnFix},
    {"Abs", 1, true, fnAbs},
    {"Sgn", 1, true, fnSgn},
    {"Round", 1, true, fnRound},
    {"Round", 2, true, fnRound},
    {"Space", 1, true, fnSpace},
    {"String", 2, true, fnString},
    {"Chr", 1, true, fnChr},
    {"Asc", 1, true, fnAsc},
};

} // namespace

void registerEngineFunctions(sqlite3* db)
{
    for (const Function& f : functions) {
        // Registering with a built-in's name and argument count replaces the
        // built-in on this connection (date(), round(), trim(), instr(), ...).
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        checkRegistered(db, sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr,
                                                       nullptr));
    }
    registerDialectFunctions(db);
}

} // namespace dao
