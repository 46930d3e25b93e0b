#include "platform/dao/sqlite/DialectFunctions.h"

#include "platform/dao/LikePattern.h"
#include "platform/dao/sqlite/Catalogue.h"
#include "platform/dao/sqlite/SqlFunctionSupport.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

// Operators of the engine's dialect that SQLite has no equal for. The engine
// reckons + and - with dates as day counts (a date plus a number is a date, a
// date minus a date a number of days), joins two texts with +, divides with /
// into a fraction, and fails on a division by zero where SQLite gives Null.
// A Null operand gives Null, as in the engine.

namespace dao {

namespace {

using namespace sqlfn;
using Args = sqlite3_value**;

constexpr double kScale = 10000.0;
// A sum or product of a few doubles is off by a few units in its last place; a
// value with a fifth decimal is off by at least a tenth of a ten-thousandth.
constexpr double kRelativeSlack = 1.0 / static_cast<double>(1LL << 40);
constexpr long long kLargestScaledWhole = 900000000000000LL;   // whole numbers that fit scaled
constexpr double kExactDoubleLimit = 9007199254740992.0;        // 2^53

// Money in SQL. Currency is stored as REAL rounded to four decimals, and stays
// so: the report queries and views read the files as they are. A double that
// lies within a few units of its last place of a whole number of
// ten-thousandths is taken to be that number of ten-thousandths. + - * / of two
// such values (a whole number is one) and sum, total and avg over such values
// are reckoned on those whole numbers (128 bits for the sums), and the result
// is the double nearest to the exact decimal, so that ten times 0.10 sums to
// exactly 1 and Balance + 0.2 - 0.3 is 0 where Balance is 0.1. A value with more
// decimals is reckoned in double as SQLite does. This gives a value in
// ten-thousandths, if it is one.
std::optional<long long> tenThousandths(double value)
{
    if (!std::isfinite(value)) { return std::nullopt; }
    const double s = value * kScale;
    if (!(std::fabs(s) < 9.0e18)) { return std::nullopt; }
    const double r = std::nearbyint(s);
    if (std::fabs(s - r) > std::fabs(s) * kRelativeSlack) { return std::nullopt; }
    return static_cast<long long>(r);
}

// ---- operands --------------------------------------------------------------

struct Number {
    bool whole = true;
    long long i = 0;
    double d = 0;

    double value() const { return whole ? static_cast<double>(i) : d; }
    std::optional<long long> scaled() const
    {
        if (whole) {
            if (i > kLargestScaledWhole || i < -kLargestScaledWhole) { return std::nullopt; }
            return i * 10000;
        }
        return tenThousandths(d);
    }
};

Number wholeNumber(long long i) { return Number{true, i, 0}; }
Number realNumber(double d) { return Number{false, 0, d}; }

std::optional<QDateTime> canonicalDateOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT) { return std::nullopt; }
    // Canonical dates are 10 or 19 characters with a '-' after the year.
    const int bytes = sqlite3_value_bytes(v);
    if (bytes != 10 && bytes != 19) { return std::nullopt; }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (p[4] != '-') { return std::nullopt; }
    return DateText::fromCanonical(textOf(v));
}

Number numberOfText(const QString& text)
{
    const auto n = vb::parseNumber(text);
    if (!n) { raiseRuntimeError(RuntimeError::TypeMismatch); }
    if (*n == std::trunc(*n) && std::fabs(*n) < kExactDoubleLimit) { return wholeNumber(static_cast<long long>(*n)); }
    return realNumber(*n);
}

Number operandOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return wholeNumber(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return realNumber(sqlite3_value_double(v));
    case SQLITE_TEXT:
        if (const auto d = canonicalDateOf(v)) { return realNumber(DateText::toSerial(*d)); }
        return numberOfText(textOf(v));
    default: return realNumber(sqlite3_value_double(v));
    }
}

