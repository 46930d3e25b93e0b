#include "platform/dao/Metadata.h"

#include <QtSql/QSqlDatabase>

namespace dao {

std::optional<FieldMeta> readFieldMeta(const QSqlDatabase&, const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QString> readQueryDefSql(const QSqlDatabase&, const QString&)
{
    return std::nullopt;
}

} // namespace dao
