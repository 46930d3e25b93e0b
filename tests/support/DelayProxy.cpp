#include "tests/support/DelayProxy.h"

#include <QtCore/QByteArray>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <list>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void nonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

struct Chunk {
    Clock::time_point due;
    QByteArray data;
    qsizetype sent = 0;
    bool commit = false;
};

// One workstation's connection: side 0 the workstation, side 1 the server.
// Queue i holds what was read from side i, for the other side.
struct Pair {
    int fd[2] = {-1, -1};
    std::deque<Chunk> queue[2];
    bool eof[2] = {false, false};
    bool answered = true;          // the server sent something since the workstation last did
    bool awaitingCommit = false;   // a COMMIT reached the server: its answer is not passed on
    bool silent = false;           // nothing passes, and an end that goes is not told to the other
    bool closed = false;
    void close()
    {
        for (int& f : fd) {
            if (f >= 0) { ::close(f); }
            f = -1;
        }
        closed = true;
    }
};

} // namespace

struct DelayProxy::State {
    int listenFd = -1;
    int wake[2] = {-1, -1};
    int port = 0;
    int serverPort = 0;
    std::atomic<int> delayMs{0};
    std::atomic<quint64> exchanges{0};
    std::atomic<quint64> looks{0};
    std::atomic<quint64> serverBytes{0};
    std::atomic<int> cutRequests{0};
    std::atomic<int> cutsDone{0};
    std::atomic<bool> cutCommit{false};
    std::atomic<int> commitsCut{0};
    std::atomic<bool> stopping{false};
    std::thread thread;
    std::list<Pair> pairs;
    // New connections are silent too (the proxy thread's alone).
    bool silentNetwork = false;
    // What the test asks of the proxy's thread, and how much of it was done.
    std::mutex commandsMutex;
    std::vector<std::function<void()>> commands;
    std::atomic<int> commandsAsked{0};
    std::atomic<int> commandsDone{0};

    // Runs `command` on the proxy's thread, and returns once it ran.
    void onThread(std::function<void()> command)
    {
        int asked = 0;
        {
            std::lock_guard<std::mutex> lock(commandsMutex);
            commands.push_back(std::move(command));
            asked = ++commandsAsked;
        }
        nudge();
        while (commandsDone < asked) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    }

    void runCommands()
    {
        std::vector<std::function<void()>> taken;
        {
            std::lock_guard<std::mutex> lock(commandsMutex);
            taken.swap(commands);
        }
        for (const auto& command : taken) { command(); }
        commandsDone += int(taken.size());
    }

    // Nothing read and not yet passed on, nor waiting in a socket to be read.
    bool quiet() const
    {
        for (const Pair& pair : pairs) {
            if (pair.closed || pair.silent) { continue; }
            for (int side : {0, 1}) {
                if (!pair.queue[side].empty()) { return false; }
                int waiting = 0;
                if (pair.fd[side] >= 0 && !pair.eof[side] && ::ioctl(pair.fd[side], FIONREAD, &waiting) == 0 && waiting > 0) {
                    return false;
                }
            }
        }
        return true;
    }

    static void silence(Pair& pair)
    {
        pair.silent = true;
        pair.queue[0].clear();
        pair.queue[1].clear();
    }

    void nudge()
    {
        const char c = 0;
        [[maybe_unused]] const auto written = ::write(wake[1], &c, 1);
    }

    void accept()
    {
        const int client = ::accept(listenFd, nullptr, nullptr);
        if (client < 0) { return; }
        if (silentNetwork) {
            // Taken, and never answered: the server does not hear of it.
            nonBlocking(client);
            Pair& pair = pairs.emplace_back();
            pair.fd[0] = client;
            pair.silent = true;
            return;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(quint16(serverPort));
        if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            // Nothing listens there (the server is stopped): the workstation is refused.
            ::close(server);
            ::close(client);
            return;
        }
        nonBlocking(client);
        nonBlocking(server);
        Pair& pair = pairs.emplace_back();
        pair.fd[0] = client;
        pair.fd[1] = server;
    }

    void read(Pair& pair, int side)
    {
        char buffer[65536];
        const ssize_t n = ::read(pair.fd[side], buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            pair.eof[side] = true;
            return;
        }
        if (n < 0) { return; }
        // Lost on the way.
        if (pair.silent) { return; }
        if (side == 1 && pair.awaitingCommit) {
            // The server committed and answered; the workstation never hears it.
            ++commitsCut;
            pair.close();
            return;
        }
        Chunk chunk;
        const Clock::time_point now = Clock::now();
        chunk.due = now + std::chrono::milliseconds(delayMs.load());
        if (!pair.queue[side].empty()) { chunk.due = std::max(chunk.due, pair.queue[side].back().due); }
        chunk.data = QByteArray(buffer, qsizetype(n));
        if (side == 0) {
            if (pair.answered) {
                ++exchanges;
                if (chunk.data.count("pg_current_snapshot()") == 1 && chunk.data.count("SELECT") == 1) { ++looks; }
            }
            pair.answered = false;
            // The save's COMMIT goes as a query message of its own ('Q'); the
            // reading connection ends its cursors' transaction with a COMMIT
            // sent without waiting, which may pass here only now and is let by.
            if (cutCommit && chunk.data.startsWith('Q') && chunk.data.contains("COMMIT")) {
                cutCommit = false;
                chunk.commit = true;
            }
        } else {
            pair.answered = true;
            serverBytes += quint64(n);
        }
        pair.queue[side].push_back(std::move(chunk));
    }

