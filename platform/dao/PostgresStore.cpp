#include "platform/dao/PostgresStore.h"

#include "platform/dao/AnswerWait.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/PostgresFunctions.h"
#include "platform/dao/PostgresValues.h"
#include "platform/dao/ServerLogon.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/SqliteError.h"
#include "platform/dao/UnansweredWrites.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QSysInfo>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

namespace dao::server {

namespace {

constexpr const char* kGroup = "Server";
// The look for other workstations' changes: the server's snapshot.
constexpr const char* kSnapshotLook = "SELECT pg_current_snapshot()::text";
// The engine's number for a call to an outside data source that failed.
constexpr long kCallFailed = 3146;

[[noreturn]] void callFailed(const QString& detail)
{
    raiseWith(kCallFailed, QStringLiteral("ODBC--call failed. %1").arg(detail));
}

// A relation the engine enforces broken (a foreign key of the server): 3201
// naming the table whose row is missing when the statement added or changed
// a row that refers to it, 3200 naming the table whose rows refer to the row
// when the statement deleted it or changed its key. The server names the
// referring table; what the statement did tells the side, whatever language
// the server's messages are in.
[[noreturn]] void raiseRelationError(const PGresult* result, const QString& sql)
{
    const QString referring = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_TABLE_NAME));
    const QString keyword = sqltext::leadingKeyword(sql);
    bool referringSide = keyword == QLatin1String("INSERT");
    if (keyword == QLatin1String("UPDATE")) {
        // The table updated: a name bare, in brackets or in double quotes.
        static const QRegularExpression target(QStringLiteral("^\\s*UPDATE\\s+(?:\\[([^\\]]+)\\]|\"([^\"]+)\"|(\\w+))"),
                                               QRegularExpression::CaseInsensitiveOption);
        const auto m = target.match(sql);
        const QString updated = m.captured(1) + m.captured(2) + m.captured(3);
        referringSide = updated.compare(referring, Qt::CaseInsensitive) == 0;
    }
    if (!referringSide) { raise(Err::HasRelatedRecords, referring); }
    // The table referred to: the last name the server's detail quotes, else
    // the relation's own name.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\"[^\"]*$"));
    const QString detail = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL));
    const auto m = quoted.match(detail);
    raise(Err::RelatedRecordRequired,
          m.hasMatch() ? m.captured(1) : QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME)));
}

// The engine's error for a statement the server refused, by its SQLSTATE.
// `cut` says why a wait for the answer was cut short, where one was.
[[noreturn]] void raiseResultError(const PGresult* result, PGconn* conn, const QString& sql, const QString& cut = QString())
{
    if (!result && conn && PQstatus(conn) == CONNECTION_BAD) {
        // Only the reading connection gets here: what it reads changes nothing.
        raiseWith(kConnectionLost,
                  QStringLiteral("The connection to the shop's server ended while rows were read (%1). Nothing was "
                                 "changed: try again, the next action connects again.")
                      .arg(cut.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)).section(u'\n', 0, 0).trimmed() : cut));
    }
    const QByteArray state = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    if (state == "23505") { raise(Err::DuplicateKey); }
    if (state == "23502") {
        const QString column = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_COLUMN_NAME));
        const QString table = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_TABLE_NAME));
        raise(Err::FieldRequired, table.isEmpty() ? column : table + u'.' + column);
    }
    if (state == "23514") {
        // A check of a field's rule (SchemaStoreServer.cpp) names the field.
        const QString check = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME));
        for (const auto& [prefix, number] : {std::pair{kZeroLengthCheck, Err::ZeroLengthString},
                                             std::pair{kSizeCheck, Err::FieldTooSmall}}) {
            if (check.startsWith(QLatin1String(prefix))) { raise(number, check.mid(int(qstrlen(prefix)))); }
        }
    }
    if (state == "23503") { raiseRelationError(result, sql); }
    if (state == "23514") { raiseWith(Err::ValidationRule, message); }
    // A lock not had within the wait, a deadlock, a serialization failure:
    // nothing was written, and the work can be tried again.
    if (state == "55P03" || state == "40P01" || state == "57014") { raise(Err::RecordLocked); }
    if (state == "40001") { raise(Err::DataChanged); }
    if (state == "42P01") {
        static const QRegularExpression relation(QStringLiteral("relation \"([^\"]+)\" does not exist"));
        raise(Err::NoSuchObject, relation.match(message).captured(1));
    }
    if (state == "42P07") {
        static const QRegularExpression relation(QStringLiteral("relation \"([^\"]+)\" already exists"));
        raise(Err::ObjectExists, relation.match(message).captured(1));
    }
    // The engine reads a name it cannot find as a parameter without a value.
    if (state == "42703") { raise(Err::TooFewParameters, QStringLiteral("1")); }
    if (state == "42803") {
        // A field beside totals that is neither grouped nor totalled: named
        // as the statement writes it, where the server qualifies it.
        static const QRegularExpression field(QStringLiteral("\"(?:[^\".]+\\.)?([^\"]+)\""));
        const QRegularExpressionMatch m =
            field.match(QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)));
        if (m.hasMatch()) { raise(Err::NotInAggregate, m.captured(1)); }
    }
    if (state == "42601") {
        QString keyword = sqltext::leadingKeyword(sql);
        if (keyword == QLatin1String("WITH")) { keyword = QStringLiteral("SELECT"); }
        if (const long number = statementSyntaxError(keyword)) { raise(number); }
    }
    // A statement the server cannot read or run as written: the statement's
    // fault, told with the server's own words, as a file tells its own.
    if (state.startsWith("42")) { raiseWith(Err::ReservedError, message); }
    if (state == "25006") { raise(Err::NotUpdatable); }
    // The engine's runtime errors from its functions on the server (PostgresFunctions.h).
    if (state == "22012") { raiseRuntimeError(RuntimeError::DivisionByZero); }
    if (state == "22023") { raiseRuntimeError(RuntimeError::InvalidProcedureCall); }
    if (state == "22004") { raiseRuntimeError(RuntimeError::InvalidUseOfNull); }
    if (state == "22003") { raiseRuntimeError(RuntimeError::Overflow); }
    if (state == "22018") { raiseRuntimeError(RuntimeError::TypeMismatch); }
    // The engine's number for a Like pattern it cannot read.
    if (state == "2201B") { raiseWith(93, QStringLiteral("Invalid pattern string")); }
    // A call that failed is the connection's or the server's trouble: no
    // answer, a connection that ended or was refused, a server that stopped,
    // ran out of room or broke. Anything else the server refused is the
    // statement's fault, told with the server's own words.
    const bool failedCall = state.isEmpty() || state.startsWith("08") || state.startsWith("28")
                            || state.startsWith("3D") || state.startsWith("3F") || state.startsWith("53")
                            || state.startsWith("57") || state.startsWith("58") || state.startsWith("XX");
    if (!failedCall) { raiseWith(Err::ReservedError, message); }
    callFailed(message);
}

bool succeeded(const PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// One PGresult, cleared when it goes.
struct Result {
    PGresult* r = nullptr;
    explicit Result(PGresult* result = nullptr) : r(result) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    void reset(PGresult* result)
    {
        PQclear(r);
        r = result;
    }
};

} // namespace

struct PostgresConnection::Conn {
    PGconn* pg = nullptr;
    // The settings it logged on with, for the messages of a connection lost
    // (never the secret); null for a connection of the layer's own work.
    const Settings* settings = nullptr;
    // Calls that waited for the server's answer.
    quint64 roundTrips = 0;
    // How each wait for an answer ends when the server keeps silent.
    AnswerWait wait;
    // The session's settings (the schema's search path, the lock wait),
    // made again on a new connection after the last one ended.
    std::vector<std::pair<QByteArray, QByteArray>> session;
    // The connection ended inside a transaction: the server dropped its
    // work. Every statement but the transaction's ROLLBACK is refused until
    // then, so that nothing of the rest of the save runs on its own.
    bool transactionLost = false;
    // The transaction verbs the server has not been told yet (BEGIN, and
    // the SAVEPOINT and RELEASE of a level inside it): they go with the next
    // statement, in the same exchange, and a transaction or level that ends
    // before any statement ran in it costs no exchange at all.
    QByteArrayList keptVerbs;
    // Statements of the layer's and the windows' that come again and again
    // (a save's INSERTs, a list's keys) are kept prepared on the server, so
    // that it reads and plans each text once per connection: a text is
    // prepared the second time it runs (a statement run once costs nothing
    // more), in the same exchange that runs it. A new connection has none.
    QSet<QByteArray> seen;
    QHash<QByteArray, QByteArray> prepared;   // by text, the name it was prepared under
    quint64 names = 0;
    static constexpr qsizetype kMostSeen = 1024;
    static constexpr qsizetype kMostPrepared = 256;
    // Rows read ahead for readings that come next (readTogether), by the
    // reading's text and values, each answer taken once. Anything else sent
    // on the connection drops them (it may change what they hold).
    struct Clear {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    std::map<QByteArray, std::deque<std::unique_ptr<PGresult, Clear>>> readAhead;
    // The texts of the indexes this connection made sure of (CREATE INDEX
    // IF NOT EXISTS, committed) since it last changed other definitions: the
    // index is there, and the same text again changes nothing, as on a file.
    QSet<QByteArray> ensuredIndexes;
    // Writes of a transaction that nobody waits for (UnansweredWrites.h), in
    // the order they came, the verbs kept back before them among them: they
    // go in front of the next statement waited for, in its exchange, each
    // with a sync of its own so that each runs as if sent alone.
    struct Unanswered {
        QByteArray sql;
        QByteArrayList values;
        std::vector<char> nulls;
    };
    std::vector<Unanswered> unanswered;
    // The BEGIN is among them: the server has not been told of the transaction yet.
    bool beginQueued = false;
    // An index was made or dropped in the transaction: the prefix indexes
    // are matched before its COMMIT.
    bool prefixIndexesDue = false;
    static constexpr std::size_t kMostUnanswered = 256;

    ~Conn()
    {
        readAhead.clear();
        if (pg) { PQfinish(pg); }
    }
    // A reading's text and values as one key.
    static QByteArray readingKey(const char* sql, int count, const char* const* values)
    {
        QByteArray key(sql);
        for (int i = 0; i < count; ++i) {
            // A Null apart from every text.
            key += values[i] ? QByteArray(1, '\x01') + values[i] : QByteArray(1, '\x02');
        }
        return key;
    }
    // The rows read ahead for this reading, where they are kept; null otherwise.
    PGresult* takeReadAhead(const char* sql, int count, const char* const* values)
    {
        if (readAhead.empty()) { return nullptr; }
        // Inside a transaction a reading sees what it wrote: it asks.
        if (beginKept() || PQtransactionStatus(pg) != PQTRANS_IDLE) {
            readAhead.clear();
            return nullptr;
        }
        const auto it = readAhead.find(readingKey(sql, count, values));
        if (it == readAhead.end()) { return nullptr; }
        PGresult* answer = it->second.front().release();
        it->second.pop_front();
        if (it->second.empty()) { readAhead.erase(it); }
        return answer;
    }
    // Readings outside a transaction, each with its values and in a
    // transaction of its own as if sent alone, in one exchange: their answers
    // in order (null where none came). Sent once more on a new connection
    // where the connection had ended (they change nothing).
    struct Reading {
        QByteArray sql;
        std::vector<const char*> values;
    };
    std::vector<PGresult*> readTogether(const std::vector<Reading>& readings);
    // How a statement may be sent: kept prepared (a reading or a write of
    // the layer's or the windows'), or sent once more on a new connection
    // when the connection is found ended (it changes nothing, and no
    // transaction is open: a session setting, a transaction's start).
    enum class Use { Once, Kept, Repeatable };
    // Every statement goes to the server through these, so that each wait
    // for its answer is counted and a connection that ended is made again
    // on the next action. Text with values apart from it runs as one
    // statement, never more; a script of the layer's own may hold several.
    PGresult* exec(const char* sql, int count, const char* const* values, Use use = Use::Once)
    {
        return run(sql, use == Use::Repeatable, [&] { return sendStatement(sql, count, values, use == Use::Kept); });
    }
    PGresult* execScript(const char* sql, bool repeatable = false)
    {
        return run(sql, repeatable, [&] { return sendScript(sql); });
    }
    // Whether a write may go unanswered now: while an UnansweredWrites
    // lives, inside a transaction that has not failed, on a connection that works.
    bool mayQueue() const
    {
        if (!UnansweredWrites::active() || transactionLost || !pg || PQstatus(pg) != CONNECTION_OK) { return false; }
        if (unanswered.size() >= kMostUnanswered) { return false; }
        return beginKept() || PQtransactionStatus(pg) == PQTRANS_INTRANS;
    }
    // Adds a write to those unanswered, after the verbs kept back before it.
    void queue(const QByteArray& sql, int count, const char* const* values)
    {
        for (const QByteArray& verb : std::exchange(keptVerbs, {})) {
            beginQueued = beginQueued || (verb == "BEGIN" && unanswered.empty());
            unanswered.push_back({verb, {}, {}});
        }
        Unanswered write{sql, {}, {}};
        for (int i = 0; i < count; ++i) {
            write.values << (values[i] ? QByteArray(values[i]) : QByteArray());
            write.nulls.push_back(values[i] ? 0 : 1);
        }
        unanswered.push_back(std::move(write));
    }
    // Sends the unanswered writes in pipeline mode, each followed by a sync;
    // how many went. `whole` is false where some could not be sent.
    std::size_t sendUnanswered(bool* whole)
    {
        std::size_t sent = 0;
        for (const Unanswered& write : unanswered) {
            std::vector<const char*> values;
            for (qsizetype i = 0; i < write.values.size(); ++i) {
                values.push_back(write.nulls[std::size_t(i)] ? nullptr : write.values[i].constData());
            }
            if (PQsendQueryParams(pg, write.sql.constData(), int(values.size()), nullptr, values.data(), nullptr,
                                  nullptr, 0)
                    != 1
                || PQpipelineSync(pg) != 1) {
                break;
            }
            ++sent;
        }
        *whole = sent == unanswered.size();
        unanswered.clear();
        beginQueued = false;
        return sent;
    }
    // The answers of `sent` unanswered writes: the first that failed (the
    // caller's to clear), else null; with `undoing` (what follows rolls them
    // back) none counts. Writes that could not all be sent (`whole` false)
    // fail as one that failed.
    PGresult* readUnanswered(std::size_t sent, bool whole, bool undoing)
    {
        PGresult* failed = whole || undoing ? nullptr : PQmakeEmptyPGresult(pg, PGRES_FATAL_ERROR);
        for (std::size_t synced = 0; synced < sent && PQstatus(pg) == CONNECTION_OK;) {
            PGresult* result = wait.next(pg);
            if (!result) { continue; }
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_PIPELINE_SYNC) {
                ++synced;
            } else if (!failed && !undoing && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                failed = std::exchange(result, nullptr);
            }
            PQclear(result);
        }
        return failed;
    }
    // The unanswered writes alone, in one exchange of their own: the first
    // that failed, else null.
    PGresult* flushUnanswered(bool undoing)
    {
        if (unanswered.empty()) { return nullptr; }
        if (PQenterPipelineMode(pg) != 1) {
            unanswered.clear();
            beginQueued = false;
            return PQmakeEmptyPGresult(pg, PGRES_FATAL_ERROR);
        }
        ++roundTrips;
        bool whole = true;
        const std::size_t sent = sendUnanswered(&whole);
        PGresult* failed = readUnanswered(sent, whole, undoing);
        PQexitPipelineMode(pg);
        return failed;
    }
    // The verbs of a transaction that need not reach the server yet: a
    // BEGIN is kept back until a statement runs in the transaction, and its
    // end, where none did, is nothing to tell. True when `sql` was such a verb.
    bool keptBack(const char* sql)
    {
        // A transaction the server dropped: every verb goes to run(), which
        // refuses all but its ROLLBACK.
        if (transactionLost) { return false; }
        static constexpr const char* kSavepoint = "SAVEPOINT qz_trans";
        const QByteArray verb(sql);
        const bool begun = beginKept();
        if (verb == "BEGIN") {
            if (!keptVerbs.isEmpty() || !unanswered.empty() || PQtransactionStatus(pg) != PQTRANS_IDLE) {
                return false;
            }
            keptVerbs << verb;
            return true;
        }
        if (verb == kSavepoint) {
            keptVerbs << verb;
            return true;
        }
        // A level in which nothing ran: neither its start nor its end is told.
        const bool emptyLevel = !keptVerbs.isEmpty() && keptVerbs.back() == kSavepoint;
        if (verb == "RELEASE qz_trans" || verb == "ROLLBACK TO qz_trans; RELEASE qz_trans") {
            if (emptyLevel) {
                keptVerbs.removeLast();
                return true;
            }
            // A level that ends well is told with what comes next.
            if (verb == "RELEASE qz_trans") {
                keptVerbs << verb;
                return true;
            }
            return false;
        }
        // A transaction in which nothing ran.
        if (begun && !beginQueued && (verb == "COMMIT" || verb == "ROLLBACK")) {
            keptVerbs.clear();
            return true;
        }
        return false;
    }
    // A transaction begun here whose BEGIN the server has not been told yet.
    bool beginKept() const { return beginQueued || (!keptVerbs.isEmpty() && keptVerbs.front() == "BEGIN"); }
    // The server forgets what was kept prepared (the tables changed, or there
    // are too many); nothing is sent inside a transaction that failed, whose
    // statements the server refuses.
    void forgetPrepared()
    {
        seen.clear();
        if (prepared.isEmpty()) { return; }
        prepared.clear();
        if (PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) == PQTRANS_INERROR) { return; }
        const bool inTransaction = PQtransactionStatus(pg) == PQTRANS_INTRANS || beginKept();
        // Unanswered too where the writes before it are.
        if (mayQueue()) {
            queue("DEALLOCATE ALL", 0, nullptr);
            return;
        }
        ++roundTrips;
        PQclear(execPlain("DEALLOCATE ALL"));
        // The connection ended on the way: the next action connects again,
        // and refuses the rest of a transaction the server dropped.
        if (PQstatus(pg) == CONNECTION_BAD) {
            keptVerbs.clear();
            transactionLost = transactionLost || inTransaction;
        }
    }

