#include "platform/dao/ChangeMarks.h"

#include "platform/dao/Database.h"
#include "platform/dao/PostgresStore.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/SqliteError.h"
#include "platform/dao/SqliteFile.h"
#include "platform/runtime/AppError.h"
#include "platform/dao/Transaction.h"

#include <QtCore/QStringList>

namespace dao {

namespace {

// While it holds a row, this connection's writes are its replication's own.
const char* const kSwitch = "qz_unmarked_writes";

QString markName(const QString& table, const char* what)
{
    return QStringLiteral("qz_mark_") + table + QLatin1Char('_') + QLatin1String(what);
}

void run(Database& db, const QString& sql)
{
    SqliteFile(db).each(sql);
}

QStringList column(Database& db, const char* sql)
{
    return SqliteFile(db).column(QString::fromLatin1(sql));
}

// The change's time in the canonical form the engine keeps dates in (a date
// at midnight without its time), and a new GUID in the braced form of the
// program's own (clsGUID).
const char* const kNow = "CASE WHEN time('now', 'localtime') = '00:00:00' THEN date('now', 'localtime') "
                         "ELSE datetime('now', 'localtime') END";
const char* const kNewGuid =
    "'{' || hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-' || "
    "substr('89AB', 1 + (abs(random()) % 4), 1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)) || '}'";

QString markSql(const QString& table, const char* what, const char* event)
{
    const QString t = sqltext::quoteIdentifier(table);
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 WHEN NOT EXISTS (SELECT 1 FROM %4) BEGIN "
                          "UPDATE %3 SET DateLastChanged = %5, InMaster = 0, "
                          "UniqueGUID = coalesce(nullif(NEW.UniqueGUID, ''), %6) WHERE rowid = NEW.rowid; END")
        .arg(sqltext::quoteIdentifier(markName(table, what)), QLatin1String(event), t, QLatin1String(kSwitch),
             QLatin1String(kNow), QLatin1String(kNewGuid));
}

// The server's mark, one function for every table of the schema (it sets the
// row's fields by name), run before each row is written. The time is the
// statement's, to the second, in the workstation's zone as the engine's Now()
// gives it; the GUID a random one, upper case and braced as clsGUID makes it.
const char* const kServerMarkFunction =
    "CREATE OR REPLACE FUNCTION qz_mark_row() RETURNS trigger LANGUAGE plpgsql AS $qz$\n"
    "BEGIN\n"
    "  IF current_setting('qz.unmarked_writes', true) = '1' THEN RETURN NEW; END IF;\n"
    "  NEW.datelastchanged := date_trunc('second', statement_timestamp()::timestamp);\n"
    "  NEW.inmaster := 0;\n"
    "  IF NEW.uniqueguid IS NULL OR NEW.uniqueguid = '' THEN\n"
    "    NEW.uniqueguid := '{' || upper(gen_random_uuid()::text) || '}';\n"
    "  END IF;\n"
    "  RETURN NEW;\n"
    "END $qz$";

// The schema's tables with the three fields whose rows are not marked yet.
const char* const kServerUnmarked =
    "SELECT c.relname::text FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
    "AND (SELECT count(*) FROM pg_catalog.pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 "
    "     AND NOT a.attisdropped AND a.attname IN ('inmaster', 'datelastchanged', 'uniqueguid')) = 3 "
    "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_trigger t WHERE t.tgrelid = c.oid AND t.tgname = 'qz_mark') "
    "ORDER BY 1";

// The server's switch: a setting of the transaction, gone when it ends.
const char* const kServerUnmarkedOn = "SELECT set_config('qz.unmarked_writes', '1', true)";
const char* const kServerUnmarkedOff = "SELECT set_config('qz.unmarked_writes', '', true)";

// The file's switch: a row of this connection's transaction in the switch table.
const char* const kFileUnmarkedOn =
    "CREATE TABLE IF NOT EXISTS qz_unmarked_writes (Writer INTEGER); INSERT INTO qz_unmarked_writes (Writer) VALUES (1)";
const char* const kFileUnmarkedOff = "DELETE FROM qz_unmarked_writes";

void switchMarks(Database& db, bool on)
{
    if (server::PostgresConnection* server = detail::serverOf(db)) {
        server->runNative(on ? kServerUnmarkedOn : kServerUnmarkedOff);
        return;
    }
    run(db, QLatin1String(on ? kFileUnmarkedOn : kFileUnmarkedOff));
}

void ensureServerMarks(Database& db, server::PostgresConnection& server)
{
    if (server.catalogueRows(kServerUnmarked, {}).isEmpty()) { return; }
    Transaction transaction(db);
    // Two workstations that open the shop at once make them one after the other.
    server.catalogueRows("SELECT pg_advisory_xact_lock(hashtext('qz_mark_row'))::text", {});
    QByteArray script = kServerMarkFunction;
    for (const QStringList& row : server.catalogueRows(kServerUnmarked, {})) {
        script += QStringLiteral(";\nCREATE OR REPLACE TRIGGER qz_mark BEFORE INSERT OR UPDATE ON %1 "
                                 "FOR EACH ROW EXECUTE FUNCTION qz_mark_row()")
                      .arg(sqltext::quoteIdentifier(row.value(0)))
                      .toUtf8();
    }
    server.runNative(script.constData());
    transaction.commit();
}

} // namespace