    // Passes on what is due; false while a socket takes no more.
    void write(Pair& pair, int side, Clock::time_point now, bool* waitWritable)
    {
        std::deque<Chunk>& queue = pair.queue[side];
        while (!queue.empty() && queue.front().due <= now && !pair.closed) {
            Chunk& chunk = queue.front();
            // A peer that has gone ends its pair; it must not end the program.
            const ssize_t n = ::send(pair.fd[1 - side], chunk.data.constData() + chunk.sent,
                                     size_t(chunk.data.size() - chunk.sent), MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN) {
                    *waitWritable = true;
                    return;
                }
                pair.close();
                return;
            }
            chunk.sent += n;
            if (chunk.sent < chunk.data.size()) { continue; }
            if (chunk.commit) { pair.awaitingCommit = true; }
            queue.pop_front();
        }
    }

    void run()
    {
        int cutsSeen = 0;
        while (!stopping) {
            runCommands();
            if (cutRequests != cutsSeen) {
                cutsSeen = cutRequests;
                for (Pair& pair : pairs) { pair.close(); }
                cutsDone = cutsSeen;
            }
            pairs.remove_if([](const Pair& p) { return p.closed; });
            const Clock::time_point now = Clock::now();
            std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
            std::vector<std::pair<Pair*, int>> owners;
            Clock::time_point next = Clock::time_point::max();
            for (Pair& pair : pairs) {
                if (pair.silent) {
                    // An end that went is not told to the other; the pair
                    // goes when both have.
                    for (int side : {0, 1}) {
                        if (pair.eof[side] && pair.fd[side] >= 0) {
                            ::close(pair.fd[side]);
                            pair.fd[side] = -1;
                        }
                        if (pair.fd[side] < 0) { continue; }
                        fds.push_back({pair.fd[side], POLLIN, 0});
                        owners.emplace_back(&pair, side);
                    }
                    if (pair.fd[0] < 0 && pair.fd[1] < 0) { pair.closed = true; }
                    continue;
                }
                bool waitWritable[2] = {false, false};
                for (int side : {0, 1}) {
                    write(pair, side, now, &waitWritable[1 - side]);
                    if (!pair.queue[side].empty()) { next = std::min(next, pair.queue[side].front().due); }
                }
                if (pair.closed) { continue; }
                if ((pair.eof[0] || pair.eof[1]) && pair.queue[0].empty() && pair.queue[1].empty()) {
                    pair.close();
                    continue;
                }
                for (int side : {0, 1}) {
                    short events = pair.eof[side] ? 0 : POLLIN;
                    if (waitWritable[side]) { events |= POLLOUT; }
                    fds.push_back({pair.fd[side], events, 0});
                    owners.emplace_back(&pair, side);
                }
            }
            int timeout = -1;
            if (next != Clock::time_point::max()) {
                timeout = int(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
                timeout = std::max(timeout, 0);
            }
            if (::poll(fds.data(), nfds_t(fds.size()), timeout) < 0) { continue; }
            if (fds[0].revents & POLLIN) {
                char drain[64];
                [[maybe_unused]] const auto got = ::read(wake[0], drain, sizeof drain);
            }
            if (fds[1].revents & POLLIN) { accept(); }
            for (std::size_t i = 2; i < fds.size(); ++i) {
                auto [pair, side] = owners[i - 2];
                if (pair->closed) { continue; }
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) { read(*pair, side); }
            }
        }
        for (Pair& pair : pairs) { pair.close(); }
    }
};

DelayProxy::DelayProxy(int serverPort) : m_state(std::make_shared<State>())
{
    State& s = *m_state;
    s.serverPort = serverPort;
    [[maybe_unused]] const int piped = ::pipe(s.wake);
    s.listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&addr), &length);
    s.port = ntohs(addr.sin_port);
    ::listen(s.listenFd, 64);
    s.thread = std::thread([&s] { s.run(); });
}

DelayProxy::~DelayProxy()
{
    m_state->stopping = true;
    m_state->nudge();
    m_state->thread.join();
    ::close(m_state->listenFd);
    ::close(m_state->wake[0]);
    ::close(m_state->wake[1]);
}

int DelayProxy::port() const { return m_state->port; }

void DelayProxy::setDelay(int milliseconds)
{
    m_state->delayMs = milliseconds;
    m_state->nudge();
}

quint64 DelayProxy::exchanges() const { return m_state->exchanges; }

quint64 DelayProxy::looks() const { return m_state->looks; }

void DelayProxy::waitUntilQuiet(int quietMs, int timeoutMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Clock::time_point quietSince = Clock::now();
    bool wasQuiet = false;
    while (Clock::now() < end) {
        bool quiet = false;
        m_state->onThread([&] { quiet = m_state->quiet(); });
        const Clock::time_point now = Clock::now();
        if (!quiet) {
            wasQuiet = false;
        } else if (!wasQuiet) {
            wasQuiet = true;
            quietSince = now;
        } else if (now - quietSince >= std::chrono::milliseconds(quietMs)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

quint64 DelayProxy::bytesFromServer() const { return m_state->serverBytes; }

void DelayProxy::cutAll()
{
    const int request = ++m_state->cutRequests;
    m_state->nudge();
    // Done when it returns: the connections are gone.
    while (m_state->cutsDone < request) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
}

void DelayProxy::cutAfterNextCommit() { m_state->cutCommit = true; }

int DelayProxy::commitsCut() const { return m_state->commitsCut; }

void DelayProxy::setSilent(bool silent)
{
    State& s = *m_state;
    s.onThread([&s, silent] {
        s.silentNetwork = silent;
        for (Pair& pair : s.pairs) {
            if (silent) {
                State::silence(pair);
            } else if (pair.silent) {
                pair.close();
            }
        }
    });
}

void DelayProxy::silenceOpenConnections()
{
    State& s = *m_state;
    s.onThread([&s] {
        for (Pair& pair : s.pairs) { State::silence(pair); }
    });
}
