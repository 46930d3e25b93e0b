#include "platform/accounting/BridgeProcess.h"

#include "platform/accounting/SdkError.h"
#include "platform/runtime/HelperPrograms.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

namespace accounting {

namespace {

// How long one command may take: opening a large XML book takes a while.
constexpr int kAnswerTimeoutMs = 5 * 60 * 1000;
constexpr int kStopTimeoutMs = 60 * 1000;
constexpr int kTerminateTimeoutMs = 10 * 1000;
constexpr qsizetype kErrorTailBytes = 4000;

const QString kBridgeName = QStringLiteral("gnucash-bridge.py");

std::optional<BridgeCommand>& overridden()
{
    static std::optional<BridgeCommand> command;
    return command;
}

// The error number of each error code the bridge answers.
long errorNumber(const QString& code)
{
    static const QList<std::pair<const char*, long>> numbers = {
        {"not_installed", SdkError::NotInstalled}, {"not_found", SdkError::BookNotFound},
        {"locked", SdkError::BookInUse},           {"busy", SdkError::BookInUse},
        {"too_new", SdkError::BookVersion},
        {"too_old", SdkError::BookVersion},        {"no_access", SdkError::BookNotOpened},
        {"not_a_book", SdkError::BookNotOpened},   {"no_book", SdkError::NoBookChosen},
        {"open_failed", SdkError::BookNotOpened},  {"no_session", SdkError::NotConnected},
        {"unsupported_version", SdkError::VersionNotSupported},
    };
    for (const auto& [name, number] : numbers) {
        if (code == QLatin1String(name)) { return number; }
    }
    return SdkError::BridgeFailed;
}

} // namespace

BridgeCommand defaultBridgeCommand()
{
#ifdef QUENZAR_BRIDGE_BUILD_COPY
    const QString buildCopy = QStringLiteral(QUENZAR_BRIDGE_BUILD_COPY);
#else
    const QString buildCopy;
#endif
    return BridgeCommand{systemPython(), {QStringLiteral("-I"), helperProgram(kBridgeName, buildCopy)}};
}

void setBridgeCommand(std::optional<BridgeCommand> command) { overridden() = std::move(command); }

BridgeCommand bridgeCommand() { return overridden() ? *overridden() : defaultBridgeCommand(); }

BridgeProcess::BridgeProcess() = default;

BridgeProcess::~BridgeProcess() { abandon(); }

void BridgeProcess::abandon()
{
    if (!running()) { return; }
    // Closing its input makes the bridge end its session, which writes the
    // book and lets GnuCash's lock go; so does a request to terminate. Only a
    // bridge that answers neither is killed, and its lock is then cleared by
    // the next bridge of this computer.
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(kStopTimeoutMs)) {
        m_process->terminate();
        if (!m_process->waitForFinished(kTerminateTimeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }
}

void BridgeProcess::start()
{
    const BridgeCommand command = bridgeCommand();
    if (command.program.isEmpty()) {
        raiseSdkError(SdkError::NotInstalled,
                      QStringLiteral("No Python interpreter was found to run GnuCash's bindings. Install the packages "
                                     "gnucash and python3-gnucash."));
    }
    if (command.arguments.isEmpty() || command.arguments.last().isEmpty()) {
        raiseSdkError(SdkError::NotInstalled, QStringLiteral("The accounting bridge program %1 was not found with "
                                                             "the program.")
                                                  .arg(kBridgeName));
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(command.program, command.arguments);
    if (!m_process->waitForStarted(30000)) {
        const QString reason = m_process->errorString();
        m_process.reset();
        raiseSdkError(SdkError::NotInstalled,
                      QStringLiteral("The accounting bridge could not be started with %1: %2. Install the packages "
                                     "gnucash and python3-gnucash.")
                          .arg(command.program, reason));
    }
}

bool BridgeProcess::running() const { return m_process && m_process->state() != QProcess::NotRunning; }

QJsonObject BridgeProcess::call(const QJsonObject& command)
{
    if (!running()) { raiseSdkError(SdkError::NotConnected, QStringLiteral("The accounting connection is not open.")); }
    QByteArray line = QJsonDocument(command).toJson(QJsonDocument::Compact);
    line.append('\n');
    if (m_process->write(line) != line.size()) { failed(QStringLiteral("could not take the command")); }
    const QJsonObject answer = readAnswer();
    if (answer.value(QStringLiteral("ok")).toBool()) { return answer; }
    raiseSdkError(errorNumber(answer.value(QStringLiteral("error")).toString()),
                  answer.value(QStringLiteral("description")).toString());
}

QJsonObject BridgeProcess::readAnswer()
{
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    while (!m_process->canReadLine()) {
        keepErrorTail();
        if (m_process->state() == QProcess::NotRunning) { failed(QStringLiteral("stopped")); }
        if (deadline.hasExpired()) {
            m_process->kill();
            m_process->waitForFinished(1000);
            failed(QStringLiteral("did not answer in time"));
        }
        m_process->waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
    keepErrorTail();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(m_process->readLine(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Its answers no longer match the commands: the connection is over.
        abandon();
        failed(QStringLiteral("answered in a way it should not"));
    }
    return doc.object();
}

void BridgeProcess::keepErrorTail()
{
    // GnuCash writes its warnings there; only the last lines are worth keeping.
    m_errorTail.append(m_process->readAllStandardError());
    if (m_errorTail.size() > kErrorTailBytes) { m_errorTail = m_errorTail.right(kErrorTailBytes); }
}

void BridgeProcess::failed(const QString& what)
{
    keepErrorTail();
    // The last line the bridge wrote to its error output says most.
    QString detail;
    const QList<QByteArray> lines = m_errorTail.trimmed().split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (!it->trimmed().isEmpty()) {
            detail = QString::fromUtf8(it->trimmed());
            break;
        }
    }
    raiseSdkError(SdkError::BridgeFailed, QStringLiteral("The accounting bridge %1.").arg(what)
                                              + (detail.isEmpty() ? QString() : QLatin1Char(' ') + detail));
}

void BridgeProcess::stop()
{
    if (!running()) { return; }
    try {
        call(QJsonObject{{QStringLiteral("op"), QStringLiteral("close")}});
    } catch (const AppError&) {
        // It is ending anyway; whatever it said is not the caller's concern.
    }
    abandon();
    m_process.reset();
}

} // namespace accounting