void resultReal(sqlite3_context* ctx, double value)
{
    if (!std::isfinite(value)) { raiseRuntimeError(RuntimeError::Overflow); }
    sqlite3_result_double(ctx, value);
}

// The double nearest to `units` ten-thousandths.
double fromScaled(long double units)
{
    if (std::fabs(units) < kExactDoubleLimit) { return static_cast<double>(units) / kScale; }
    return static_cast<double>(units / 10000.0L);
}

void resultDate(sqlite3_context* ctx, double serial)
{
    resultText(ctx, DateText::toCanonical(DateText::fromSerial(serial)));
}

// ---- + - * / ----------------------------------------------------------------

enum class Op { Add, Subtract, Multiply, Divide };

void resultArithmetic(sqlite3_context* ctx, Op op, Number a, Number b)
{
    if (a.whole && b.whole) {
        long long r = 0;
        bool overflow = false;
        switch (op) {
        case Op::Add: overflow = __builtin_add_overflow(a.i, b.i, &r); break;
        case Op::Subtract: overflow = __builtin_sub_overflow(a.i, b.i, &r); break;
        case Op::Multiply: overflow = __builtin_mul_overflow(a.i, b.i, &r); break;
        case Op::Divide:
            if (b.i == 0) { raiseRuntimeError(RuntimeError::DivisionByZero); }
            if (b.i == -1) { overflow = __builtin_sub_overflow(0LL, a.i, &r); break; }
            if (a.i % b.i != 0) { overflow = true; break; }
            r = a.i / b.i;
            break;
        }
        if (!overflow) {
            sqlite3_result_int64(ctx, r);
            return;
        }
    }
    if (op == Op::Divide && b.value() == 0) { raiseRuntimeError(RuntimeError::DivisionByZero); }
    const auto sa = a.scaled();
    const auto sb = b.scaled();
    if (sa && sb) {
        switch (op) {
        case Op::Add: resultReal(ctx, fromScaled(static_cast<long double>(*sa) + *sb)); return;
        case Op::Subtract: resultReal(ctx, fromScaled(static_cast<long double>(*sa) - *sb)); return;
        case Op::Multiply: {
            const __int128 product = static_cast<__int128>(*sa) * *sb;
            resultReal(ctx, static_cast<double>(static_cast<long double>(product) / 1.0e8L));
            return;
        }
        case Op::Divide:
            resultReal(ctx, static_cast<double>(static_cast<long double>(*sa) / static_cast<long double>(*sb)));
            return;
        }
    }
    switch (op) {
    case Op::Add: resultReal(ctx, a.value() + b.value()); return;
    case Op::Subtract: resultReal(ctx, a.value() - b.value()); return;
    case Op::Multiply: resultReal(ctx, a.value() * b.value()); return;
    case Op::Divide: resultReal(ctx, a.value() / b.value()); return;
    }
}

bool anyNull(int argc, Args argv)
{
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) { return true; }
    }
    return false;
}

void fnAdd(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    guarded(ctx, [&] {
        const auto da = canonicalDateOf(argv[0]);
        const auto db = canonicalDateOf(argv[1]);
        if (da || db) {
            resultDate(ctx, operandOf(argv[0]).value() + operandOf(argv[1]).value());
            return;
        }
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
            resultText(ctx, textOf(argv[0]) + textOf(argv[1]));
            return;
        }
        resultArithmetic(ctx, Op::Add, operandOf(argv[0]), operandOf(argv[1]));
    });
}

void fnSubtract(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    guarded(ctx, [&] {
        const auto da = canonicalDateOf(argv[0]);
        const auto db = canonicalDateOf(argv[1]);
        if (da && db) {
            // Whole days are the usual case; a time of day gives a fraction.
            resultNumber(ctx, DateText::toSerial(*da) - DateText::toSerial(*db));
            return;
        }
        if (da || db) {
            resultDate(ctx, operandOf(argv[0]).value() - operandOf(argv[1]).value());
            return;
        }
        resultArithmetic(ctx, Op::Subtract, operandOf(argv[0]), operandOf(argv[1]));
    });
}

