#include "platform/dao/ValueConvert.h"

#include "platform/runtime/VbValue.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/KeyList.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"

#include <cmath>
#include <limits>

namespace dao {

namespace {

bool isDateType(int type) { return type == dbDate || type == dbTime || type == dbTimeStamp; }
bool isWholeType(int type) { return type == dbByte || type == dbInteger || type == dbLong; }
bool isRealType(int type)
{
    return type == dbSingle || type == dbDouble || type == dbFloat || type == dbNumeric || type == dbDecimal;
}
bool isBinaryType(int type) { return type == dbBinary || type == dbLongBinary || type == dbVarBinary; }

QString storedText(const StoredValue& v) { return QString::fromUtf8(v.data, v.size); }

QVariant byStorage(const StoredValue& v)
{
    switch (v.storage) {
    case StoredInteger:
        if (v.integer >= std::numeric_limits<int>::min() && v.integer <= std::numeric_limits<int>::max()) {
            return QVariant(static_cast<int>(v.integer));
        }
        return QVariant(static_cast<qlonglong>(v.integer));
    case StoredReal: return QVariant(v.real);
    case StoredBlob: return QVariant(QByteArray(v.data, v.size));
    case StoredNull: return vb::Null();
    default: return QVariant(storedText(v));
    }
}

[[noreturn]] void conversionError() { raise(Err::DataTypeConversion); }

// A Currency kept as a REAL, rounded to 1/10000. The largest amounts have no
// REAL of their own: the REAL that a limit is written as reads as that limit.
Currency currencyFromReal(double value)
{
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    if (value == Currency::fromRaw(top).toDouble()) { return Currency::fromRaw(top); }
    if (value == Currency::fromRaw(bottom).toDouble()) { return Currency::fromRaw(bottom); }
    if (!(value < Currency::fromRaw(top).toDouble() && value > Currency::fromRaw(bottom).toDouble())) {
        return Currency::fromDouble(value);   // raises Overflow
    }
    // Halves to even, as the engine rounds.
    return Currency::fromRaw(static_cast<std::int64_t>(std::nearbyint(value * static_cast<double>(Currency::Scale))));
}

bool isNumericVariant(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<Currency>();
    }
}

double toDouble(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>()) { return v.value<Currency>().toDouble(); }
    if (v.metaType().id() == QMetaType::Bool) { return v.toBool() ? -1.0 : 0.0; }
    bool ok = false;
    const double d = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok) { conversionError(); }
    return d;
}

} // namespace

QVariant fieldValue(const StoredValue& v, int type)
{
    const int storage = v.storage;
    if (storage == StoredNull) { return vb::Null(); }
    const bool number = storage == StoredInteger || storage == StoredReal;
    const double real = storage == StoredInteger ? static_cast<double>(v.integer) : v.real;
    // By the type first: a walk reads every value through here.
    switch (type) {
    case dbText:
    case dbMemo:
    case dbChar:
    case dbGUID:
        if (storage == StoredText) { return QVariant(storedText(v)); }
        if (storage == StoredBlob) { return byStorage(v); }
        // A number kept in a text column reads as SQLite writes it as text.
        if (storage == StoredInteger) { return QVariant(QString::number(v.integer)); }
        return QVariant(storedRealText(v.real));
    case dbByte:
    case dbInteger:
    case dbLong:
        return byStorage(v);
    case dbBoolean:
        if (number) { return QVariant(real != 0); }
        return byStorage(v);
    case dbBigInt:
        if (storage == StoredInteger) { return QVariant(static_cast<qlonglong>(v.integer)); }
        return byStorage(v);
    case dbCurrency:
        if (storage == StoredInteger) { return QVariant::fromValue(Currency::fromInteger(v.integer)); }
        if (storage == StoredReal) { return QVariant::fromValue(currencyFromReal(v.real)); }
        if (auto c = Currency::parse(storedText(v))) { return QVariant::fromValue(*c); }
        return byStorage(v);
    case dbSingle:
    case dbDouble:
    case dbFloat:
    case dbNumeric:
    case dbDecimal:
        if (number) { return QVariant(real); }
        return byStorage(v);
    case dbDate:
    case dbTime:
    case dbTimeStamp:
        if (storage == StoredText) {
            const QString text = storedText(v);
            if (auto d = DateText::fromCanonical(text)) { return QVariant(*d); }
            return QVariant(text);
        }
        if (number) { return QVariant(DateText::fromSerial(real)); }
        return byStorage(v);
    default:
        return byStorage(v);
    }
}

