#include "platform/accounting/SessionManager.h"

#include "platform/accounting/BridgeProcess.h"
#include "platform/accounting/SdkError.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLoggingCategory>

Q_LOGGING_CATEGORY(lcAccountingLink, "quenzar.accounting")

namespace accounting {

namespace {

constexpr int kProtocol = 1;

QJsonObject command(const char* op) { return QJsonObject{{QStringLiteral("op"), QLatin1String(op)}}; }

} // namespace

SessionManager::SessionManager() = default;

SessionManager::~SessionManager()
{
    // The bridge ends the session itself when its connection goes.
}

bool SessionManager::connectionOpen() const { return m_bridge && m_bridge->running(); }

void SessionManager::OpenConnection(const QString& appId, const QString& appName)
{
    if (connectionOpen()) { return; }
    auto bridge = std::make_unique<BridgeProcess>();
    bridge->start();
    QJsonObject hello = command("hello");
    hello.insert(QStringLiteral("protocol"), kProtocol);
    hello.insert(QStringLiteral("appID"), appId);
    hello.insert(QStringLiteral("appName"), appName);
    bridge->call(hello);
    m_bridge = std::move(bridge);
    m_sessionOpen = false;
    m_companyFile.clear();
}

void SessionManager::BeginSession(const QString& companyFile, int openMode)
{
    if (!connectionOpen()) {
        raiseSdkError(SdkError::NotConnected, QStringLiteral("The accounting connection is not open."));
    }
    QJsonObject begin = command("begin");
    begin.insert(QStringLiteral("file"), companyFile);
    begin.insert(QStringLiteral("mode"), openMode);
    const QJsonObject answer = m_bridge->call(begin);
    // A lock that an ended process of this computer left on the book was
    // cleared to open it: the program's log keeps a note of it.
    for (const QJsonValue& note : answer.value(QStringLiteral("clearedLocks")).toArray()) {
        qCWarning(lcAccountingLink).noquote() << note.toString();
    }
    m_companyFile = answer.value(QStringLiteral("file")).toString();
    m_sessionOpen = true;
}

QString SessionManager::GetCurrentCompanyFileName() const
{
    if (!m_sessionOpen) { raiseSdkError(SdkError::NotConnected, QStringLiteral("No accounting session is open.")); }
    return m_companyFile;
}

RequestSet SessionManager::CreateMsgSetRequest(const QString& country, int majorVersion, int minorVersion) const
{
    return RequestSet(country, majorVersion, minorVersion);
}

ResponseSet SessionManager::DoRequests(const RequestSet& requests)
{
    if (!m_sessionOpen || !connectionOpen()) {
        raiseSdkError(SdkError::NotConnected, QStringLiteral("No accounting session is open."));
    }
    QJsonObject send = command("requests");
    send.insert(QStringLiteral("set"), requests.toJson());
    const QJsonObject answer = m_bridge->call(send);
    QList<Response> responses;
    const QJsonArray list = answer.value(QStringLiteral("responses")).toArray();
    for (const QJsonValue& response : list) { responses.append(Response(response.toObject())); }
    return ResponseSet(std::move(responses));
}

void SessionManager::EndSession()
{
    if (!m_sessionOpen) { return; }
    m_sessionOpen = false;
    m_companyFile.clear();
    if (connectionOpen()) { m_bridge->call(command("end")); }
}

void SessionManager::CloseConnection()
{
    if (!m_bridge) { return; }
    m_sessionOpen = false;
    m_bridge->stop();
    m_bridge.reset();
}

} // namespace accounting
