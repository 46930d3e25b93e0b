#include "replication/ReplicationLiterals.h"

#include "platform/dao/FieldTypes.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QDateTime>

namespace replication {

namespace {

bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

std::optional<QDateTime> asDate(const QVariant& v)
{
    if (isNullValue(v)) { return std::nullopt; }
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: return vb::parseDate(v.toString());
    default: return std::nullopt;
    }
}

QString quoted(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString dateLiteral(const QVariant& v)
{
    const auto date = asDate(v);
    return date ? quoted(DateText::toCanonical(*date)) : QStringLiteral("NULL");
}

QString textLiteral(const QVariant& v)
{
    if (isNullValue(v)) { return QStringLiteral("NULL"); }
    if (v.metaType().id() == QMetaType::Bool) { return quoted(v.toBool() ? QStringLiteral("True") : QStringLiteral("False")); }
    if (v.metaType() == QMetaType::fromType<Currency>()) { return quoted(v.value<Currency>().toString()); }
    const QString text = v.toString();
    return text.isEmpty() ? QStringLiteral("NULL") : quoted(text);
}

QString numberLiteral(const QVariant& v)
{
    if (isNullValue(v)) { return QStringLiteral("NULL"); }
    if (v.metaType().id() == QMetaType::Bool) { return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"); }
    if (v.metaType() == QMetaType::fromType<Currency>()) { return v.value<Currency>().toString(); }
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULongLong: return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        const QString upper = text.toUpper();
        if (upper == QLatin1String("TRUE")) { return QStringLiteral("-1"); }
        if (upper == QLatin1String("FALSE")) { return QStringLiteral("0"); }
        bool ok = false;
        const qlonglong whole = text.toLongLong(&ok);
        if (ok) { return QString::number(whole); }
        const double d = text.toDouble(&ok);
        return ok ? QString::number(d, 'g', 15) : QStringLiteral("NULL");
    }
    default: return QStringLiteral("NULL");
    }
}

bool isTextCode(int code)
{
    switch (code) {
    case ado::Char: case ado::WChar: case ado::VarChar: case ado::LongVarChar: case ado::VarWChar:
    case ado::LongVarWChar: return true;
    default: return false;
    }
}

} // namespace

int DAOtoADODataTypeConversion(int inDataType)
{
    switch (inDataType) {
    case dao::dbBoolean: return ado::Boolean;
    case dao::dbByte: return ado::TinyInt;
    case dao::dbLong: return ado::Integer;
    case dao::dbCurrency: return ado::CurrencyType;
    case dao::dbDouble: return ado::Double;
    case dao::dbDate: return ado::Date;
    case dao::dbBinary: return ado::Binary;
    case dao::dbText: return ado::VarChar;
    case dao::dbLongBinary: return ado::LongVarBinary;
    case dao::dbMemo: return ado::VarWChar;
    case dao::dbChar: return ado::WChar;
    case dao::dbDecimal: return ado::Double;
    case dao::dbTimeStamp: return ado::DBTimeStamp;
    default: return ado::Empty;
    }
}

QString FormatADOColumnData(const QVariant& vDataIn, int eDataType)
{
    if (eDataType == ado::Date || eDataType == ado::DBTimeStamp) { return dateLiteral(vDataIn); }
    if (isTextCode(eDataType)) { return textLiteral(vDataIn); }
    return numberLiteral(vDataIn);
}

QVariant valueFromLogged(const QVariant& logged, int eDataType)
{
    if (isNullValue(logged)) { return QVariant(); }
    if (eDataType == ado::Date || eDataType == ado::DBTimeStamp) {
        const auto date = asDate(logged);
        return date ? QVariant(DateText::toCanonical(*date)) : QVariant();
    }
    if (isTextCode(eDataType)) {
        const QString text = logged.toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    const QString literal = numberLiteral(logged);
    if (literal == QLatin1String("NULL")) { return QVariant(); }
    bool ok = false;
    const qlonglong whole = literal.toLongLong(&ok);
    if (ok) { return whole; }
    return literal.toDouble();
}

} // namespace replication
