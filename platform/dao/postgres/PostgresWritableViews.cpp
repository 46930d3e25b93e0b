// The write triggers of a view on the shop's server: trigger functions in
// PL/pgSQL, names folded to lower case as the server keeps them. A refusal
// is a failed check (check_violation), which the engine reports as a
// validation error (see WritableViews.h).

#include "platform/dao/Transaction.h"
#include "platform/dao/WritableViewWords.h"
#include "platform/dao/postgres/PostgresStore.h"

namespace dao {

namespace {

using namespace detail;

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

} // namespace

bool server::PostgresConnection::makeViewWritable(const WritableView& v, const QStringList& columns,
                                                  const std::shared_ptr<detail::Levels>& levels)
{
    const QByteArray view = QByteArray(v.view).toLower();
    const auto triggers = catalogueRows(
        "SELECT t.tgname::text FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid "
        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relname = $1 AND t.tgname IN ('qz_update', 'qz_insert')",
        {view});
    if (triggers.size() == 2) { return true; }
    Transaction transaction(levels);
    runNative((serverUpdateSql(v, columns) + serverInsertSql(v, columns)).toUtf8().constData());
    transaction.commit();
    return true;
}


// Only files were ever given the triggers of an earlier version.
void server::PostgresConnection::dropFormerTrigger(const QString&, const std::shared_ptr<detail::Levels>&) {}

} // namespace dao
