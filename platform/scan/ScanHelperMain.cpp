// quenzar-scan: scans one page through SANE for the program and hands it over
// (see ScanMessages.h): quenzar-scan DPI bw|gray|color [DEVICE].
//
// The scan runs here rather than in the program because a backend may end its
// reader thread with an asynchronous cancel that leaves a lock of the C
// library taken (see PageScan.h): then this program waits forever, and the
// program that started it ends it, while its own locks were never touched.

#include "platform/scan/PageScan.h"
#include "platform/scan/ScanMessages.h"

#include <QtCore/QStringList>
#include <cerrno>
#include <cstdio>

#include <poll.h>
#include <unistd.h>

namespace {

int g_out = -1;

// Writes a whole message; a program that no longer listens ends this one.
void send(const QByteArray& message)
{
    const char* data = message.constData();
    qsizetype left = message.size();
    while (left > 0) {
        const ssize_t written = ::write(g_out, data, size_t(left));
        if (written < 0 && errno == EINTR) { continue; }
        if (written <= 0) { _exit(3); }
        data += written;
        left -= written;
    }
}

// Whether the program asked to stop: Stop on the input, or the input's end.
bool stopAsked()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&input, 1, 0)) < 0 && errno == EINTR) {}
    if (ready <= 0) { return false; }
    char byte = 0;
    ssize_t got = 0;
    while ((got = ::read(STDIN_FILENO, &byte, 1)) < 0 && errno == EINTR) {}
    return got <= 0 || byte == scan::messages::Stop;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) { arguments.append(QString::fromLocal8Bit(argv[i])); }
    const std::optional<scan::ScanRequest> request = scan::messages::request(arguments);
    if (!request) {
        std::fputs("usage: quenzar-scan DPI bw|gray|color [DEVICE]\n", stderr);
        return 2;
    }
    // The messages have the standard output to themselves: whatever a backend
    // prints goes with its other output.
    g_out = ::dup(STDOUT_FILENO);
    if (g_out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) { return 3; }

    {
        scan::PageScan scan;
        bool stop = false;
        const scan::ScanResult result = scan.run(*request, [&stop](qint64 done, qint64 total) {
            send(scan::messages::progress(done, total));
            stop = stop || stopAsked();
            return !stop;
        });
        send(scan::messages::result(result));
        // The page is handed over: the device is cancelled and closed and SANE
        // ended now, which is where a backend may hang.
    }
    // Not exit(): the libraries' exit handlers could meet a lock a backend's
    // thread left taken.
    _exit(0);
}
