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
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <optional>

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

// The value a work row's field is loaded with: the workstation's location, or
// a new identifier, where the import left them empty (no identifier without
// a maker of them).
QVariant loadedValue(const QString& field, const QVariant& value, const LoadRequest& request)
{
    if (!isEmpty(value)) { return value; }
    if (field.compare(kLocationNum, Qt::CaseInsensitive) == 0) { return request.locationNum; }
    if (field.compare(kUniqueGUID, Qt::CaseInsensitive) == 0 && request.newGuid) { return request.newGuid(); }
    return value;
}

// A key value as the table compares it: numbers by their value, text
// without regard to case.
QString keyPart(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 17);
    default: return value.toString().toCaseFolded();
    }
}

long copyWorkRows(WorkTable& work, dao::Database& target, const LoadRequest& request)
{
    dao::Transaction transaction(target);
    if (request.overwrite) {
        target.Execute(QStringLiteral("Delete * From ") + bracketed(work.tableName()), dao::dbFailOnError);
    }
    auto from = work.database().OpenRecordset(selectAll(work.tableName()), dao::dbOpenSnapshot);
    auto to = target.OpenRecordset(selectAll(work.tableName()));
    QStringList fields;
    for (int i = 0; i < from->FieldCount(); ++i) { fields.append(from->Fields(i).Name()); }
    long loaded = 0;
    for (; !from->EOF_(); from->MoveNext()) {
        to->AddNew();
        for (const QString& field : fields) {
            const QVariant value = loadedValue(field, from->Fields(field).Value(), request);
            // A field the import left empty keeps what a new row gets from the table.
            if (value.isNull()) { continue; }
            to->Fields(field).setValue(value);
        }
        to->Update();
        ++loaded;
    }
    transaction.commit();
    return loaded;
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
    long loaded = 0;
    try {
        loaded = copyWorkRows(work, target, request);
    } catch (const AppError& error) {
        // Rolled back by now: which rows repeat a key is read from the table as it was.
        if (error.number() != dao::Err::DuplicateKey) { throw; }
        const QList<RepeatedKey> repeated = repeatedKeys(work, target, request);
        if (repeated.isEmpty()) { throw; }
        throw KeysRepeated(error.number(), error.source(), repeatedKeysText(repeated, work.tableName()));
    }
    work.clear();
    return loaded;
}

QList<RepeatedKey> repeatedKeys(const WorkTable& work, dao::Database& target, const LoadRequest& request)
{
    // The keys as loaded, without making identifiers: a new one repeats nothing.
    LoadRequest asLoaded = request;
    asLoaded.newGuid = nullptr;
    QList<RepeatedKey> found;
    QSet<long> named;
    for (const dao::Index& index : target.TableDefs().Item(work.tableName()).Indexes()) {
        if (!index.Primary() && !index.Unique()) { continue; }
        QStringList fields;
        for (const dao::IndexField& field : index.Fields()) { fields.append(field.Name()); }
        if (fields.isEmpty()) { continue; }
        QStringList columns;
        for (const QString& field : fields) { columns.append(bracketed(field)); }
        const QString select = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                               + bracketed(work.tableName());
        // A key with a Null part is no key the index compares.
        const auto keyOf = [&](dao::Recordset& rs, const LoadRequest* load, QString* shown) -> std::optional<QString> {
            QStringList parts;
            QStringList texts;
            for (int i = 0; i < fields.size(); ++i) {
                QVariant value = rs.Fields(i).Value();
                if (load) { value = loadedValue(fields[i], value, *load); }
                if (isEmpty(value)) { return std::nullopt; }
                parts.append(keyPart(value));
                texts.append(fields[i] + u' ' + value.toString());
            }
            if (shown) { *shown = texts.join(QStringLiteral(", ")); }
            return parts.join(QChar(0x1F));
        };
        QHash<QString, long> firstRow;   // 0: a row of the table
        if (!request.overwrite) {
            for (auto live = target.OpenRecordset(select, dao::dbOpenSnapshot); !live->EOF_(); live->MoveNext()) {
                if (const auto key = keyOf(*live, nullptr, nullptr)) { firstRow.insert(*key, 0); }
            }
        }
        auto rs = work.database().OpenRecordset(select, dao::dbOpenSnapshot);
        for (long row = 1; !rs->EOF_(); rs->MoveNext(), ++row) {
            QString shown;
            const auto key = keyOf(*rs, &asLoaded, &shown);
            if (!key) { continue; }
            const auto earlier = firstRow.constFind(*key);
            if (earlier == firstRow.cend()) {
                firstRow.insert(*key, row);
            } else if (!named.contains(row)) {
                named.insert(row);
                found.append({row, shown, *earlier});
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const RepeatedKey& a, const RepeatedKey& b) { return a.row < b.row; });
    return found;
}

QString repeatedKeysText(const QList<RepeatedKey>& repeated, const QString& table)
{
    QStringList named;
    for (qsizetype i = 0; i < repeated.size() && i < kRepeatedKeysNamed; ++i) {
        const RepeatedKey& r = repeated[i];
        named.append(r.earlierRow > 0 ? QStringLiteral("row %1 (%2) as row %3").arg(r.row).arg(r.key).arg(r.earlierRow)
                                      : QStringLiteral("row %1 (%2) is in %3 already").arg(r.row).arg(r.key, table));
    }
    const qsizetype more = repeated.size() - named.size();
    return QStringLiteral("%1 row(s) repeat a key of %2: %3%4.")
        .arg(repeated.size())
        .arg(table, named.join(QStringLiteral("; ")),
             more > 0 ? QStringLiteral("; and %1 more").arg(more) : QString());
}

} // namespace qximport
