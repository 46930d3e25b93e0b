#include "core/ProgressWindow.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtGui/QCloseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressDialog>

namespace {

// Neither Escape nor the title bar's close button takes the window away
// while the work goes on: the work cannot be stopped midway.
class StagesDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

ProgressWindow::ProgressWindow(const QString& title, QWidget* parent, Stop stop)
    : m_dialog(std::make_unique<StagesDialog>(dialogOwner(parent))), m_stoppable(stop == Stop::BetweenStages),
      m_owner(m_dialog.get())
{
    m_dialog->setObjectName(QStringLiteral("dlgProgress"));
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    if (m_stoppable) {
        m_dialog->setCancelButtonText(QStringLiteral("Cancel"));
    } else {
        m_dialog->setCancelButton(nullptr);
    }
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setMinimumWidth(420);
    m_dialog->setRange(0, 1);
    m_dialog->setValue(0);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::show(const QString& stage, int done, int total)
{
    m_dialog->setRange(0, qMax(1, total));
    m_dialog->setLabelText(stage);
    m_dialog->setValue(qBound(0, done, qMax(1, total)));
    if (!m_dialog->isVisible()) {
        m_dialog->show();
        // The window system puts a new window on the screen after a round
        // trip of its own; painted before that, the window would stay blank
        // until the next stage, which may be seconds away.
        QElapsedTimer waited;
        waited.start();
        while (!(m_dialog->windowHandle() && m_dialog->windowHandle()->isExposed()) && waited.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(5);
        }
    }
    // The work runs in the handler: the window is painted now, and no input
    // is taken meanwhile (the work's own handler would be entered again), but
    // for a Cancel of work that can stop: the window is modal, so nothing
    // else takes it.
    QCoreApplication::processEvents(m_stoppable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_dialog->repaint();
}

bool ProgressWindow::stopAsked() const
{
    return m_stoppable && m_dialog->wasCanceled();
}

StageProgress ProgressWindow::progress()
{
    return [this](const QString& stage, int done, int total) { show(stage, done, total); };
}
