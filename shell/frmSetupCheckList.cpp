#include "shell/frmSetupCheckList.h"

#include "shell/LoginSession.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "core/controls/BoundControls.h"
#include "core/entry/TemplateWindow.h"
#include "core/clsData.h"
#include "help/HelpWindow.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "shell/RegistrySettings.h"
#include "shell/ShellCommands.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace setupTasks;

namespace {

QGroupBox* taskGroup(const QString& name, const QString& caption, QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    return group;
}

} // namespace

frmSetupCheckList::frmSetupCheckList(QWidget* parent) : frmSetupCheckList(windowOpeners(), parent) {}

frmSetupCheckList::frmSetupCheckList(WindowOpeners& openers, QWidget* parent) : QWidget(parent), m_openers(openers)
{
    setObjectName(QStringLiteral("frmSetupCheckList"));
    setWindowTitle(QStringLiteral("Setup Check List"));
    createControls();
    connect(&m_openers, &WindowOpeners::openersChanged, this, &frmSetupCheckList::updateButtons);
    updateButtons();
    // Back from the windows it opened (or any other): what they made shows.
    TemplateWindow::onActivated(*this, [this] {
        if (m_loaded && !m_unloaded) { showWhatIsMade(); }
    });
}

frmSetupCheckList::~frmSetupCheckList() = default;

void frmSetupCheckList::createControls()
{
    QLabel* band = headingBand(QStringLiteral("Setup Check List"), this);

    QGroupBox* groups[2] = {
        taskGroup(QStringLiteral("fraSystem"), QStringLiteral("Organization / System Setup"), this),
        taskGroup(QStringLiteral("fraProgramming"), QStringLiteral("&Programming Provider / Promotion Setup"), this),
    };
    QGridLayout* grids[2] = {new QGridLayout(groups[0]), new QGridLayout(groups[1])};
    for (int task = 0; task < TaskCount; ++task) {
        const TaskInfo& t = info(Task(task));
        const int group = task < ProgrammingProvider ? 0 : 1;
        auto* check = new QCheckBox(QString::fromLatin1(t.checkCaption), groups[group]);
        check->setObjectName(QString::fromLatin1(t.checkBox));
        BoundControls::SetDataField(check, QString::fromLatin1(t.field));
        auto* button = new QPushButton(QString::fromLatin1(t.buttonCaption), groups[group]);
        button->setObjectName(QString::fromLatin1(t.button));
        connect(button, &QPushButton::clicked, this, [this, task] { openTask(task); });
        auto* made = new QLabel(groups[group]);
        made->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(t.field) + QStringLiteral("Made"));
        made->setMinimumWidth(made->fontMetrics().horizontalAdvance(QStringLiteral("9999 on file")));
        const int row = grids[group]->rowCount();
        grids[group]->addWidget(check, row, 0);
        grids[group]->addWidget(button, row, 1);
        grids[group]->addWidget(made, row, 2);
        grids[group]->setColumnStretch(0, 1);
        m_checks[size_t(task)] = check;
        m_buttons[size_t(task)] = button;
        m_made[size_t(task)] = made;
    }

    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    connect(help, &QPushButton::clicked, this, &frmSetupCheckList::cmdHelp_Click);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &frmSetupCheckList::cmdClose_Click);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addWidget(groups[0]);
    layout->addWidget(groups[1]);
    layout->addStretch();
    layout->addLayout(bottom);
}

void frmSetupCheckList::updateButtons()
{
    for (int task = 0; task < TaskCount; ++task) {
        const TaskInfo& t = info(Task(task));
        const bool available = t.opening == Opening::PreferencesDialog
            || m_openers.hasOpener(QString::fromLatin1(t.window));
        m_buttons[size_t(task)]->setEnabled(available);
    }
}

void frmSetupCheckList::run(const QString& handler, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmSetupCheckList.") + handler, error);
    }
}

void frmSetupCheckList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded) { return; }
    m_loaded = true;
    Form_Load();
}