private:
    // A statement, kept prepared where `keep` allows, with the verbs kept
    // back; one exchange (two where a kept statement had to be read again).
    PGresult* sendStatement(const char* sql, int count, const char* const* values, bool keep)
    {
        const QByteArray text = QByteArray::fromRawData(sql, qsizetype(qstrlen(sql)));
        QByteArray name;
        bool prepare = false;
        if (keep) {
            if (const auto it = prepared.constFind(text); it != prepared.constEnd()) {
                name = *it;
            } else if (seen.contains(text)) {
                if (prepared.size() >= kMostPrepared) { forgetPrepared(); }
                prepare = true;
                name = "__qz_s" + QByteArray::number(++names);
            } else {
                if (seen.size() >= kMostSeen) { seen.clear(); }
                seen.insert(QByteArray(sql));
            }
        }
        if (!keptVerbs.isEmpty() || prepare || !unanswered.empty()) {
            PGresult* answer = together(sql, count, values, name, prepare);
            if (prepare && name.size() > 0) {
                seen.remove(text);
                prepared.insert(QByteArray(sql), name);
            }
            if (!prepare && !name.isEmpty()) { notKeptAnyMore(answer, text); }
            return answer;
        }
        if (name.isEmpty()) { return execParams(sql, count, values); }
        PGresult* answer = PQsendQueryPrepared(pg, name.constData(), count, values, nullptr, nullptr, 0) == 1
                               ? wait.answer(pg)
                               : nullptr;
        // Read again as it is now where the kept one no longer serves.
        // (Inside a transaction the failure ended it, and is the caller's.)
        if (notKeptAnyMore(answer, text) && PQtransactionStatus(pg) == PQTRANS_IDLE) {
            PQclear(answer);
            ++roundTrips;
            answer = execParams(sql, count, values);
        }
        return answer;
    }
    // A script of the layer's own, with the verbs kept back in front of it in
    // one exchange; the answer is the script's last.
    PGresult* sendScript(const char* sql)
    {
        if (!unanswered.empty()) {
            // A single statement goes with the writes before it; a script
            // after them, in an exchange of its own.
            if (!std::strchr(sql, ';')) {
                QByteArray name;
                return together(sql, 0, nullptr, name, false);
            }
            if (PGresult* failed = flushUnanswered(qstrncmp(sql, "ROLLBACK", 8) == 0)) { return failed; }
        }
        if (keptVerbs.isEmpty()) { return execPlain(sql); }
        const QByteArray script = keptVerbs.join("; ") + "; " + sql;
        keptVerbs.clear();
        return execPlain(script.constData());
    }
    // Whether a kept statement's run failed because it is kept: another
    // connection changed what its "*" stands for (0A000), or the server
    // no longer has it (26000: the session is not the one it was prepared
    // in). It is no longer used; nor is any other for the latter.
    bool notKeptAnyMore(const PGresult* answer, const QByteArray& text)
    {
        const QByteArray state(PQresultErrorField(answer, PG_DIAG_SQLSTATE));
        if (state == "26000") {
            prepared.clear();
            seen.clear();
            return true;
        }
        if (state == "0A000") {
            prepared.remove(text);
            return true;
        }
        return false;
    }
    // The verbs kept back, the text's preparing under `name` and its run, in
    // one exchange; the answer of the first of them that failed, else the
    // run's. `name` comes back empty when the text was not prepared.
    PGresult* together(const char* sql, int count, const char* const* values, QByteArray& name, bool prepare)
    {
        if (PQenterPipelineMode(pg) != 1) {
            name.clear();
            // Writes that cannot go fail what comes after them.
            if (!unanswered.empty()) {
                unanswered.clear();
                beginQueued = false;
                return PQmakeEmptyPGresult(pg, PGRES_FATAL_ERROR);
            }
            return execParams(sql, count, values);
        }
        // The writes unanswered so far go first, each with its sync; a
        // rollback takes them back, and their failures count for nothing then.
        const bool undoing = qstrncmp(sql, "ROLLBACK", 8) == 0;
        bool whole = true;
        const std::size_t queued = sendUnanswered(&whole);
        const QByteArrayList verbs = std::exchange(keptVerbs, {});
        int sent = 0;
        bool ok = true;
        for (const QByteArray& verb : verbs) {
            ok = ok && PQsendQueryParams(pg, verb.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
            sent += ok;
        }
        if (ok && prepare) {
            ok = PQsendPrepare(pg, name.constData(), sql, count, nullptr) == 1;
            sent += ok;
        }
        if (ok) {
            ok = (prepare || !name.isEmpty()
                      ? PQsendQueryPrepared(pg, name.constData(), count, values, nullptr, nullptr, 0)
                      : PQsendQueryParams(pg, sql, count, nullptr, values, nullptr, nullptr, 0))
                 == 1;
            sent += ok;
        }
        PQpipelineSync(pg);
        PGresult* failedBefore = readUnanswered(queued, whole, undoing);
        // Each command's answer, then the end of it; then the sync's.
        std::vector<PGresult*> answers;
        for (int i = 0; i < sent; ++i) {
            PGresult* answer = wait.next(pg);
            if (!answer) { break; }
            answers.push_back(answer);
            while (PGresult* more = wait.next(pg)) { PQclear(more); }
        }
        for (PGresult* end = wait.next(pg); end; end = wait.next(pg)) {
            const bool synced = PQresultStatus(end) == PGRES_PIPELINE_SYNC;
            PQclear(end);
            if (synced) { break; }
        }
        PQexitPipelineMode(pg);
        const auto succeeded = [](const PGresult* r) {
            return PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        };
        // The preparing's answer follows the verbs': nothing is kept where it failed or never went.
        const std::size_t preparing = std::size_t(verbs.size());
        if (prepare && !(ok && answers.size() > preparing && succeeded(answers[preparing]))) { name.clear(); }
        PGresult* answer = failedBefore;
        for (PGresult*& a : answers) {
            if (!answer && !succeeded(a)) { answer = std::exchange(a, nullptr); }
        }
        if (!answer && ok && !answers.empty()) { answer = std::exchange(answers.back(), nullptr); }
        for (PGresult* a : answers) { PQclear(a); }
        return answer;
    }
public:
    void setSession(const QByteArray& name, const QByteArray& value);
    // One statement (or a script of the layer's own) with its values, sent
    // and its answer waited for as PQexecParams (PQexec) does, but within the
    // wait's bound on silence; not counted, not made again.
    PGresult* execParams(const char* sql, int count, const char* const* values)
    {
        if (PQsendQueryParams(pg, sql, count, nullptr, values, nullptr, nullptr, 0) != 1) { return nullptr; }
        return wait.answer(pg);
    }
    PGresult* execPlain(const char* sql)
    {
        if (PQsendQuery(pg, sql) != 1) { return nullptr; }
        return wait.answer(pg);
    }
private:
    template<typename Send>
    PGresult* run(const char* sql, bool repeatable, Send send);
    // Connects again; where no connection can be had, raises saying so, and
    // with `saving` (a save's statement was to go) that the save was not made.
    void reconnect(bool saving = false);
    // Whether `sql` is part of a save: a write, the end of a transaction's
    // level, or the first statement of a transaction begun here.
    bool partOfASave(const char* sql) const;
    [[noreturn]] void lost(const char* sql, bool inTransaction, const QString& why);
    QString where() const { return settings ? settings->describe() : QStringLiteral("the shop's server"); }
};

