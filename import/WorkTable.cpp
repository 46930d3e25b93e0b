#include "import/WorkTable.h"

#include "import/modFieldMapper.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Transaction.h"

#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>

namespace qximport {

namespace {

const QString kLocationNum = QStringLiteral("LocationNum");
const QString kUniqueGUID = QStringLiteral("UniqueGUID");

QString selectAll(const QString& table)
{
    return QStringLiteral("SELECT * FROM ") + bracketed(table);
}

bool isEmpty(const QVariant& value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

} // namespace

WorkTable::WorkTable(dao::Database& target, const QString& table)
    : m_folder(std::make_unique<QTemporaryDir>())
{
    if (!m_folder->isValid()) { dao::raise(dao::Err::CannotOpenFile); }
    const dao::TableDef live = target.TableDefs().Item(target.objectName(table).value_or(table));
    m_table = live.Name();
    m_db = dao::Database::open(m_folder->filePath(QStringLiteral("work.db")), false, true);
    dao::TableDef work = m_db->CreateTableDef(m_table);
    for (const dao::FieldDef& field : live.Fields()) {
        // Text of any length waits here; the live field's size is checked before the load.
        const int type = dao::isTextType(field.Type()) ? int(dao::dbMemo) : field.Type();
        work.Fields().Append(work.CreateField(field.Name(), type, dao::isTextType(field.Type()) ? 0 : field.Size()));
    }
    m_db->TableDefs().Append(work);
}

WorkTable::~WorkTable()
{
    if (m_db) { m_db->Close(); }
}

long WorkTable::rowCount() const
{
    auto rs = m_db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM ") + bracketed(m_table), dao::dbOpenSnapshot);
    return rs->Fields(0).Value().toLongLong();
}

void WorkTable::clear()
{
    m_db->Execute(QStringLiteral("DELETE FROM ") + bracketed(m_table), dao::dbFailOnError);
}

QList<TooLongValue> valuesTooLong(const WorkTable& work, dao::Database& target)
{
    // The live table's text fields and what each holds.
    QHash<QString, int> sizes;
    QStringList fields;
    for (const dao::FieldDef& field : target.TableDefs().Item(work.tableName()).Fields()) {
        if (field.Type() == dao::dbText || field.Type() == dao::dbChar) {
            sizes.insert(field.Name(), field.Size());
            fields.append(field.Name());
        }
    }
    QList<TooLongValue> found;
    auto rs = work.database().OpenRecordset(selectAll(work.tableName()), dao::dbOpenSnapshot);
    for (long row = 1; !rs->EOF_(); rs->MoveNext(), ++row) {
        for (const QString& field : fields) {
            const QVariant value = rs->Fields(field).Value();
            if (value.isNull()) { continue; }
            const int length = int(value.toString().size());
            if (length > sizes.value(field)) { found.append({row, field, length, sizes.value(field)}); }
        }
    }
    return found;
}

QString tooLongText(const TooLongValue& value)
{
    return QStringLiteral("Row %1, %2: %3 characters; the field holds %4")
        .arg(value.row)
        .arg(value.field)
        .arg(value.length)
        .arg(value.size);
}

long LoadWorkRows(WorkTable& work, dao::Database& target, const LoadRequest& request)
{
    dao::Transaction transaction(target);
    if (request.overwrite) {
        target.Execute(QStringLiteral("Delete * From ") + bracketed(work.tableName()), dao::dbFailOnError);
    }
    auto from = work.database().OpenRecordset(selectAll(work.tableName()), dao::dbOpenSnapshot);
    auto to = target.OpenRecordset(selectAll(work.tableName()));
    QStringList fields;
    for (int i = 0; i < from->FieldCount(); ++i) { fields.append(from->Fields(i).Name()); }
    const bool hasLocation = fields.contains(kLocationNum, Qt::CaseInsensitive);
    const bool hasGuid = fields.contains(kUniqueGUID, Qt::CaseInsensitive) && request.newGuid;
    long loaded = 0;
    for (; !from->EOF_(); from->MoveNext()) {
        to->AddNew();
        for (const QString& field : fields) {
            QVariant value = from->Fields(field).Value();
            if (hasLocation && field.compare(kLocationNum, Qt::CaseInsensitive) == 0 && isEmpty(value)) {
                value = request.locationNum;
            } else if (hasGuid && field.compare(kUniqueGUID, Qt::CaseInsensitive) == 0 && isEmpty(value)) {
                value = request.newGuid();
            }
            // A field the import left empty keeps what a new row gets from the table.
            if (value.isNull()) { continue; }
            to->Fields(field).setValue(value);
        }
        to->Update();
        ++loaded;
    }
    transaction.commit();
    work.clear();
    return loaded;
}

} // namespace qximport
