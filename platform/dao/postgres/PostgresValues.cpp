#include "platform/dao/postgres/PostgresValues.h"

#include "platform/dao/FieldTypes.h"
#include "platform/dao/KeyList.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"

#include <QtCore/QDateTime>

namespace dao::postgres {

namespace {

// Type identifiers of PostgreSQL's built-in types (pg_type.oid; fixed by the server).
constexpr unsigned int kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701,
                       kDate = 1082, kTimestamp = 1114, kNumeric = 1700;

// The scale a numeric column was declared with; -1 when none (a plain numeric).
int numericScale(int typeModifier)
{
    if (typeModifier < 4) { return -1; }
    return (typeModifier - 4) & 0xffff;
}

std::optional<int> hexDigit(char c)
{
    if (c >= '0' && c <= '9') { return c - '0'; }
    if (c >= 'a' && c <= 'f') { return c - 'a' + 10; }
    if (c >= 'A' && c <= 'F') { return c - 'A' + 10; }
    return std::nullopt;
}

// bytea's text form: "\x" and two hex digits a byte (the server's default output).
QByteArray byteaFromText(const QByteArray& text)
{
    if (!text.startsWith("\\x")) { return text; }
    QByteArray out;
    out.reserve((text.size() - 2) / 2);
    for (qsizetype i = 2; i + 1 < text.size(); i += 2) {
        const auto high = hexDigit(text[i]);
        const auto low = hexDigit(text[i + 1]);
        if (!high || !low) { return text; }
        out.append(char(*high * 16 + *low));
    }
    return out;
}

} // namespace

QString columnType(int daoType, int size)
{
    switch (daoType) {
    case dbBoolean:
    case dbByte:
    case dbInteger: return QStringLiteral("smallint");
    case dbLong: return QStringLiteral("integer");
    case dbCurrency: return QStringLiteral("numeric(19,4)");
    case dbSingle: return QStringLiteral("real");
    case dbDouble:
    case dbFloat: return QStringLiteral("double precision");
    case dbNumeric:
    case dbDecimal: return QStringLiteral("numeric");
    case dbDate:
    case dbTime:
    case dbTimeStamp: return QStringLiteral("timestamp(0)");
    case dbText:
    case dbChar: return QStringLiteral("varchar(%1)").arg(size > 0 ? size : 50);
    case dbMemo: return QStringLiteral("text");
    case dbGUID: return QStringLiteral("varchar(38)");
    case dbBinary:
    case dbVarBinary:
    case dbLongBinary: return QStringLiteral("bytea");
    case dbBigInt: return QStringLiteral("bigint");
    default: return QStringLiteral("text");
    }
}

QVariant fromText(unsigned int typeOid, int typeModifier, const char* text, int length, bool isNull)
{
    if (isNull) { return QVariant(); }
    const QByteArray bytes(text, length);
    switch (typeOid) {
    case kBool: return bytes.startsWith('t') ? -1 : 0;
    case kInt2:
    case kInt4: return bytes.toInt();
    case kInt8: return bytes.toLongLong();
    case kNumeric:
        if (numericScale(typeModifier) == 4) {
            if (const auto amount = Currency::parse(QString::fromLatin1(bytes))) { return QVariant::fromValue(*amount); }
        }
        return bytes.toDouble();
    case kFloat4:
    case kFloat8: return bytes.toDouble();
    case kTimestamp:
    case kDate: {
        const QString s = QString::fromLatin1(bytes);
        const auto date = DateText::fromCanonical(s.left(19));
        return date ? QVariant(*date) : QVariant(s);
    }
    case kBytea: return byteaFromText(bytes);
    default: return QString::fromUtf8(bytes);
    }
}

int engineType(unsigned int typeOid, int typeModifier, int* size)
{
    constexpr unsigned int kText = 25, kVarchar = 1043;
    *size = 0;
    switch (typeOid) {
    case kBool: return dbBoolean;
    case kInt2: return dbInteger;
    case kInt4: return dbLong;
    case kInt8: return dbBigInt;
    case kFloat4: return dbSingle;
    case kFloat8: return dbDouble;
    case kNumeric: return numericScale(typeModifier) == 4 ? dbCurrency : dbDouble;
    case kTimestamp:
    case kDate: return dbDate;
    case kBytea: return dbLongBinary;
    case kText: return dbMemo;
    case kVarchar:
        *size = typeModifier > 4 ? typeModifier - 4 : 0;
        return dbText;
    default: return 0;
    }
}

QByteArray parameterText(const QVariant& v, bool* isNull)
{
    *isNull = !v.isValid() || v.isNull();
    if (*isNull) { return {}; }
    if (v.metaType() == QMetaType::fromType<Currency>()) { return v.value<Currency>().toString().toUtf8(); }
    if (v.metaType() == QMetaType::fromType<KeyList>()) { return v.value<KeyList>().text(); }
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? "-1" : "0";
    case QMetaType::Double: return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::Float: return QByteArray::number(double(v.toFloat()), 'g', 9);
    case QMetaType::QDateTime: return DateText::toCanonical(v.toDateTime()).toUtf8();
    case QMetaType::QDate: return DateText::toCanonical(v.toDate()).toUtf8();
    case QMetaType::QByteArray: return "\\x" + v.toByteArray().toHex();
    default: return v.toString().toUtf8();
    }
}

QString columnComment(const QString& declared, const QString& written)
{
    if (written.isEmpty() || written == written.toLower()) { return declared; }
    return declared + u'\n' + written;
}

std::pair<QString, QString> readColumnComment(const QString& comment)
{
    const qsizetype line = comment.indexOf(u'\n');
    if (line < 0) { return {comment, QString()}; }
    return {comment.left(line), comment.mid(line + 1)};
}

} // namespace dao::postgres
