#pragma once
// The bridge program that performs the accounting requests on a GnuCash book
// with GnuCash's own Python bindings: one long-lived process per connection,
// spoken to with one JSON object per line on its standard input and output.

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <optional>

class QProcess;

namespace accounting {

struct BridgeCommand {
    QString program;
    QStringList arguments;
};

// How the bridge is started: the Python interpreter that GnuCash's bindings
// belong to (Debian installs them for /usr/bin/python3, whatever other
// python3 comes first on the path), isolated from the user's Python
// settings, running the bridge program shipped with Quenzar. The program is
// looked for next to the executable, in ../share/quenzar beside it, and in
// the build tree.
BridgeCommand defaultBridgeCommand();
// Replaces the command for the rest of the run; nothing restores the default.
void setBridgeCommand(std::optional<BridgeCommand> command);
BridgeCommand bridgeCommand();

class BridgeProcess {
public:
    BridgeProcess();
    ~BridgeProcess();
    BridgeProcess(const BridgeProcess&) = delete;
    BridgeProcess& operator=(const BridgeProcess&) = delete;

    // Starts the bridge; raises NotInstalled when it cannot run.
    void start();
    bool running() const;
    // Sends one command and answers the bridge's answer when it is "ok";
    // raises the bridge's error otherwise.
    QJsonObject call(const QJsonObject& command);
    // Asks the bridge to end and waits for it; kills it when it does not.
    void stop();

private:
    QJsonObject readAnswer();
    void keepErrorTail();
    // Lets the bridge end on its own, or ends it when it does not.
    void abandon();
    [[noreturn]] void failed(const QString& what);

    std::unique_ptr<QProcess> m_process;
    QByteArray m_errorTail;
};

} // namespace accounting