template<typename Send>
PGresult* PostgresConnection::Conn::run(const char* sql, bool repeatable, Send send)
{
    if (transactionLost) {
        // The server rolled the transaction back as the connection ended.
        if (qstrcmp(sql, "ROLLBACK") == 0) {
            transactionLost = false;
            return PQmakeEmptyPGresult(nullptr, PGRES_COMMAND_OK);
        }
        lost(sql, true, QString());
    }
    // A reading leaves the rows read ahead as they are; anything else may
    // change what they hold.
    if (qstrncmp(sql, "SELECT ", 7) != 0) { readAhead.clear(); }
    // Writes that went unanswered are never sent again on another
    // connection: the transaction they belong to ended with this one.
    const bool queued = !unanswered.empty();
    if (PQstatus(pg) == CONNECTION_BAD) {
        if (queued) { lost(sql, true, QString::fromUtf8(PQerrorMessage(pg)).trimmed()); }
        reconnect(partOfASave(sql));
    }
    const PGTransactionStatusType before = PQtransactionStatus(pg);
    // A BEGIN still kept back goes with this statement: the transaction
    // starts in this exchange, and a save cut after it is a save of which
    // nothing was made.
    const QByteArrayList verbs = keptVerbs;
    const bool inTransaction = before == PQTRANS_INTRANS || before == PQTRANS_INERROR || beginKept();
    const bool begins = beginKept() && !queued;
    ++roundTrips;
    PGresult* result = send();
    if (PQstatus(pg) != CONNECTION_BAD) { return result; }
    // What libpq saw as the connection ended.
    const auto ended = [this](PGresult* answer) {
        QString why = QString::fromUtf8(answer ? PQresultErrorMessage(answer) : PQerrorMessage(pg)).trimmed();
        if (why.isEmpty()) { why = QString::fromUtf8(PQerrorMessage(pg)).trimmed(); }
        PQclear(answer);
        // A wait cut short on silence says so rather than what libpq saw then.
        const QString cut = wait.takeCutReason();
        return cut.isEmpty() ? why : cut;
    };
    QString why = ended(result);
    // What changes nothing, or the first statement of a transaction that
    // begins with it (the server dropped all of it with the connection), is
    // sent once more on a new connection: the connection had ended before
    // (the server restarted since, say), and nobody need hear of it.
    if ((repeatable && !inTransaction && !queued) || begins) {
        // Where no connection can be had, the transaction the caller
        // believes open is one the server dropped: only its ROLLBACK goes.
        transactionLost = begins;
        reconnect(begins);
        transactionLost = false;
        keptVerbs = verbs;
        ++roundTrips;
        result = send();
        if (PQstatus(pg) != CONNECTION_BAD) { return result; }
        why = ended(result);
    }
    lost(sql, inTransaction, why);
}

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
        const QString why = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
        if (!settings) { raiseWith(kConnectionLost, QStringLiteral("ODBC--connection failed. %1").arg(why)); }
        LogonFailure kind = LogonFailure::Other;
        // Nothing of a save reached the server: it is told so, to be saved again.
        raiseWith(kConnectionLost,
                  QStringLiteral("The connection to the shop's server was lost, and it cannot be made again now%1. %2 "
                                 "The next action tries again.")
                      .arg(saving ? QStringLiteral(": the save was not made, save it again once the server answers")
                                  : QString(),
                           logonFailureText(*settings, why, &kind)));
    }
    for (const auto& [name, value] : session) {
        const char* values[] = {name.constData(), value.constData()};
        ++roundTrips;
        PGresult* result = execParams("SELECT set_config($1, $2, false)", 2, values);
        const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
        if (!ok) { lost("SET", false, QString::fromUtf8(PQerrorMessage(pg)).trimmed()); }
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

namespace {

// Defined with the connection's own work below: a name quoted as the server
// reads it, and a statement of the layer's own run on a connection.
QByteArray quotedIdentifier(PGconn* conn, const QString& name);
void runOn(PostgresConnection::Conn& conn, const char* sql, const QList<QByteArray>& values = {}, bool repeatable = false);

// How a result describes a column, kept past the result itself.
struct Described {
    QString name;
    unsigned int type = 0;
    int modifier = -1;
    unsigned int table = 0;
    int column = 0;
    int field = 0;   // the result's column it is
    int told = 0;    // the engine's type the statement tells where the server's cannot (aggregateTypes)
};

// The columns a result shows. A table's hidden key, brought by a query's
// "*", is left out: the layer reads it under a name of its own (a write
// answers it by RETURNING).
std::vector<Described> describedColumns(const PGresult* result, bool query)
{
    std::vector<Described> described;
    for (int i = 0; i < PQnfields(result); ++i) {
        if (query && qstrcmp(PQfname(result, i), kHiddenKey) == 0) { continue; }
        described.push_back({QString::fromUtf8(PQfname(result, i)), PQftype(result, i), PQfmod(result, i),
                             PQftable(result, i), PQftablecol(result, i), i});
    }
    return described;
}

// The engine's types of the columns that total a table's column, as the
// statement tells them.
void tellTotals(PostgresConnection* owner, const QString& sql, std::vector<Described>& described)
{
    if (!owner) { return; }
    const std::vector<int>& types = owner->aggregateTypes(sql);
    if (types.size() != described.size()) { return; }
    constexpr unsigned int kInt4 = 23, kInt8 = 20, kNumeric = 1700;
    for (std::size_t i = 0; i < types.size(); ++i) {
        Described& d = described[i];
        const bool fits = (types[i] == dbCurrency && d.type == kNumeric)
                          || (types[i] == dbLong && (d.type == kInt8 || d.type == kInt4));
        if (fits && d.table == 0) { d.told = types[i]; }
    }
}

std::vector<store::ResultColumn> resultColumnsOf(PostgresConnection& owner, const std::vector<Described>& described)
{
    std::vector<store::ResultColumn> columns;
    for (const Described& d : described) {
        store::ResultColumn c;
        c.name = d.name;
        c.type = postgres::engineType(d.type, d.modifier, &c.size);
        // The case-blind text type is the extension's, numbered where it was made.
        if (c.type == 0 && owner.typeName(d.type) == QLatin1String("citext")) { c.type = dbText; }
        if (d.table != 0 && d.column > 0) {
            std::tie(c.table, c.origin) = owner.columnOrigin(d.table, d.column);
            // A table's column as it stands: the engine's type its comment
            // names, which the server's type cannot tell (Yes/No, Byte, Memo,
            // a text's size, ...), as a file's declared type does.
            owner.engineTypeOf(d.table, d.column, &c.type, &c.size);
        }
        if (d.told != 0) {
            c.type = d.told;
            c.size = 0;
        }
        columns.push_back(c);
    }
    return columns;
}

// A value of a result's column as the layer serves it: a Yes/No column's
// small whole number is a flag, as a file's is.
QVariant servedValue(PostgresConnection* owner, const PGresult* result, int row, const Described& d);

QVariant valueAt(const PGresult* result, int row, int column)
{
    if (!result || row < 0 || row >= PQntuples(result)) { return QVariant(); }
    // A database Null is the engine's Null, which is no Empty.
    if (PQgetisnull(result, row, column) != 0) { return vb::Null(); }
    return postgres::fromText(PQftype(result, column), PQfmod(result, column), PQgetvalue(result, row, column),
                              PQgetlength(result, row, column), PQgetisnull(result, row, column) != 0);
}

QVariant servedValue(PostgresConnection* owner, const PGresult* result, int row, const Described& d)
{
    constexpr unsigned int kSmallInt = 21;
    if (d.told == dbCurrency && result && row >= 0 && row < PQntuples(result) && !PQgetisnull(result, row, d.field)) {
        // An average has more decimals than money keeps: rounded as the engine rounds money.
        if (const auto amount = Currency::parse(QString::fromLatin1(PQgetvalue(result, row, d.field)))) {
            return QVariant::fromValue(*amount);
        }
    }
    QVariant value = valueAt(result, row, d.field);
    if (d.told == dbLong && value.metaType().id() == QMetaType::LongLong) {
        const qlonglong whole = value.toLongLong();
        if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()) { return int(whole); }
    }
    if (d.type == kSmallInt && d.table != 0 && owner && value.metaType().id() == QMetaType::Int
        && owner->isYesNo(d.table, d.column)) {
        return QVariant(value.toInt() != 0);
    }
    return value;
}

// A statement's text in the store's terms, and its parameters' names (a
// positional one by an empty name). The layer and the windows make the same
// statements again and again (a save's INSERTs, a page's reading): each text
// is translated once.
// `fromQuery` receives what a statement that makes a table from a query
// makes it of (empty for any other).
// `owner` tells which columns never hold Null; a text translated with what
// it told is translated again where its schema tells otherwise.
QByteArray storeText(const QString& sql, QStringList* parameterNames, PostgresConnection* owner,
                     dialect::TableFromQuery* fromQuery = nullptr)
{
    constexpr qsizetype kKeptTexts = 512;
    struct Told {
        QString table;
        QString column;
        bool neverNull = false;
    };
    struct Translated {
        QByteArray text;
        QStringList names;
        dialect::TableFromQuery fromQuery;
        std::vector<Told> told;
    };
    thread_local QHash<QString, Translated> kept;
    auto it = kept.constFind(sql);
    if (it != kept.constEnd() && !it->told.empty()) {
        const bool same = owner && std::all_of(it->told.begin(), it->told.end(), [&](const Told& t) {
            return owner->neverNull(t.table, t.column) == t.neverNull;
        });
        if (!same) {
            kept.erase(it);
            it = kept.constEnd();
        }
    }
    if (it == kept.constEnd()) {
        QStringList names;
        Translated translated;
        const dialect::NeverNull neverNull = [&](const QString& table, const QString& column) {
            const bool never = owner && owner->neverNull(table, column);
            translated.told.push_back({table, column, never});
            return never;
        };
        translated.text = dialect::toPostgresStore(sql, &names, &translated.fromQuery, &neverNull).toUtf8();
        for (const QString& name : names) { translated.names.append(name == QLatin1String("?") ? QString() : name); }
        if (kept.size() >= kKeptTexts) { kept.clear(); }
        it = kept.insert(sql, translated);
    }
    *parameterNames = it->names;
    if (fromQuery) { *fromQuery = it->fromQuery; }
    return it->text;
}

// The values bound to a statement's parameters, as libpq takes them.
class BoundValues {
public:
    explicit BoundValues(qsizetype count)
        : m_values(count), m_null(std::size_t(count), true), m_dated(std::size_t(count), false)
    {
    }
    qsizetype size() const { return m_values.size(); }
    void bind(qsizetype index, const QVariant& value)
    {
        bool isNull = false;
        m_values[index] = postgres::parameterText(value, &isNull);
        m_null[std::size_t(index)] = isNull;
        const int type = value.metaType().id();
        m_dated[std::size_t(index)] = !isNull && (type == QMetaType::QDateTime || type == QMetaType::QDate);
    }
    void clear()
    {
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            m_values[i].clear();
            m_null[std::size_t(i)] = true;
            m_dated[std::size_t(i)] = false;
        }
    }
    // The statement's text for the values bound now: a parameter bound to a
    // date is typed as a timestamp wherever it stands. The server otherwise
    // gives a parameter the type its first use suggests, a text where it
    // stands alone as a column (":now AS Today"), which its use as a date in
    // the same statement then contradicts.
    QByteArray typedText(const QByteArray& text) const
    {
        if (std::find(m_dated.begin(), m_dated.end(), char(true)) == m_dated.end()) { return text; }
        QByteArray out;
        out.reserve(text.size() + 32);
        const qsizetype n = text.size();
        const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        qsizetype i = 0;
        while (i < n) {
            const char c = text[i];
            // Quoted texts and names, dollar-quoted bodies and comments hold no parameter.
            if (c == '\'' || c == '"') {
                qsizetype end = i + 1;
                while (end < n && !(text[end] == c && (end + 1 >= n || text[end + 1] != c))) {
                    end += text[end] == c ? 2 : 1;
                }
                out += text.mid(i, end + 1 - i);
                i = end + 1;
                continue;
            }
            if (c == '-' && i + 1 < n && text[i + 1] == '-') {
                const qsizetype end = text.indexOf('\n', i);
                out += text.mid(i, end < 0 ? -1 : end - i);
                i = end < 0 ? n : end;
                continue;
            }
            if (c == '$' && (i == 0 || !isWordChar(text[i - 1]))) {
                qsizetype digits = i + 1;
                while (digits < n && std::isdigit(static_cast<unsigned char>(text[digits]))) { ++digits; }
                if (digits > i + 1) {
                    const qsizetype number = text.mid(i + 1, digits - i - 1).toLongLong();
                    out += text.mid(i, digits - i);
                    if (number >= 1 && number <= size() && m_dated[std::size_t(number - 1)]) { out += "::timestamp"; }
                    i = digits;
                    continue;
                }
                // A dollar-quoted body: $tag$ ... $tag$.
                qsizetype tagEnd = i + 1;
                while (tagEnd < n && isWordChar(text[tagEnd])) { ++tagEnd; }
                if (tagEnd < n && text[tagEnd] == '$') {
                    const QByteArray tag = text.mid(i, tagEnd + 1 - i);
                    const qsizetype close = text.indexOf(tag, tagEnd + 1);
                    const qsizetype end = close < 0 ? n : close + tag.size();
                    out += text.mid(i, end - i);
                    i = end;
                    continue;
                }
            }
            out += c;
            ++i;
        }
        return out;
    }
    std::vector<const char*> pointers() const
    {
        std::vector<const char*> out(std::size_t(m_values.size()));
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            out[std::size_t(i)] = m_null[std::size_t(i)] ? nullptr : m_values[i].constData();
        }
        return out;
    }

private:
    QList<QByteArray> m_values;
    std::vector<char> m_null;
    std::vector<char> m_dated;
};

