#include "platform/dao/postgres/AnswerWait.h"

#include "platform/dao/postgres/ServerLogon.h"

#include <cerrno>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
#include <utility>

namespace dao::server {

namespace {

// Whether something came on the socket within `milliseconds`; false on
// silence. A socket that failed counts as something come: libpq tells what.
bool readable(int socket, int milliseconds)
{
    for (;;) {
        pollfd p{socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, milliseconds);
        if (ready < 0 && errno == EINTR) { continue; }
        return ready != 0;
    }
}

// What the server's session does, asked by the session's own role (which
// sees its sessions' state and may end them). A session no longer working on
// a request is ended in the same statement; one that went idle this very
// moment is looked at again later, its answer may be on the way.
constexpr const char* kLook =
    "SELECT CASE WHEN state IS NULL THEN 'working' "
    "WHEN state = 'active' AND wait_event IS DISTINCT FROM 'ClientWrite' THEN 'working' "
    "WHEN state_change > clock_timestamp() - interval '1 second' THEN 'working' "
    "WHEN pg_terminate_backend(pid) THEN 'ended' ELSE 'done' END "
    "FROM pg_stat_activity WHERE pid = $1";

} // namespace

AnswerWait::AnswerWait(const Settings& settings) : m_settings(settings), m_known(true) {}

bool AnswerWait::until(PGconn* pg)
{
    const int socket = PQsocket(pg);
    const int silence = m_settings.answerWaitMilliseconds();
    while (PQisBusy(pg)) {
        if (socket < 0) { return true; }
        if (readable(socket, silence)) {
            // False when the connection ended: libpq tells it with the result.
            if (PQconsumeInput(pg) == 0) { return true; }
            continue;
        }
        QString detail;
        const Seen seen = m_known ? look(PQbackendPID(pg), &detail) : Seen::Unreachable;
        if (seen == Seen::Working) { continue; }
        // The answer may still have come while the server was asked.
        if (readable(socket, 0)) { continue; }
        m_cut = seen == Seen::Unreachable
                    ? QStringLiteral("no answer came from the shop's server for %1 seconds, and it could not be reached "
                                     "(%2)")
                          .arg(silence / 1000)
                          .arg(detail)
                    : QStringLiteral("no answer came from the shop's server for %1 seconds, and it was no longer "
                                     "working on the request: the request or its answer was lost on the network")
                          .arg(silence / 1000);
        // libpq reads the end of the connection from its socket and reports it.
        ::shutdown(socket, SHUT_RDWR);
        PQconsumeInput(pg);
        return false;
    }
    return true;
}

QString AnswerWait::takeCutReason() { return std::exchange(m_cut, QString()); }

PGresult* AnswerWait::answer(PGconn* pg)
{
    PGresult* kept = nullptr;
    for (;;) {
        until(pg);
        PGresult* result = PQgetResult(pg);
        if (!result) { return kept; }
        // A failed statement ends a script: its answer is the one told.
        if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(result);
            continue;
        }
        PQclear(kept);
        kept = result;
    }
}

PGresult* AnswerWait::next(PGconn* pg)
{
    until(pg);
    return PQgetResult(pg);
}

AnswerWait::Seen AnswerWait::look(int pid, QString* detail)
{
    QString why;
    PGconn* conn = connectLibpq(m_settings, "-c client_min_messages=warning", &why);
    if (!conn) {
        LogonFailure kind = LogonFailure::Other;
        logonFailureText(m_settings, why, &kind);
        *detail = why.section(u'\n', 0, 0).trimmed();
        // The server answered and refused (it is full, or starting): the
        // network works, and what the session does cannot be told; it is
        // waited for again.
        return kind == LogonFailure::Unreachable ? Seen::Unreachable : Seen::Working;
    }
    struct Finish {
        PGconn* c;
        ~Finish() { PQfinish(c); }
    } finish{conn};
    const QByteArray number = QByteArray::number(pid);
    const char* values[] = {number.constData()};
    if (PQsendQueryParams(conn, kLook, 1, nullptr, values, nullptr, nullptr, 0) != 1) { return Seen::Unreachable; }
    while (PQisBusy(conn)) {
        if (!readable(PQsocket(conn), m_settings.answerWaitMilliseconds())) {
            *detail = QStringLiteral("no answer to a new connection either");
            return Seen::Unreachable;
        }
        if (PQconsumeInput(conn) == 0) { return Seen::Unreachable; }
    }
    PGresult* result = PQgetResult(conn);
    const bool answered = PQresultStatus(result) == PGRES_TUPLES_OK;
    const QByteArray state = answered && PQntuples(result) == 1 ? QByteArray(PQgetvalue(result, 0, 0)) : QByteArray();
    PQclear(result);
    while (PGresult* rest = PQgetResult(conn)) { PQclear(rest); }
    // A look the server refused tells nothing: the session is waited for again.
    if (!answered) { return Seen::Working; }
    return state == "working" ? Seen::Working : Seen::Done;
}

} // namespace dao::server
