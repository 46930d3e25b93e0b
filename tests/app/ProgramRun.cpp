// The quenzar program run whole, as a person runs it, by a test: every box is
// written to standard output ("BOX <title>: <text>") and answered Yes where it
// offers Yes, else with its default button; the first-user window is given
// the password of the first argument twice; a login window, should one come,
// is written down ("LOGIN ASKED") and given the same password. Once the main
// window stands ("MAIN WINDOW"), the second argument says how the program ends:
//   exit  File > Exit, as a person closes it;
//   end   the program ended from inside the event loop (as a cancelled login
//         after a change of folder ends it).

#include "app/Program.h"
#include "core/ProgramEnd.h"
#include "platform/runtime/MessageService.h"
#include "shell/MDIForm.h"
#include "shell/MainMenu.h"
#include "shell/frmLogin.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class PrintedMessages : public MessageService {
public:
    int show(const QString& text, int buttons, const QString& title) override
    {
        say(QStringLiteral("BOX ") + title + QStringLiteral(": ") + QString(text).replace(u'\n', u' '));
        return answersOf(buttons).contains(MsgAnswer::Yes) ? MsgAnswer::Yes : defaultAnswer(buttons);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    const QString password = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("WEEK");
    const QString ending = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("exit");
    PrintedMessages messages;
    program::Options options;
    options.messages = &messages;
    // The modal windows of the start-up are worked from a timer, which runs in
    // their own event loops too.
    options.applicationMade = [password] {
        auto* dialogs = new QTimer(QCoreApplication::instance());
        QObject::connect(dialogs, &QTimer::timeout, [password] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* first = qobject_cast<frmFirstUser*>(modal)) {
                first->txtPassword()->setText(password);
                first->txtConfirm()->setText(password);
                first->okButton()->click();
            } else if (auto* login = qobject_cast<frmLogin*>(modal)) {
                say(QStringLiteral("LOGIN ASKED"));
                login->txtUserID()->setText(QStringLiteral("MANAGER"));
                login->txtPassword()->setText(password);
                login->okButton()->click();
            }
        });
        dialogs->start(50);
    };
    options.beforeEventLoop = [ending](MDIForm& window) {
        say(QStringLiteral("MAIN WINDOW"));
        QTimer::singleShot(100, &window, [ending, &window] {
            if (ending == QLatin1String("end")) {
                EndProgram(0);
            } else {
                window.mainMenu().run(QStringLiteral("mnuFileExit"));
            }
        });
    };
    return program::run(argc, argv, options);
}
