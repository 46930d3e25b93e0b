#pragma once
// Changes the type or size of a field that may hold data, be indexed or take
// part in relations: relations and indexes off, field renamed out of the way,
// new field at the same position, data copied, old field dropped, indexes and
// relations back. Runs in the database's own transaction: a failure leaves the
// table as it was and raises 55555 (source "ChangeFieldType") whose
// description names the stage that failed.

#include <QtCore/QString>

namespace dao {
class Database;
}

namespace modChangeFieldType {

constexpr long ChangeFieldTypeError = 55555;

void ChangeFieldType(dao::Database& db, const QString& tableName, const QString& fieldName, int newType,
                     long size, bool allowZeroLength, bool allowNull, long attributes);

} // namespace modChangeFieldType
