#pragma once
// "Setup Check List": the set-up tasks of the workstation's location as ten
// check boxes, each beside a button that opens the window where the task is
// done. The ticks are read when the window loads and stored when it closes.
// A button whose window is not registered with the window openers stays
// disabled until it is.

#include "shell/SetupTasks.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;
class WindowOpeners;

class frmSetupCheckList : public QWidget {
    Q_OBJECT
public:
    explicit frmSetupCheckList(QWidget* parent = nullptr);
    explicit frmSetupCheckList(WindowOpeners& openers, QWidget* parent = nullptr);
    ~frmSetupCheckList() override;

    QCheckBox* checkBox(setupTasks::Task task) const { return m_checks[task]; }
    QPushButton* button(setupTasks::Task task) const { return m_buttons[task]; }
    // The integration wizard this window opened and still waits on, if any.
    QWidget* integrationWizard() const { return m_wizard; }

    // Opens the location's row of the global data object and shows its ticks.
    void Form_Load();
    // Stores the ticks changed since the load.
    void Form_Unload();

public Q_SLOTS:
    void openTask(int task);
    void cmdHelp_Click();
    void cmdClose_Click();
    // The wizard's FinishIntegration event.
    void ofrmQBIntegrationWizard_FinishIntegration();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void updateButtons();
    void openSetDirectories();
    void openIntegrationWizard();
    void run(const QString& handler, const std::function<void()>& action);

    WindowOpeners& m_openers;
    std::array<QCheckBox*, setupTasks::TaskCount> m_checks{};
    std::array<QPushButton*, setupTasks::TaskCount> m_buttons{};
    std::optional<setupTasks::Ticks> m_ticks;
    QPointer<QWidget> m_wizard;
    bool m_loaded = false;
    bool m_unloaded = false;
};
