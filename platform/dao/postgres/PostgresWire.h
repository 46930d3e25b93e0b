#pragma once
// What the files of the shop's server's store share beneath their classes
// (PostgresStore.h): the wire of a connection (its exchanges, the statements
// kept prepared on the server, the writes sent unanswered), the server's
// errors in the engine's terms, and the connection's own small statements.
// Only the store's own files include it.

#include "platform/dao/postgres/AnswerWait.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/postgres/PostgresFunctions.h"
#include "platform/dao/postgres/PostgresValues.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/postgres/ServerQuoting.h"
#include "platform/dao/SqlDialect.h"
#include "platform/dao/SqlText.h"
#include "platform/dao/postgres/UnansweredWrites.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/VbValue.h"
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QSysInfo>
#include <libpq-fe.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>
#include "platform/dao/postgres/PostgresStore.h"

namespace dao::server {

// The look for other workstations' changes: the server's snapshot.
constexpr const char* kSnapshotLook = "SELECT pg_current_snapshot()::text";
// The engine's number for a call to an outside data source that failed.
constexpr long kCallFailed = 3146;

[[noreturn]] void callFailed(const QString& detail);
// The engine's error for a statement the server refused, by its SQLSTATE.
// `cut` says why a wait for the answer was cut short, where one was.
[[noreturn]] void raiseResultError(const PGresult* result, PGconn* conn, const QString& sql,
                                   const QString& cut = QString());

inline bool succeeded(const PGresult* result)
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

struct PostgresConnection::Conn {
    PGconn* pg = nullptr;
    // The settings it logged on with, for the messages of a connection lost
    // (never the secret); null for a connection of the layer's own work.
    const Settings* settings = nullptr;
    // Calls that waited for the server's answer.
    quint64 roundTrips = 0;
    // How each wait for an answer ends when the server keeps silent.
    AnswerWait wait;
    // What the session needs, made by beginSession on every new connection
    // (the first, and each one after the last ended): its settings (the
    // schema's search path, the lock wait) and, for a session of a person's
    // work, the stand-ins of the masked views (kMaskedStandIns).
    std::vector<std::pair<QByteArray, QByteArray>> session;
    bool maskedStandIns = false;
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
    // Makes what the session needs (`session`, `maskedStandIns`) on the
    // connection as it is now; a refusal raises the server's error.
    void beginSession();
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
    // A session the server ended while nothing was asked of it (from its
    // console, or as it stopped) left its last word unread on the
    // connection: read before a statement goes, the connection is found
    // ended and made again first (or the person told why it cannot be),
    // rather than the statement be taken for one lost on its way, which may
    // or may not have been made. Nothing is read inside a transaction, whose
    // end the statement's own failure tells.
    void noticeEndedWhileIdle()
    {
        if (PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE
            || PQpipelineStatus(pg) != PQ_PIPELINE_OFF) {
            return;
        }
        // Its last word and the connection's end come in two reads.
        pollfd said{PQsocket(pg), POLLIN, 0};
        while (::poll(&said, 1, 0) > 0 && PQconsumeInput(pg) == 1) {}
    }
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
    if (!queued) { noticeEndedWhileIdle(); }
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


// A connection to the server `settings` name, with the program's options;
// raises 3146 telling what to check when it cannot be had, or with `again`
// (a session the server ended, made again) as cannotConnectAgain does.
PGconn* connectTo(const Settings& settings, const QByteArray& options = {}, bool again = false);
// A session the server ended cannot be made again (libpq said `why`): 3151
// saying so, in words where the server refuses the login now (locked out,
// removed), and with `saving` that the save under way was not made.
[[noreturn]] void cannotConnectAgain(const Settings* settings, const QString& why, bool saving);
// A statement of the layer's own run on a connection.
void runOn(PostgresConnection::Conn& conn, const char* sql, const QList<QByteArray>& values = {}, bool repeatable = false);
// A statement's text in the store's terms and its parameters' names (see
// PostgresStatements.cpp).
QByteArray storeText(const QString& sql, QStringList* parameterNames, PostgresConnection* owner,
                     dialect::TableFromQuery* fromQuery = nullptr);
// The snapshot a look's answer gives; empty when it gave none.
QByteArray snapshotOf(const PGresult* result);

} // namespace dao::server
