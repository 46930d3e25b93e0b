#include "platform/report/FieldDefinitionFile.h"

#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/report/ReportError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace report {

void CreateFieldDefFile(dao::Recordset& rows, const QString& fileName, bool overwrite)
{
    if (!overwrite && QFileInfo::exists(fileName)) {
        raise(58, QStringLiteral("File already exists: %1").arg(fileName));
    }
    QByteArray text;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        dao::Field& field = rows.Fields(i);
        text += field.Name().toUtf8() + '\t' + QByteArray::number(field.Type()) + '\t' +
                QByteArray::number(field.Size()) + "\r\n";
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit()) {
        raise(75, QStringLiteral("Path/File access error: %1").arg(fileName));
    }
}

std::vector<TableField> readFieldDefFile(const QString& fileName)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile()) { raise(ReportError::FileNotFound, QStringLiteral("File not found: %1").arg(fileName)); }
    if (!file.open(QIODevice::ReadOnly)) { raise(75, QStringLiteral("Path/File access error: %1").arg(fileName)); }
    std::vector<TableField> fields;
    int line = 0;
    while (!file.atEnd()) {
        ++line;
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        if (text.isEmpty()) { continue; }
        const QStringList parts = text.split(QLatin1Char('\t'));
        bool ok = parts.size() >= 2;
        TableField field;
        if (ok) {
            field.name = parts[0];
            field.type = parts[1].toInt(&ok);
        }
        if (!ok || field.name.isEmpty()) {
            raise(ReportError::BadReportFile, QStringLiteral("The field-definition file %1 cannot be read: line %2 names no column.")
                                                  .arg(QFileInfo(fileName).fileName())
                                                  .arg(line));
        }
        fields.push_back(field);
    }
    return fields;
}

} // namespace report
