#pragma once
// The scanner commands' checks and messages. The scanners are SANE's; the
// texts are those the viewer has always shown.

#include <QtCore/QString>

namespace pageliftTwain {

// Whether scanning is there on this machine (SANE starts).
bool IsTwainInstalled();

// The box shown when it is not, with its title.
QString notInstalledMessage();
QString notInstalledTitle();

// The message for the status of a scanner's selection or of a scan; none for
// success (0). The title of these boxes is statusTitle().
enum class Operation { Select, Acquire };
QString statusMessage(int status, Operation operation);
QString statusTitle();

} // namespace pageliftTwain
