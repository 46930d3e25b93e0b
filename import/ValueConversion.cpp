#include "import/ValueConversion.h"

#include "platform/runtime/AppError.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <cmath>
#include <cstdio>

namespace qximport {

namespace {

enum class Rule { AsIs, NumberText, YesNoText, Int16, Int32, Single, Double, YesNo, Date, Null };

const QString kText = QStringLiteral("Text");
const QString kMemo = QStringLiteral("Memo");
const QString kInteger = QStringLiteral("Integer");
const QString kLong = QStringLiteral("Long Integer");
const QString kSingle = QStringLiteral("Single");
const QString kDouble = QStringLiteral("Double");
const QString kYesNo = QStringLiteral("Yes/No");
const QString kDate = QStringLiteral("Date/Time");

Rule ruleFor(const QString& source, const QString& target)
{
    const bool toText = target == kText || target == kMemo;
    if (source == kText || source == kMemo) { return toText ? Rule::AsIs : Rule::Null; }
    if (source == kLong || source == kInteger) {
        if (toText) { return Rule::NumberText; }
        if (target == kInteger || target == kLong) { return Rule::AsIs; }
        if (target == kSingle) { return Rule::Single; }
        if (target == kDouble) { return Rule::Double; }
        if (target == kYesNo) { return Rule::YesNo; }
        return Rule::Null;
    }
    if (source == kSingle || source == kDouble) {
        if (toText) { return Rule::NumberText; }
        if (target == kInteger) { return Rule::Int16; }
        if (target == kLong) { return Rule::Int32; }
        if (target == kSingle) { return source == kSingle ? Rule::AsIs : Rule::Single; }
        if (target == kDouble) { return Rule::AsIs; }
        return Rule::Null;
    }
    if (source == kYesNo) {
        if (toText) { return Rule::YesNoText; }
        if (target == kInteger || target == kLong) { return Rule::Int16; }
        if (target == kYesNo) { return Rule::AsIs; }
        return Rule::Null;
    }
    if (source == kDate) {
        if (toText) { return Rule::Date; }
        return target == kDate ? Rule::AsIs : Rule::Null;
    }
    // Byte, OLE Object and Replication ID go only into their own type; an
    // unknown type goes nowhere.
    static const QStringList ownOnly = {QStringLiteral("Byte"), QStringLiteral("OLE Object"),
                                        QStringLiteral("Replication ID")};
    if (ownOnly.contains(source) && target == source) { return Rule::AsIs; }
    return Rule::Null;
}

void requireValue(const QVariant& value)
{
    if (value.isNull()) { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
}

double toNumber(const QVariant& value)
{
    requireValue(value);
    if (value.typeId() == QMetaType::Bool) { return value.toBool() ? -1 : 0; }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok) { raiseRuntimeError(RuntimeError::TypeMismatch); }
    return d;
}

bool isTrue(const QVariant& value)
{
    return toNumber(value) != 0;
}

QVariant roundedWhole(const QVariant& value, double low, double high)
{
    const double d = toNumber(value);
    // The runtime's rounding: halves go to the even neighbour.
    const double r = std::nearbyint(d);
    if (!(r >= low && r <= high)) { raiseRuntimeError(RuntimeError::Overflow); }
    return static_cast<int>(r);
}

QString dateText(const QVariant& value)
{
    requireValue(value);
    QDateTime when = value.toDateTime();
    if (!when.isValid()) { raiseRuntimeError(RuntimeError::TypeMismatch); }
    if (when.time() == QTime(0, 0)) { return when.date().toString(QStringLiteral("yyyy-MM-dd")); }
    if (when.date() == QDate(1899, 12, 30)) { return when.time().toString(QStringLiteral("HH:mm:ss")); }
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QString numberText(const QVariant& value, int digits)
{
    if (value.isNull()) { return QString(); }
    QString text;
    const int type = value.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short
        || type == QMetaType::UInt || type == QMetaType::ULongLong) {
        text = QString::number(value.toLongLong());
    } else {
        double d = toNumber(value);
        if (digits <= 7) { d = static_cast<float>(d); }
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*G", digits, d);
        text = QString::fromLatin1(buffer);
        if (text.startsWith(QLatin1String("0."))) { text.remove(0, 1); }
        if (text.startsWith(QLatin1String("-0."))) { text.remove(1, 1); }
    }
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char(' ') + text;
}

QVariant ConvertFieldValue(const QString& sourceType, const QString& targetType, const QVariant& value)
{
    switch (ruleFor(sourceType, targetType)) {
    case Rule::AsIs: return value;
    case Rule::NumberText:
        if (value.isNull()) { return QVariant(); }
        return numberText(value, sourceType == kSingle ? 7 : 15);
    case Rule::YesNoText: return isTrue(value) ? QStringLiteral("True") : QStringLiteral("False");
    case Rule::Int16:
        if (sourceType == kYesNo) { return isTrue(value) ? -1 : 0; }
        return roundedWhole(value, -32768, 32767);
    case Rule::Int32: return roundedWhole(value, -2147483648.0, 2147483647.0);
    case Rule::Single: return static_cast<double>(static_cast<float>(toNumber(value)));
    case Rule::Double: return toNumber(value);
    case Rule::YesNo: return isTrue(value) ? -1 : 0;
    case Rule::Date: return dateText(value);
    case Rule::Null: return QVariant();
    }
    return QVariant();
}

} // namespace qximport
