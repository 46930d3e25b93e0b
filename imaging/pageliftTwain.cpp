#include "imaging/pageliftTwain.h"

#include "platform/scan/Scanner.h"

namespace pageliftTwain {

bool IsTwainInstalled()
{
    return scan::isInstalled();
}

QString notInstalledMessage()
{
    return QStringLiteral(
        "Error. This sample has detected that TWAIN drivers are not installed on your computer.  TWAIN is the "
        "software that interfaces to the scanner or camera hardware.  In order to run this sample, you must have a "
        "digital camera, scanner, or other input device connected to your computer.  You must also install the "
        "TWAIN software drivers that come with the hardware.");
}

QString notInstalledTitle()
{
    return QStringLiteral("ImagXpress TWAIN Example");
}

QString statusMessage(int status, Operation operation)
{
    switch (status) {
    case scan::Status::Success:
        return {};
    case scan::Status::InitError:
        return QStringLiteral("Initialization Error");
    case scan::Status::Cancelled:
        return operation == Operation::Select ? QStringLiteral("Select was Cancelled")
                                              : QStringLiteral("Acquire was Cancelled");
    default:
        return QStringLiteral("TWAIN Error");
    }
}

QString statusTitle()
{
    return QStringLiteral("ImagXpress Twain Example");
}

} // namespace pageliftTwain
