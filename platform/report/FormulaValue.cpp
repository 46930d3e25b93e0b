#include "platform/report/FormulaValue.h"

#include "platform/report/ReportError.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <cmath>

namespace report {

QString errorSource()
{
    return QStringLiteral("Quenzar Report Engine");
}

void raise(long number, const QString& description)
{
    throw AppError(number, errorSource(), description);
}

void raiseFormulaError(const QString& description)
{
    raise(ReportError::FormulaError, description);
}

Value Value::dateTime(const QDateTime& dt)
{
    if (!dt.isValid()) { return {}; }
    if (dt.time() == QTime(0, 0)) { return Value(Data(dt.date())); }
    return Value(Data(DateText::makeDateTime(dt.date(), dt.time())));
}

Value Value::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) { return {}; }
    const int id = value.metaType().id();
    if (id == qMetaTypeId<Currency>()) { return money(value.value<Currency>()); }
    switch (id) {
    case QMetaType::Bool: return boolean(value.toBool());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Double:
    case QMetaType::Float:
        return number(value.toDouble());
    case QMetaType::QDate: return date(value.toDate());
    case QMetaType::QDateTime: return dateTime(value.toDateTime());
    case QMetaType::QTime: return dateTime(DateText::makeDateTime(DateText::zeroDate(), value.toTime()));
    case QMetaType::QString: return string(value.toString());
    default: return string(value.toString());
    }
}

double Value::asNumber() const
{
    if (type() == Type::Currency) { return std::get<Currency>(m_data).toDouble(); }
    return std::get<double>(m_data);
}

Currency Value::asCurrency() const
{
    if (type() == Type::Currency) { return std::get<Currency>(m_data); }
    return Currency::fromDouble(std::get<double>(m_data));
}

QDate Value::asDate() const
{
    if (type() == Type::Date) { return std::get<QDate>(m_data); }
    return std::get<QDateTime>(m_data).date();
}

QDateTime Value::asDateTime() const
{
    if (type() == Type::Date) { return DateText::makeDateTime(std::get<QDate>(m_data)); }
    return std::get<QDateTime>(m_data);
}

QVariant Value::toVariant() const
{
    switch (type()) {
    case Type::Null: return QVariant(QMetaType(QMetaType::QString));
    case Type::Boolean: return asBool();
    case Type::Number: return asNumber();
    case Type::Currency: return QVariant::fromValue(asCurrency());
    case Type::String: return asString();
    case Type::Date: return asDate();
    case Type::DateTime: return asDateTime();
    }
    return {};
}

QString Value::text() const
{
    switch (type()) {
    case Type::Null: return {};
    case Type::Boolean: return asBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Number: return vb::CStr(asNumber());
    case Type::Currency: return vb::Format(toVariant(), QStringLiteral("#,##0.00"));
    case Type::String: return asString();
    case Type::Date: return asDate().toString(QStringLiteral("MM/dd/yyyy"));
    case Type::DateTime: return vb::Format(toVariant(), QStringLiteral("mm/dd/yyyy h:nn AM/PM"));
    }
    return {};
}

QString Value::kindName(Type type)
{
    switch (type) {
    case Type::Null: return QStringLiteral("Null");
    case Type::Boolean: return QStringLiteral("a Boolean");
    case Type::Number: return QStringLiteral("a number");
    case Type::Currency: return QStringLiteral("an amount");
    case Type::String: return QStringLiteral("text");
    case Type::Date: return QStringLiteral("a date");
    case Type::DateTime: return QStringLiteral("a date and time");
    }
    return {};
}

namespace {

template <typename T>
int order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int compareValues(const Value& a, const Value& b)
{
    using T = Value::Type;
    if (a.isNumeric() && b.isNumeric()) {
        if (a.type() == T::Number && b.type() == T::Number) { return order(a.asNumber(), b.asNumber()); }
        // Money compares exactly: a number meets an amount at 1/10000.
        return order(a.asCurrency(), b.asCurrency());
    }
    if (a.isDateLike() && b.isDateLike()) {
        if (a.type() == T::Date && b.type() == T::Date) { return order(a.asDate(), b.asDate()); }
        return order(a.asDateTime(), b.asDateTime());
    }
    if (a.type() == T::String && b.type() == T::String) {
        const int c = QString::compare(a.asString(), b.asString(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.type() == T::Boolean && b.type() == T::Boolean) { return order(a.asBool(), b.asBool()); }
    raiseFormulaError(QStringLiteral("Values of these kinds cannot be compared: %1 and %2.")
                          .arg(Value::kindName(a.type()), Value::kindName(b.type())));
}

} // namespace report