// An index made or dropped: the prefix indexes follow it.
bool isIndexStatement(const QString& sql)
{
    static const QRegularExpression index(QStringLiteral("^\\s*(CREATE\\s+(UNIQUE\\s+)?|DROP\\s+)INDEX\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return index.match(sql).hasMatch();
}

class PostgresStatement final : public store::Statement {
public:
    PostgresStatement(PostgresConnection& owner, PostgresConnection::Conn& conn, QString sql)
        : m_owner(owner), m_conn(conn), m_sql(std::move(sql)), m_text(storeText(m_sql, &m_names, &owner, &m_fromQuery)),
          m_values(m_names.size())
    {
    }

    int parameterCount() const override { return int(m_names.size()); }
    QString parameterName(int index) const override { return m_names.value(index); }
    void bind(int index, const QVariant& value) override
    {
        if (index < 0 || index >= m_names.size()) { return; }
        m_values.bind(index, value);
        m_result.reset(nullptr);
    }
    void reset() override
    {
        m_values.clear();
        m_result.reset(nullptr);
        m_row = -1;
    }
    bool step() override
    {
        if (!m_result.r) {
            run();
            m_row = -1;
        }
        if (PQresultStatus(m_result.r) != PGRES_TUPLES_OK) {
            // A statement that answers no rows runs again at the next step.
            m_result.reset(nullptr);
            return false;
        }
        if (++m_row < PQntuples(m_result.r)) { return true; }
        // The next step runs the statement again, as a file's statement does
        // once its rows are passed.
        m_result.reset(nullptr);
        return false;
    }
    int columnCount() const override { return m_result.r ? int(m_described.size()) : 0; }
    QVariant value(int column) const override
    {
        if (column < 0 || column >= int(m_described.size())) { return QVariant(); }
        return servedValue(&m_owner, m_result.r, m_row, m_described[std::size_t(column)]);
    }
    // See UnansweredWrites.h.
    void mayGoUnanswered() { m_unanswered = true; }
    long changes() const override { return m_changes; }
    std::vector<store::ResultColumn> resultColumns() const override { return resultColumnsOf(m_owner, m_described); }

private:
    void run()
    {
        const std::vector<const char*> pointers = m_values.pointers();
        const QByteArray text = m_values.typedText(m_text);
        const QString keyword = sqltext::leadingKeyword(m_sql);
        const bool definition =
            keyword == QLatin1String("CREATE") || keyword == QLatin1String("ALTER") || keyword == QLatin1String("DROP");
        // A window makes sure of the indexes its queries need as it opens.
        static const QRegularExpression ensureIndex(
            QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+IF\\s+NOT\\s+EXISTS\\s+"
                           "(\\[[^\\]]*\\]|\"(?:[^\"]|\"\")*\"|\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch ensuring = definition ? ensureIndex.match(m_sql) : QRegularExpressionMatch();
        const bool ensure = ensuring.hasMatch();
        // Outside a transaction, an index whose name the schema holds
        // already (as learnt on this connection) is there: the server would
        // make nothing, and the definitions stay as they were.
        if (ensure && !m_conn.ensuredIndexes.contains(m_text) && !m_conn.transactionLost
            && PQtransactionStatus(m_conn.pg) == PQTRANS_IDLE && !m_conn.beginKept()) {
            const QString name = ensuring.captured(2);
            const QString folded = name.startsWith(u'"') ? name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                                                         : name.startsWith(u'[') ? name.mid(1, name.size() - 2).toLower()
                                                                                 : name.toLower();
            if (m_owner.hasRelation(folded)) { m_conn.ensuredIndexes.insert(m_text); }
        }
        if (ensure && m_conn.ensuredIndexes.contains(m_text) && !m_conn.transactionLost
            && PQtransactionStatus(m_conn.pg) != PQTRANS_INERROR) {
            // Made sure of on this connection already: nothing to do (a
            // transaction that failed refuses it as it refuses any statement).
            m_result.reset(PQmakeEmptyPGresult(nullptr, PGRES_COMMAND_OK));
            m_changes = 0;
            m_described.clear();
            return;
        }
        if (!m_fromQuery.table.isEmpty()) {
            makeTableFromQuery(text, pointers);
            return;
        }
        if (m_unanswered && !ensure && goesUnanswered(text, keyword, definition)) { return; }
        // Readings and writes may be kept prepared; a definition never is.
        const bool keep = keyword == QLatin1String("SELECT") || keyword == QLatin1String("WITH")
                          || keyword == QLatin1String("INSERT") || keyword == QLatin1String("UPDATE")
                          || keyword == QLatin1String("DELETE");
        // One round trip: the text, its values apart from it, and the answer;
        // none for a reading whose rows were read ahead together with others.
        PGresult* result = keyword == QLatin1String("SELECT") || keyword == QLatin1String("WITH")
                               ? m_conn.takeReadAhead(text.constData(), int(pointers.size()), pointers.data())
                               : nullptr;
        if (!result) {
            result = m_conn.exec(text.constData(), int(pointers.size()), pointers.data(),
                                 keep ? PostgresConnection::Conn::Use::Kept : PostgresConnection::Conn::Use::Once);
        }
        if (!succeeded(result)) {
            // A definition that failed counts as a change all the same, as
            // on a file: what the recordsets worked out is read again.
            if (definition) {
                m_owner.noteWrite();
                m_owner.forgetDefinitions();
            }
            Result failed(result);
            raiseResultError(result, m_conn.pg, m_sql);
        }
        m_result.reset(result);
        m_changes = QByteArray(PQcmdTuples(result)).toLong();
        // The server tells a SELECT's rows as it tells a write's; rows read
        // are no write, or every reading would make the recordsets on this
        // connection read their rows again. (SELECT ... INTO answers no rows.)
        const bool read = PQresultStatus(result) == PGRES_TUPLES_OK && keyword == QLatin1String("SELECT");
        if (m_changes > 0 && !read) { m_owner.noteWrite(); }
        const bool query = keyword == QLatin1String("SELECT") || keyword == QLatin1String("WITH");
        m_described = describedColumns(result, query);
        if (read) { tellTotals(&m_owner, m_sql, m_described); }
        if (definition) {
            // Made sure of, an index leaves the others made sure of as they
            // were, and the tables' columns; a unique one may give a table
            // the key its rows are told by.
            QSet<QByteArray> ensured = ensure ? m_conn.ensuredIndexes : QSet<QByteArray>();
            if (ensure) {
                m_owner.indexMade(ensuring.captured(1).isEmpty());
            } else {
                m_owner.forgetDefinitions();
            }
            // An index made or dropped: the prefix indexes follow. One made
            // on a table named plainly calls at most for those of its table.
            static const QRegularExpression made(
                QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(?:\\[[^\\]]*\\]|\"(?:[^\"]|\"\")*\"|\\w+)\\s+ON\\s+"
                               "(?:\\[([^\\]]*)\\]|\"((?:[^\"]|\"\")*)\"|(\\w+))\\s*\\("),
                QRegularExpression::CaseInsensitiveOption);
            if (prefixIndexesLater(m_sql)) {
                // Matched before the COMMIT, once for all the indexes made.
            } else if (const QRegularExpressionMatch on = made.match(m_sql); on.hasMatch()) {
                const QString quoted = on.captured(2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
                m_owner.addPrefixIndexes(on.captured(1) + quoted + on.captured(3));
            } else if (isIndexStatement(m_sql)) {
                m_owner.matchPrefixIndexes();
            }
            // Kept where it stays made: outside a transaction, which could
            // take it back.
            if (ensure && PQtransactionStatus(m_conn.pg) == PQTRANS_IDLE && !m_conn.beginKept()) {
                ensured.insert(m_text);
                m_conn.ensuredIndexes = std::move(ensured);
            }
        }
        // Rows read ahead are for readings with nothing written between.
        if (!read) { m_conn.readAhead.clear(); }
    }

    // A table made from a query keeps the engine's type of each column that
    // is a table's column with one (a Yes/No stays a flag, a text its size, a
    // Memo a memo), as a file declares such a table's columns with the types
    // of the columns they come from; and it gets the store's own key, as a
    // table made without a key of one whole number does, so that a listing
    // writes its rows as a file's. The server describes the query's columns
    // (the table and column each is) without reading a row; the table is then
    // made, keyed and its columns described in one transaction, so that a
    // failure leaves no table. A column worked out by an expression keeps the
    // server's type of it.
    void makeTableFromQuery(const QByteArray& text, const std::vector<const char*>& values)
    {
        const int count = int(values.size());
        const QByteArray table = m_fromQuery.table.toUtf8();
        QByteArrayList after;
        {
            const QByteArray look =
                "SELECT * FROM (" + m_values.typedText(m_fromQuery.query.toUtf8()) + ") AS __qz_made LIMIT 0";
            Result described(m_conn.exec(look.constData(), count, values.data()));
            if (!succeeded(described.r)) { raiseResultError(described.r, m_conn.pg, m_sql); }
            const QByteArray key = quotedIdentifier(m_conn.pg, QLatin1String(kHiddenKey));
            for (int i = 0; i < PQnfields(described.r); ++i) {
                // A "*" over a table keyed by the store brings its key: the
                // made table numbers its own rows.
                if (qstrcmp(PQfname(described.r, i), kHiddenKey) == 0) {
                    after.prepend("ALTER TABLE " + table + " DROP COLUMN " + key);
                    continue;
                }
                const unsigned int source = PQftable(described.r, i);
                const int column = PQftablecol(described.r, i);
                int type = 0;
                int size = 0;
                if (source == 0 || column <= 0 || !m_owner.engineTypeOf(source, column, &type, &size)) { continue; }
                after << "COMMENT ON COLUMN " + table + '.'
                             + quotedIdentifier(m_conn.pg, QString::fromUtf8(PQfname(described.r, i))) + " IS '"
                             + declaredType(type, size).toUtf8() + '\'';
            }
            after << "ALTER TABLE " + table + " ADD COLUMN " + key + " bigint GENERATED ALWAYS AS IDENTITY UNIQUE";
        }
        // Outside a transaction, one of its own (inside one, the statement
        // runs at a level of its own already).
        const bool own = !m_owner.inTransaction();
        if (own) { m_owner.runNative("BEGIN"); }
        try {
            PGresult* made = m_conn.exec(text.constData(), count, values.data());
            if (!succeeded(made)) {
                Result failed(made);
                raiseResultError(made, m_conn.pg, m_sql);
            }
            m_result.reset(made);
            runOn(m_conn, after.join("; ").constData());
            if (own) { m_owner.runNative("COMMIT"); }
        } catch (const AppError&) {
            m_result.reset(nullptr);
            if (own && m_owner.inTransaction()) {
                // The error told is the statement's; a connection that
                // ended meanwhile took the transaction with it.
                try {
                    m_owner.runNative("ROLLBACK");
                } catch (const AppError&) {
                }
            }
            // What the recordsets worked out of the definitions is read again, as after any definition.
            m_owner.forgetDefinitions();
            throw;
        }
        m_changes = QByteArray(PQcmdTuples(m_result.r)).toLong();
        if (m_changes > 0) { m_owner.noteWrite(); }
        m_owner.forgetDefinitions();
        m_described.clear();
        m_conn.readAhead.clear();
    }

    // Whether an index statement leaves the prefix indexes to be matched
    // before the COMMIT (UnansweredWrites.h); it marks them due.
    bool prefixIndexesLater(const QString& sql)
    {
        if (!m_conn.mayQueue() || !isIndexStatement(sql)) { return false; }
        m_conn.prefixIndexesDue = true;
        return true;
    }
    // Queues the statement as a write nobody waits for, where it is one and
    // may go so (UnansweredWrites.h): it then answers no rows and changed
    // nothing that it tells. `definition`: it changes the definitions.
    bool goesUnanswered(const QByteArray& text, const QString& keyword, bool definition)
    {
        static const QStringList writes = {QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
                                           QStringLiteral("COMMENT"), QStringLiteral("INSERT"),
                                           QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
        if (!writes.contains(keyword) || text.contains("RETURNING") || text.contains("returning")
            || !m_conn.mayQueue()) {
            return false;
        }
        const std::vector<const char*> pointers = m_values.pointers();
        m_conn.queue(text, int(pointers.size()), pointers.data());
        m_result.reset(PQmakeEmptyPGresult(nullptr, PGRES_COMMAND_OK));
        m_changes = 0;
        m_described.clear();
        m_conn.readAhead.clear();
        m_owner.noteWrite();
        if (definition) {
            m_owner.forgetDefinitions();
            prefixIndexesLater(m_sql);
        }
        return true;
    }

    PostgresConnection& m_owner;
    PostgresConnection::Conn& m_conn;
    QString m_sql;
    QStringList m_names;
    // Declared before the text, which fills it in.
    dialect::TableFromQuery m_fromQuery;
    QByteArray m_text;
    BoundValues m_values;
    Result m_result;
    int m_row = -1;
    long m_changes = 0;
    std::vector<Described> m_described;
    std::vector<int> m_shown;   // the result's columns each column is
    bool m_unanswered = false;
};

// Rows a recordset reads as it goes: a statement read through a cursor of the
// reading connection, a batch at a time.
class PostgresCursor final : public store::Statement {
public:
    // The first batch holds a screen of a listing and a little more; each
    // next one four times the last, up to the most.
    static constexpr int kFirstBatch = 64;
    static constexpr int kMostBatch = 16384;

    PostgresCursor(std::shared_ptr<PostgresReader> reader, QByteArray name, QString sql, qint64 skip, int firstBatch)
        : m_reader(std::move(reader)), m_name(std::move(name)), m_sql(std::move(sql)), m_text(storeText(m_sql, &m_names, m_reader->describer())),
          m_values(m_names.size()), m_skip(skip), m_firstBatch(firstBatch == -1 ? kFirstBatch : firstBatch)
    {
    }
    ~PostgresCursor() override { close(); }

    int parameterCount() const override { return int(m_names.size()); }
    QString parameterName(int index) const override { return m_names.value(index); }
    void bind(int index, const QVariant& value) override
    {
        if (index < 0 || index >= m_names.size()) { return; }
        close();
        m_values.bind(index, value);
    }
    void reset() override
    {
        close();
        m_values.clear();
    }
    bool step() override
    {
        if (!m_started && m_firstBatch == PostgresReader::kRestAtOnce) {
            // No cursor: the statement's own rows after the first ones.
            m_result.reset(m_reader->rowsAfter(m_values.typedText(m_text), m_values.pointers(), m_skip));
            m_started = true;
            m_batch = 0;
            m_row = -1;
            m_described = describedColumns(m_result.r, true);
            tellTotals(m_reader->describer(), m_sql, m_described);
        } else if (!m_started) {
            const std::vector<const char*> pointers = m_values.pointers();
            m_result.reset(m_reader->declare(m_name, m_values.typedText(m_text), pointers, m_skip, m_firstBatch));
            m_generation = m_reader->generation();
            m_started = true;
            m_declared = true;
            m_batch = m_firstBatch;
            m_row = -1;
            m_described = describedColumns(m_result.r, true);
            tellTotals(m_reader->describer(), m_sql, m_described);
        }
        if (++m_row < PQntuples(m_result.r)) { return true; }
        if (m_batch == 0 || PQntuples(m_result.r) < m_batch) {
            // The last batch was short: no rows are left.
            m_row = PQntuples(m_result.r);
            m_exhausted = m_declared;
            return false;
        }
        m_batch = std::min(m_batch * 4, kMostBatch);
        m_result.reset(nullptr);
        // Null where the transaction ended: the rows end here, and the list
        // goes on from a new cursor.
        m_result.reset(m_reader->fetch(m_name, m_generation, m_batch));
        m_row = 0;
        // Short: the server has no more for it.
        m_exhausted = PQntuples(m_result.r) < m_batch;
        if (PQntuples(m_result.r) == m_batch) {
            // The next batch is asked for now: the server makes it while these rows are read.
            m_reader->fetchAhead(m_name, m_generation, std::min(m_batch * 4, kMostBatch));
        }
        return m_row < PQntuples(m_result.r);
    }
    int columnCount() const override { return m_result.r ? int(m_described.size()) : 0; }
    QVariant value(int column) const override
    {
        if (column < 0 || column >= int(m_described.size())) { return QVariant(); }
        return servedValue(m_reader->describer(), m_result.r, m_row, m_described[std::size_t(column)]);
    }
    long changes() const override { return 0; }
    std::vector<store::ResultColumn> resultColumns() const override
    {
        PostgresConnection* owner = m_reader->describer();
        return owner ? resultColumnsOf(*owner, m_described) : std::vector<store::ResultColumn>{};
    }

private:
    void close()
    {
        m_started = false;
        if (!m_declared) { return; }
        m_declared = false;
        m_result.reset(nullptr);
        m_reader->close(m_name, m_generation, std::exchange(m_exhausted, false));
    }

    std::shared_ptr<PostgresReader> m_reader;
    QByteArray m_name;
    QString m_sql;
    QStringList m_names;
    QByteArray m_text;
    BoundValues m_values;
    qint64 m_skip = 0;
    int m_firstBatch = kFirstBatch;
    Result m_result;
    bool m_started = false;
    bool m_declared = false;
    bool m_exhausted = false;   // its rows all read: the server holds nothing more for it
    quint64 m_generation = 0;
    int m_batch = kFirstBatch;
    int m_row = -1;
    std::vector<Described> m_described;
};

} // namespace

QString Settings::schemaOf(ShopDatabase which) const
{
    switch (which) {
    case ShopDatabase::Data: return dataSchema;
    case ShopDatabase::System: return systemSchema;
    case ShopDatabase::Contracts: return contractsSchema;
    }
    return QString();
}

QString Settings::describe() const
{
    return QStringLiteral("%1@%2:%3/%4").arg(role, host).arg(port).arg(database);
}

int Settings::answerWaitMilliseconds() const { return std::max(answerWait, 2) * 1000; }

Settings Settings::fromSettings(QSettings& s)
{
    Settings m;
    s.beginGroup(QLatin1String(kGroup));
    m.host = s.value(QStringLiteral("Host")).toString();
    m.port = s.value(QStringLiteral("Port"), 5432).toInt();
    m.database = s.value(QStringLiteral("Database")).toString();
    m.role = s.value(QStringLiteral("Role")).toString();
    m.password = s.value(QStringLiteral("Password")).toString();
    m.passFile = s.value(QStringLiteral("PassFile")).toString();
    m.sslMode = s.value(QStringLiteral("SSLMode"), QStringLiteral("prefer")).toString();
    m.sslRootCert = s.value(QStringLiteral("SSLRootCert")).toString();
    m.dataSchema = s.value(QStringLiteral("DataSchema"), m.dataSchema).toString();
    m.systemSchema = s.value(QStringLiteral("SystemSchema"), m.systemSchema).toString();
    m.contractsSchema = s.value(QStringLiteral("ContractsSchema"), m.contractsSchema).toString();
    m.answerWait = s.value(QStringLiteral("AnswerWait"), m.answerWait).toInt();
    s.endGroup();
    return m;
}

void Settings::save(QSettings& s) const
{
    s.beginGroup(QLatin1String(kGroup));
    s.setValue(QStringLiteral("Host"), host);
    s.setValue(QStringLiteral("Port"), port);
    s.setValue(QStringLiteral("Database"), database);
    s.setValue(QStringLiteral("Role"), role);
    // A secret kept in a password file stays out of the settings.
    if (passFile.isEmpty()) {
        s.setValue(QStringLiteral("Password"), password);
    } else {
        s.remove(QStringLiteral("Password"));
    }
    s.setValue(QStringLiteral("PassFile"), passFile);
    s.setValue(QStringLiteral("SSLMode"), sslMode);
    s.setValue(QStringLiteral("SSLRootCert"), sslRootCert);
    s.setValue(QStringLiteral("DataSchema"), dataSchema);
    s.setValue(QStringLiteral("SystemSchema"), systemSchema);
    s.setValue(QStringLiteral("ContractsSchema"), contractsSchema);
    s.setValue(QStringLiteral("AnswerWait"), answerWait);
    s.endGroup();
}

QString connectionName()
{
    static const QString name = [] {
        const passwd* account = ::getpwuid(::geteuid());
        const QString login = account ? QString::fromLocal8Bit(account->pw_name) : QString::number(::geteuid());
        return QStringLiteral("Quenzar %1 %2").arg(QSysInfo::machineHostName(), login);
    }();
    return name;
}

QList<std::pair<QByteArray, QByteArray>> connectionParameters(const Settings& settings, const QByteArray& options,
                                                               bool withSecret)
{
    // A peer that stops answering is found out by the kernel at both ends:
    // probes after the wait's time of silence, three more a third of it
    // apart, and data sent that stays unacknowledged for twice the wait. The
    // server's end, told the same, ends a session whose workstation went
    // silent (and rolls back its transaction, whose locks others wait for)
    // rather than after the system's two hours.
    const int wait = settings.answerWaitMilliseconds() / 1000;
    const QByteArray idle = QByteArray::number(wait);
    const QByteArray interval = QByteArray::number(std::max(1, wait / 3));
    const QByteArray count = "3";
    const QByteArray unacknowledged = QByteArray::number(2 * wait * 1000);
    const QByteArray serverEnd = " -c tcp_keepalives_idle=" + idle + " -c tcp_keepalives_interval=" + interval
                                 + " -c tcp_keepalives_count=" + count + " -c tcp_user_timeout=" + unacknowledged;
    QList<std::pair<QByteArray, QByteArray>> parameters{{"host", settings.host.toUtf8()},
                                                        {"port", QByteArray::number(settings.port)},
                                                        {"dbname", settings.database.toUtf8()},
                                                        {"user", settings.role.toUtf8()},
                                                        {"sslmode", settings.sslMode.toUtf8()},
                                                        {"application_name", connectionName().toUtf8()},
                                                        {"options", (options + serverEnd).trimmed()},
                                                        {"connect_timeout", idle},
                                                        {"keepalives", "1"},
                                                        {"keepalives_idle", idle},
                                                        {"keepalives_interval", interval},
                                                        {"keepalives_count", count},
                                                        {"tcp_user_timeout", unacknowledged}};
    if (withSecret && !settings.password.isEmpty()) { parameters.append({"password", settings.password.toUtf8()}); }
    if (withSecret && !settings.passFile.isEmpty()) { parameters.append({"passfile", settings.passFile.toUtf8()}); }
    if (!settings.sslRootCert.isEmpty()) { parameters.append({"sslrootcert", settings.sslRootCert.toUtf8()}); }
    return parameters;
}

pg_conn* connectLibpq(const Settings& settings, const QByteArray& options, QString* why)
{
    const QList<std::pair<QByteArray, QByteArray>> parameters = connectionParameters(settings, options, true);
    std::vector<const char*> k, v;
    for (const auto& [key, value] : parameters) {
        k.push_back(key.constData());
        v.push_back(value.constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (PQstatus(conn) == CONNECTION_OK) { return conn; }
    // libpq's message names the host and the failure, never the secret.
    if (why) { *why = QString::fromUtf8(PQerrorMessage(conn)).trimmed(); }
    PQfinish(conn);
    return nullptr;
}

bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

namespace {

PGconn* connectTo(const Settings& settings, const QByteArray& options = {})
{
    if (!settings.isComplete()) {
        callFailed(QStringLiteral("The shop's server address, database and role are not set."));
    }
    QString why;
    PGconn* conn = connectLibpq(settings, "-c client_min_messages=warning" + (options.isEmpty() ? QByteArray() : ' ' + options), &why);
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

QByteArray quotedIdentifier(PGconn* conn, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    char* quoted = PQescapeIdentifier(conn, utf8.constData(), std::size_t(utf8.size()));
    if (!quoted) { callFailed(QString::fromUtf8(PQerrorMessage(conn)).trimmed()); }
    const QByteArray out(quoted);
    PQfreemem(quoted);
    return out;
}

// The session's stand-ins for the masked views (maskedSchemaOf) of the
// tables whose numbers its login may not read whole, and for the stored
// queries that read those numbers, by their own names: the server looks a
// name up among the session's temporary views first. The queries'
// definitions are read before the tables' stand-ins are made, so that they
// name the tables as the schema's search finds them, and they are made after
// the stand-ins of what they read. Nothing for a login that reads the
// numbers, or a schema without masked views.
const char* const kMaskedStandIns =
    "DO $qz$\n"
    "DECLARE\n"
    "  s constant text := pg_catalog.current_schema();\n"
    "  m constant text := s || '_masked';\n"
    "  names text[]; defs text[]; v record;\n"
    "BEGIN\n"
    "  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = m) THEN RETURN; END IF;\n"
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

PostgresConnection::PostgresConnection(const Settings& settings, ShopDatabase which)
    : m_settings(settings), m_which(which), m_name(settings.describe()), m_schema(settings.schemaOf(which))
{
    if (!isPlainName(m_schema)) {
        callFailed(QStringLiteral("'%1' is not a name the shop's schemas can have.").arg(m_schema));
    }
    auto conn = std::make_unique<Conn>();
    conn->pg = connectTo(settings);
    conn->settings = &m_settings;
    conn->wait = AnswerWait(settings);
    // The schema's tables first; the case-blind text type where the
    // database keeps its extensions. The value is bound, never spliced.
    conn->setSession("search_path", quotedIdentifier(conn->pg, m_schema.toLower()) + ", public");
    runOn(*conn, kMaskedStandIns);
    m_conn = conn.release();
    m_name += u'/' + m_schema;
}

PostgresConnection::~PostgresConnection() { close(); }

quint64 PostgresConnection::roundTrips() const
{
    return (m_conn ? m_conn->roundTrips : 0) + (m_reader ? m_reader->roundTrips() : 0);
}

std::shared_ptr<PostgresReader> PostgresConnection::reader()
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    if (!m_reader && !m_readerFailed) {
        try {
            m_reader = std::make_shared<PostgresReader>(m_settings, m_schema, *this);
        } catch (const AppError&) {
            // The rows are read at once on this connection instead.
            m_readerFailed = true;
        }
    }
    return m_reader;
}

void PostgresConnection::close()
{
    if (m_reader) { m_reader->disconnect(); }
    m_reader.reset();
    delete m_conn;
    m_conn = nullptr;
}

void PostgresConnection::prepareShopDatabase(const Settings& settings)
{
    Conn conn;
    conn.pg = connectTo(settings);
    conn.wait = AnswerWait(settings);
    runOn(conn, "CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public");
    // The engine's operators and functions, which the dialect calls by name.
    runOn(conn, engineFunctionsScript());
    for (const QString& schema : {settings.dataSchema, settings.systemSchema, settings.contractsSchema}) {
        if (!isPlainName(schema)) {
            callFailed(QStringLiteral("'%1' is not a name the shop's schemas can have.").arg(schema));
        }
        runOn(conn, ("CREATE SCHEMA IF NOT EXISTS " + quotedIdentifier(conn.pg, schema.toLower())).constData());
    }
}

bool PostgresConnection::shopSchemasEmpty(const Settings& settings)
{
    PostgresConnection conn(settings, ShopDatabase::System);
    const QList<QStringList> rows = conn.catalogueRows(
        "SELECT count(*)::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname IN ($1, $2, $3) AND c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')",
        {settings.dataSchema.toLower().toUtf8(), settings.systemSchema.toLower().toUtf8(),
         settings.contractsSchema.toLower().toUtf8()});
    return rows.value(0).value(0) == QLatin1String("0");
}

namespace {

// The three schema names of the settings, each a name the shop's schemas can have.
QStringList plainSchemaNames(const Settings& settings)
{
    const QStringList names{settings.dataSchema.toLower(), settings.systemSchema.toLower(),
                            settings.contractsSchema.toLower()};
    for (const QString& name : names) {
        // The server cuts longer names short, which would make two names one.
        if (!isPlainName(name) || name.toUtf8().size() > 63) {
            callFailed(QStringLiteral("'%1' is not a name the shop's schemas can have.").arg(name));
        }
    }
    return names;
}

bool schemaExists(PostgresConnection& conn, const QString& name)
{
    return !conn.catalogueRows("SELECT 1 FROM pg_namespace WHERE nspname = $1", {name.toUtf8()}).isEmpty();
}

} // namespace

void PostgresConnection::dropShopSchemas(const Settings& settings)
{
    const QStringList names = plainSchemaNames(settings);
    PostgresConnection conn(settings, ShopDatabase::System);
    QByteArray script = "BEGIN;";
    for (const QString& name : names) {
        script += "DROP SCHEMA IF EXISTS " + quotedIdentifier(conn.m_conn->pg, name) + " CASCADE;";
    }
    script += "COMMIT";
    runOn(*conn.m_conn, script.constData());
}

void PostgresConnection::putShopSchemasInPlace(const Settings& built, const Settings& target)
{
    const QStringList from = plainSchemaNames(built);
    const QStringList to = plainSchemaNames(target);
    PostgresConnection conn(target, ShopDatabase::System);
    Conn& c = *conn.m_conn;
    runOn(c, "BEGIN");
    try {
        for (qsizetype i = 0; i < to.size(); ++i) {
            const QByteArray place = quotedIdentifier(c.pg, to[i]);
            if (schemaExists(conn, to[i])) {
                // Only an empty schema gives way (DROP without CASCADE
                // refuses one that something was put into meanwhile).
                const QList<QStringList> held = conn.catalogueRows(
                    "SELECT count(*)::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                    "WHERE n.nspname = $1",
                    {to[i].toUtf8()});
                if (held.value(0).value(0) != QLatin1String("0")) {
                    raiseWith(Err::DatabaseExists,
                              QStringLiteral("The schema \"%1\" of the database \"%2\" on the shop's server holds "
                                             "data already; nothing was changed.")
                                  .arg(to[i], target.database));
                }
                runOn(c, ("DROP SCHEMA " + place).constData());
            }
            runOn(c, ("ALTER SCHEMA " + quotedIdentifier(c.pg, from[i]) + " RENAME TO " + place).constData());
        }
        runOn(c, "COMMIT");
    } catch (...) {
        if (PQtransactionStatus(c.pg) != PQTRANS_IDLE) { PQclear(c.execPlain("ROLLBACK")); }
        throw;
    }
}

std::unique_ptr<PostgresConnection> PostgresConnection::lockShop(const Settings& settings, const char* purpose,
                                                                 int waitMilliseconds)
{
    auto conn = std::make_unique<PostgresConnection>(settings, ShopDatabase::System);
    conn->setLockWait(waitMilliseconds);
    // The key is the purpose with the database and the system schema, so
    // that two shops of one server never wait for each other.
    const QByteArray key = QByteArray(purpose) + ':' + settings.database.toUtf8() + '.'
        + settings.systemSchema.toLower().toUtf8();
    try {
        conn->catalogueRows("SELECT pg_advisory_lock(hashtextextended($1, 0))::text", {key});
    } catch (const AppError& error) {
        if (error.number() == Err::RecordLocked) { return nullptr; }
        throw;
    }
    // Statements on this connection wait as any other.
    conn->runNative("RESET lock_timeout");
    return conn;
}

std::unique_ptr<store::Statement> PostgresConnection::prepare(const QString& sql)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    return std::make_unique<PostgresStatement>(*this, *m_conn, sqltext::withoutTrailingSemicolons(sql));
}

void PostgresConnection::runNative(const char* sql)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    if (qstrcmp(sql, "ROLLBACK") == 0) { m_conn->prefixIndexesDue = false; }
    // The prefix indexes left for the end of the transaction (UnansweredWrites.h).
    if (qstrcmp(sql, "COMMIT") == 0 && std::exchange(m_conn->prefixIndexesDue, false)) { matchPrefixIndexes(); }
    if (m_conn->keptBack(sql)) { return; }
    // A transaction's start changes nothing: where the connection had
    // ended, it begins on a new one.
    runOn(*m_conn, sql, {}, qstrcmp(sql, beginVerb()) == 0);
}

bool PostgresConnection::inTransaction()
{
    if (!m_conn) { return false; }
    // A transaction the server dropped as the connection ended stays open
    // here until it is rolled back; one whose BEGIN is still kept back is open.
    if (m_conn->transactionLost || m_conn->beginKept()) { return true; }
    const PGTransactionStatusType status = PQtransactionStatus(m_conn->pg);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void PostgresConnection::lockForNumbers(const QString& table)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    // Names are folded to lower case as the dialect folds them. Reads go on;
    // another connection's write to the table waits for this transaction.
    runOn(*m_conn, ("LOCK TABLE " + quotedIdentifier(m_conn->pg, table.toLower()) + " IN EXCLUSIVE MODE").constData());
}

void PostgresConnection::setLockWait(int milliseconds)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    m_conn->setSession("lock_timeout", QByteArray::number(qMax(1, milliseconds)) + "ms");
}

namespace {

// The snapshot a look's answer gives; empty when it gave none.
QByteArray snapshotOf(const PGresult* result)
{
    return PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1 ? QByteArray(PQgetvalue(result, 0, 0))
                                                                               : QByteArray();
}

} // namespace

quint64 PostgresConnection::changeCount(bool askOthers)
{
    if (!m_conn || !askOthers) { return m_changes; }
    Result result(m_conn->execScript(kSnapshotLook, true));
    noteSnapshot(snapshotOf(result.r));
    return m_changes;
}

bool PostgresConnection::noteSnapshot(const QByteArray& snapshot)
{
    // The server's snapshot changes whenever a writing transaction begins or
    // ends anywhere on it: the data may have changed since it last stood so.
    m_asked.start();
    bool changed = false;
    if (snapshot.isEmpty() || snapshot != m_snapshot) {
        changed = !m_snapshot.isEmpty() || snapshot.isEmpty();
        m_snapshot = snapshot;
    }
    if (changed) {
        ++m_changes;
        // Rows read ahead are of the data as it stood before.
        if (m_conn) { m_conn->readAhead.clear(); }
    }
    return changed;
}

void PostgresConnection::readTogether(const QStringList& statements)
{
    if (!m_conn || statements.isEmpty() || inTransaction()) { return; }
    std::vector<Conn::Reading> readings{{kSnapshotLook, {}}};
    for (const QString& sql : statements) {
        QStringList parameters;
        QByteArray text;
        try {
            text = storeText(sqltext::withoutTrailingSemicolons(sql), &parameters, this);
        } catch (const AppError&) {
            // Text the store cannot read fails as the list opens, as it would have.
            continue;
        }
        const QString keyword = sqltext::leadingKeyword(sql);
        if (!parameters.isEmpty() || (keyword != QLatin1String("SELECT") && keyword != QLatin1String("WITH"))) { continue; }
        // A list asked for twice is read once for each.
        readings.push_back({text, {}});
    }
    std::vector<PGresult*> answers = m_conn->readTogether(readings);
    // The readings come after the look: they hold whatever it saw.
    noteSnapshot(snapshotOf(answers.front()));
    for (std::size_t i = 1; i < answers.size(); ++i) {
        // A reading the server refused is kept for nobody: the list's own
        // opening asks again and tells the failure as it always did.
        if (PQresultStatus(answers[i]) != PGRES_TUPLES_OK) { continue; }
        m_conn->readAhead[Conn::readingKey(readings[i].sql.constData(), 0, nullptr)].emplace_back(
            std::exchange(answers[i], nullptr));
    }
    for (PGresult* answer : answers) { PQclear(answer); }
}

void PostgresConnection::forgetReadAhead()
{
    if (m_conn) { m_conn->readAhead.clear(); }
}

bool PostgresConnection::askedWithin(qint64 milliseconds) const
{
    return m_asked.isValid() && !m_asked.hasExpired(milliseconds);
}

QStringList PostgresConnection::textColumn(const char* sql, const QList<QByteArray>& values)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    std::vector<const char*> pointers;
    for (const QByteArray& value : values) { pointers.push_back(value.constData()); }
    Result result(m_conn->exec(sql, int(pointers.size()), pointers.data()));
    if (!succeeded(result.r)) { raiseResultError(result.r, m_conn->pg, QString::fromUtf8(sql)); }
    QStringList out;
    for (int row = 0; row < PQntuples(result.r); ++row) { out << QString::fromUtf8(PQgetvalue(result.r, row, 0)); }
    return out;
}

QList<QStringList> PostgresConnection::catalogueRows(const char* sql, const QList<QByteArray>& values)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    std::vector<const char*> pointers;
    for (const QByteArray& value : values) { pointers.push_back(value.constData()); }
    Result result(m_conn->exec(sql, int(pointers.size()), pointers.data()));
    if (!succeeded(result.r)) { raiseResultError(result.r, m_conn->pg, QString::fromUtf8(sql)); }
    QList<QStringList> rows;
    for (int row = 0; row < PQntuples(result.r); ++row) {
        QStringList columns;
        for (int column = 0; column < PQnfields(result.r); ++column) {
            columns << (PQgetisnull(result.r, row, column) ? QString()
                                                           : QString::fromUtf8(PQgetvalue(result.r, row, column)));
        }
        rows << columns;
    }
    return rows;
}

QByteArray PostgresConnection::quotedName(const QString& name)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    return quotedIdentifier(m_conn->pg, name);
}