void ensureChangeMarks(Database& db)
{
    if (!db.isOpen() || !db.Updatable()) { return; }
    if (server::PostgresConnection* server = detail::serverOf(db)) {
        ensureServerMarks(db, *server);
        return;
    }
    // The tables with the three fields that lack a mark, or the switch.
    const QStringList unmarked = column(
        db, "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' "
            "AND (SELECT count(*) FROM pragma_table_info(m.name) p "
            "     WHERE lower(p.name) IN ('inmaster', 'datelastchanged', 'uniqueguid')) = 3 "
            "AND (NOT EXISTS (SELECT 1 FROM sqlite_master t WHERE t.type = 'trigger' "
            "                 AND t.name = 'qz_mark_' || m.name || '_insert') "
            "  OR NOT EXISTS (SELECT 1 FROM sqlite_master t WHERE t.type = 'trigger' "
            "                 AND t.name = 'qz_mark_' || m.name || '_update') "
            "  OR NOT EXISTS (SELECT 1 FROM sqlite_master s WHERE s.type = 'table' AND s.name = 'qz_unmarked_writes'))");
    if (unmarked.isEmpty()) { return; }
    Transaction transaction(db);
    run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Writer INTEGER)").arg(QLatin1String(kSwitch)));
    for (const QString& table : unmarked) {
        run(db, markSql(table, "insert", "INSERT"));
        run(db, markSql(table, "update", "UPDATE"));
    }
    transaction.commit();
}

UnmarkedWrites::UnmarkedWrites(Database& db) : m_db(db)
{
    if (db.transactionLevel() == 0) {
        raiseWith(Err::ReservedError, QStringLiteral("Unmarked writes need a transaction of their own."));
    }
    switchMarks(db, true);
    m_on = true;
}

UnmarkedWrites::~UnmarkedWrites()
{
    // A rollback undoes the switch with everything else; after a commit it
    // must not stay on.
    if (!m_on || !m_db.isOpen()) { return; }
    try {
        switchMarks(m_db, false);
    } catch (const AppError&) {
        // A destructor cannot raise. The switch belongs to the transaction,
        // which its own guard rolls back after a failure, taking it too.
    }
}

void UnmarkedWrites::end()
{
    if (!m_on) { return; }
    switchMarks(m_db, false);
    m_on = false;
}

const char* serverUnmarkedWritesStatement() { return kServerUnmarkedOn; }

void setUnmarkedWrites(SqliteFile& file, bool on)
{
    file.each(QLatin1String(on ? kFileUnmarkedOn : kFileUnmarkedOff));
}

} // namespace dao
