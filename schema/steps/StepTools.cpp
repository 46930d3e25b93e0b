#include "schema/steps/StepTools.h"

#include "core/ItemExists.h"
#include "core/SqlLiterals.h"
#include "platform/dao/Database.h"
#include "platform/dao/QueryDef.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "schema/SchemaTools.h"
#include "schema/StoredQueries.h"


namespace schema::steps {

std::optional<dao::TableDef> tableIfPresent(dao::Database& db, const QString& name)
{
    dao::TableDefs tables = db.TableDefs();
    if (!ItemExists(tables, name)) { return std::nullopt; }
    return tables.Item(name);
}

bool tableExists(dao::Database& db, const QString& name)
{
    return ItemExists(db.TableDefs(), name);
}

void addFields(dao::TableDef& table, const QList<NewField>& fields)
{
    for (const NewField& f : fields) {
        CreateTableField(table, QString::fromLatin1(f.name), f.type, f.size, f.allowZeroLength);
    }
}

NewTableResult createTableIfMissing(dao::Database& db, const QString& name, const QList<NewField>& fields,
                                    const QString& indexName, const QString& indexFields)
{
    if (tableExists(db, name)) { return NewTableResult::AlreadyThere; }
    dao::TableDef table = db.CreateTableDef(name);
    if (!table.Updatable()) { return NewTableResult::NotUpdatable; }
    addFields(table, fields);
    db.TableDefs().Append(table);
    if (!indexName.isEmpty()) {
        dao::Index index = table.CreateIndex(indexName);
        index.setFields(indexFields);
        index.setUnique(true);
        index.setPrimary(true);
        index.setIgnoreNulls(false);
        table.Indexes().Append(index);
    }
    return NewTableResult::Created;
}

void fillWhereNull(dao::Database& db, const QString& table, const QString& column, const QString& value,
                   const QString& condition, int options)
{
    QString sql = QStringLiteral("UPDATE [%1] SET [%2] = %3 WHERE [%2] Is Null").arg(table, column, value);
    if (!condition.isEmpty()) { sql += QStringLiteral(" AND (%1)").arg(condition); }
    db.Execute(sql, options);
}

void addIndexIfMissing(dao::TableDef& table, const QString& indexName, const QString& field)
{
    dao::Indexes indexes = table.Indexes();
    if (ItemExists(indexes, indexName)) { return; }
    dao::Index index = table.CreateIndex(indexName);
    index.setFields(field);
    index.setPrimary(false);
    index.setUnique(false);
    index.setIgnoreNulls(false);
    indexes.Append(index);
}

QuerySetResult setQueryText(dao::Database& db, const QString& name, int step, bool createWhenMissing)
{
    const QString sql = storedQuerySql(name, step);
    dao::QueryDefs queries = db.QueryDefs();
    dao::QueryDef query;
    if (ItemExists(queries, name)) {
        query = queries.Item(name);
    } else if (createWhenMissing) {
        query = db.CreateQueryDef(name, sql);
    } else {
        return QuerySetResult::Missing;
    }
    if (!query.Updatable()) { return QuerySetResult::NotUpdatable; }
    query.setSQL(sql);
    return QuerySetResult::Set;
}

bool rowAbsent(dao::Database& db, const QString& selectSql)
{
    const auto rs = db.OpenRecordset(selectSql, dao::dbOpenSnapshot);
    const bool absent = rs->BOF() && rs->EOF_();
    rs->Close();
    return absent;
}

QString sqlValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) { return QStringLiteral("Null"); }
    if (value.typeId() == QMetaType::QString) { return SQLText(value); }
    return SQLNumber(value);
}

QString insertStatement(const QString& table, const QStringList& columns, const QVariantList& values)
{
    QStringList quotedColumns;
    for (const QString& c : columns) { quotedColumns << QLatin1Char('[') + c + QLatin1Char(']'); }
    QStringList texts;
    for (const QVariant& v : values) { texts << sqlValue(v); }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
        .arg(table, quotedColumns.join(QLatin1Char(',')), texts.join(QLatin1Char(',')));
}

void setQueryParameterTypes(dao::Database& db, const QString& query, const QStringList& names, int type)
{
    dao::Parameters parameters = db.QueryDefs().Item(query).Parameters();
    for (const QString& name : names) {
        if (ItemExists(parameters, name)) { parameters.Item(name).setType(type); }
    }
}

} // namespace schema::steps
