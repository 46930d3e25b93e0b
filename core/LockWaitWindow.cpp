#include "core/LockWaitWindow.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressDialog>

LockWaitWindow::LockWaitWindow(QString title, QString text, QWidget* parent)
    : m_title(std::move(title)), m_text(std::move(text)), m_parent(parent)
{
}

LockWaitWindow::~LockWaitWindow()
{
    if (m_dialog) { m_dialog->close(); }
}

bool LockWaitWindow::keepWaiting()
{
    if (!m_dialog) {
        // A window of its own over the one whose work waits, which takes no input meanwhile.
        m_dialog = std::make_unique<QProgressDialog>(m_text, QStringLiteral("Cancel"), 0, 0,
                                                     m_parent ? m_parent : QApplication::activeWindow());
        m_dialog->setObjectName(QStringLiteral("dlgLockWait"));
        m_dialog->setWindowTitle(m_title);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setMinimumWidth(420);
        // What is waited for is told in a few lines, not one as wide as the screen.
        if (auto* label = m_dialog->findChild<QLabel*>()) {
            label->setWordWrap(true);
            m_dialog->setMaximumWidth(560);
        }
        QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), [this] { m_cancelled = true; });
        m_dialog->show();
    }
    QCoreApplication::processEvents();
    return !m_cancelled;
}
