#pragma once
// The window shown while a piece of work waits for another workstation that
// holds what the work needs (the same rows, the same lock): it says what is
// waited for and offers Cancel. The work asks keepWaiting() each time a try
// for the lock ran out: the first time shows the window; each time lets the
// person's clicks in, and answers false once Cancel was pressed.

#include <QtCore/QString>
#include <memory>

class QProgressDialog;
class QWidget;

class LockWaitWindow {
public:
    // `text` says what is waited for and what Cancel leaves.
    LockWaitWindow(QString title, QString text, QWidget* parent = nullptr);
    ~LockWaitWindow();
    LockWaitWindow(const LockWaitWindow&) = delete;
    LockWaitWindow& operator=(const LockWaitWindow&) = delete;

    // Whether the work waits on: false once the person pressed Cancel.
    bool keepWaiting();
    bool cancelled() const { return m_cancelled; }

    // The window (named "dlgLockWait") once shown.
    QProgressDialog* dialog() const { return m_dialog.get(); }

private:
    QString m_title;
    QString m_text;
    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};
