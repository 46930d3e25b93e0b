#pragma once
// What the scanning helper program (quenzar-scan) and the program say to each
// other. The helper writes messages to its standard output, each its size (4
// bytes) and then its body: how far the scan is, and at the end the result
// with the page. The program writes Stop (one byte) to the helper's standard
// input to cancel the scan; the input's end asks the same.

#include "platform/scan/Scanner.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <optional>

namespace scan::messages {

constexpr char Stop = 'C';

struct Message {
    enum class Kind { Progress, Result };
    Kind kind = Kind::Progress;
    qint64 done = 0;
    qint64 total = -1;
    ScanResult result;
};

QByteArray progress(qint64 done, qint64 total);
QByteArray result(const ScanResult& result);

// Takes the first whole message off the front of `received`; none while the
// first is still incomplete. A message that cannot be read ends as a failed
// scan.
std::optional<Message> take(QByteArray& received);

// The helper's arguments for a request, and the request from them (none when
// they are not a request's).
QStringList arguments(const ScanRequest& request);
std::optional<ScanRequest> request(const QStringList& arguments);

} // namespace scan::messages