void frmSetupCheckList::Form_Load()
{
    const WaitCursor hourglass;
    run(QStringLiteral("Form_Load"), [this] {
        if (!gclsData || !gclsData->dbSystem()) {
            raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
        }
        m_ticks = Ticks::read(*gclsData->dbSystem(), qint16(gclsData->LocationNum()));
        for (int task = 0; task < TaskCount; ++task) { m_checks[size_t(task)]->setChecked(m_ticks->isDone(Task(task))); }
    });
    showWhatIsMade();
}

void frmSetupCheckList::showWhatIsMade()
{
    run(QStringLiteral("Form_Activate"), [this] {
        if (!gclsData || !gclsData->dbData() || !gclsData->dbSystem()) { return; }
        const qint16 location = qint16(gclsData->LocationNum());
        for (int task = 0; task < TaskCount; ++task) {
            const std::optional<int> rows = rowsMade(*gclsData->dbData(), *gclsData->dbSystem(), Task(task), location);
            QLabel* made = m_made[size_t(task)];
            made->setText(madeText(Task(task), rows));
            // What is still missing stands out.
            QFont font = made->font();
            font.setBold(rows && *rows == 0);
            made->setFont(font);
            if (rows && *rows > 0) { m_checks[size_t(task)]->setChecked(true); }
        }
    });
}

void frmSetupCheckList::Form_Unload()
{
    if (m_unloaded) { return; }
    m_unloaded = true;
    run(QStringLiteral("Form_Unload"), [this] {
        // Without a row read (the load failed) nothing is stored.
        if (!m_ticks || !gclsData || !gclsData->dbSystem()) { return; }
        for (int task = 0; task < TaskCount; ++task) { m_ticks->setDone(Task(task), m_checks[size_t(task)]->isChecked()); }
        m_ticks->write(*gclsData->dbSystem());
    });
}

void frmSetupCheckList::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QWidget::closeEvent(event);
}

void frmSetupCheckList::openTask(int task)
{
    if (task < 0 || task >= TaskCount) { return; }
    const TaskInfo& t = info(Task(task));
    run(QString::fromLatin1(t.button) + QStringLiteral("_Click"), [this, task, &t] {
        switch (t.opening) {
        case Opening::PreferencesDialog: openSetDirectories(); break;
        case Opening::IntegrationWizard: openIntegrationWizard(); break;
        case Opening::NewWindow: {
            m_checks[size_t(task)]->setChecked(true);
            const bool centred = task == Organization;
            m_openers.openNew(QString::fromLatin1(t.window), {}, [centred](QWidget& window) {
                if (centred) { CenterForm(window); }
            });
            break;
        }
        }
    });
}

void frmSetupCheckList::openSetDirectories()
{
    m_checks[SetupDirectory]->setChecked(true);
    gbForceLocationDialog = true;
    const bool confirmed = GetSystemRegistryInformation().toUpper() == QLatin1String("OK");
    // The data opens with the new settings at the next start, where a new
    // shop's first user made meanwhile logs in as anyone does.
    users::takeFirstUserPassword();
    if (confirmed) {
        MsgBox(QStringLiteral("Please Re-Start System to make the new settings current"),
               MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("System Settings have Changes!:"));
    }
}

void frmSetupCheckList::openIntegrationWizard()
{
    // The wizard shows all its pages to a store that finished it before.
    gbQBIntegrationDone = m_checks[AccountingSystem]->isChecked();
    m_openers.openModal(QString::fromLatin1(info(AccountingSystem).window), {}, [this](QWidget& wizard) {
        m_wizard = &wizard;
        connect(&wizard, SIGNAL(FinishIntegration()), this, SLOT(ofrmQBIntegrationWizard_FinishIntegration()));
    });
}

void frmSetupCheckList::ofrmQBIntegrationWizard_FinishIntegration()
{
    if (gbQBIntegrationDone) { m_checks[AccountingSystem]->setChecked(true); }
    m_wizard = nullptr;
}

void frmSetupCheckList::cmdHelp_Click()
{
    run(QStringLiteral("cmdHelp_Click"), [this] {
        // The checklist's own page: what a new shop sets up, item by item.
        help::showHelpFor(this);
    });
}

void frmSetupCheckList::cmdClose_Click()
{
    run(QStringLiteral("cmdClose_Click"), [this] {
        closeWindow(*this);
    });
}