QByteArray PostgresConnection::passwordVerifier(const QString& role, const QString& password)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    const QByteArray user = role.toUtf8();
    const QByteArray secret = password.toUtf8();
    char* verifier = PQencryptPasswordConn(m_conn->pg, secret.constData(), user.constData(), "scram-sha-256");
    if (!verifier) { callFailed(QStringLiteral("The password could not be prepared for the shop's server.")); }
    const QByteArray out(verifier);
    PQfreemem(verifier);
    return out;
}

QStringList PostgresConnection::tableNames()
{
    return textColumn("SELECT table_name::text FROM information_schema.tables WHERE table_schema = current_schema() "
                      "AND table_type = 'BASE TABLE' AND table_name NOT LIKE 'qz\\_%' ORDER BY table_name",
                      {});
}

std::pair<QString, QString> PostgresConnection::columnOrigin(unsigned int tableOid, int column)
{
    auto it = m_origins.find(tableOid);
    if (it == m_origins.end()) {
        learnSchema();
        it = m_origins.find(tableOid);
    }
    if (it == m_origins.end()) {
        // A table of another schema, or one made since the schema was learnt.
        // A session's stand-in for a masked table or query (maskedSchemaOf)
        // has the columns of the relation of its name, and their types.
        if (!m_conn) { raise(Err::ObjectClosed); }
        const QByteArray oid = QByteArray::number(tableOid);
        const char* values[] = {oid.constData()};
        Result result(m_conn->exec("SELECT c.oid::text, c.relname::text, a.attnum, a.attname::text, "
                                   "coalesce(col_description(c.oid, a.attnum), (SELECT col_description(o.oid, oa.attnum) "
                                   "FROM pg_class o JOIN pg_attribute oa ON oa.attrelid = o.oid AND oa.attname = a.attname "
                                   "WHERE c.relpersistence = 't' AND o.relname = c.relname "
                                   "AND o.relnamespace = current_schema()::regnamespace), '') FROM pg_class c "
                                   "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                                   "WHERE c.oid = $1::oid",
                                   1, values));
        if (!succeeded(result.r)) { raiseResultError(result.r, m_conn->pg, QStringLiteral("SELECT")); }
        m_origins[tableOid];
        for (int row = 0; row < PQntuples(result.r); ++row) { takeColumnDetails(result.r, row, 0); }
        it = m_origins.find(tableOid);
    }
    return it->value(column);
}

