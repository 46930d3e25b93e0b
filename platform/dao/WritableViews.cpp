#include "platform/dao/WritableViews.h"

#include "platform/dao/Database.h"
#include "platform/dao/PostgresStore.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/Transaction.h"

#include <QtCore/QStringList>
#include <utility>

namespace dao {

namespace {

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

// How a store's triggers name a column and test it for a change.
struct TriggerWords {
    QString (*name)(const QString&);
    const char* changed;  // %1: the column's name
};

// "a = OLD.a AND b = OLD.b" (or NEW) over a table's key.
QString keyMatch(const ViewTable& t, const char* row, const TriggerWords& words)
{
    QStringList terms;
    for (const char* key : t.key) { terms << QStringLiteral("%1 = %2.%1").arg(words.name(QLatin1String(key)), QLatin1String(row)); }
    return terms.join(QLatin1String(" AND "));
}

// "a = NEW.a" for each of a table's own columns, and the test that any of them changed.
struct TableWrite {
    QString sets;
    QString changed;
};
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

// ---------------------------------------------------------------------------
// A file: SQLite's INSTEAD OF triggers.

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

bool makeFileViewWritable(Database& db, const WritableView& v, const QStringList& columns)
{
    const auto has = [&](const QString& name) { return db.hasObject(Database::ObjectKind::Trigger, name); };
    if (has(fileUpdateTrigger(v)) && has(fileInsertTrigger(v))) { return true; }
    db.Execute(fileUpdateSql(v, columns));
    db.Execute(fileInsertSql(v, columns));
    return true;
}

// ---------------------------------------------------------------------------
// A schema of the shop's server: trigger functions in PL/pgSQL, names folded
// to lower case as the server keeps them. A refusal is a failed check
// (check_violation), which the engine reports as a validation error.

QString serverName(const QString& name) { return id(name.toLower()); }
const TriggerWords kServerWords{serverName, "NEW.%1 IS DISTINCT FROM OLD.%1"};

QString serverFunction(const WritableView& v, const char* what)
{
    return serverName(QStringLiteral("qz_%1_%2").arg(QLatin1String(what), QLatin1String(v.view)));
}

QString serverWriteTable(const ViewTable& t, const QStringList& columns)
{
    const TableWrite write = tableWrite(t, columns, kServerWords);
    if (write.sets.isEmpty()) { return {}; }
    return QStringLiteral("  IF %1 THEN\n    UPDATE %2 SET %3 WHERE %4;\n  END IF;\n")
        .arg(write.changed, serverName(QLatin1String(t.table)), write.sets, keyMatch(t, "OLD", kServerWords));
}

QString serverRefusal(const QString& message)
{
    return QStringLiteral("RAISE EXCEPTION USING ERRCODE = 'check_violation', MESSAGE = %1;").arg(literal(message));
}

QString serverFunctionSql(const QString& function, const QString& body)
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $qz$\nBEGIN\n%2"
                          "  RETURN NEW;\nEND $qz$;\n")
        .arg(function, body);
}

QString serverUpdateSql(const WritableView& v, const QStringList& columns)
{
    QString body;
    if (const QString refused = refusedChange(v, columns, kServerWords); !refused.isEmpty()) {
        body += QStringLiteral("  IF %1 THEN %2 END IF;\n").arg(refused, serverRefusal(refusedKeyMessage(v)));
    }
    body += serverWriteTable(v.rows, columns);
    for (const ViewTable& t : v.joined) { body += serverWriteTable(t, columns); }
    return serverFunctionSql(serverFunction(v, "update"), body)
           + QStringLiteral("CREATE OR REPLACE TRIGGER qz_update INSTEAD OF UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION %2();\n")
                 .arg(serverName(QLatin1String(v.view)), serverFunction(v, "update"));
}

QString serverInsertSql(const WritableView& v, const QStringList& columns)
{
    QString body;
    for (const ViewTable& t : v.joined) {
        body += QStringLiteral("  IF NOT EXISTS (SELECT 1 FROM %1 WHERE %2) THEN %3 END IF;\n")
                    .arg(serverName(QLatin1String(t.table)), keyMatch(t, "NEW", kServerWords),
                         serverRefusal(missingRowMessage(v, t)));
    }
    const auto [names, values] = newRow(v, columns, kServerWords);
    body += QStringLiteral("  INSERT INTO %1 (%2) VALUES (%3);\n").arg(serverName(QLatin1String(v.rows.table)), names, values);
    return serverFunctionSql(serverFunction(v, "insert"), body)
           + QStringLiteral("CREATE OR REPLACE TRIGGER qz_insert INSTEAD OF INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION %2();\n")
                 .arg(serverName(QLatin1String(v.view)), serverFunction(v, "insert"));
}

bool makeServerViewWritable(Database& db, server::PostgresConnection& server, const WritableView& v,
                            const QStringList& columns)
{
    const QByteArray view = QByteArray(v.view).toLower();
    const auto triggers = server.catalogueRows(
        "SELECT t.tgname::text FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid "
        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relname = $1 AND t.tgname IN ('qz_update', 'qz_insert')",
        {view});
    if (triggers.size() == 2) { return true; }
    Transaction transaction(db);
    server.runNative((serverUpdateSql(v, columns) + serverInsertSql(v, columns)).toUtf8().constData());
    transaction.commit();
    return true;
}

} // namespace

bool makeViewWritable(Database& db, const WritableView& v)
{
    const QString view = QLatin1String(v.view);
    if (!db.hasObject(Database::ObjectKind::View, view)) { return false; }
    const QStringList columns = db.columnNames(view);
    for (const char* key : v.rows.key) {
        if (!columns.contains(QLatin1String(key), Qt::CaseInsensitive)) { return false; }
    }
    if (server::PostgresConnection* server = detail::serverOf(db)) {
        return makeServerViewWritable(db, *server, v, columns);
    }
    return makeFileViewWritable(db, v, columns);
}

void dropFormerTrigger(Database& db, const QString& name)
{
    // Only files were ever given them.
    if (detail::serverOf(db)) { return; }
    if (db.hasObject(Database::ObjectKind::Trigger, name)) {
        db.Execute(QStringLiteral("DROP TRIGGER ") + sqltext::quoteIdentifier(name));
    }
}

} // namespace dao
