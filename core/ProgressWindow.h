#pragma once
// The window shown over the program while a long piece of work that cannot
// be stopped midway runs in a window's handler: it names the stage that runs
// and fills as stages end. It is modal and has no Cancel, and the work's
// handler takes no input meanwhile, so nothing else can be started.

#include "core/StageProgress.h"

#include <memory>

class QProgressDialog;
class QWidget;

class ProgressWindow {
public:
    explicit ProgressWindow(const QString& title, QWidget* parent = nullptr);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Shows the stage beginning now, painted before the work goes on.
    void show(const QString& stage, int done, int total);
    // What the work is given to tell its stages here.
    StageProgress progress();

    // The window (named "dlgProgress") while it is open.
    QProgressDialog* dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
