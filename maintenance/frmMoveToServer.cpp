#include "maintenance/frmMoveToServer.h"

#include "core/DatabaseReopen.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/DataAdministration.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/Globals.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/ServerSettingsBox.h"
#include "core/controls/UpperCaseValidator.h"
#include "core/LoginText.h"
#include "core/ServerRoster.h"
#include "maintenance/ReopenDatabases.h"
#include "platform/dao/Database.h"
#include "platform/dao/postgres/PostgresStore.h"
#include "platform/dao/postgres/ServerRoles.h"
#include "platform/dao/postgres/ServerLogon.h"
#include "platform/dao/Transaction.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "schema/ShopGrants.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace maintenance {

namespace {

const QString kTitle = QStringLiteral("Move to the Shop's Server:");

frmMoveToServer::ServerSwitch g_serverSwitch;
frmMoveToServer::PasswordAsker g_passwordAsker;

// One password typed in a password's box as the login's takes it; none
// when cancelled.
std::optional<QString> typedPassword(QWidget* parent, const QString& label)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(kTitle);
    dialog.setLabelText(label);
    dialog.setTextEchoMode(QLineEdit::Password);
    if (auto* box = dialog.findChild<QLineEdit*>()) { box->setValidator(new UpperCaseValidator(true, box)); }
    if (dialog.exec() != QDialog::Accepted) { return std::nullopt; }
    return dialog.textValue();
}

// The password of the login the server keeps, as the login takes it; none
// when cancelled.
std::optional<QString> askKeptPassword(QWidget* parent, const QString& userID)
{
    return typedPassword(parent, QStringLiteral("The shop's server had the login of %1 before this move: it keeps its "
                                                "password there. Type the password of %1 on the shop's server:")
                                     .arg(userID));
}

// The password typed twice, the same both times; none when cancelled.
std::optional<QString> askPassword(QWidget* parent, const QString& userID)
{
    const QString label = QStringLiteral("On the shop's server each person logs on with a password of the server's, "
                                         "taken in capitals as at the login. Choose the password of %1 there:")
                              .arg(userID);
    for (;;) {
        const std::optional<QString> first = typedPassword(parent, label);
        if (!first) { return std::nullopt; }
        const std::optional<QString> again = typedPassword(parent, QStringLiteral("Type the password again:"));
        if (!again) { return std::nullopt; }
        if (!first->isEmpty() && *first == *again) { return first; }
        MsgBox(QStringLiteral("The two passwords are not the same, or empty. Please type them again."),
               MsgButtons::OKOnly | MsgButtons::Information, kTitle);
    }
}

// Whether the shop's server has the login of `userID` already, as a second
// move finds it: the move keeps it, with its password.
bool serverHasLogin(const dao::server::Settings& server, const QString& userID)
{
    if (userID.isEmpty()) { return false; }
    ServerCall call(server);
    return !call.column("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1",
                        {dao::server::shopRoleName(server.database, dao::server::RoleKind::Login, userID).toUtf8()})
                .isEmpty();
}

QTableWidgetItem* cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number) { item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter); }
    return item;
}

} // namespace

frmMoveToServer::frmMoveToServer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMoveToServer"));
    setWindowTitle(QStringLiteral("Move to the Shop's Server"));
    createControls();
}

frmMoveToServer::~frmMoveToServer() = default;

void frmMoveToServer::setServerSwitch(ServerSwitch change)
{
    g_serverSwitch = std::move(change);
}

void frmMoveToServer::setPasswordAsker(PasswordAsker ask)
{
    g_passwordAsker = std::move(ask);
}

void frmMoveToServer::createControls()
{
    auto* folderFrame = named(new QGroupBox(QStringLiteral("The Data Folder"), this), "fraFolder");
    m_txtDirectory = named(new QLabel(folderFrame), "txtDirectory");
    m_txtDirectory->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* folder = new QGridLayout(folderFrame);
    folder->addWidget(named(new QLabel(QStringLiteral("Location:"), folderFrame), "lblLocation"), 0, 0);
    folder->addWidget(m_txtDirectory, 0, 1);
    auto* comment = named(new QLabel(QStringLiteral("Every table, the users and the stored queries go to the server "
                                                    "chosen below; the folder is left as it is."),
                                     folderFrame),
                          "lblComment1");
    comment->setWordWrap(true);
    folder->addWidget(comment, 1, 0, 1, 2);
    folder->setColumnStretch(1, 1);

    m_fraServer = new ServerSettingsBox(this);
    connect(m_fraServer, &ServerSettingsBox::testRequested, this, &frmMoveToServer::cmdTestServer_Click);

    m_lblTable = named(new QLabel(this), "lblTable");
    m_prbTables = named(new QProgressBar(this), "prbTables");
    m_prbTables->setRange(0, 1);
    m_prbTables->setValue(0);
    m_grdCounts = named(new QTableWidget(0, 4, this), "grdCounts");
    m_grdCounts->setHorizontalHeaderLabels(
        {QStringLiteral("Database"), QStringLiteral("Table"), QStringLiteral("In the Folder"), QStringLiteral("On the Server")});
    m_grdCounts->verticalHeader()->hide();
    m_grdCounts->horizontalHeader()->setStretchLastSection(true);
    m_grdCounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdCounts->setMinimumHeight(220);

    m_cmdMove = named(new QPushButton(QStringLiteral("&Move"), this), "cmdMove");
    m_cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    m_cmdMove->setAutoDefault(false);
    m_cmdClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdMove);
    buttons->addWidget(m_cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folderFrame);
    layout->addWidget(m_fraServer);
    layout->addWidget(m_lblTable);
    layout->addWidget(m_prbTables);
    layout->addWidget(m_grdCounts, 1);
    layout->addLayout(buttons);
    setMinimumWidth(600);

    connect(m_cmdMove, &QPushButton::clicked, this, &frmMoveToServer::cmdMove_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_cmdMove, m_cmdClose);
}

