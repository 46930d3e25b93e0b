#include "shell/MDIForm.h"

#include "core/AccountingSystemChange.h"
#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "help/HelpWindow.h"
#include "shell/KeyStatePanels.h"
#include "shell/MainToolbar.h"
#include "shell/ShellCommands.h"
#include "shell/RightsPolicy.h"
#include "shell/frmDesktop.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStatusBar>

MDIForm::MDIForm(WindowOpeners& openers, ListingWindows& listings, QWidget* parent)
    : QMainWindow(parent), m_openers(openers), m_listings(listings), m_area(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MainMenu"));
    setWindowTitle(mainCaption());
    m_area->setObjectName(QStringLiteral("MDIClient"));
    m_area->setBackground(QColor(128, 128, 128));
    // A window that closes hands the front to the window worked in before it,
    // not to the desktop that was opened first.
    m_area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_area);
    m_openers.setMdiArea(m_area);

    m_menu = new MainMenu(*this, m_openers, m_area);
    m_toolbar = new MainToolbar(*this, [this](const QString& item) { m_menu->run(item); });
    m_menu->setCommand(QStringLiteral("mnuUtilToolBarNone"), [this] { m_toolbar->placeNone(); });
    m_menu->setCommand(QStringLiteral("mnuUtilToolBarLockTop"), [this] { m_toolbar->placeTop(); });
    m_menu->setCommand(QStringLiteral("mnuUtilToolBarLockRight"), [this] { m_toolbar->placeRight(); });
    const auto availability = [this] {
        m_toolbar->updateAvailability([this](const QString& item) { return m_menu->isAvailable(item); });
    };
    connect(m_menu, &MainMenu::availabilityChanged, this, availability);
    availability();

    buildStatusBar();
    setFilterStatusHandler([this](bool show, const QString& caption) {
        if (m_desktop) { m_desktop->ShowFilterStatus(show, caption); }
    });
    setRowCountHandler([this](const QString& text) { setRowCountText(text); });
    // The posting commands follow the accounting system the person just set.
    connect(&AccountingSystemChange::notifier(), &AccountingSystemChange::changed, this, [this](int accountingSystem) {
        if (m_rights) {
            applyRights(RightsPolicy(m_rights->rights(), qint16(accountingSystem), m_rights->integratedReports()));
        }
    });
    // F1 opens the page of the window worked in (Help > Contents the first page).
    help::installHelpKey();
    resize(1024, 760);
}

MDIForm::~MDIForm()
{
    setFilterStatusHandler({});
    setRowCountHandler({});
    if (m_openers.mdiArea() == m_area) { m_openers.setMdiArea(nullptr); }
}

void MDIForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("msStatusBar"));
    bar->setSizeGripEnabled(true);
    // 1 under the filter banner, 2 the row count, 3 the user, 4 left empty;
    // then the key states.
    const int widths[] = {260, 160, 180, 120};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("msStatusBarPanel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(widths[i]);
        panel->setContentsMargins(4, 0, 4, 0);
        bar->addWidget(panel, i == 0 ? 1 : 0);
        m_panels.append(panel);
    }
    m_keyStates = new KeyStatePanels(*bar);
    m_panels.append({m_keyStates->capsLock(), m_keyStates->numLock(), m_keyStates->insert()});
    setRowCountText(QStringLiteral("Row Count: "));
    setUserPanel(gsUserID);
}

frmDesktop* MDIForm::desktop() const
{
    return m_desktop;
}

QLabel* MDIForm::statusPanel(int index) const
{
    return index >= 1 && index <= m_panels.size() ? m_panels.at(index - 1) : nullptr;
}

void MDIForm::setUserPanel(const QString& userId)
{
    m_panels.at(2)->setText(QStringLiteral("USER:  ") + userId);
}

void MDIForm::setRowCount(qint64 rows)
{
    setRowCountText(rowCountText(rows));
}

void MDIForm::setRowCountText(const QString& text)
{
    m_panels.at(1)->setText(text);
}

void MDIForm::applyRights(const RightsPolicy& policy)
{
    m_rights = std::make_unique<RightsPolicy>(policy);
    m_menu->applyRights(policy);
    m_toolbar->applyRights(policy);
    if (m_desktop) { m_desktop->applyRights(policy); }
}

frmDesktop* MDIForm::showDesktop()
{
    if (!m_desktop) {
        const auto locationNum = [this] { return m_data.locationNum ? m_data.locationNum() : qint16(0); };
        auto* desktop = new frmDesktop(m_openers, m_listings, m_panels.at(0), locationNum);
        // A desktop opened again (after a cancelled exit) gets the user's
        // rights as the first one did.
        if (m_rights) { desktop->applyRights(*m_rights); }
        connect(desktop, &frmDesktop::exitRequested, this, &QWidget::close);
        QMdiSubWindow* frame = m_area->addSubWindow(desktop, Qt::FramelessWindowHint);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setWindowTitle(desktop->windowTitle());
        frame->resize(desktop->size());
        m_desktop = desktop;
        frame->show();
        desktop->placeOnLoad();
    }
    if (auto* frame = qobject_cast<QMdiSubWindow*>(m_desktop->parentWidget())) {
        frame->show();
        m_area->setActiveSubWindow(frame);
    }
    return m_desktop;
}

void MDIForm::setDataAccess(MainMenu::DataAccess access)
{
    m_data = access;
    m_menu->setDataAccess(std::move(access));
}

void MDIForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The banner is laid again over the first panel, which moved with the
    // window; it keeps the caption its listing gave it.
    if (m_desktop && m_desktop->filterBanner()) {
        const QString caption = m_desktop->filterBanner()->text();
        m_desktop->ShowFilterStatus(false, QString());
        if (gbFilterActive) { m_desktop->ShowFilterStatus(true, caption); }
    }
}

void MDIForm::setCloseHandler(CloseHandler handler)
{
    m_closeHandler = std::move(handler);
}

void MDIForm::printLine(const QString& line)
{
    m_printedLines.append(line);
    if (!m_printed) {
        m_printed = new QLabel(m_area->viewport());
        m_printed->setObjectName(QStringLiteral("printedLines"));
        m_printed->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_printed->move(8, 8);
    }
    m_printed->setText(m_printedLines.join(u'\n'));
    m_printed->adjustSize();
    m_printed->show();
    m_printed->lower();
}

void MDIForm::closeEvent(QCloseEvent* event)
{
    // The child windows close first; one that refuses (a save question
    // answered Cancel) keeps the program open.
    closeAllWindows(m_area, m_openers);
    m_area->closeAllSubWindows();
    const QList<QMdiSubWindow*> children = m_area->subWindowList();
    for (QMdiSubWindow* child : children) {
        if (child->isVisible()) {
            event->ignore();
            return;
        }
    }
    if (m_closeHandler && !m_closeHandler()) {
        event->ignore();
        // The desktop closed with the others and waits for its deletion: a new one is shown.
        if (m_desktop && !m_desktop->isVisible()) { delete m_desktop->parentWidget(); }
        showDesktop();
        return;
    }
    event->accept();
}