template <Op op>
void fnArithmetic(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    guarded(ctx, [&] { resultArithmetic(ctx, op, operandOf(argv[0]), operandOf(argv[1])); });
}

// ---- \ Mod ^ ------------------------------------------------------------------

// Integer division and Mod round their operands to whole numbers first, halves
// to even.
long long roundedWhole(sqlite3_value* v)
{
    const Number n = operandOf(v);
    if (n.whole) { return n.i; }
    const double r = std::nearbyint(n.d);
    if (!(std::fabs(r) < 9.2e18)) { raiseRuntimeError(RuntimeError::Overflow); }
    return static_cast<long long>(r);
}

// \ gives the quotient truncated toward zero, Mod the remainder with the sign
// of the dividend.
template <bool remainder>
void fnWholeDivide(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    guarded(ctx, [&] {
        const long long a = roundedWhole(argv[0]);
        const long long b = roundedWhole(argv[1]);
        if (b == 0) { raiseRuntimeError(RuntimeError::DivisionByZero); }
        if (b == -1) {
            if (!remainder && a == std::numeric_limits<long long>::min()) { raiseRuntimeError(RuntimeError::Overflow); }
            sqlite3_result_int64(ctx, remainder ? 0 : -a);
            return;
        }
        sqlite3_result_int64(ctx, remainder ? a % b : a / b);
    });
}

void fnPower(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    guarded(ctx, [&] {
        const double r = std::pow(operandOf(argv[0]).value(), operandOf(argv[1]).value());
        if (std::isnan(r)) { raiseRuntimeError(RuntimeError::InvalidProcedureCall); }
        if (std::isinf(r)) { raiseRuntimeError(RuntimeError::Overflow); }
        resultNumber(ctx, r);
    });
}

// A condition as a value: True is -1, as the engine's Yes/No values are.
void fnTruth(sqlite3_context* ctx, int, Args argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int(ctx, sqlite3_value_double(argv[0]) != 0 ? -1 : 0);
}

// ---- & and Like ------------------------------------------------------------------

// Null joins as an empty text; only Null & Null is Null.
void fnConcat(sqlite3_context* ctx, int argc, Args argv)
{
    guarded(ctx, [&] {
        QString out;
        bool any = false;
        for (int i = 0; i < argc; ++i) {
            if (isNull(argv[i])) { continue; }
            any = true;
            out += stringOf(argv[i]);
        }
        if (any) { resultText(ctx, out); } else { sqlite3_result_null(ctx); }
    });
}

// 1 or 0 as SQLite's LIKE gives, so that both read alike in a statement.
void fnLike(sqlite3_context* ctx, int argc, Args argv)
{
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    guarded(ctx, [&] {
        // A pattern that stays the same over the statement is read once.
        auto* pattern = static_cast<dialect::LikePattern*>(sqlite3_get_auxdata(ctx, 1));
        std::unique_ptr<dialect::LikePattern> made;
        if (!pattern) {
            made = std::make_unique<dialect::LikePattern>(stringOf(argv[1]));
            pattern = made.get();
        }
        sqlite3_result_int(ctx, pattern->matches(stringOf(argv[0])) ? 1 : 0);
        if (made) {
            sqlite3_set_auxdata(ctx, 1, made.release(),
                                [](void* p) { delete static_cast<dialect::LikePattern*>(p); });
        }
    });
}

// ---- exact sum, total and avg ---------------------------------------------------

// Kept in the memory SQLite gives an aggregate, which is aligned for 8 bytes
// only: the 128-bit total is copied in and out.
struct SumState {
    unsigned char exact[16]; // ten-thousandths of the values that have at most four decimals
    double inexact;          // the other values, with the compensation of their rounding
    double compensation;
    long long count;         // values taken
    long long fractions;     // of which not stored as whole numbers
};

