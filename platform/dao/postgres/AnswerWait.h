#pragma once
// How a connection of the layer waits for the shop's server's answer.
//
// A network that stops passing anything (a cable pulled, a switch or a
// router that drops the connection without a word) would leave libpq waiting
// for ever, and the window with it. Two things bound that wait:
// - the connections ask the kernel for TCP keepalives and a user timeout
//   (connectLibpq), so that a peer that stops answering is found out;
// - the wait itself looks up when nothing came for the setting's time: from
//   a connection of its own, it asks the server what the session waited for
//   is doing. A statement still at work (a long report, a wait for a lock)
//   is waited for again, however long it runs: the bound is on silence, not
//   on how long a statement may take. A server that cannot be reached, or
//   whose session is no longer working on the request (its answer was lost on
//   the way, or the request never arrived), ends the wait: the session is
//   ended on the server (so that its transaction and locks go at once) and the
//   connection is treated as broken, which the layer tells as 3151.
//
// The kernel's keepalives are answered by whatever holds the other end of
// the TCP connection, a proxy or a firewall that keeps the connection as well
// as the server; the look from another connection does not depend on them.

#include "platform/dao/postgres/PostgresStore.h"

#include <QtCore/QString>

struct pg_conn;

namespace dao::server {

class AnswerWait {
public:
    AnswerWait() = default;
    explicit AnswerWait(const Settings& settings);

    // Waits until libpq holds the whole of the next answer on `pg` (for a
    // pipeline, its next result), reading what comes. False when the wait
    // was cut: the connection's socket is shut, so that libpq reports the
    // connection ended, and cutReason() tells what was seen.
    bool until(pg_conn* pg);
    // What ended the last wait that was cut, for the person; empty when none
    // was, and empty again once taken.
    QString takeCutReason();

    // The answer to what was just sent on `pg` (PQsendQuery...), read as
    // PQexec reads it: the last result, or the first that failed; null when
    // nothing came. Waits as until() does.
    pg_result* answer(pg_conn* pg);
    // The next result of a pipeline, waiting as until() does.
    pg_result* next(pg_conn* pg);

private:
    enum class Seen { Working, Done, Unreachable };
    // What the server's session `pid` is doing, asked on a connection of its own.
    Seen look(int pid, QString* detail);

    Settings m_settings;
    bool m_known = false;   // made with the settings the connection logged on with
    QString m_cut;
};

} // namespace dao::server
