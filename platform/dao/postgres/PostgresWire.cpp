// A connection's exchanges with the server: what goes unanswered, a lost
// connection, the session made again, and the layer's own small statements.

#include "platform/dao/postgres/PostgresWire.h"

namespace dao::server {

namespace {

// The session's stand-ins for the masked views (maskedSchemaOf) of the
// tables whose numbers its login may not read whole, and for the stored
// queries that read those numbers, by their own names: the server looks a
// name up among the session's temporary views first. The queries'
// definitions are read before the tables' stand-ins are made, so that they
// name the tables as the schema's search finds them, and they are made after
// the stand-ins of what they read. Nothing for a login that reads the
// numbers, or a schema without masked views.
constexpr const char* kMaskedStandIns =
    "DO $qz$\n"
    "DECLARE\n"
    "  s constant text := pg_catalog.current_schema();\n"
    "  m constant text := s || '_masked';\n"
    "  names text[]; defs text[]; v record;\n"
    "BEGIN\n"
    "  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = m) THEN RETURN; END IF;\n"
    // A login that reads every table with a masked view needs nothing, and
    // is told so at once: the search of the stored queries that follows
    // costs each new connection more than the rest of its start.
    "  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace\n"
    "      JOIN pg_catalog.pg_class t ON t.relname = c.relname\n"
    "      JOIN pg_catalog.pg_namespace tn ON tn.oid = t.relnamespace\n"
    "      WHERE n.nspname = m AND c.relkind = 'v' AND tn.nspname = s AND t.relkind IN ('r', 'p')\n"
    "        AND NOT pg_catalog.has_table_privilege(t.oid, 'SELECT')) THEN RETURN; END IF;\n"
    "  SELECT pg_catalog.array_agg(q.name ORDER BY q.depth, q.name), pg_catalog.array_agg(q.def ORDER BY q.depth, q.name)\n"
    "    INTO names, defs FROM (\n"
    "    WITH RECURSIVE dep(oid, depth) AS (\n"
    "      SELECT r.ev_class, 1 FROM pg_catalog.pg_depend d JOIN pg_catalog.pg_rewrite r ON r.oid = d.objid\n"
    "        JOIN pg_catalog.pg_class t ON t.oid = d.refobjid JOIN pg_catalog.pg_namespace tn ON tn.oid = t.relnamespace\n"
    "      WHERE d.classid = 'pg_catalog.pg_rewrite'::pg_catalog.regclass\n"
    "        AND d.refclassid = 'pg_catalog.pg_class'::pg_catalog.regclass AND tn.nspname = s\n"
    "        AND t.relkind IN ('r', 'p') AND d.refobjsubid > 0 AND r.ev_class <> t.oid\n"
    "        AND NOT pg_catalog.has_column_privilege(t.oid, d.refobjsubid::smallint, 'SELECT')\n"
    "      UNION\n"
    "      SELECT r.ev_class, dep.depth + 1 FROM dep JOIN pg_catalog.pg_depend d ON d.refobjid = dep.oid\n"
    "        JOIN pg_catalog.pg_rewrite r ON r.oid = d.objid\n"
    "      WHERE d.classid = 'pg_catalog.pg_rewrite'::pg_catalog.regclass AND r.ev_class <> dep.oid AND dep.depth < 32)\n"
    "    SELECT c.relname::text AS name, pg_catalog.max(dep.depth) AS depth,\n"
    "      pg_catalog.rtrim(pg_catalog.btrim(pg_catalog.pg_get_viewdef(c.oid)), ';') AS def\n"
    "    FROM dep JOIN pg_catalog.pg_class c ON c.oid = dep.oid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace\n"
    "    WHERE n.nspname = s AND c.relkind = 'v' GROUP BY c.oid, c.relname) q;\n"
    "  FOR v IN SELECT c.relname::text AS name FROM pg_catalog.pg_class c\n"
    "      JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace\n"
    "      JOIN pg_catalog.pg_class t ON t.relname = c.relname\n"
    "      JOIN pg_catalog.pg_namespace tn ON tn.oid = t.relnamespace\n"
    "      WHERE n.nspname = m AND c.relkind = 'v' AND tn.nspname = s AND t.relkind IN ('r', 'p')\n"
    "        AND NOT pg_catalog.has_table_privilege(t.oid, 'SELECT') LOOP\n"
    "    EXECUTE pg_catalog.format('CREATE TEMP VIEW %I AS SELECT * FROM %I.%I', v.name, m, v.name);\n"
    "  END LOOP;\n"
    "  FOR i IN 1 .. coalesce(pg_catalog.array_length(names, 1), 0) LOOP\n"
    "    EXECUTE pg_catalog.format('CREATE TEMP VIEW %I AS %s', names[i], defs[i]);\n"
    "  END LOOP;\n"
    "END $qz$";

} // namespace

void PostgresConnection::Conn::setSession(const QByteArray& name, const QByteArray& value)
{
    const char* values[] = {name.constData(), value.constData()};
    PGresult* result = exec("SELECT set_config($1, $2, false)", 2, values, Use::Repeatable);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok) {
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{result};
        raiseResultError(result, pg, QStringLiteral("SELECT"));
    }
    PQclear(result);
    auto it = std::find_if(session.begin(), session.end(), [&](const auto& kept) { return kept.first == name; });
    if (it == session.end()) {
        session.emplace_back(name, value);
    } else {
        it->second = value;
    }
}