void PostgresConnection::takeColumnDetails(const pg_result* result, int row, int first)
{
    const unsigned int table = QByteArray(PQgetvalue(result, row, first)).toUInt();
    const int number = QByteArray(PQgetvalue(result, row, first + 2)).toInt();
    m_origins[table].insert(number, {QString::fromUtf8(PQgetvalue(result, row, first + 1)),
                                     QString::fromUtf8(PQgetvalue(result, row, first + 3))});
    const auto [declared, written] = postgres::readColumnComment(QString::fromUtf8(PQgetvalue(result, row, first + 4)));
    // A column made by a definition statement keeps its written name in its
    // comment, as one made through the table's fields does in the metadata.
    if (!written.isEmpty()
        && written.compare(QString::fromUtf8(PQgetvalue(result, row, first + 3)), Qt::CaseInsensitive) == 0) {
        m_writtenColumns.insert(QString::fromUtf8(PQgetvalue(result, row, first + 1)).toLower() + QChar(1)
                                    + written.toLower(),
                                written);
    }
    if (declared.isEmpty()) { return; }
    int size = 0;
    const int type = typeFromDeclared(declared, &size);
    m_engineTypes[table].insert(number, {type, size});
    if (type == dbBoolean) { m_yesNo[table].insert(number); }
}

void PostgresConnection::learnSchema()
{
    if (m_schemaLearnt) { return; }
    if (!m_conn) { raise(Err::ObjectClosed); }
    // One reading of the catalogue: each table's columns with the engine's
    // type its comment names ('c'), each relation of the schema with the
    // key a recordset tells its rows by ('r'; none for a view, an index, a
    // table without one), and the types a result's column may have ('t').
    // A table the first window reads brings the others with it, rather than
    // a wait for the server's answer for each on a slow network.
    Result result(m_conn->exec(
        "SELECT 'c', c.oid::text, c.relname::text, a.attnum::text, a.attname::text, coalesce(d.description, ''), "
        "a.attnotnull::text "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "LEFT JOIN pg_description d ON d.objoid = c.oid AND d.classoid = 'pg_catalog.pg_class'::regclass "
        "AND d.objsubid = a.attnum "
        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
        "UNION ALL SELECT 'r', c.oid::text, c.relname::text, c.relkind::text, k.attname::text, NULL, NULL "
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "LEFT JOIN LATERAL (SELECT a.attname FROM pg_attribute a "
        "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indnatts = 1 AND i.indkey[0] = a.attnum "
        "AND i.indisunique AND i.indpred IS NULL "
        "WHERE a.attrelid = c.oid AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
        "AND a.attnotnull AND a.atttypid IN (20, 21, 23) AND (a.attname = '__qz_key' OR i.indexrelid IS NOT NULL) "
        "ORDER BY a.attname = '__qz_key' DESC, i.indisprimary DESC, a.attnum LIMIT 1) k ON true "
        "WHERE n.nspname = current_schema() "
        "UNION ALL SELECT 't', t.oid::text, t.typname::text, NULL, NULL, NULL, NULL FROM pg_type t "
        "WHERE t.typrelid = 0 AND t.typcategory <> 'A'",
        0, nullptr));
    if (!succeeded(result.r)) { raiseResultError(result.r, m_conn->pg, QStringLiteral("SELECT")); }
    m_relations.clear();
    m_neverNull.clear();
    for (int row = 0; row < PQntuples(result.r); ++row) {
        const char kind = *PQgetvalue(result.r, row, 0);
        if (kind == 'c') {
            takeColumnDetails(result.r, row, 1);
            if (*PQgetvalue(result.r, row, 6) == 't') {
                m_neverNull.insert(QString::fromUtf8(PQgetvalue(result.r, row, 2)) + u'\x1f'
                                   + QString::fromUtf8(PQgetvalue(result.r, row, 4)).toLower());
            }
        } else if (kind == 'r') {
            const QString name = QString::fromUtf8(PQgetvalue(result.r, row, 2));
            m_relations.insert(name);
            const char relkind = *PQgetvalue(result.r, row, 3);
            if (relkind == 'r' || relkind == 'p' || relkind == 'v' || relkind == 'm') {
                m_rowKeys.insert(name, PQgetisnull(result.r, row, 4) ? QString()
                                                                     : QString::fromUtf8(PQgetvalue(result.r, row, 4)));
            }
        } else if (kind == 't') {
            m_typeNames.insert(QByteArray(PQgetvalue(result.r, row, 1)).toUInt(),
                               QString::fromUtf8(PQgetvalue(result.r, row, 2)));
        }
    }
    m_schemaLearnt = true;
    // Read outside a transaction, the relations are as every workstation sees them.
    m_relationsSettled = PQtransactionStatus(m_conn->pg) == PQTRANS_IDLE && !m_conn->beginKept();
}

bool PostgresConnection::hasRelation(const QString& name)
{
    learnSchema();
    return m_relationsSettled && m_relations.contains(name);
}

QString PostgresConnection::typeName(unsigned int typeOid)
{
    auto it = m_typeNames.find(typeOid);
    if (it == m_typeNames.end() && !m_schemaLearnt) {
        learnSchema();
        it = m_typeNames.find(typeOid);
    }
    if (it == m_typeNames.end()) {
        const QStringList name = textColumn("SELECT typname::text FROM pg_type WHERE oid = $1::oid",
                                            {QByteArray::number(typeOid)});
        it = m_typeNames.insert(typeOid, name.value(0));
    }
    return *it;
}

bool PostgresConnection::neverNull(const QString& table, const QString& column)
{
    // As learnt already: a statement is not held up by a reading of the schema.
    if (!m_schemaLearnt) { return false; }
    return m_neverNull.contains(table.toLower() + u'\x1f' + column.toLower());
}

