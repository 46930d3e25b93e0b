#pragma once
// A slow or failing network between a workstation and the shop's server, for
// the tests and benchmarks: a TCP proxy on the loopback address that passes
// each packet read from either side on after a delay, counts the exchanges
// (a workstation's message sent after the server last answered) and the
// bytes the server sent, and can cut its connections, at once or just after
// the server answered a COMMIT (whose answer the workstation then never
// gets), or go silent. It runs on a thread of its own until it goes.

#include <QtCore/QtGlobal>
#include <memory>

class DelayProxy {
public:
    // Listens on a free port of the loopback address and passes what comes
    // on to `serverPort` there.
    explicit DelayProxy(int serverPort);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    int port() const;
    // How long each packet waits before it is passed on, either way.
    void setDelay(int milliseconds);
    // Exchanges since it started: each time a workstation sends after it
    // received something (or first), one wait for the server's answer.
    quint64 exchanges() const;
    // Of those, the exchanges that were only a look at whether other
    // workstations wrote since (a statement of its own asking for the
    // server's snapshot): a list asks again once a tenth of a second has
    // passed, so how many there are follows how long the work took.
    quint64 looks() const;
    // Returns once nothing sent either way has waited to be read or passed
    // on for `quietMs` on end, or after `timeoutMs` all the same: what an end
    // sent without waiting for an answer is then counted.
    void waitUntilQuiet(int quietMs, int timeoutMs = 10000);
    // Bytes the server sent since it started, every connection together.
    quint64 bytesFromServer() const;
    // Ends every connection passing through now; new ones are taken.
    void cutAll();
    // The next COMMIT a workstation sends as a query of its own (a save's
    // end, not the reading connection's) reaches the server, which commits;
    // then the connection ends before its answer gets back.
    void cutAfterNextCommit();
    // How many COMMITs were cut so.
    int commitsCut() const;
    // The network goes silent: nothing passes on any connection, either way,
    // nor on a new one, and no end learns that the other has gone (each
    // keeps its connection open; the proxy's own kernel still answers the
    // keepalives). With false it answers again: the connections that lived
    // through the silence are ended, as their ends would have ended them.
    void setSilent(bool silent);
    // The connections open now pass nothing more, either way, and no end
    // learns of it; new ones pass (as after a router forgot its connections).
    void silenceOpenConnections();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
