#include "schema/ChangeFieldType.h"

#include "platform/dao/ChangeMarks.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Relation.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QList>

namespace modChangeFieldType {

namespace {

// One field of a relation that was taken off, in the order of the relation's fields.
struct RelationRecord {
    QString name;
    int attributes = 0;
    QString table;
    QString foreignTable;
    QString fieldName;
    QString foreignName;
};

// One field of an index that was taken off, in the order of the index's fields.
struct IndexRecord {
    QString name;
    bool primary = false;
    bool unique = false;
    bool required = false;
    bool ignoreNulls = false;
    bool clustered = false;
    QString fieldName;
    int fieldAttributes = 0;
};

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void SaveRelationFields(const dao::Relation& relation, QList<RelationRecord>& list)
{
    for (const dao::RelationField& field : relation.Fields()) {
        list.append({relation.Name(), relation.Attributes(), relation.Table(), relation.ForeignTable(), field.Name(),
                     field.ForeignName()});
    }
}

void SaveIndexFields(const dao::Index& index, QList<IndexRecord>& list)
{
    for (const dao::IndexField& field : index.Fields()) {
        list.append({index.Name(), index.Primary(), index.Unique(), index.Required(), index.IgnoreNulls(),
                     index.Clustered(), field.Name(), field.Attributes()});
    }
}

bool TableFieldExists(const dao::TableDef& table, const QString& name)
{
    return table.Fields().Contains(name);
}

bool relationUsesField(const dao::Relation& relation, const QString& table, const QString& field)
{
    if (sameName(relation.Table(), table)) {
        for (const dao::RelationField& f : relation.Fields()) {
            if (sameName(f.Name(), field)) { return true; }
        }
        return false;
    }
    if (!sameName(relation.ForeignTable(), table)) { return false; }
    for (const dao::RelationField& f : relation.Fields()) {
        if (sameName(f.ForeignName(), field)) { return true; }
    }
    return false;
}

bool indexUsesField(const dao::Index& index, const QString& field)
{
    for (const dao::IndexField& f : index.Fields()) {
        if (sameName(f.Name(), field)) { return true; }
    }
    return false;
}

bool isEngineError(long number)
{
    return number >= 3000 && number < 4000;
}

} // namespace

void ChangeFieldType(dao::Database& db, const QString& tableName, const QString& fieldName, int newType, long size,
                     bool allowZeroLength, bool allowNull, long attributes)
{
    QString stage;
    QString detail;
    auto beginStage = [&](const QString& text) {
        stage = text;
        detail.clear();
    };
    const QString where = QStringLiteral("[") + tableName + QStringLiteral("]![") + fieldName + QStringLiteral("]");

    QList<RelationRecord> relations;
    QList<IndexRecord> indexes;

    // All stages run in the database's own transaction, which nests inside the
    // transaction of an upgrade step: a failure at any stage puts the table,
    // its indexes and its relations back as they were.
    dao::Transaction transaction(db);
    try {
        beginStage(QStringLiteral("Removing relations on ") + where);
        {
            dao::Relations all = db.Relations();
            for (int i = all.Count() - 1; i >= 0; --i) {
                const dao::Relation relation = all.Item(i);
                if (!relationUsesField(relation, tableName, fieldName)) { continue; }
                SaveRelationFields(relation, relations);
                detail = QStringLiteral("Removing relation ") + relation.Name();
                all.Delete(relation.Name());
            }
        }

        beginStage(QStringLiteral("Removing indexes on ") + where);
        {
            db.TableDefs().Refresh();
            dao::TableDef table = db.TableDefs().Item(tableName);
            dao::Indexes all = table.Indexes();
            all.Refresh();
            for (int i = all.Count() - 1; i >= 0; --i) {
                const dao::Index index = all.Item(i);
                if (index.Foreign() || !indexUsesField(index, fieldName)) { continue; }
                SaveIndexFields(index, indexes);
                detail = QStringLiteral("Removing index ") + index.Name();
                all.Delete(index.Name());
            }
        }
        beginStage(QStringLiteral("Renaming field"));
        QString temporaryName;
        // The new field takes the stored name's letter case, not the caller's.
        QString storedName = fieldName;
        int position = 0;
        {
            dao::TableDef table = db.TableDefs().Item(tableName);
            table.Fields().Refresh();
            dao::FieldDef field = table.Fields().Item(fieldName);
            position = field.OrdinalPosition();
            storedName = field.Name();
            for (int n = 1;; ++n) {
                temporaryName = QStringLiteral("XXX") + QString::number(n);
                if (!TableFieldExists(table, temporaryName)) { break; }
            }
            detail = QStringLiteral("to ") + temporaryName;
            field.setName(temporaryName);
        }

        beginStage(QStringLiteral("Adding new field"));
        {
            dao::TableDef table = db.TableDefs().Item(tableName);
            table.Fields().Refresh();
            dao::FieldDef field = table.CreateField(storedName, newType);
            if (size != 0) { field.setSize(static_cast<int>(size)); }
            if (newType == dao::dbText) { field.setAllowZeroLength(allowZeroLength); }
            field.setRequired(!allowNull);
            field.setAttributes(static_cast<int>(attributes));
            field.setOrdinalPosition(position);
            table.Fields().Append(field);
        }

        beginStage(QStringLiteral("Copying data from ") + temporaryName + QStringLiteral(" to ") + fieldName);
        {
            // The values move to the field's new form: no row changes for
            // replication, so none is marked to be sent again.
            dao::UnmarkedWrites unmarked(db);
            db.Execute(QStringLiteral("UPDATE [") + tableName + QStringLiteral("] SET [") + fieldName + QStringLiteral("]=[")
                           + temporaryName + QStringLiteral("]"),
                       dao::dbFailOnError);
            unmarked.end();
        }

        beginStage(QStringLiteral("Deleting temporary field ") + temporaryName);
        db.TableDefs().Item(tableName).Fields().Delete(temporaryName);

        beginStage(QStringLiteral("Adding indexes back into table"));
        {
            dao::TableDef table = db.TableDefs().Item(tableName);
            table.Fields().Refresh();
            table.Indexes().Refresh();
            dao::Index building;
            auto appendBuilt = [&] {
                if (building.isNull()) { return; }
                detail = QStringLiteral("Adding index ") + building.Name();
                table.Indexes().Append(building);
            };
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const IndexRecord& record = indexes[i];
                if (i == 0 || !sameName(record.name, indexes[i - 1].name)) {
                    appendBuilt();
                    building = table.CreateIndex(record.name);
                    building.setPrimary(record.primary);
                    building.setUnique(record.unique);
                    building.setRequired(record.required);
                    building.setIgnoreNulls(record.ignoreNulls);
                    building.setClustered(record.clustered);
                }
                dao::IndexField field = building.CreateField(record.fieldName);
                field.setAttributes(record.fieldAttributes);
                building.Fields().Append(field);
            }
            appendBuilt();
        }

        beginStage(QStringLiteral("Adding relations back into database"));
        {
            dao::Relations all = db.Relations();
            all.Refresh();
            dao::Relation building;
            auto appendBuilt = [&] {
                if (building.isNull()) { return; }
                detail = QStringLiteral("Adding relation ") + building.Name();
                all.Append(building);
            };
            for (qsizetype i = 0; i < relations.size(); ++i) {
                const RelationRecord& record = relations[i];
                if (i == 0 || !sameName(record.name, relations[i - 1].name)) {
                    appendBuilt();
                    building = db.CreateRelation(record.name, record.table, record.foreignTable, record.attributes);
                }
                building.Fields().Append(building.CreateField(record.fieldName, record.foreignName));
            }
            appendBuilt();
        }

        transaction.commit();
    } catch (const std::exception& error) {
        QString message = QStringLiteral("Error ") + stage;
        if (!detail.isEmpty()) { message += QStringLiteral("\r\n") + detail; }
        if (const auto* appError = dynamic_cast<const AppError*>(&error)) {
            if (isEngineError(appError->number())) {
                message += QStringLiteral("\r\nError ") + QString::number(appError->number()) + QStringLiteral(" (")
                           + appError->source() + QStringLiteral(") ") + appError->description();
            } else {
                message += QStringLiteral("\r\nError ") + QString::number(appError->number()) + QLatin1Char(' ')
                           + appError->description();
            }
        } else {
            message += QStringLiteral("\r\nError 0 ") + QString::fromUtf8(error.what());
        }
        try {
            transaction.rollback();
        } catch (const AppError& failed) {
            // Nothing of the change stays (the whole transaction went with it), and the person is told.
            message += QStringLiteral("\r\nThe rollback failed: Error ") + QString::number(failed.number())
                       + QLatin1Char(' ') + failed.description();
        }
        throw AppError(ChangeFieldTypeError, QStringLiteral("ChangeFieldType"), message);
    }
}

} // namespace modChangeFieldType
