// The quenzar program run whole, as a person runs it, by a test:
//
//   quenzar_program_run PASSWORD STEPS [NAME=VALUE ...]
//
// Every box is written to standard output ("BOX <title>: <text>") and
// answered Yes where it offers Yes, else with its default button; the
// first-user window is given PASSWORD twice ("FIRST USER"); a login window,
// should one come, is written down ("LOGIN ASKED") and given the user (the
// value `user`, else MANAGER) and PASSWORD. Asked for a password of the
// shop's server, the run gives the person's PASSWORD ("SERVER PASSWORD
// ASKED"), or the role's secret for the shop's owner's ("OWNER PASSWORD
// ASKED").
//
// `server=HOST:PORT/DATABASE` (and `role`, `tls`, `rootcert`, the role's
// password in the environment's QUENZAR_RUN_SECRET) names the shop's server
// as the person types it, in Set Preferences and in the move to the server.
// With `place=server` the person works there: a first run's offer of a data
// folder is declined and Set Preferences is given that server ("SERVER
// CHOSEN"). Otherwise a first run takes the folder offered and Set
// Preferences is closed.
//
// Once the main window stands ("MAIN WINDOW"), STEPS (separated by "+") are
// done in turn:
//   orders  the Order Listing, each row written as "ORDER <cells>" joined by " | ";
//   open    the Order Listing's first row opened with Edit ("ORDER OPENED
//           <number> <last name>" as the order window shows them);
//   move    Utilities > System Access > Database Maintenance > "Move to the
//           Shop's Server", the server named, Move, and the workstation
//           switched to it ("MOVED");
//   exit    File > Exit, as a person closes it;
//   end     the program ended from inside the event loop (as a cancelled
//           login after a change of folder ends it).

#include "app/Program.h"
#include "core/ProgramEnd.h"
#include "core/WindowOpeners.h"
#include "core/controls/ServerSettingsBox.h"
#include "core/entry/EntryWindow.h"
#include "core/entry/ListingWindow.h"
#include "maintenance/frmMoveToServer.h"
#include "orders/frmOrderNew.h"
#include "platform/runtime/MessageService.h"
#include "shell/MDIForm.h"
#include "shell/MainMenu.h"
#include "shell/frmDatabaseLocation.h"
#include "shell/frmLogin.h"

#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The values of the command line's NAME=VALUE arguments.
QHash<QString, QString> g_values;

QString value(const char* name, const QString& otherwise = QString())
{
    return g_values.value(QLatin1String(name), otherwise);
}

bool onServer()
{
    return value("place") == QLatin1String("server");
}

class PrintedMessages : public MessageService {
public:
    int show(const QString& text, int buttons, const QString& title) override
    {
        say(QStringLiteral("BOX ") + title + QStringLiteral(": ") + QString(text).replace(u'\n', u' '));
        // The person who works on the shop's server declines the data folder offered.
        if (onServer() && title == QLatin1String("Data Folder:") && answersOf(buttons).contains(MsgAnswer::No)) {
            return MsgAnswer::No;
        }
        return answersOf(buttons).contains(MsgAnswer::Yes) ? MsgAnswer::Yes : defaultAnswer(buttons);
    }
};

// The boxes of the shop's server filled as the person types them.
void nameServer(ServerSettingsBox& box)
{
    const QString where = value("server");
    const int colon = where.indexOf(u':');
    const int slash = where.indexOf(u'/', colon);
    box.txtServerHost()->setText(where.left(colon));
    box.txtServerPort()->setValue(where.mid(colon + 1, slash - colon - 1).toInt());
    box.txtServerDatabase()->setText(where.mid(slash + 1));
    box.txtServerRole()->setText(value("role"));
    box.cboServerTls()->setCurrentText(value("tls", QStringLiteral("prefer")));
    box.txtServerRootCert()->setText(value("rootcert"));
    box.txtServerSecret()->setText(qEnvironmentVariable("QUENZAR_RUN_SECRET"));
}

