// The write triggers of a view on a file: SQLite's INSTEAD OF triggers
// (see WritableViews.h).

#include "platform/dao/SqlText.h"
#include "platform/dao/StoreOperations.h"
#include "platform/dao/WritableViewWords.h"
#include "platform/dao/sqlite/SqliteStore.h"

namespace dao {

namespace {

using namespace detail;

QString fileName(const QString& name) { return id(name); }
const TriggerWords kFileWords{fileName, "NEW.%1 IS NOT OLD.%1"};

QString fileUpdateTrigger(const WritableView& v) { return QStringLiteral("qz_update_") + QLatin1String(v.view); }
QString fileInsertTrigger(const WritableView& v) { return QStringLiteral("qz_insert_") + QLatin1String(v.view); }

QString fileWriteTable(const ViewTable& t, const QStringList& columns)
{
    const TableWrite write = tableWrite(t, columns, kFileWords);
    if (write.sets.isEmpty()) { return {}; }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND (%4); ")
        .arg(id(QLatin1String(t.table)), write.sets, keyMatch(t, "OLD", kFileWords), write.changed);
}

QString fileUpdateSql(const WritableView& v, const QStringList& columns)
{
    QString body;
    if (const QString refused = refusedChange(v, columns, kFileWords); !refused.isEmpty()) {
        body += QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2; ").arg(literal(refusedKeyMessage(v)), refused);
    }
    body += fileWriteTable(v.rows, columns);
    for (const ViewTable& t : v.joined) { body += fileWriteTable(t, columns); }
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 INSTEAD OF UPDATE ON %2 BEGIN %3END")
        .arg(id(fileUpdateTrigger(v)), id(QLatin1String(v.view)), body);
}

QString fileInsertSql(const WritableView& v, const QStringList& columns)
{
    QString body;
    for (const ViewTable& t : v.joined) {
        body += QStringLiteral("SELECT RAISE(ABORT, %1) WHERE NOT EXISTS (SELECT 1 FROM %2 WHERE %3); ")
                    .arg(literal(missingRowMessage(v, t)), id(QLatin1String(t.table)), keyMatch(t, "NEW", kFileWords));
    }
    const auto [names, values] = newRow(v, columns, kFileWords);
    body += QStringLiteral("INSERT INTO %1 (%2) VALUES (%3); ").arg(id(QLatin1String(v.rows.table)), names, values);
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 INSTEAD OF INSERT ON %2 BEGIN %3END")
        .arg(id(fileInsertTrigger(v)), id(QLatin1String(v.view)), body);
}


} // namespace

bool store::SqliteConnection::makeViewWritable(const WritableView& v, const QStringList& columns,
                                               const std::shared_ptr<detail::Levels>& levels)
{
    const auto has = [&](const QString& name) { return hasObject(ObjectKind::Trigger, name); };
    if (has(fileUpdateTrigger(v)) && has(fileInsertTrigger(v))) { return true; }
    detail::executeOn(*this, levels, fileUpdateSql(v, columns), nullptr, false);
    detail::executeOn(*this, levels, fileInsertSql(v, columns), nullptr, false);
    return true;
}

void store::SqliteConnection::dropFormerTrigger(const QString& name, const std::shared_ptr<detail::Levels>& levels)
{
    if (hasObject(ObjectKind::Trigger, name)) {
        detail::executeOn(*this, levels, QStringLiteral("DROP TRIGGER ") + sqltext::quoteIdentifier(name), nullptr, false);
    }
}

} // namespace dao
