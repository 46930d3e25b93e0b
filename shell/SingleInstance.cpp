#include "shell/SingleInstance.h"

#include "core/DesktopHelpers.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLockFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace {

const QByteArray RaiseMessage = QByteArrayLiteral("raise\n");

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) { folder = QDir::tempPath(); }
    QDir().mkpath(folder);
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), m_key(key)
{
    const QString folder = runtimeFolder();
    m_socketPath = QDir(folder).filePath(key + QStringLiteral(".socket"));
    m_lock = std::make_unique<QLockFile>(QDir(folder).filePath(key + QStringLiteral(".lock")));
    // A lock is stale only when the process that took it is gone.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server) { m_server->close(); }
    if (m_lock->isLocked()) { m_lock->unlock(); }
}

QString SingleInstance::programKey()
{
    QString user = GetLoginUserName();
    if (user.isEmpty()) { user = QString::fromLocal8Bit(qgetenv("USER")).toUpper(); }
    return QStringLiteral("Quenzar-") + user;
}

bool SingleInstance::CheckUnique()
{
    if (m_server) { return true; }
    if (!m_lock->tryLock(0)) {
        // Whether or not it answers, another process of the key holds the lock.
        askRunningInstance();
        return false;
    }

    // The socket of a process that died is left behind; the lock says it is ours now.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_socketPath);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(RaiseMessage.trimmed())) { Q_EMIT raiseRequested(); }
            });
        }
    });
    return true;
}

bool SingleInstance::askRunningInstance()
{
    // The first process may be between taking its lock and listening: try a
    // few times before taking its silence as an answer.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(500)) {
            socket.write(RaiseMessage);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}
