#include "platform/dao/WritableViews.h"

#include "platform/dao/Database.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/Store.h"
#include "platform/dao/WritableViewWords.h"

#include <QtCore/QStringList>
#include <utility>

namespace dao {

namespace detail {

QString id(const QString& name) { return sqltext::quoteIdentifier(name); }

bool listed(std::initializer_list<const char*> names, const QString& column)
{
    for (const char* name : names) {
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) { return true; }
    }
    return false;
}

QString refusedKeyMessage(const WritableView& v)
{
    return QStringLiteral("The key of a row of %1 cannot be changed.").arg(QLatin1String(v.view));
}

QString missingRowMessage(const WritableView& v, const ViewTable& t)
{
    return QStringLiteral("A new row of %1 needs its %2 row.").arg(QLatin1String(v.view), QLatin1String(t.table));
}

// Text for a literal of the triggers' own messages (fixed texts of the program's).
QString literal(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// "a = OLD.a AND b = OLD.b" (or NEW) over a table's key.
QString keyMatch(const ViewTable& t, const char* row, const TriggerWords& words)
{
    QStringList terms;
    for (const char* key : t.key) { terms << QStringLiteral("%1 = %2.%1").arg(words.name(QLatin1String(key)), QLatin1String(row)); }
    return terms.join(QLatin1String(" AND "));
}

// "a = NEW.a" for each of a table's own columns, and the test that any of them changed.
TableWrite tableWrite(const ViewTable& t, const QStringList& columns, const TriggerWords& words)
{
    QStringList sets;
    QStringList changed;
    for (const QString& column : columns) {
        if (!listed(t.columns, column)) { continue; }
        sets << QStringLiteral("%1 = NEW.%1").arg(words.name(column));
        changed << QString::fromLatin1(words.changed).arg(words.name(column));
    }
    return {sets.join(QLatin1String(", ")), changed.join(QLatin1String(" OR "))};
}

// The test that a column no table takes changed (writing one is refused); empty when there is none.
QString refusedChange(const WritableView& v, const QStringList& columns, const TriggerWords& words)
{
    QStringList refused;
    for (const QString& column : columns) {
        bool written = listed(v.rows.columns, column);
        for (const ViewTable& t : v.joined) { written = written || listed(t.columns, column); }
        if (!written) { refused << QString::fromLatin1(words.changed).arg(words.name(column)); }
    }
    return refused.join(QLatin1String(" OR "));
}

// The new row's columns and their values.
std::pair<QString, QString> newRow(const WritableView& v, const QStringList& columns, const TriggerWords& words)
{
    QStringList names;
    QStringList values;
    for (const QString& column : columns) {
        if (!listed(v.rows.key, column) && !listed(v.rows.columns, column)) { continue; }
        names << words.name(column);
        values << QStringLiteral("NEW.") + words.name(column);
    }
    return {names.join(QLatin1String(", ")), values.join(QLatin1String(", "))};
}

} // namespace detail

bool makeViewWritable(Database& db, const WritableView& v)
{
    const QString view = QLatin1String(v.view);
    if (!db.hasObject(Database::ObjectKind::View, view)) { return false; }
    const QStringList columns = db.columnNames(view);
    for (const char* key : v.rows.key) {
        if (!columns.contains(QLatin1String(key), Qt::CaseInsensitive)) { return false; }
    }
    return detail::storeOf(db).makeViewWritable(v, columns, db.levels());
}

void dropFormerTrigger(Database& db, const QString& name) { detail::storeOf(db).dropFormerTrigger(name, db.levels()); }

} // namespace dao
