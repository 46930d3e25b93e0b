#include "schema/QueryViews.h"

#include "platform/dao/Database.h"
#include "platform/dao/SqlText.h"


namespace schema {

namespace {

// One table behind a view: the key that names its row (view column = table
// column) and the view's columns that are its own.
struct BaseTable {
    const char* table;
    std::initializer_list<const char*> key;
    std::initializer_list<const char*> columns;
};

// A view that a window writes through. A new row of the view is a new row of
// `rows`, for a row of each `joined` table that must exist already.
struct WritableView {
    const char* view;
    BaseTable rows;
    std::initializer_list<BaseTable> joined;
};

const WritableView kWritableViews[] = {
    {"sysQuery_PromotionLink",
     {"tblPromotionDetail",
      {"PromoID", "ReceiverNum"},
      {"PaysBestFlex", "PaysInstallation", "PaysActivation", "PaysEquipmentReinbursement", "PaysQuadLandB"}},
     {{"tblPromotion",
       {"PromoID"},
       {"IncomeInstallationPrimary", "IncomeInstallationSecondary", "IncomeInstallationThird",
        "IncomeInstallationFourth", "IncomeEquipmentReinbursementPrimary", "IncomeEquipmentReinbursementSecondary",
        "IncomeEquipmentReinbursementThird", "IncomeEquipmentReinbursementFourth", "IncomeQuadLBReinbursement",
        "IncomeBestFlex", "IncomeActivationCommissionPrimary", "IncomeActivationCommissionSecondary",
        "IncomeActivationCommissionThird", "IncomeActivationCommissionFourth"}}}},
};

// Made by earlier versions: an UPDATE trigger that wrote the flags only.
const char* const kFormerTriggerPrefix = "qz_write_";

QString id(const QString& name) { return dao::sqltext::quoteIdentifier(name); }
QString id(const char* name) { return id(QLatin1String(name)); }

bool listed(std::initializer_list<const char*> names, const QString& column)
{
    for (const char* name : names) {
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) { return true; }
    }
    return false;
}

QStringList viewColumns(dao::Database& db, const QString& view) { return db.columnNames(view); }

QString updateTrigger(const WritableView& v) { return QStringLiteral("qz_update_") + QLatin1String(v.view); }
QString insertTrigger(const WritableView& v) { return QStringLiteral("qz_insert_") + QLatin1String(v.view); }

bool triggerExists(dao::Database& db, const QString& name) { return db.hasObject(dao::Database::ObjectKind::Trigger, name); }

// "a = OLD.a AND b = OLD.b" (or NEW) over a table's key.
QString keyMatch(const BaseTable& t, const char* row)
{
    QStringList terms;
    for (const char* key : t.key) { terms << QStringLiteral("%1 = %2.%1").arg(id(key), QLatin1String(row)); }
    return terms.join(QLatin1String(" AND "));
}

// The statement that writes a table's columns of the view's row, when any of them changed.
QString writeTable(const BaseTable& t, const QStringList& viewColumns)
{
    QStringList sets;
    QStringList changed;
    for (const QString& column : viewColumns) {
        if (!listed(t.columns, column)) { continue; }
        sets << QStringLiteral("%1 = NEW.%1").arg(id(column));
        changed << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(id(column));
    }
    if (sets.isEmpty()) { return {}; }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND (%4); ")
        .arg(id(t.table), sets.join(QLatin1String(", ")), keyMatch(t, "OLD"), changed.join(QLatin1String(" OR ")));
}

QString updateTriggerSql(const WritableView& v, const QStringList& columns)
{
    // A change of the key, or of a column that belongs to no table, would be
    // lost without a word; refuse it instead.
    QStringList refused;
    for (const QString& column : columns) {
        bool written = listed(v.rows.columns, column);
        for (const BaseTable& t : v.joined) { written = written || listed(t.columns, column); }
        if (!written) { refused << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(id(column)); }
    }
    QString body;
    if (!refused.isEmpty()) {
        body += QStringLiteral("SELECT RAISE(ABORT, 'The key of a row of %1 cannot be changed.') WHERE %2; ")
                    .arg(QLatin1String(v.view), refused.join(QLatin1String(" OR ")));
    }
    body += writeTable(v.rows, columns);
    for (const BaseTable& t : v.joined) { body += writeTable(t, columns); }
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 INSTEAD OF UPDATE ON %2 BEGIN %3END")
        .arg(id(updateTrigger(v)), id(v.view), body);
}

QString insertTriggerSql(const WritableView& v, const QStringList& columns)
{
    QString body;
    for (const BaseTable& t : v.joined) {
        body += QStringLiteral("SELECT RAISE(ABORT, 'A new row of %1 needs its %2 row.') WHERE NOT EXISTS "
                               "(SELECT 1 FROM %3 WHERE %4); ")
                    .arg(QLatin1String(v.view), QLatin1String(t.table), id(t.table), keyMatch(t, "NEW"));
    }
    QStringList names;
    QStringList values;
    for (const QString& column : columns) {
        if (!listed(v.rows.key, column) && !listed(v.rows.columns, column)) { continue; }
        names << id(column);
        values << QStringLiteral("NEW.") + id(column);
    }
    body += QStringLiteral("INSERT INTO %1 (%2) VALUES (%3); ")
                .arg(id(v.rows.table), names.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 INSTEAD OF INSERT ON %2 BEGIN %3END")
        .arg(id(insertTrigger(v)), id(v.view), body);
}

} // namespace

bool makeQueryViewsWritable(dao::Database& data)
{
    // The write triggers are the file's own kind; a schema of the shop's
    // server has none of them yet, and its join views stay read-only.
    if (data.onServer()) { return false; }
    bool complete = true;
    for (const WritableView& v : kWritableViews) {
        bool isView = false;
        const auto name = data.objectName(QLatin1String(v.view), &isView);
        if (!name || !isView) {
            complete = false;
            continue;
        }
        const QString former = QLatin1String(kFormerTriggerPrefix) + QLatin1String(v.view);
        if (triggerExists(data, former)) { data.Execute(QStringLiteral("DROP TRIGGER ") + id(former)); }
        if (triggerExists(data, updateTrigger(v)) && triggerExists(data, insertTrigger(v))) { continue; }
        const QStringList columns = viewColumns(data, *name);
        bool keyed = true;
        for (const char* key : v.rows.key) { keyed = keyed && columns.contains(QLatin1String(key), Qt::CaseInsensitive); }
        if (!keyed) {
            complete = false;
            continue;
        }
        data.Execute(updateTriggerSql(v, columns));
        data.Execute(insertTriggerSql(v, columns));
    }
    return complete;
}

} // namespace schema