int PostgresConnection::columnEngineType(const QString& table, const QString& column)
{
    learnSchema();
    const QString tableName = table.toLower();
    const QString columnName = column.toLower();
    for (auto t = m_origins.cbegin(); t != m_origins.cend(); ++t) {
        for (auto c = t->cbegin(); c != t->cend(); ++c) {
            if (c->first != tableName || c->second.compare(columnName, Qt::CaseInsensitive) != 0) { continue; }
            const auto types = m_engineTypes.constFind(t.key());
            if (types == m_engineTypes.cend()) { return 0; }
            return types->value(c.key(), {0, 0}).first;
        }
    }
    return 0;
}

const std::vector<int>& PostgresConnection::aggregateTypes(const QString& sql)
{
    const auto kept = m_aggregateTypes.constFind(sql);
    if (kept != m_aggregateTypes.cend()) { return *kept; }
    std::vector<int> types;
    const std::optional<sqltext::SelectParts> parts = sqltext::parseSelect(sql);
    if (parts && parts->aggregate) {
        const QList<sqltext::SelectItem> items = sqltext::selectItems(parts->selectList);
        const auto tables = sqltext::tableReferences(parts->fromClause);
        static const QRegularExpression count(QStringLiteral("^\\s*count\\s*\\([^()]*\\)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
        auto unquoted = [](QString name) {
            name = name.trimmed();
            if (name.size() > 1 && (name.front() == u'[' || name.front() == u'"')) { name = name.mid(1, name.size() - 2); }
            return name;
        };
        for (const sqltext::SelectItem& item : items) {
            int type = 0;
            if (count.match(item.expression).hasMatch()) {
                type = dbLong;
            } else if (const auto total = sqltext::aggregateOfColumn(item.expression); total && tables) {
                // The column inside, as its table keeps it.
                const int dot = total->second.lastIndexOf(u'.');
                const QString qualifier = dot < 0 ? QString() : unquoted(total->second.left(dot));
                const QString name = unquoted(total->second.mid(dot + 1));
                int inner = 0;
                for (const sqltext::TableReference& ref : *tables) {
                    if (!qualifier.isEmpty() && ref.name.compare(qualifier, Qt::CaseInsensitive) != 0) { continue; }
                    if ((inner = columnEngineType(ref.table, name)) != 0) { break; }
                }
                const QString& fn = total->first;
                const bool whole = inner == dbByte || inner == dbInteger || inner == dbLong;
                if (inner == dbCurrency
                    && (fn == QLatin1String("SUM") || fn == QLatin1String("AVG") || fn == QLatin1String("MIN")
                        || fn == QLatin1String("MAX") || fn == QLatin1String("FIRST") || fn == QLatin1String("LAST"))) {
                    type = dbCurrency;
                } else if (whole && fn == QLatin1String("SUM")) {
                    type = dbLong;
                }
            }
            types.push_back(type);
        }
    }
    if (m_aggregateTypes.size() > 512) { m_aggregateTypes.clear(); }
    return *m_aggregateTypes.insert(sql, types);
}

bool PostgresConnection::isYesNo(unsigned int tableOid, int column)
{
    if (!m_origins.contains(tableOid)) { columnOrigin(tableOid, column); }
    return m_yesNo.value(tableOid).contains(column);
}

bool PostgresConnection::engineTypeOf(unsigned int tableOid, int column, int* type, int* size)
{
    if (!m_origins.contains(tableOid)) { columnOrigin(tableOid, column); }
    const auto table = m_engineTypes.constFind(tableOid);
    if (table == m_engineTypes.cend()) { return false; }
    const auto found = table->constFind(column);
    if (found == table->cend()) { return false; }
    std::tie(*type, *size) = *found;
    return true;
}

void PostgresConnection::forgetDefinitions()
{
    if (m_conn) {
        m_conn->readAhead.clear();
        m_conn->ensuredIndexes.clear();
    }
    m_origins.clear();
    m_yesNo.clear();
    m_engineTypes.clear();
    m_rowKeys.clear();
    m_relations.clear();
    m_schemaLearnt = false;
    m_knownColumns.clear();
    m_aggregateTypes.clear();
    m_writtenColumns.clear();
    m_writtenColumnsRead = false;
    ++m_definitions;
    // What a kept statement's "*" stands for may have changed with them.
    if (m_conn) { m_conn->forgetPrepared(); }
}

void PostgresConnection::indexMade(bool keysStay)
{
    if (!keysStay) {
        forgetDefinitions();
        return;
    }
    // The columns, the results' descriptions and the statements kept
    // prepared stand; what is told of the indexes is read again.
    if (m_conn) { m_conn->readAhead.clear(); }
    ++m_definitions;
}

const std::vector<store::ResultColumn>* PostgresConnection::knownColumns(const QString& sql) const
{
    const auto it = m_knownColumns.constFind(sql);
    return it == m_knownColumns.constEnd() ? nullptr : &*it;
}

void PostgresConnection::keepColumns(const QString& sql, std::vector<store::ResultColumn> columns)
{
    constexpr qsizetype kMostKept = 256;
    if (m_knownColumns.size() >= kMostKept) { m_knownColumns.clear(); }
    m_knownColumns.insert(sql, std::move(columns));
}

QString PostgresConnection::rowKey(const QString& table)
{
    const QString folded = table.toLower();
    auto it = m_rowKeys.find(folded);
    if (it == m_rowKeys.end() && !m_schemaLearnt) {
        learnSchema();
        it = m_rowKeys.find(folded);
    }
    if (it != m_rowKeys.end()) { return *it; }
    // A key that stays with its row: never Null, and unique by itself.
    const QStringList key = textColumn(
        "SELECT a.attname::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indnatts = 1 AND i.indkey[0] = a.attnum "
        "AND i.indisunique AND i.indpred IS NULL "
        "WHERE n.nspname = current_schema() AND c.relname = $1 AND a.attnotnull AND a.atttypid IN (20, 21, 23) "
        "AND (a.attname = '__qz_key' OR i.indexrelid IS NOT NULL) "
        "ORDER BY a.attname = '__qz_key' DESC, i.indisprimary DESC, a.attnum LIMIT 1",
        {folded.toUtf8()});
    it = m_rowKeys.insert(folded, key.value(0));
    return *it;
}

QString PostgresConnection::writtenColumnName(const QString& table, const QString& column)
{
    if (!m_writtenColumnsRead) {
        learnSchema();
        m_writtenColumnsRead = true;
        if (m_relations.contains(QStringLiteral("qz_fields"))) {
            for (const QStringList& row : catalogueRows("SELECT lower(tbl::text), lower(name::text), name::text FROM qz_fields", {})) {
                m_writtenColumns.insert(row.value(0) + QChar(1) + row.value(1), row.value(2));
            }
        }
    }
    return m_writtenColumns.value(table.toLower() + QChar(1) + column.toLower());
}

void PostgresConnection::ensureSystemCatalogue()
{
    if (!textColumn("SELECT coalesce(to_regclass('pg_temp.msysobjects')::text, '')", {}).value(0).isEmpty()) { return; }
    const bool tables = relationKind(QStringLiteral("qz_tables")) == QLatin1String("table");
    const bool queries = relationKind(QStringLiteral("qz_querydefs")) == QLatin1String("table");
    // A stored query's number: the same in both views, below every table's.
    const QByteArray queryId = "-(abs(hashtext(lower(q.name::text)))::bigint + 1)";
    QByteArray objects =
        "CREATE TEMP VIEW msysobjects (id, name, type, flags, datecreate, dateupdate, connect, database) AS "
        "SELECT c.oid::bigint, ("
        + QByteArray(tables ? "coalesce((SELECT t.name::text FROM qz_tables t WHERE lower(t.name::text) = c.relname), "
                              "c.relname::text)"
                            : "c.relname::text")
        + ")::citext, 1, 0, NULL::timestamp, NULL::timestamp, NULL::text, NULL::text "
          "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
          "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND c.relname NOT LIKE 'qz\\_%'";
    if (queries) {
        objects += " UNION ALL SELECT " + queryId
                   + ", q.name::text::citext, 5, 0, NULL::timestamp, NULL::timestamp, NULL::text, NULL::text "
                     "FROM qz_querydefs q";
    }
    QByteArray columns = "CREATE TEMP VIEW msysqueries (objectid, attribute, expression, name1, name2) AS ";
    if (queries) {
        columns += "SELECT " + queryId
                   + ", 6, coalesce(nullif(split_part(coalesce(col_description(v.oid, a.attnum), ''), chr(10), 2), ''), "
                     "a.attname::text), NULL::text, NULL::text FROM qz_querydefs q "
                     "JOIN pg_class v ON v.relname = lower(q.name::text) AND v.relkind = 'v' "
                     "JOIN pg_namespace n ON n.oid = v.relnamespace AND n.nspname = current_schema() "
                     "JOIN pg_attribute a ON a.attrelid = v.oid AND a.attnum > 0 AND NOT a.attisdropped "
                     "ORDER BY 1, a.attnum";
    } else {
        columns += "SELECT NULL::bigint, NULL::integer, NULL::text, NULL::text, NULL::text WHERE false";
    }
    // The catalogue's columns are named as the engine names them, in the
    // comment that keeps a column's written name (PostgresValues.h).
    QByteArray names;
    for (const char* column : {"msysobjects.id\nId", "msysobjects.name\nName", "msysobjects.type\nType",
                               "msysobjects.flags\nFlags", "msysobjects.datecreate\nDateCreate",
                               "msysobjects.dateupdate\nDateUpdate", "msysobjects.connect\nConnect",
                               "msysobjects.database\nDatabase", "msysqueries.objectid\nObjectId",
                               "msysqueries.attribute\nAttribute", "msysqueries.expression\nExpression",
                               "msysqueries.name1\nName1", "msysqueries.name2\nName2"}) {
        const QByteArray text(column);
        const qsizetype line = text.indexOf('\n');
        names += "; COMMENT ON COLUMN pg_temp." + text.left(line) + " IS '" + text.mid(line) + "'";
    }
    runNative((objects + "; " + columns + names).constData());
}

QString PostgresConnection::relationKind(const QString& name)
{
    const QList<QStringList> rows = catalogueRows(
        "SELECT c.relkind::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema() AND c.relname = lower($1)",
        {name.toUtf8()});
    if (rows.isEmpty()) { return QString(); }
    const QString kind = rows.first().value(0);
    if (kind == QLatin1String("r") || kind == QLatin1String("p")) { return QStringLiteral("table"); }
    if (kind == QLatin1String("v") || kind == QLatin1String("m")) { return QStringLiteral("view"); }
    if (kind == QLatin1String("i")) { return QStringLiteral("index"); }
    return QStringLiteral("other");
}

QStringList PostgresConnection::viewNames()
{
    return textColumn("SELECT table_name::text FROM information_schema.views WHERE table_schema = current_schema() "
                      "AND table_name NOT LIKE 'qz\\_%' ORDER BY table_name",
                      {});
}

QStringList PostgresConnection::indexNames()
{
    // The unique index of a hidden key is the layer's own too, as are the prefix indexes.
    return textColumn("SELECT indexname::text FROM pg_indexes WHERE schemaname = current_schema() "
                      "AND tablename NOT LIKE 'qz\\_%' AND indexname NOT LIKE 'qz\\_%' AND indexdef NOT LIKE $1 "
                      "ORDER BY indexname",
                      {"%(" + QByteArray(kHiddenKey).replace("_", "\\_") + ')'});
}

namespace {

// A definition of the store's own, unanswered where it may be (UnansweredWrites.h).
void runDefinition(PostgresConnection::Conn& conn, const QByteArray& sql)
{
    if (conn.mayQueue()) {
        conn.queue(sql, 0, nullptr);
        return;
    }
    runOn(conn, sql.constData());
}

// The prefix index of a table's column: `row` holds the table, the column and
// the index's name.

void makePrefixIndex(PostgresConnection::Conn& conn, const QStringList& row)
{
    runDefinition(conn, "CREATE INDEX " + quotedIdentifier(conn.pg, row.value(2)) + " ON "
                            + quotedIdentifier(conn.pg, row.value(0)) + " (lower(CAST("
                            + quotedIdentifier(conn.pg, row.value(1)) + " AS text)) text_pattern_ops)");
}

} // namespace

void PostgresConnection::matchPrefixIndexes()
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    // The first column of each index of the schema's tables (the layer's
    // own left out) where it is case-blind text, and the prefix indexes there
    // are: each row one to make (table, column, name) or to drop (name).
    const QList<QStringList> rows = catalogueRows(
        "WITH led AS (SELECT DISTINCT t.oid AS tbl, t.relname::text AS tname, a.attnum AS col, a.attname::text AS cname "
        "FROM pg_index x JOIN pg_class t ON t.oid = x.indrelid JOIN pg_class i ON i.oid = x.indexrelid "
        "JOIN pg_namespace n ON n.oid = t.relnamespace "
        "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = x.indkey[0] "
        "WHERE n.nspname = current_schema() AND t.relname NOT LIKE 'qz\\_%' AND i.relname NOT LIKE $1 "
        "AND format_type(a.atttypid, NULL) IN ('citext', 'public.citext')), "
        "wanted AS (SELECT tname, cname, $2 || tbl || '_' || col AS name FROM led), "
        "there AS (SELECT i.relname::text AS name FROM pg_class i JOIN pg_namespace n ON n.oid = i.relnamespace "
        "WHERE n.nspname = current_schema() AND i.relkind = 'i' AND i.relname LIKE $1) "
        "SELECT tname, cname, name FROM wanted WHERE name NOT IN (SELECT name FROM there) "
        "UNION ALL SELECT NULL, NULL, name FROM there WHERE name NOT IN (SELECT name FROM wanted)",
        {QByteArray(kPrefixIndex).replace("_", "\\_") + '%', kPrefixIndex});
    for (const QStringList& row : rows) {
        const QByteArray name = quotedIdentifier(m_conn->pg, row.value(2));
        if (row.value(0).isNull()) {
            runDefinition(*m_conn, "DROP INDEX " + name);
            continue;
        }
        makePrefixIndex(*m_conn, row);
    }
}

void PostgresConnection::addPrefixIndexes(const QString& table)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    // The first column of each index of the table (the layer's own left
    // out) where it is case-blind text and its prefix index is not there.
    const QList<QStringList> rows = catalogueRows(
        "SELECT DISTINCT t.relname::text, a.attname::text, $2 || t.oid || '_' || a.attnum "
        "FROM pg_class t JOIN pg_namespace n ON n.oid = t.relnamespace "
        "JOIN pg_index x ON x.indrelid = t.oid JOIN pg_class i ON i.oid = x.indexrelid "
        "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = x.indkey[0] "
        "WHERE n.nspname = current_schema() AND t.relname IN ($3::name, lower($3::name)::name) AND t.relname NOT LIKE 'qz\\_%' "
        "AND i.relname NOT LIKE $1 AND format_type(a.atttypid, NULL) IN ('citext', 'public.citext') "
        "AND NOT EXISTS (SELECT 1 FROM pg_class p WHERE p.relnamespace = n.oid "
        "AND p.relname = $2 || t.oid || '_' || a.attnum)",
        {QByteArray(kPrefixIndex).replace("_", "\\_") + '%', kPrefixIndex, table.toUtf8()});
    for (const QStringList& row : rows) { makePrefixIndex(*m_conn, row); }
}