std::vector<PGresult*> PostgresConnection::Conn::readTogether(const std::vector<Reading>& readings)
{
    std::vector<PGresult*> answers(readings.size(), nullptr);
    const auto clearAnswers = [&answers] {
        for (PGresult*& answer : answers) { PQclear(std::exchange(answer, nullptr)); }
    };
    // run() is told only whether the connection lived through it: each
    // reading's own answer is in `answers`.
    PGresult* told = run("SELECT", true, [&]() -> PGresult* {
        clearAnswers();
        if (PQenterPipelineMode(pg) != 1) { return nullptr; }
        // Each reading with a sync of its own: one that fails ends only itself.
        std::size_t sent = 0;
        for (const Reading& reading : readings) {
            if (PQsendQueryParams(pg, reading.sql.constData(), int(reading.values.size()), nullptr,
                                  reading.values.data(), nullptr, nullptr, 0)
                    != 1
                || PQpipelineSync(pg) != 1) {
                break;
            }
            ++sent;
        }
        // The answers up to each sync are its reading's; an empty one ends a
        // reading's results, and two in a row say that nothing more comes.
        std::size_t synced = 0;
        bool ended = false;
        while (synced < sent && PQstatus(pg) == CONNECTION_OK) {
            PGresult* result = wait.next(pg);
            if (!result) {
                if (std::exchange(ended, true)) { break; }
                continue;
            }
            ended = false;
            if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
                PQclear(result);
                ++synced;
            } else if (!answers[synced]) {
                answers[synced] = result;
            } else {
                PQclear(result);
            }
        }
        if (PQexitPipelineMode(pg) != 1 && PQstatus(pg) == CONNECTION_OK) {
            // Answers still owed that never came: the connection is out of
            // step with the server, and is ended (the next exchange makes it again).
            ::shutdown(PQsocket(pg), SHUT_RDWR);
            PQconsumeInput(pg);
        }
        return PQstatus(pg) == CONNECTION_OK ? PQmakeEmptyPGresult(pg, PGRES_COMMAND_OK) : nullptr;
    });
    PQclear(told);
    return answers;
}

bool PostgresConnection::Conn::partOfASave(const char* sql) const
{
    if (beginKept()) { return true; }
    const QString keyword = sqltext::leadingKeyword(QString::fromUtf8(sql));
    return keyword == QLatin1String("INSERT") || keyword == QLatin1String("UPDATE") || keyword == QLatin1String("DELETE")
           || keyword == QLatin1String("COMMIT") || keyword == QLatin1String("RELEASE");
}

void PostgresConnection::Conn::reconnect(bool saving)
{
    // A new session has none of the old one's prepared statements. (The
    // verbs kept back are not yet sent: they go on the new connection.)
    seen.clear();
    prepared.clear();
    PQreset(pg);
    if (PQstatus(pg) != CONNECTION_OK) {
        cannotConnectAgain(settings, QString::fromUtf8(PQerrorMessage(pg)).trimmed(), saving);
    }
    // The new session has nothing of the old one's: what it needs is made again.
    beginSession();
}

