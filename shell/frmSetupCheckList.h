#pragma once
// "Setup Check List": the set-up tasks of the workstation's location as ten
// check boxes, each beside a button that opens the window where the task is
// done, and beside that what the folder holds of the task's work ("None yet",
// "2 on file"). The ticks are read when the window loads and stored when it
// closes; a task whose rows the folder holds, made here or any other way,
// shows ticked. A button whose window is not registered with the window
// openers stays disabled until it is.

#include "shell/SetupTasks.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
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
    // What the folder holds of the task's work, beside its button.
    QLabel* madeLabel(setupTasks::Task task) const { return m_made[task]; }
    // The integration wizard this window opened and still waits on, if any.
    QWidget* integrationWizard() const { return m_wizard; }

    // Opens the location's row of the global data object and shows its ticks.
    void Form_Load();
    // Stores the ticks changed since the load.
    void Form_Unload();
    // Reads again what the folder holds of each task (the window shows it
    // again whenever the person comes back to it).
    void showWhatIsMade();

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
    std::array<QLabel*, setupTasks::TaskCount> m_made{};
    std::optional<setupTasks::Ticks> m_ticks;
    QPointer<QWidget> m_wizard;
    bool m_loaded = false;
    bool m_unloaded = false;
};
