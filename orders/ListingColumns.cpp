#include "orders/ListingColumns.h"

#include "core/CardNumbers.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

namespace orders {

bool isMaskedField(const QString& field)
{
    return cardNumbers::isMaskedField(field);
}

QString listedColumn(const QString& field)
{
    const QString name = u'[' + field + u']';
    if (cardNumbers::isSecurityCodeField(field)) {
        return QStringLiteral("CASE WHEN %1 IS NULL OR %1 = '' THEN %1 ELSE '****' END AS %1").arg(name);
    }
    if (cardNumbers::isLastFourField(field)) {
        return QStringLiteral("CASE WHEN %1 IS NULL OR %1 = '' THEN %1 ELSE '****' & Right(%1, 4) END AS %1")
            .arg(name);
    }
    return field;
}

QString listedColumns(const QStringList& fields)
{
    QStringList items;
    items.reserve(fields.size());
    for (const QString& field : fields) { items.append(listedColumn(field)); }
    return items.join(QLatin1String(", "));
}

QStringList tableFields(dao::Database& db, const QString& table)
{
    const auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE 0 = 1").arg(table), dao::dbOpenSnapshot);
    QStringList fields;
    for (int i = 0; i < rs->FieldCount(); ++i) { fields.append(rs->Fields(i).Name()); }
    return fields;
}

QString selectEveryField(dao::Database& db, const QString& table, const QString& rest)
{
    QString sql = QStringLiteral("SELECT ") + listedColumns(tableFields(db, table)) + QStringLiteral(" FROM [")
        + table + u']';
    if (!rest.isEmpty()) { sql += u' ' + rest; }
    return sql;
}

} // namespace orders
