#include "schema/QueryViews.h"

#include "platform/dao/Database.h"
#include "platform/dao/SqlText.h"

#include <QtSql/QSqlQuery>

namespace schema {

namespace {

// A view that a window writes through, and where its writes go.
struct WritableView {
    const char* view;
    const char* baseTable;
    std::initializer_list<const char*> key;       // identifies the base row; shown only
    std::initializer_list<const char*> writable;  // the columns written to the base table
};

const WritableView kWritableViews[] = {
    {"sysQuery_PromotionLink", "tblPromotionDetail", {"PromoID", "ReceiverNum"},
     {"PaysBestFlex", "PaysInstallation", "PaysActivation", "PaysEquipmentReinbursement", "PaysQuadLandB"}},
};

QString id(const QString& name)
{
    return dao::sqltext::quoteIdentifier(name);
}

bool listed(std::initializer_list<const char*> names, const QString& column)
{
    for (const char* name : names) {
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) { return true; }
    }
    return false;
}

QStringList viewColumns(dao::Database& db, const QString& view)
{
    QStringList columns;
    QSqlQuery q(db.connection());
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(id(view)))) { return columns; }
    while (q.next()) { columns << q.value(1).toString(); }
    return columns;
}

QString triggerName(const WritableView& v)
{
    return QStringLiteral("qz_write_") + QLatin1String(v.view);
}

bool triggerExists(dao::Database& db, const QString& name)
{
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ? COLLATE NOCASE"));
    q.addBindValue(name);
    return q.exec() && q.next();
}

QString triggerSql(const WritableView& v, const QStringList& columns)
{
    QStringList readOnlyChanged;
    QStringList sets;
    for (const QString& column : columns) {
        if (listed(v.writable, column)) {
            sets << QStringLiteral("%1 = NEW.%1").arg(id(column));
        } else {
            readOnlyChanged << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(id(column));
        }
    }
    QStringList where;
    for (const char* key : v.key) { where << QStringLiteral("%1 = OLD.%1").arg(id(QLatin1String(key))); }

    QString body;
    // A change of a column that belongs to the other table or to the key would
    // be lost without a word; refuse it instead.
    if (!readOnlyChanged.isEmpty()) {
        body += QStringLiteral("SELECT RAISE(ABORT, 'Only the pays flags can be changed through %1.') WHERE %2; ")
                    .arg(QLatin1String(v.view), readOnlyChanged.join(QLatin1String(" OR ")));
    }
    body += QStringLiteral("UPDATE %1 SET %2 WHERE %3; ")
                .arg(id(QLatin1String(v.baseTable)), sets.join(QLatin1String(", ")),
                     where.join(QLatin1String(" AND ")));
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 INSTEAD OF UPDATE ON %2 BEGIN %3END")
        .arg(id(triggerName(v)), id(QLatin1String(v.view)), body);
}

} // namespace

bool makeQueryViewsWritable(dao::Database& data)
{
    bool complete = true;
    for (const WritableView& v : kWritableViews) {
        bool isView = false;
        const auto name = data.objectName(QLatin1String(v.view), &isView);
        if (!name || !isView) {
            complete = false;
            continue;
        }
        if (triggerExists(data, triggerName(v))) { continue; }
        const QStringList columns = viewColumns(data, *name);
        bool keyed = true;
        for (const char* key : v.key) { keyed = keyed && columns.contains(QLatin1String(key), Qt::CaseInsensitive); }
        if (!keyed) {
            complete = false;
            continue;
        }
        data.Execute(triggerSql(v, columns));
    }
    return complete;
}

} // namespace schema