__int128 exactOf(const SumState& s)
{
    __int128 v;
    std::memcpy(&v, s.exact, sizeof v);
    return v;
}

void addExact(SumState& s, __int128 units)
{
    const __int128 v = exactOf(s) + units;
    std::memcpy(s.exact, &v, sizeof v);
}

void addCompensated(SumState& s, double x)
{
    const double t = s.inexact + x;
    s.compensation += std::fabs(s.inexact) >= std::fabs(x) ? (s.inexact - t) + x : (x - t) + s.inexact;
    s.inexact = t;
}

void take(sqlite3_context* ctx, sqlite3_value* v, int sign)
{
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL) { return; }
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s) { sqlite3_result_error_nomem(ctx); return; }
    s->count += sign;
    if (type == SQLITE_INTEGER) {
        addExact(*s, static_cast<__int128>(sqlite3_value_int64(v)) * 10000 * sign);
        return;
    }
    s->fractions += sign;
    const double d = sqlite3_value_double(v);
    if (const auto units = tenThousandths(d)) {
        addExact(*s, static_cast<__int128>(*units) * sign);
    } else {
        addCompensated(*s, d * sign);
    }
}

void sumStep(sqlite3_context* ctx, int, Args argv) { take(ctx, argv[0], 1); }
void sumInverse(sqlite3_context* ctx, int, Args argv) { take(ctx, argv[0], -1); }

const SumState* stateOf(sqlite3_context* ctx)
{
    return static_cast<const SumState*>(sqlite3_aggregate_context(ctx, 0));
}

long double exactPart(const SumState& s) { return static_cast<long double>(exactOf(s)); }

double sumOf(const SumState& s)
{
    return fromScaled(exactPart(s)) + (s.inexact + s.compensation);
}

void sumValue(sqlite3_context* ctx)
{
    const SumState* s = stateOf(ctx);
    if (!s || s->count == 0) { sqlite3_result_null(ctx); return; }
    if (s->fractions == 0) {
        const __int128 whole = exactOf(*s) / 10000;
        if (whole <= std::numeric_limits<long long>::max() && whole >= std::numeric_limits<long long>::min()) {
            sqlite3_result_int64(ctx, static_cast<long long>(whole));
            return;
        }
    }
    sqlite3_result_double(ctx, sumOf(*s));
}

void totalValue(sqlite3_context* ctx)
{
    const SumState* s = stateOf(ctx);
    sqlite3_result_double(ctx, s ? sumOf(*s) : 0.0);
}

void avgValue(sqlite3_context* ctx)
{
    const SumState* s = stateOf(ctx);
    if (!s || s->count == 0) { sqlite3_result_null(ctx); return; }
    const long double exact = exactPart(*s) / 10000.0L;
    sqlite3_result_double(ctx, static_cast<double>((exact + s->inexact + s->compensation) / s->count));
}

