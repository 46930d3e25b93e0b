#include "maintenance/DataManager.h"

#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "maintenance/EngineCatalogue.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"
#include "platform/runtime/AppError.h"

namespace maintenance {

namespace {
constexpr long kNoSuchMember = 438;
constexpr long kCannotExecuteSelect = 3065;
constexpr long kTextAfterStatement = 3142;

[[noreturn]] void refuseAsNotOneSelect()
{
    throw AppError(kTextAfterStatement, QStringLiteral("DAO.Database"),
                   QStringLiteral("Characters found after end of SQL statement."));
}

// Refuses a statement that is more than one statement, or one that writes,
// as the engine runs it. A statement the engine cannot prepare is left to the
// run, which reports the engine's own error for it.
void requireOneReadingStatement(dao::Database& db, const QString& sql)
{
    const std::optional<bool> oneReading = db.isOneReadingStatement(sql);
    if (oneReading && !*oneReading) { refuseAsNotOneSelect(); }
}

} // namespace

std::shared_ptr<dao::Database> databaseNamed(const clsData& data, const QString& name)
{
    const QString property = QStringLiteral("db") + name;
    if (property.compare(QLatin1String("dbData"), Qt::CaseInsensitive) == 0) { return data.dbData(); }
    if (property.compare(QLatin1String("dbSystem"), Qt::CaseInsensitive) == 0) { return data.dbSystem(); }
    if (property.compare(QLatin1String("dbContracts"), Qt::CaseInsensitive) == 0) { return data.dbContracts(); }
    throw AppError(kNoSuchMember, QStringLiteral("Quenzar"),
                   QStringLiteral("Object doesn't support this property or method"));
}

QString databaseListSql(const QString& fieldName)
{
    return QStringLiteral("SELECT ") + fieldName + QStringLiteral(" from [Databases] WHERE [") + fieldName
        + QStringLiteral("] <> 'system' ORDER BY ") + fieldName;
}

QString objectsSql()
{
    return QStringLiteral("SELECT MSysObjects.Type, MSysObjects.Name, MSysObjects.DateCreate, MSysObjects.DateUpdate, "
                          "MSysObjects.Connect, MSysObjects.Database")
        + QStringLiteral(" From MSysObjects")
        + QStringLiteral(" WHERE (((MSysObjects.Type) In (1,5)) AND ((MSysObjects.Flags) = 0))")
        + QStringLiteral(" or ((MSysObjects.Type) = 4)")
        + QStringLiteral(" ORDER BY MSysObjects.Type, MSysObjects.Name;");
}

QString queryFieldsSql(const QString& queryName)
{
    // The name is a value: quoted as one, it names a query or nothing.
    return QStringLiteral("SELECT MSysObjects.Name, MSysQueries.Expression, MSysQueries.Name1, MSysQueries.Name2")
        + QStringLiteral(" FROM MSysObjects INNER JOIN MSysQueries ON MSysObjects.Id = MSysQueries.ObjectId")
        + QStringLiteral(" WHERE (((MSysQueries.Attribute) In (6,7))) AND MSysObjects.Name = ") + SQLText(queryName)
        + QStringLiteral(";");
}

bool isSelectStatement(const QString& sql)
{
    return sql.left(6).toUpper() == QLatin1String("SELECT");
}

std::shared_ptr<dao::Recordset> runStatement(dao::Database& db, const QString& sql, bool deleteAccess)
{
    // The catalogue is there for statements of the box too.
    ensureEngineCatalogue(db);
    if (isSelectStatement(sql)) {
        return db.OpenRecordset(sql, deleteAccess ? dao::dbOpenDynaset : dao::dbOpenSnapshot);
    }
    if (dao::sqltext::leadingKeyword(sql).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0) {
        throw AppError(kCannotExecuteSelect, QStringLiteral("DAO.Database"), QStringLiteral("Cannot execute a select query."));
    }
    db.Execute(sql, dao::dbSeeChanges);
    return nullptr;
}

std::shared_ptr<dao::Recordset> runSelectOnly(dao::Database& db, const QString& sql, bool deleteAccess)
{
    ensureEngineCatalogue(db);
    if (!isSelectStatement(sql)) { refuseAsNotOneSelect(); }
    requireOneReadingStatement(db, sql);
    return db.OpenRecordset(sql, deleteAccess ? dao::dbOpenDynaset : dao::dbOpenSnapshot);
}

} // namespace maintenance
