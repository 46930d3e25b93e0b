#include "import/modFieldMapper.h"

#include "import/ImportSource.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace qximport {

QString FieldTypeName(int type)
{
    switch (type) {
    case 1: return QStringLiteral("Yes/No");
    case 2: return QStringLiteral("Byte");
    case 3: return QStringLiteral("Integer");
    case 4: return QStringLiteral("Long Integer");
    case 6: return QStringLiteral("Single");
    case 7: return QStringLiteral("Double");
    case 8: return QStringLiteral("Date/Time");
    case 10:
    case 18: return QStringLiteral("Text");
    case 11: return QStringLiteral("OLE Object");
    case 12: return QStringLiteral("Memo");
    case 15: return QStringLiteral("Replication ID");
    default: return QStringLiteral("Not Recognized");
    }
}

QString FieldSizeText(long size)
{
    return size >= 256 ? QStringLiteral("N/A") : QString::number(size);
}

QString PadField(const QString& text, int width)
{
    return text.size() >= width ? text.left(width) : text.leftJustified(width, QLatin1Char(' '));
}

int FieldTypesCompatible(const QString& sourceType, const QString& targetType)
{
    struct Row {
        QStringList compatible;
        QStringList loss;
    };
    static const QHash<QString, Row> rows = {
        {QStringLiteral("Yes/No"), {{"Yes/No", "Integer", "Long Integer", "Text", "Memo"}, {}}},
        {QStringLiteral("Byte"), {{"Byte"}, {}}},
        {QStringLiteral("Integer"), {{"Integer", "Long Integer", "Single", "Double", "Text", "Memo"}, {"Yes/No"}}},
        {QStringLiteral("Long Integer"), {{"Long Integer", "Single", "Double", "Text", "Memo"}, {"Integer", "Yes/No"}}},
        {QStringLiteral("Single"), {{"Single", "Double", "Text", "Memo"}, {"Integer", "Long Integer"}}},
        {QStringLiteral("Double"), {{"Double", "Text", "Memo"}, {"Integer", "Long Integer", "Single", "Yes/No"}}},
        {QStringLiteral("Date/Time"), {{"Date/Time", "Text", "Memo"}, {}}},
        {QStringLiteral("Text"), {{"Text", "Memo"}, {}}},
        {QStringLiteral("Memo"), {{"Memo"}, {"Text"}}},
        {QStringLiteral("OLE Object"), {{"OLE Object"}, {}}},
        {QStringLiteral("Replication ID"), {{"Replication ID"}, {}}},
    };
    const auto row = rows.constFind(sourceType);
    if (row == rows.constEnd()) { return Refused; }
    if (row->compatible.contains(targetType)) { return Compatible; }
    if (row->loss.contains(targetType)) { return PossibleLoss; }
    return Refused;
}

long sizeTextNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toLong() : 0;
}

bool TextSizeFits(const QString& sourceType, const QString& targetType, const QString& sourceSize,
                  const QString& targetSize)
{
    if (sourceType != QLatin1String("Text") || targetType != QLatin1String("Text")) { return true; }
    return sizeTextNumber(targetSize) >= sizeTextNumber(sourceSize);
}

QString fieldLine(const QString& name, int type, long size)
{
    return PadField(name, 21) + QLatin1Char(' ') + PadField(FieldTypeName(type), 8) + QLatin1Char(' ')
           + PadField(FieldSizeText(size), 3);
}

QString lineFieldName(const QString& line)
{
    return line.left(21).trimmed();
}

QString lineTypeColumn(const QString& line)
{
    return line.mid(22, 8).trimmed();
}

QString lineSizeText(const QString& line)
{
    return line.right(3).trimmed();
}

QString lineTypeName(const QString& line)
{
    const QString column = lineTypeColumn(line);
    for (int code : {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 15, 0}) {
        const QString name = FieldTypeName(code);
        if (name.left(8).trimmed() == column) { return name; }
    }
    return column;
}

bool isSystemTableName(const QString& name)
{
    return name.left(4).toUpper() == QLatin1String("MSYS") || name.left(3).toUpper() == QLatin1String("SYS");
}

const CallingApplication* callingApplication(const QString& name)
{
    static const QList<CallingApplication> apps = {
        {QStringLiteral("Quenzar"), QStringLiteral("Quenzar"), QStringLiteral("dbData"),
         {QStringLiteral("tblCustomers"), QStringLiteral("tblInventory")}},
        {QStringLiteral("Brevane"), QStringLiteral("Brevane"), QStringLiteral("dbMember"), {QStringLiteral("tmpMembers")}},
        {QStringLiteral("Plendar"), QStringLiteral("Plendar"), QStringLiteral("dbEDI"), {}},
    };
    for (const CallingApplication& app : apps) {
        if (app.name == name) { return &app; }
    }
    return nullptr;
}

QStringList sourceTableNames(const QString& format, const QString& path)
{
    QStringList names;
    for (const QString& name : openSourceFile(format, path)->tableNames()) {
        if (!isSystemTableName(name)) { names.append(name); }
    }
    return names;
}

FieldList fieldList(const QList<SourceField>& fields)
{
    FieldList list;
    for (const SourceField& f : fields) {
        list.lines.append(fieldLine(f.name, f.type, f.size));
        list.names.append(f.name);
    }
    return list;
}

FieldList sourceFieldList(const QString& format, const QString& path, const QString& table)
{
    return fieldList(openSourceFile(format, path)->readTable(table).fields);
}

QString bracketed(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1String("]"), QLatin1String("]]"));
    return QLatin1Char('[') + inner + QLatin1Char(']');
}

FieldList targetFieldList(dao::Database& db, const QString& table)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + bracketed(table));
    QList<SourceField> fields;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const dao::Field& f = rs->Fields(i);
        fields.append({f.Name(), f.Type(), f.Size()});
    }
    return fieldList(fields);
}

} // namespace qximport