// Works the modal window standing now, if it is one the run knows; not again
// from the event loops of the work itself (a move shows its progress).
void workModal(const QString& password)
{
    // The windows that come from inside the work of another: the first user
    // of a new shop (from Set Preferences' OK), the mover's password on the
    // server (from the move), the shop's owner's password (from an upgrade
    // the login's opening finds due).
    QWidget* nested = QApplication::activeModalWidget();
    if (auto* first = qobject_cast<frmFirstUser*>(nested)) {
        say(QStringLiteral("FIRST USER"));
        first->txtPassword()->setText(password);
        first->txtConfirm()->setText(password);
        first->okButton()->click();
        return;
    }
    if (auto* asked = qobject_cast<QInputDialog*>(nested)) {
        const bool owner = asked->windowTitle() == QLatin1String("The Shop's Server:");
        say(owner ? QStringLiteral("OWNER PASSWORD ASKED") : QStringLiteral("SERVER PASSWORD ASKED"));
        asked->setTextValue(owner ? qEnvironmentVariable("QUENZAR_RUN_SECRET") : password);
        asked->accept();
        return;
    }
    static bool working = false;
    if (working) { return; }
    working = true;
    const auto done = qScopeGuard([] { working = false; });
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* login = qobject_cast<frmLogin*>(modal)) {
        say(QStringLiteral("LOGIN ASKED"));
        login->txtUserID()->setText(value("user", QStringLiteral("MANAGER")));
        login->txtPassword()->setText(password);
        login->okButton()->click();
    } else if (auto* preferences = qobject_cast<frmDatabaseLocation*>(modal)) {
        if (!onServer()) {
            preferences->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            return;
        }
        say(QStringLiteral("SERVER CHOSEN"));
        preferences->optServer()->click();
        nameServer(*preferences->findChild<ServerSettingsBox*>());
        preferences->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        // A server refused leaves the window open: the run closes it.
        if (preferences->isVisible()) { preferences->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click(); }
    } else if (auto* move = qobject_cast<maintenance::frmMoveToServer*>(modal)) {
        nameServer(*move->fraServer());
        move->cmdMove()->click();
        say(QStringLiteral("MOVED"));
        move->cmdClose()->click();
    }
}

QWidget* activeWindow(MDIForm& window)
{
    QMdiSubWindow* sub = window.findChild<QMdiArea*>()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void listOrders(MDIForm& window)
{
    window.mainMenu().run(QStringLiteral("mnuSalesOrderListing"));
    auto* listing = qobject_cast<ListingWindow*>(activeWindow(window));
    if (!listing) {
        say(QStringLiteral("NO ORDER LISTING"));
        return;
    }
    const QAbstractItemModel* rows = listing->gridTable()->model();
    for (int r = 0; r < rows->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows->columnCount(); ++c) {
            if (!listing->gridTable()->isColumnHidden(c)) { cells << rows->index(r, c).data().toString(); }
        }
        say(QStringLiteral("ORDER ") + cells.join(QStringLiteral(" | ")));
    }
    listing->cmdClose()->click();
}

void openFirstOrder(MDIForm& window)
{
    window.mainMenu().run(QStringLiteral("mnuSalesOrderListing"));
    auto* listing = qobject_cast<ListingWindow*>(activeWindow(window));
    if (!listing || listing->gridTable()->model()->rowCount() == 0) {
        say(QStringLiteral("NO ORDER TO OPEN"));
        if (listing) { listing->cmdClose()->click(); }
        return;
    }
    listing->gridTable()->setCurrentIndex(listing->gridTable()->model()->index(0, 0));
    listing->cmdEdit()->click();
    auto* order = qobject_cast<frmOrderNew*>(activeWindow(window));
    if (!order) {
        say(QStringLiteral("NO ORDER WINDOW"));
    } else {
        say(QStringLiteral("ORDER OPENED ") + order->txtOrderNum->text() + u' '
            + order->findChild<QLineEdit*>(QStringLiteral("txtLastName"))->text());
        order->cmdClose()->click();
    }
    listing->cmdClose()->click();
}

// Does the steps in turn, each once the one before has let the event loop run.
void doSteps(MDIForm& window, QStringList steps)
{
    if (steps.isEmpty()) { return; }
    const QString step = steps.takeFirst();
    if (step == QLatin1String("end")) {
        EndProgram(0);
    } else if (step == QLatin1String("exit")) {
        window.mainMenu().run(QStringLiteral("mnuFileExit"));
    } else if (step == QLatin1String("open")) {
        openFirstOrder(window);
    } else if (step == QLatin1String("orders")) {
        listOrders(window);
    } else if (step == QLatin1String("move")) {
        window.mainMenu().run(QStringLiteral("mnuMoveToServer"));
    } else {
        say(QStringLiteral("UNKNOWN STEP ") + step);
    }
    QTimer::singleShot(100, &window, [&window, steps] { doSteps(window, steps); });
}

} // namespace

int main(int argc, char* argv[])
{
    const QString password = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("WEEK");
    const QString steps = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("exit");
    for (int i = 3; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const int equals = argument.indexOf(u'=');
        if (equals > 0) { g_values.insert(argument.left(equals), argument.mid(equals + 1)); }
    }
    PrintedMessages messages;
    program::Options options;
    options.messages = &messages;
    // The modal windows are worked from a timer, which runs in their own
    // event loops too. A timer is not fired again while its own tick is
    // being handled, so a tick only posts the work: a window that work opens
    // (the first user from Set Preferences' OK, a password asked by a move or
    // an upgrade) is then answered by the next tick, in that window's loop.
    options.applicationMade = [password] {
        auto* dialogs = new QTimer(QCoreApplication::instance());
        QObject::connect(dialogs, &QTimer::timeout, [password] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [password] { workModal(password); }, Qt::QueuedConnection);
        });
        dialogs->start(50);
    };
    options.beforeEventLoop = [steps](MDIForm& window) {
        say(QStringLiteral("MAIN WINDOW"));
        QTimer::singleShot(100, &window, [steps, &window] { doSteps(window, steps.split(u'+')); });
    };
    return program::run(argc, argv, options);
}