void cannotConnectAgain(const Settings* settings, const QString& why, bool saving)
{
    if (!settings) { raiseWith(kConnectionLost, QStringLiteral("ODBC--connection failed. %1").arg(why)); }
    LogonFailure kind = LogonFailure::Other;
    const QString refusal = logonFailureText(*settings, why, &kind);
    // A server that answers and refuses this login now (locked out,
    // removed): waiting for it changes nothing, and the person is told why.
    if (const QString refused = loginRefusedText(*settings, kind, saving); !refused.isEmpty()) {
        raiseWith(kConnectionLost, refused);
    }
    // Nothing of a save reached the server: it is told so, to be saved again.
    raiseWith(kConnectionLost,
              QStringLiteral("The connection to the shop's server was lost, and it cannot be made again now%1. %2 "
                             "The next action tries again.")
                  .arg(saving ? QStringLiteral(": the save was not made, save it again once the server answers")
                              : QString(),
                       refusal));
}

void PostgresConnection::Conn::beginSession()
{
    const auto check = [this](PGresult* answer, const char* what) {
        Result result(answer);
        if (succeeded(result.r)) { return; }
        if (PQstatus(pg) == CONNECTION_BAD) { lost(what, false, QString::fromUtf8(PQerrorMessage(pg)).trimmed()); }
        raiseResultError(result.r, pg, QString::fromLatin1(what));
    };
    for (const auto& [name, value] : session) {
        const char* values[] = {name.constData(), value.constData()};
        ++roundTrips;
        check(execParams("SELECT set_config($1, $2, false)", 2, values), "SET");
    }
    if (maskedStandIns) {
        ++roundTrips;
        check(execPlain(kMaskedStandIns), "DO");
    }
}

void PostgresConnection::Conn::lost(const char* sql, bool inTransaction, const QString& why)
{
    // libpq's first line says what it saw; the rest guesses at why.
    const QString firstLine = why.section(u'\n', 0, 0).trimmed();
    const QString said = firstLine.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(firstLine);
    // What was held back for the server belonged to what ended with it.
    keptVerbs.clear();
    unanswered.clear();
    beginQueued = false;
    prefixIndexesDue = false;
    if (qstrcmp(sql, "COMMIT") == 0) {
        // The server may have committed before the connection ended: only
        // a look at the data tells.
        raiseWith(kConnectionLost,
                  QStringLiteral("The connection to the shop's server %1 ended before the server confirmed the save%2. "
                                 "The save may or may not have been made: look for it before saving it again. The next "
                                 "action connects again.")
                      .arg(where(), said));
    }
    if (inTransaction) {
        transactionLost = true;
        raiseWith(kConnectionLost,
                  QStringLiteral("The connection to the shop's server %1 ended in the middle of the save%2. Nothing of "
                                 "it was saved: save it again. The next action connects again.")
                      .arg(where(), said));
    }
    raiseWith(kConnectionLost,
              QStringLiteral("The connection to the shop's server %1 ended before the server answered%2. A change "
                             "asked for may or may not have been made: look before making it again. The next action "
                             "connects again.")
                  .arg(where(), said));
}

PGconn* connectTo(const Settings& settings, const QByteArray& options, bool again)
{
    if (!settings.isComplete()) {
        callFailed(QStringLiteral("The shop's server address, database and role are not set."));
    }
    QString why;
    PGconn* conn = connectLibpq(settings, "-c client_min_messages=warning" + (options.isEmpty() ? QByteArray() : ' ' + options), &why);
    if (!conn && again) { cannotConnectAgain(&settings, why, false); }
    if (!conn) {
        // What happened and what to check: the address, the role and its
        // secret, the database, the TLS mode, a server that is full or starting.
        LogonFailure kind = LogonFailure::Other;
        callFailed(logonFailureText(settings, why, &kind));
    }
    return conn;
}

void runOn(PostgresConnection::Conn& conn, const char* sql, const QList<QByteArray>& values, bool repeatable)
{
    std::vector<const char*> pointers;
    for (const QByteArray& value : values) { pointers.push_back(value.constData()); }
    Result result(values.isEmpty() ? conn.execScript(sql, repeatable)
                                   : conn.exec(sql, int(pointers.size()), pointers.data(),
                                               repeatable ? PostgresConnection::Conn::Use::Repeatable
                                                          : PostgresConnection::Conn::Use::Once));
    if (!succeeded(result.r)) { raiseResultError(result.r, conn.pg, QString::fromUtf8(sql)); }
}

namespace {

thread_local int g_unansweredScopes = 0;

} // namespace

UnansweredWrites::UnansweredWrites() { ++g_unansweredScopes; }
UnansweredWrites::~UnansweredWrites() { --g_unansweredScopes; }
bool UnansweredWrites::active() { return g_unansweredScopes > 0; }


} // namespace dao::server
