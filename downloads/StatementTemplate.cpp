#include "downloads/StatementTemplate.h"

#include "downloads/StatementTables.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <algorithm>

namespace downloads {

namespace {

const QString kTemplateSource = QStringLiteral("Payment Import");

QString textOf(dao::Recordset& rs, const char* field)
{
    const QVariant v = rs.Fields(QString::fromLatin1(field)).Value();
    return v.isNull() ? QString() : v.toString();
}

bool flagOf(dao::Recordset& rs, const char* field)
{
    const QVariant v = rs.Fields(QString::fromLatin1(field)).Value();
    return !v.isNull() && vb::CBool(v);
}

long numberOf(dao::Recordset& rs, const char* field)
{
    const QVariant v = rs.Fields(QString::fromLatin1(field)).Value();
    return v.isNull() ? 0 : vb::CLng(v);
}

[[noreturn]] void invalidTemplate(const QString& text)
{
    throw AppError(TemplateInvalid, kTemplateSource, text);
}

// The stored names of the table's fields.
QStringList fieldsOfTable(dao::Database& db, const QString& table)
{
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE 1 = 0"),
                               dao::dbOpenSnapshot);
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i) { names.append(rs->Fields(i).Name()); }
    return names;
}

} // namespace

QStringList templateNames(dao::Database& db)
{
    QStringList names;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT [TAG_TYPE] FROM [tblFileStructureHeader] ORDER BY [TAG_TYPE]"),
                               dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) { names.append(rs->Fields(0).Value().toString()); }
    return names;
}

StatementTemplate loadTemplate(dao::Database& db, const QString& tagType)
{
    StatementTemplate t;
    {
        auto header = db.OpenRecordset(QStringLiteral("SELECT * FROM [tblFileStructureHeader] WHERE [TAG_TYPE] = :TagType"),
                                       dao::dbOpenSnapshot, 0, {{QStringLiteral("TagType"), tagType}});
        if (header->EOF_()) {
            throw AppError(TemplateNotFound, kTemplateSource,
                           QStringLiteral("The payment template header '%1' was not found.").arg(tagType));
        }
        t.tagType = textOf(*header, "TAG_TYPE");
        t.filePrefix = textOf(*header, "FILE_PREFIX");
        t.fileCounter = numberOf(*header, "FILE_COUNTER");
        t.updateTable = textOf(*header, "UPDATE_TABLE");
        t.fixedFile = flagOf(*header, "FIXED_FILE");
        t.discardHeader = flagOf(*header, "DISCARD_HEADER");
        t.preprocess = flagOf(*header, "PREPROCESS");
        t.preprocessStart = textOf(*header, "PREPROCESS_START");
        t.preprocessEnd = textOf(*header, "PREPROCESS_END");
        t.inputEndingPeriod = flagOf(*header, "InputEndingPeriod");
        t.fileType = static_cast<int>(numberOf(*header, "FileType"));
        t.delimiter = textOf(*header, "DELIMITER");
    }

    const StatementTable* table = statementTable(t.updateTable);
    if (!table) {
        invalidTemplate(QStringLiteral("The payment template '%1' loads the table '%2', which holds no provider statements.")
                            .arg(t.tagType, t.updateTable));
    }
    t.updateTable = table->table;

    const QStringList known = fieldsOfTable(db, t.updateTable);
    auto detail = db.OpenRecordset(QStringLiteral("SELECT * FROM [tblFileStructureDetail] WHERE [TAG_TYPE] = :TagType "
                                                  "ORDER BY [TAG_GROUP_NUM], [TAG_DESC_NUM], [TAG_FIELD_NUM]"),
                                   dao::dbOpenSnapshot, 0, {{QStringLiteral("TagType"), t.tagType}});
    for (; !detail->EOF_(); detail->MoveNext()) {
        TemplateField f;
        f.fieldNum = static_cast<int>(numberOf(*detail, "TAG_FIELD_NUM"));
        const QString named = textOf(*detail, "TAG_FIELD_NAME").trimmed();
        f.length = static_cast<int>(numberOf(*detail, "TAG_FIELD_LENGTH"));
        f.fieldType = textOf(*detail, "TAG_FIELD_TYPE").trimmed().toUpper();
        f.required = flagOf(*detail, "TAG_PREPROCESS");
        f.columnNum = static_cast<int>(numberOf(*detail, "TAG_COLUMN_NUM"));
        const auto stored = std::find_if(known.cbegin(), known.cend(), [&](const QString& field) {
            return field.compare(named, Qt::CaseInsensitive) == 0;
        });
        if (stored == known.cend()) {
            invalidTemplate(QStringLiteral("Field %1 of the payment template '%2' names '%3', which is no field of %4.")
                                .arg(QString::number(f.fieldNum), t.tagType, named, t.updateTable));
        }
        if (stored->compare(kUniqueIDField, Qt::CaseInsensitive) == 0
            || stored->compare(kBatchField, Qt::CaseInsensitive) == 0) {
            invalidTemplate(QStringLiteral("Field %1 of the payment template '%2' names %3, which the import sets itself.")
                                .arg(QString::number(f.fieldNum), t.tagType, *stored));
        }
        if (f.columnNum < 0 || f.length < 0) {
            invalidTemplate(QStringLiteral("Field %1 of the payment template '%2' has a negative column or length.")
                                .arg(QString::number(f.fieldNum), t.tagType));
        }
        f.fieldName = *stored;
        t.fields.append(f);
    }
    return t;
}

} // namespace downloads