// qz_nocase: text compared as its Unicode case folding (Qt's), so that "JOSÉ"
// and "José" are equal as the engine has them. Runs of ASCII compare as
// SQLite's NOCASE compares them, without leaving UTF-8; the rest is folded.
int compareWithoutCase(void*, int leftSize, const void* leftData, int rightSize, const void* rightData)
{
    const auto* left = static_cast<const unsigned char*>(leftData);
    const auto* right = static_cast<const unsigned char*>(rightData);
    const int common = std::min(leftSize, rightSize);
    int i = 0;
    for (; i < common; ++i) {
        unsigned char a = left[i];
        unsigned char b = right[i];
        if ((a | b) & 0x80) { break; }
        if (a >= 'A' && a <= 'Z') { a = static_cast<unsigned char>(a + 32); }
        if (b >= 'A' && b <= 'Z') { b = static_cast<unsigned char>(b + 32); }
        if (a != b) { return a < b ? -1 : 1; }
    }
    if (i == common && (i == leftSize || !(left[i] & 0x80)) && (i == rightSize || !(right[i] & 0x80))) {
        return leftSize == rightSize ? 0 : (leftSize < rightSize ? -1 : 1);
    }
    // From the first character outside ASCII (the same place in both: the
    // text before it is ASCII, one byte a character).
    const QString a = QString::fromUtf8(reinterpret_cast<const char*>(left + i), leftSize - i).toCaseFolded();
    const QString b = QString::fromUtf8(reinterpret_cast<const char*>(right + i), rightSize - i).toCaseFolded();
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// First and Last: the value of the first (last) row of the group, as read,
// Null included; of its own type, so that a date stays a date.
struct KeptValue {
    sqlite3_value* value;
    bool set;
};

template <bool last>
void keepStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* kept = static_cast<KeptValue*>(sqlite3_aggregate_context(ctx, sizeof(KeptValue)));
    if (!kept) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (kept->set && !last) { return; }
    sqlite3_value_free(kept->value);
    kept->value = sqlite3_value_dup(argv[0]);
    kept->set = true;
}

void keepFinal(sqlite3_context* ctx)
{
    auto* kept = static_cast<KeptValue*>(sqlite3_aggregate_context(ctx, 0));
    if (!kept || !kept->value) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_value(ctx, kept->value);
    sqlite3_value_free(kept->value);
    kept->value = nullptr;
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Scalar {
    const char* name;
    int args;
    Fn fn;
};

const Scalar scalars[] = {
    {"qz_add", 2, fnAdd},
    {"qz_sub", 2, fnSubtract},
    {"qz_mul", 2, fnArithmetic<Op::Multiply>},
    {"qz_div", 2, fnArithmetic<Op::Divide>},
    {"qz_idiv", 2, fnWholeDivide<false>},
    {"qz_mod", 2, fnWholeDivide<true>},
    {"qz_pow", 2, fnPower},
    {"qz_concat", -1, fnConcat},
    {"qz_like", 2, fnLike},
    {"qz_truth", 1, fnTruth},
};

struct Aggregate {
    const char* name;
    void (*value)(sqlite3_context*);
};

const Aggregate aggregates[] = {
    {"sum", sumValue},
    {"total", totalValue},
    {"avg", avgValue},
};

} // namespace

void registerDialectFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    for (const Scalar& f : scalars) {
        checkRegistered(db, sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr,
                                                       nullptr));
    }
    // Registered under the built-ins' names, so that every statement, stored
    // query and view sums money exactly without being written differently.
    for (const Aggregate& a : aggregates) {
        checkRegistered(db, sqlite3_create_window_function(db, a.name, 1, flags, nullptr, sumStep, a.value, a.value,
                                                           sumInverse, nullptr));
    }
    checkRegistered(db, sqlite3_create_function_v2(db, "First", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr,
                                                   keepStep<false>, keepFinal, nullptr));
    checkRegistered(db, sqlite3_create_function_v2(db, "Last", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr,
                                                   keepStep<true>, keepFinal, nullptr));
    checkRegistered(db, sqlite3_create_collation_v2(db, kNoCaseCollation, SQLITE_UTF8, nullptr, compareWithoutCase,
                                                    nullptr));
}

} // namespace dao

namespace dao::dialect {

QString toSqlite(const QString& sql, sqlite3* connection)
{
    const ResultColumns columns = [connection](const QString& query) -> std::optional<QList<QueryColumn>> {
        const auto found = dao::detail::catalogue::resultColumns(connection, query);
        if (!found) { return std::nullopt; }
        QList<QueryColumn> out;
        out.reserve(found->size());
        for (const dao::detail::catalogue::DeclaredColumn& c : *found) { out.append({c.name, c.declared}); }
        return out;
    };
    return toSqlite(sql, columns);
}

} // namespace dao::dialect
