// The change marks of the shop's server: one trigger function run before
// each row is written, switched off by a setting of the writing transaction
// (see ChangeMarks.h).

#include "platform/dao/ChangeMarks.h"

#include "platform/dao/SqlText.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/postgres/PostgresStore.h"

namespace dao {

namespace {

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

} // namespace

void server::PostgresConnection::ensureChangeMarks(const std::shared_ptr<detail::Levels>& levels)
{
    if (catalogueRows(kServerUnmarked, {}).isEmpty()) { return; }
    Transaction transaction(levels);
    // Two workstations that open the shop at once make them one after the other.
    catalogueRows("SELECT pg_advisory_xact_lock(hashtext('qz_mark_row'))::text", {});
    QByteArray script = kServerMarkFunction;
    for (const QStringList& row : catalogueRows(kServerUnmarked, {})) {
        script += QStringLiteral(";\nCREATE OR REPLACE TRIGGER qz_mark BEFORE INSERT OR UPDATE ON %1 "
                                 "FOR EACH ROW EXECUTE FUNCTION qz_mark_row()")
                      .arg(sqltext::quoteIdentifier(row.value(0)))
                      .toUtf8();
    }
    runNative(script.constData());
    transaction.commit();
}

void server::PostgresConnection::markWrites(bool on) { runNative(on ? kServerUnmarkedOff : kServerUnmarkedOn); }

const char* serverUnmarkedWritesStatement() { return kServerUnmarkedOn; }

} // namespace dao