namespace {

// The stamp's table: one row, the layer's own.
constexpr const char* kStampTable =
    "CREATE TABLE IF NOT EXISTS qz_stamp (id integer PRIMARY KEY CHECK (id = 1), "
    "application_id integer NOT NULL, version integer NOT NULL)";

} // namespace

std::optional<int> PostgresConnection::schemaStamp(int applicationId)
{
    const bool stamped = !textColumn("SELECT 1 FROM pg_tables WHERE schemaname = current_schema() "
                                     "AND tablename = 'qz_stamp'",
                                     {})
                              .isEmpty();
    if (!stamped) { return std::nullopt; }
    const QStringList version =
        textColumn("SELECT version::text FROM qz_stamp WHERE application_id = $1", {QByteArray::number(applicationId)});
    if (version.isEmpty()) { return std::nullopt; }
    return version.first().toInt();
}

void PostgresConnection::setSchemaStamp(int applicationId, int version)
{
    if (!m_conn) { raise(Err::ObjectClosed); }
    runOn(*m_conn, kStampTable);
    // One statement: another workstation reads the old stamp or the new one.
    runOn(*m_conn,
          "INSERT INTO qz_stamp (id, application_id, version) VALUES (1, $1, $2) ON CONFLICT (id) DO UPDATE "
          "SET application_id = EXCLUDED.application_id, version = EXCLUDED.version",
          {QByteArray::number(applicationId), QByteArray::number(version)});
}

QStringList PostgresConnection::columnNames(const QString& table)
{
    return textColumn("SELECT column_name::text FROM information_schema.columns WHERE table_schema = current_schema() "
                      "AND table_name = lower($1) AND column_name <> $2 ORDER BY ordinal_position",
                      {table.toUtf8(), QByteArray(kHiddenKey)});
}

PostgresReader::PostgresReader(const Settings& settings, const QString& schema, PostgresConnection& describer)
    : m_settings(settings), m_schema(schema), m_describer(&describer)
{
    connect();
}

void PostgresReader::connect()
{
    PostgresConnection::Conn conn;
    // The schema's tables first, as on the database's own connection, set
    // as it logs on (the schema's name is a plain name, checked when that
    // connection was made).
    conn.pg = connectTo(m_settings, "-c search_path=\"" + m_schema.toLower().toUtf8() + "\",public");
    conn.wait = AnswerWait(m_settings);
    runOn(conn, kMaskedStandIns);
    m_wait = std::make_unique<AnswerWait>(m_settings);
    // Several commands, then one wait for all their answers.
    if (PQenterPipelineMode(conn.pg) != 1) { callFailed(QString::fromUtf8(PQerrorMessage(conn.pg)).trimmed()); }
    m_pg = std::exchange(conn.pg, nullptr);
}

PostgresReader::~PostgresReader() { disconnect(); }

void PostgresReader::Clear::operator()(PGresult* result) const { PQclear(result); }

void PostgresReader::disconnect()
{
    // Ending the connection ends its transaction and cursors.
    if (m_pg) { PQfinish(m_pg); }
    m_pg = nullptr;
    m_describer = nullptr;
    m_pending.clear();
    ended();
}

std::unique_ptr<store::Statement> PostgresReader::cursor(const QString& sql, qint64 skip, int firstBatch)
{
    if (!m_pg) { raise(Err::ObjectClosed); }
    return std::make_unique<PostgresCursor>(shared_from_this(), "__qz_c" + QByteArray::number(++m_names),
                                            sqltext::withoutTrailingSemicolons(sql), skip, firstBatch);
}

PGresult* PostgresReader::readUntilSync(bool* connected)
{
    // The command's answer (where it has one), the end of it, then the sync's.
    PGresult* answer = nullptr;
    for (;;) {
        PGresult* result = m_wait->next(m_pg);
        if (!result) {
            if (PQstatus(m_pg) != CONNECTION_OK) {
                *connected = false;
                return answer;
            }
            continue;
        }
        if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            return answer;
        }
        if (answer) {
            PQclear(result);
        } else {
            answer = result;
        }
    }
}

void PostgresReader::drain()
{
    while (!m_pending.empty()) {
        const Pending pending = m_pending.front();
        m_pending.pop_front();
        bool connected = true;
        PGresult* answer = readUntilSync(&connected);
        if (!connected) {
            PQclear(answer);
            m_pending.clear();
            ended();
            return;
        }
        if (pending.cursor.isEmpty() || pending.generation != m_generation) {
            PQclear(answer);
            continue;
        }
        // A batch fetched ahead: kept for its cursor; a failure ends the
        // transaction now, and its cursor is told when it asks for the batch.
        if (!answer || !succeeded(answer)) { abandon(); }
        m_ahead[pending.cursor].reset(answer);
    }
}

std::vector<PGresult*> PostgresReader::exchange(const std::vector<Command>& commands)
{
    if (!m_pg) { raise(Err::ObjectClosed); }
    // A batch fetched ahead is taken for its cursor first (its failure ends
    // the transaction these commands would run in). What was sent without
    // waiting for its answer (a cursor's end, the transaction's) is answered
    // on the way: the commands follow it at once, in the same exchange,
    // rather than after a wait for its answer.
    const bool aheadPending =
        std::any_of(m_pending.begin(), m_pending.end(), [](const Pending& p) { return !p.cursor.isEmpty(); });
    if (aheadPending) { drain(); }
    if (PQstatus(m_pg) == CONNECTION_BAD) {
        // The connection ended (the server restarted, say): its transaction
        // and cursors went with it; the lists read on as after a pause.
        ended();
        m_pending.clear();
        PQfinish(std::exchange(m_pg, nullptr));
        connect();
    }
    for (const Command& c : commands) {
        if (PQsendQueryParams(m_pg, c.sql.constData(), int(c.values.size()), nullptr, c.values.data(), nullptr, nullptr, 0)
            != 1) {
            ended();
            if (PQstatus(m_pg) == CONNECTION_BAD) { return std::vector<PGresult*>(commands.size(), nullptr); }
            callFailed(QString::fromUtf8(PQerrorMessage(m_pg)).trimmed());
        }
    }
    if (PQpipelineSync(m_pg) != 1) {
        ended();
        if (PQstatus(m_pg) == CONNECTION_BAD) { return std::vector<PGresult*>(commands.size(), nullptr); }
        callFailed(QString::fromUtf8(PQerrorMessage(m_pg)).trimmed());
    }
    ++m_roundTrips;
    drain();
    // Each command's answer, then the end of it; then the sync's.
    std::vector<PGresult*> answers;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        answers.push_back(m_wait->next(m_pg));
        if (answers.back()) {
            while (PGresult* more = m_wait->next(m_pg)) { PQclear(more); }
        }
    }
    bool connected = true;
    PQclear(readUntilSync(&connected));
    if (!connected) { ended(); }
    return answers;
}

void PostgresReader::ended()
{
    m_inTransaction = false;
    m_open = 0;
    m_ahead.clear();
    ++m_generation;
}

PGresult* PostgresReader::inTransaction(std::vector<Command> commands, std::size_t wanted, const QByteArray& text)
{
    const bool begin = !m_inTransaction;
    // The look for other workstations' changes asked for goes with the
    // transaction's start: inside the transaction it sees the data as the
    // transaction reads it.
    const bool look = begin && std::exchange(m_lookWanted, false);
    if (begin) {
        commands.insert(commands.begin(), {"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}});
        ++wanted;
        if (look) {
            commands.insert(commands.begin() + 1, {kSnapshotLook, {}});
            ++wanted;
        }
    }
    std::vector<PGresult*> answers = exchange(commands);
    if (begin && PQstatus(m_pg) == CONNECTION_BAD) {
        // No cursor was open, so nothing read is lost: once more, on a new connection.
        for (PGresult* answer : answers) { PQclear(answer); }
        answers = exchange(commands);
    }
    m_look = look ? snapshotOf(answers[1]) : QByteArray();
    m_inTransaction = true;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (answers[i] && succeeded(answers[i])) { continue; }
        // Every cursor of the transaction goes with it.
        Result failed(std::exchange(answers[i], nullptr));
        for (PGresult* other : answers) { PQclear(other); }
        abandon();
        raiseResultError(failed.r, m_pg, QString::fromUtf8(text), m_wait->takeCutReason());
    }
    PGresult* answer = std::exchange(answers[wanted], nullptr);
    for (PGresult* other : answers) { PQclear(other); }
    return answer;
}

PGresult* PostgresReader::declare(const QByteArray& name, const QByteArray& text, const std::vector<const char*>& values,
                                  qint64 skip, int rows)
{
    std::vector<Command> commands;
    commands.push_back({"DECLARE " + name + " NO SCROLL CURSOR FOR " + text, values});
    if (skip > 0) { commands.push_back({"MOVE FORWARD " + QByteArray::number(skip) + " IN " + name, {}}); }
    commands.push_back({(rows > 0 ? "FETCH FORWARD " + QByteArray::number(rows) : QByteArray("FETCH ALL")) + " FROM " + name, {}});
    PGresult* first = inTransaction(commands, commands.size() - 1, text);
    ++m_open;
    return first;
}

PGresult* PostgresReader::rowsAfter(const QByteArray& text, const std::vector<const char*>& values, qint64 skip)
{
    // A transaction begun for it ends with it.
    const bool own = !m_inTransaction;
    std::vector<Command> commands{{text + " OFFSET " + QByteArray::number(skip), values}};
    if (own) { commands.push_back({"COMMIT", {}}); }
    PGresult* rows = inTransaction(commands, 0, text);
    if (own) { m_inTransaction = false; }
    return rows;
}

PGresult* PostgresReader::fetch(const QByteArray& name, quint64 generation, int rows)
{
    const bool sentAhead = std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.cursor == name; });
    if (sentAhead) { drain(); }
    if (auto ahead = m_ahead.find(name); ahead != m_ahead.end()) {
        // Its wait overlapped with the reading of the batch before.
        ++m_roundTrips;
        Result answer(ahead->second.release());
        m_ahead.erase(ahead);
        if (!succeeded(answer.r)) { raiseResultError(answer.r, m_pg, QStringLiteral("FETCH")); }
        return std::exchange(answer.r, nullptr);
    }
    // The transaction ended (another cursor's statement failed): no more rows from here.
    if (generation != m_generation) { return nullptr; }
    std::vector<PGresult*> answers = exchange({{"FETCH FORWARD " + QByteArray::number(rows) + " FROM " + name, {}}});
    if (!answers.front() || !succeeded(answers.front())) {
        Result failed(answers.front());
        abandon();
        raiseResultError(failed.r, m_pg, QStringLiteral("FETCH"), m_wait->takeCutReason());
    }
    return answers.front();
}

void PostgresReader::fetchAhead(const QByteArray& name, quint64 generation, int rows)
{
    if (generation != m_generation || !m_pg) { return; }
    if (PQsendQueryParams(m_pg, ("FETCH FORWARD " + QByteArray::number(rows) + " FROM " + name).constData(), 0, nullptr,
                          nullptr, nullptr, nullptr, 0)
            != 1
        || PQpipelineSync(m_pg) != 1) {
        return;
    }
    m_pending.push_back({name, generation});
}

void PostgresReader::close(const QByteArray& name, quint64 generation, bool exhausted)
{
    // A batch fetched ahead that is no longer wanted.
    m_ahead.erase(name);
    for (Pending& pending : m_pending) {
        if (pending.cursor == name) { pending.cursor.clear(); }
    }
    if (generation != m_generation || !m_pg) { return; }
    // The last cursor takes the transaction with it: nothing holds the
    // server's old rows for this connection meanwhile. A cursor whose rows
    // were all read holds nothing but its name until then: it goes with the
    // transaction, without a word.
    if (--m_open > 0) {
        if (!exhausted) { sendWithoutWaiting("CLOSE " + name); }
        return;
    }
    sendWithoutWaiting("COMMIT");
    ended();
}

void PostgresReader::abandon()
{
    if (m_inTransaction) { sendWithoutWaiting("ROLLBACK"); }
    ended();
}

void PostgresReader::sendWithoutWaiting(const QByteArray& sql)
{
    if (!m_pg) { return; }
    if (PQsendQueryParams(m_pg, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1
        || PQpipelineSync(m_pg) != 1) {
        return;
    }
    m_pending.push_back({});
}

namespace {

thread_local int g_unansweredScopes = 0;

} // namespace

UnansweredWrites::UnansweredWrites() { ++g_unansweredScopes; }
UnansweredWrites::~UnansweredWrites() { --g_unansweredScopes; }
bool UnansweredWrites::active() { return g_unansweredScopes > 0; }

void mayGoUnanswered(store::Statement& statement)
{
    if (auto* ours = dynamic_cast<PostgresStatement*>(&statement)) { ours->mayGoUnanswered(); }
}

} // namespace dao::server
