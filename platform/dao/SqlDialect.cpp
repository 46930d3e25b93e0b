#include "platform/dao/SqlDialect.h"

#include "platform/dao/SqlText.h"

namespace dao::dialect {

QString toSqlite(const QString& sql) { return sqltext::quoteFunctionKeywords(sql); }

QString conditionToSqlite(const QString& condition) { return sqltext::quoteFunctionKeywords(condition); }

} // namespace dao::dialect
