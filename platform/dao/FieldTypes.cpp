#include "platform/dao/FieldTypes.h"

#include <QtCore/QRegularExpression>

namespace dao {

int defaultSize(int type)
{
    switch (type) {
    case dbBoolean: case dbByte: return 1;
    case dbInteger: return 2;
    case dbLong: case dbSingle: return 4;
    case dbCurrency: case dbDouble: case dbDate: case dbBigInt: case dbTimeStamp: case dbTime: case dbFloat: return 8;
    case dbText: return 255;
    case dbGUID: return 16;
    case dbNumeric: case dbDecimal: return 17;
    default: return 0;
    }
}

QString declaredType(int type, int size)
{
    auto sized = [&](const char* name, int fallback) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(size > 0 ? size : fallback);
    };
    switch (type) {
    case dbBoolean: return QStringLiteral("BOOLEAN");
    case dbByte: return QStringLiteral("BYTE");
    case dbInteger: return QStringLiteral("SMALLINT");
    case dbLong: return QStringLiteral("INTEGER");
    case dbCurrency: return QStringLiteral("CURRENCY");
    case dbSingle: return QStringLiteral("SINGLE");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME");
    case dbBinary: return sized("BINARY", 255);
    case dbText: return sized("TEXT", 255);
    case dbLongBinary: return QStringLiteral("LONGBLOB");
    case dbMemo: return QStringLiteral("LONGTEXT");
    case dbGUID: return QStringLiteral("GUID");
    case dbBigInt: return QStringLiteral("BIGINT");
    case dbVarBinary: return sized("VARBINARY", 255);
    case dbChar: return sized("CHAR", 255);
    case dbNumeric: return QStringLiteral("NUMERIC");
    case dbDecimal: return QStringLiteral("DECIMAL");
    case dbFloat: return QStringLiteral("FLOAT");
    case dbTime: return QStringLiteral("TIME");
    case dbTimeStamp: return QStringLiteral("TIMESTAMP");
    default: return QStringLiteral("DOUBLE");
    }
}

int typeFromDeclared(const QString& declared, int* size)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z ]+?)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*$"));
    const auto m = pattern.match(declared);
    const QString name = m.hasMatch() ? m.captured(1).toUpper() : declared.trimmed().toUpper();
    const int given = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 0;
    struct Known { const char* name; int type; };
    static const Known known[] = {
        {"BOOLEAN", dbBoolean}, {"BYTE", dbByte}, {"SMALLINT", dbInteger}, {"INTEGER", dbLong},
        {"CURRENCY", dbCurrency}, {"SINGLE", dbSingle}, {"DOUBLE", dbDouble}, {"DATETIME", dbDate},
        {"BINARY", dbBinary}, {"TEXT", dbText}, {"LONGBLOB", dbLongBinary}, {"LONGTEXT", dbMemo},
        {"GUID", dbGUID}, {"BIGINT", dbBigInt}, {"VARBINARY", dbVarBinary}, {"CHAR", dbChar},
        {"NUMERIC", dbNumeric}, {"DECIMAL", dbDecimal}, {"FLOAT", dbFloat}, {"TIME", dbTime},
        {"TIMESTAMP", dbTimeStamp},
    };
    int type = 0;
    for (const Known& k : known) {
        if (name == QLatin1String(k.name)) { type = k.type; break; }
    }
    if (type == 0) {
        if (name.contains(QLatin1String("INT"))) { type = dbLong; }
        else if (name.contains(QLatin1String("CHAR")) || name.contains(QLatin1String("CLOB"))
                 || name.contains(QLatin1String("TEXT"))) { type = given > 0 ? dbText : dbMemo; }
        else if (name.contains(QLatin1String("BLOB")) || name.isEmpty()) { type = dbLongBinary; }
        else { type = dbDouble; }
    }
    if (size) { *size = given > 0 ? given : defaultSize(type); }
    return type;
}

} // namespace dao