void frmMoveToServer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frmMoveToServer::Form_Load()
{
    CenterForm(*this);
    m_txtDirectory->setText(gclsData ? administrationOf(*gclsData)->dataFolder() : QString());
    {
        QSettings settings;
        m_fraServer->setSettings(dao::server::Settings::fromSettings(settings));
    }
    m_lblTable->setText(QStringLiteral("Choose the shop's server, then Move."));
    m_fraServer->txtServerHost()->setFocus();
}

bool frmMoveToServer::logOn()
{
    try {
        WaitCursor wait;
        // Only the logon: the database may hold no shop yet.
        dao::server::checkLogon(m_fraServer->trial());
    } catch (const AppError& error) {
        // The message names what to check.
        MsgBox(error.description(), MsgButtons::OKOnly | MsgButtons::Exclamation, kTitle);
        return false;
    }
    return true;
}

void frmMoveToServer::cmdTestServer_Click()
{
    try {
        if (!logOn()) { return; }
        const bool holdsShop = serverHoldsShop(m_fraServer->trial());
        MsgBox(holdsShop ? QStringLiteral("The shop's server answers. Its database holds a shop's data already, which a move "
                                          "would replace.")
                         : QStringLiteral("The shop's server answers, and its database holds no shop's data yet."),
               MsgButtons::OKOnly | MsgButtons::Information, kTitle);
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmMoveToServer.cmdTestServer_Click"), error);
    }
}

