#pragma once
// The window shown over the program while a long piece of work runs in a
// window's handler: it names the stage that runs and fills as stages end. It
// is modal, so nothing else can be started meanwhile. Work that cannot be
// stopped midway gets no Cancel, and its handler takes no input meanwhile;
// work that can stop between its stages gets a Cancel that it asks about.
//
// While it lives, every dialog and message box the work opens belongs to it
// (stands above it and takes the keyboard), and each report the work saves
// as a PDF file asks where once (print::OneRunOfReports).

#include "core/StageProgress.h"
#include "platform/print/PrintDialogs.h"
#include "platform/runtime/DialogOwner.h"

#include <memory>

class QProgressDialog;
class QWidget;

class ProgressWindow {
public:
    enum class Stop { No, BetweenStages };

    explicit ProgressWindow(const QString& title, QWidget* parent = nullptr, Stop stop = Stop::No);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Shows the stage beginning now, painted before the work goes on.
    void show(const QString& stage, int done, int total);
    // What the work is given to tell its stages here.
    StageProgress progress();
    // Whether the person pressed Cancel (Stop::BetweenStages only).
    bool stopAsked() const;

    // The window (named "dlgProgress") while it is open.
    QProgressDialog* dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_stoppable;
    DialogsOwnedBy m_owner;
    print::OneRunOfReports m_reports;
};
