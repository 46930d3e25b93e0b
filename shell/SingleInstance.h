#pragma once
// One running program per user session: the first process holds a lock and
// listens on a local socket, both keyed by the user; a second start finds the
// lock, asks the first to bring its main window to the front, and ends.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the lock and the socket in the user's runtime folder.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when no other process of the key runs: this one listens from now
    // on. False when one runs: it has been asked to come to the front.
    bool CheckUnique();

    // The key of the program: the program's name and the user's login name.
    static QString programKey();

Q_SIGNALS:
    // Another start asked this process to show its main window.
    void raiseRequested();

private:
    bool askRunningInstance();

    QString m_key;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
