#pragma once
// A value of the report formula language: Null, a Boolean, a number, money
// (the exact Currency), text, a date or a date with a time. Values read from
// the database keep their kind: money stays Currency, so sums and comparisons
// of amounts are exact.

#include "platform/runtime/Currency.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <variant>

namespace report {

class Value {
public:
    enum class Type { Null, Boolean, Number, Currency, String, Date, DateTime };

    Value() = default;
    static Value boolean(bool b) { return Value(Data(b)); }
    static Value number(double n) { return Value(Data(n)); }
    static Value money(Currency c) { return Value(Data(c)); }
    static Value string(QString s) { return Value(Data(std::move(s))); }
    static Value date(const QDate& d) { return d.isValid() ? Value(Data(d)) : Value(); }
    // A date with a time; a value at midnight is a date.
    static Value dateTime(const QDateTime& dt);
    // A value as the database engine gives it (bool, whole and floating
    // numbers, Currency, text, QDate, QDateTime); Null for a null or invalid one.
    static Value fromVariant(const QVariant& value);

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const { return type() == Type::Number || type() == Type::Currency; }
    bool isDateLike() const { return type() == Type::Date || type() == Type::DateTime; }

    bool asBool() const { return std::get<bool>(m_data); }
    // A number or an amount as a number.
    double asNumber() const;
    // A number or an amount as money (a number rounded to 1/10000).
    Currency asCurrency() const;
    const QString& asString() const { return std::get<QString>(m_data); }
    QDate asDate() const;
    QDateTime asDateTime() const;

    // The value for the rest of the program: a null QVariant for Null,
    // Currency, QDate, QDateTime (wall clock, Qt::UTC), double, bool, QString.
    QVariant toVariant() const;
    // The text a report prints when no picture is given: numbers as short as
    // they can be written, money with two decimals and thousands separators,
    // dates mm/dd/yyyy, Booleans "True" or "False", Null empty.
    QString text() const;
    // The name of the value's kind, for messages: "a number", "text", ...
    static QString kindName(Type type);

    bool operator==(const Value& other) const = default;

private:
    using Data = std::variant<std::monostate, bool, double, Currency, QString, QDate, QDateTime>;
    explicit Value(Data data) : m_data(std::move(data)) {}
    Data m_data;
};

// Compares two values that are not Null: numbers with amounts exactly, dates
// with dates and times, text without regard to letter case. Raises a formula
// error for values of kinds that cannot be compared.
int compareValues(const Value& a, const Value& b);

} // namespace report