QVariant storedVariant(const StoredValue& v)
{
    switch (v.storage) {
    case StoredInteger: return QVariant(static_cast<qlonglong>(v.integer));
    case StoredReal: return QVariant(v.real);
    case StoredNull: return vb::Null();
    default: return byStorage(v);
    }
}

QVariant normalizeForField(int type, int size, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) { return vb::Null(); }
    const int id = value.metaType().id();
    if (type == dbBoolean) {
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) { return QVariant(true); }
            if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) { return QVariant(false); }
        }
        return QVariant(toDouble(value) != 0);
    }
    if (isWholeType(type) || type == dbBigInt) {
        qint64 whole = 0;
        if (id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::QString
            || value.metaType() == QMetaType::fromType<Currency>()) {
            // The engine rounds a fraction to the nearest whole number, halves to even.
            whole = static_cast<qint64>(std::nearbyint(toDouble(value)));
        } else if (id == QMetaType::Bool) {
            whole = value.toBool() ? -1 : 0;
        } else {
            bool ok = false;
            whole = value.toLongLong(&ok);
            if (!ok) { conversionError(); }
        }
        if (type == dbBigInt) { return QVariant(static_cast<qlonglong>(whole)); }
        const qint64 lo = type == dbByte ? 0 : type == dbInteger ? -32768 : std::numeric_limits<int>::min();
        const qint64 hi = type == dbByte ? 255 : type == dbInteger ? 32767 : std::numeric_limits<int>::max();
        if (whole < lo || whole > hi) { conversionError(); }
        return QVariant(static_cast<int>(whole));
    }
    if (type == dbCurrency) {
        try {
            return QVariant::fromValue(Currency::fromVariant(value));
        } catch (const AppError&) {
            conversionError();
        }
    }
    if (isRealType(type)) { return QVariant(toDouble(value)); }
    if (isDateType(type)) {
        if (id == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            return QVariant(DateText::makeDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second())));
        }
        if (id == QMetaType::QDate) { return QVariant(DateText::makeDateTime(value.toDate())); }
        if (id == QMetaType::QTime) { return QVariant(DateText::makeDateTime(DateText::zeroDate(), value.toTime())); }
        if (id == QMetaType::QString) {
            if (auto d = DateText::fromCanonical(value.toString())) { return QVariant(*d); }
            conversionError();
        }
        if (isNumericVariant(value)) { return QVariant(DateText::fromSerial(toDouble(value))); }
        conversionError();
    }
    if (isTextType(type) || type == dbGUID) {
        QString text;
        if (value.metaType() == QMetaType::fromType<Currency>()) { text = value.value<Currency>().toString(); }
        else if (id == QMetaType::Bool) { text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False"); }
        else if (id == QMetaType::QDateTime) { text = DateText::toCanonical(value.toDateTime()); }
        else if (id == QMetaType::QDate) { text = DateText::toCanonical(value.toDate()); }
        else if (value.canConvert<QString>()) { text = value.toString(); }
        else { conversionError(); }
        // A GUID's size is its bytes, not the length of its text.
        if ((type == dbText || type == dbChar) && size > 0 && text.size() > size) { raise(Err::FieldTooSmall); }
        return QVariant(text);
    }
    if (isBinaryType(type)) { return QVariant(value.toByteArray()); }
    return value;
}

} // namespace dao