void frmMoveToServer::showProgress(const QString& stage, int done, int total)
{
    m_prbTables->setRange(0, qMax(1, total));
    m_prbTables->setValue(done);
    m_lblTable->setText(stage);
    // The move runs in this handler: the bar is painted now, and no input is
    // taken meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmMoveToServer::showCounts(const QList<MovedTable>& counts)
{
    m_grdCounts->setRowCount(int(counts.size()));
    for (int row = 0; row < counts.size(); ++row) {
        const MovedTable& count = counts[row];
        m_grdCounts->setItem(row, 0, cell(count.database));
        m_grdCounts->setItem(row, 1, cell(count.table));
        m_grdCounts->setItem(row, 2, cell(QString::number(count.inFolder), true));
        m_grdCounts->setItem(row, 3, cell(QString::number(count.onServer), true));
    }
    m_grdCounts->resizeColumnsToContents();
    m_prbTables->setValue(m_prbTables->maximum());
    m_lblTable->setText(QStringLiteral("Every table has on the server the rows it has in the folder."));
}

std::optional<std::pair<QString, QString>> frmMoveToServer::serverLogin(const dao::server::Settings& server, bool kept)
{
    const QString userID = gsUserID;
    const PasswordQuestion question = kept ? PasswordQuestion::KeptOnServer : PasswordQuestion::Choose;
    const auto ask = [&]() -> std::optional<QString> {
        if (userID.isEmpty()) { return std::nullopt; }
        std::optional<QString> typed = g_passwordAsker ? g_passwordAsker(userID, question)
                                       : kept          ? askKeptPassword(this, userID)
                                                       : askPassword(this, userID);
        // The password he logs in with from now on, as the login takes it.
        if (typed) { typed = loginText::password(*typed); }
        return typed;
    };
    std::optional<QString> password = ask();
    // His login kept its password on the server: it is tried there, and
    // asked again until the server takes it (or he cancels).
    while (kept && password) {
        dao::server::LogonFailure failure = dao::server::LogonFailure::Other;
        try {
            dao::server::checkLogon(dao::server::personalSettings(server, userID, *password), &failure);
            return std::pair{userID, *password};
        } catch (const AppError& error) {
            if (failure != dao::server::LogonFailure::Refused) { throw; }
        }
        MsgBox(QStringLiteral("The shop's server does not take that password for %1. Type the password %1 has on the "
                              "shop's server (the manager gives a new one in the user maintenance there).")
                   .arg(userID),
               MsgButtons::OKOnly | MsgButtons::Exclamation, kTitle);
        password = ask();
    }
    if (!password) {
        // A second move keeps the logins of the folder's users, with the
        // passwords given on the server.
        MsgBox(QStringLiteral("The program stays on the folder. On the shop's server each person logs on as himself: "
                              "choose the server in Set Preferences and log on with your password there (a user "
                              "without one yet gets it from the manager in the user maintenance there)."),
               MsgButtons::OKOnly | MsgButtons::Information, kTitle);
        return std::nullopt;
    }
    // Given as the role that made the move (the shop's owner), with the
    // rights the user's rows hold.
    const auto system = dao::Database::openServer(server, dao::server::ShopDatabase::System);
    dao::Transaction transaction(*system);
    schema::userLoginChanged(*system, userID, *password);
    transaction.commit();
    system->Close();
    return std::pair{userID, *password};
}

void frmMoveToServer::cmdMove_Click()
{
    const QString procedure = QStringLiteral("frmMoveToServer.cmdMove_Click");
    try {
        const QString folder = gclsData ? administrationOf(*gclsData)->dataFolder() : QString();
        if (folder.isEmpty()) {
            MsgBox(QStringLiteral("The shop's data is not in a data folder on this workstation: there is nothing to move."),
                   MsgButtons::OKOnly | MsgButtons::Information, kTitle);
            return;
        }
        if (!logOn()) { return; }
        const dao::server::Settings server = m_fraServer->trial();
        const QString question =
            serverHoldsShop(server)
                ? QStringLiteral("The shop's server %2 holds a shop's data already: the move replaces it with the data "
                                 "of the folder %1.\n\nEvery other workstation must leave the program first. Replace "
                                 "the server's data with the folder's?")
                : QStringLiteral("Move the data of the folder %1 to the shop's server %2?\n\nEvery other workstation must "
                                 "leave the program first; the folder is left as it is.");
        if (MsgBox(question.arg(folder, server.describe()),
                   MsgButtons::YesNo | MsgButtons::Question | MsgButtons::DefaultButton2, kTitle)
            != MsgAnswer::Yes) {
            return;
        }
        if (!DatabaseReopen::notifier().settleUnsavedWork()) { return; }

        // Looked for before the move: the move keeps such a login.
        const bool keptLogin = serverHasLogin(server, gsUserID);
        m_cmdMove->setEnabled(false);
        m_grdCounts->setRowCount(0);
        // Who works on the server from now on, and his password there.
        std::optional<std::pair<QString, QString>> login;
        DatabaseReopen::notifier().run([&] {
            OpenDatabases reopen = releaseGlobalData();
            try {
                QList<MovedTable> counts;
                {
                    WaitCursor wait;
                    counts = MoveFolderToServer(folder, server, [this](const QString& stage, int done, int total) {
                        showProgress(stage, done, total);
                    });
                }
                showCounts(counts);
                if (MsgBox(QStringLiteral("The data of the folder is on the shop's server now, every table counted equal."
                                          "\n\nWork on the shop's server from now on? (Set Preferences can choose the "
                                          "folder again.)"),
                           MsgButtons::YesNo | MsgButtons::Question, kTitle)
                    == MsgAnswer::Yes) {
                    try {
                        login = serverLogin(server, keptLogin);
                    } catch (const AppError& error) {
                        // The data is moved: only the switch to the server is not made.
                        ShowErrorBox(procedure, error);
                    }
                    if (login) {
                        const dao::server::Settings kept = m_fraServer->keptSettings();
                        if (g_serverSwitch) { g_serverSwitch(kept); }
                        reopen.type = QStringLiteral("ODBC");
                    }
                }
            } catch (const ProgramEnded&) {
                throw;
            } catch (const std::exception& error) {
                m_lblTable->setText(QStringLiteral("Nothing was moved; the shop's server is as it was."));
                ShowErrorBox(procedure, error);
            }
            reopenGlobalData(reopen);
            // The workstation keeps no role of the server's: the data opens
            // as the person who moved it.
            if (login && gclsData && !gclsData->dbSystem() && !gclsData->logOnAs(login->first, login->second)) {
                MsgBox(QStringLiteral("The shop's server refused the login of %1.").arg(login->first),
                       MsgButtons::OKOnly | MsgButtons::Exclamation, kTitle);
            }
        });
        m_cmdMove->setEnabled(true);
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& error) {
        m_cmdMove->setEnabled(true);
        ShowErrorBox(procedure, error);
    }
}

} // namespace maintenance
