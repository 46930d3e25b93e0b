#include "platform/scan/Scanner.h"

#include "platform/scan/PageScan.h"
#include "platform/scan/ScanMessages.h"

#include <sane/sane.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

namespace scan {

namespace {

const QString kHelperName = QStringLiteral("quenzar-scan");

// How long the helper may stay silent while it scans (a scanner warming its
// lamp sends nothing for a while), how long it may take to stop once asked,
// and to end once it has handed over the page: past these it is ended.
constexpr int kSilenceMs = 120 * 1000;
constexpr int kStopMs = 15 * 1000;
constexpr int kEndMs = 10 * 1000;

QString helperProgram()
{
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QString dir = QCoreApplication::applicationDirPath();
        candidates << dir + QLatin1Char('/') + kHelperName << dir + QStringLiteral("/../libexec/quenzar/") + kHelperName;
    }
#ifdef QUENZAR_SCAN_HELPER_BUILD_COPY
    candidates << QStringLiteral(QUENZAR_SCAN_HELPER_BUILD_COPY);
#endif
    for (const QString& candidate : std::as_const(candidates)) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable()) { return file.absoluteFilePath(); }
    }
    return QString();
}

// Ends the helper: it ends by itself once the device is closed; one that does
// not within the time is killed.
void endHelper(QProcess& helper)
{
    if (helper.state() == QProcess::NotRunning) { return; }
    helper.closeWriteChannel();
    if (!helper.waitForFinished(kEndMs)) {
        helper.kill();
        helper.waitForFinished(kEndMs);
    }
}

} // namespace

QString Device::label() const
{
    QStringList parts;
    for (const QString& part : {vendor, model}) {
        if (!part.trimmed().isEmpty()) { parts.append(part.trimmed()); }
    }
    parts.append(QLatin1Char('(') + name + QLatin1Char(')'));
    return parts.join(QLatin1Char(' '));
}

bool isInstalled()
{
    const SaneSession session;
    return session.started();
}

DeviceList devices()
{
    DeviceList result;
    const SaneSession session;
    if (!session.started()) {
        result.status = Status::InitError;
        result.detail = statusText(session.status());
        return result;
    }
    const SANE_Device** list = nullptr;
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        result.status = Status::InitError;
        result.detail = statusText(status);
        return result;
    }
    for (const SANE_Device** d = list; d && *d; ++d) {
        result.devices.append(Device{QString::fromUtf8((*d)->name), QString::fromUtf8((*d)->vendor),
                                     QString::fromUtf8((*d)->model), QString::fromUtf8((*d)->type)});
    }
    return result;
}

ScanResult scanPage(const ScanRequest& request, const Progress& progress)
{
    const QString program = helperProgram();
    if (program.isEmpty()) {
        return ScanResult{Status::InitError, QImage(),
                          QStringLiteral("The scanning program %1 was not found with the program.").arg(kHelperName)};
    }
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(program, messages::arguments(request));
    if (!helper.waitForStarted()) {
        return ScanResult{Status::InitError, QImage(),
                          QStringLiteral("The scanning program %1 could not be started: %2")
                              .arg(program, helper.errorString())};
    }

    std::optional<ScanResult> answer;
    bool cancelAsked = false;
    QByteArray received;
    QDeadlineTimer heardFrom(kSilenceMs);
    while (!answer) {
        received += helper.readAllStandardOutput();
        while (!answer) {
            std::optional<messages::Message> message = messages::take(received);
            if (!message) { break; }
            heardFrom.setRemainingTime(cancelAsked ? kStopMs : kSilenceMs);
            if (message->kind == messages::Message::Kind::Result) {
                answer = std::move(message->result);
            } else if (progress && !cancelAsked && !progress(message->done, message->total)) {
                cancelAsked = true;
                helper.write(&messages::Stop, 1);
                helper.waitForBytesWritten(kStopMs);
                heardFrom.setRemainingTime(kStopMs);
            }
        }
        if (answer || helper.state() == QProcess::NotRunning) { break; }
        if (heardFrom.hasExpired()) { break; }
        helper.waitForReadyRead(250);
    }
    if (!answer) {
        // The helper ended before its last message may have come in.
        received += helper.readAllStandardOutput();
        while (std::optional<messages::Message> message = messages::take(received)) {
            if (message->kind == messages::Message::Kind::Result) { answer = std::move(message->result); }
        }
    }
    endHelper(helper);

    if (cancelAsked) { return ScanResult{Status::Cancelled, QImage(), statusText(SANE_STATUS_CANCELLED)}; }
    if (answer) { return *answer; }
    if (heardFrom.hasExpired()) {
        return ScanResult{Status::Failed, QImage(), QStringLiteral("The scanner stopped answering.")};
    }
    return ScanResult{Status::Failed, QImage(),
                      QStringLiteral("The scanning program ended without a page (exit status %1).")
                          .arg(helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1)};
}

} // namespace scan
