#pragma once
// The quenzar program, whole: the application object, every subsystem's
// windows and services registered, the start-up, the event loop and the way
// out. main() runs it; a test program runs the same with its own message
// service and a look at the main window once it is shown.

#include <functional>

class MDIForm;
class MessageService;

namespace program {

struct Options {
    // Shows the message boxes; the program's own Qt boxes when none is given.
    MessageService* messages = nullptr;
    // Called once the application object is made, before the start-up.
    std::function<void()> applicationMade;
    // Called with the main window just before the event loop starts.
    std::function<void(MDIForm&)> beforeEventLoop;
};

// Registers the windows, openers and services of every subsystem.
void registerSubsystems();

// Gives the main window's menu and toolbar their commands, those of the
// subsystems the shell does not know (the import wizard, the synchronisation)
// among them.
void installMainWindowCommands(MDIForm& window);

// Runs the program and answers its exit code. Every way it ends (the main
// window closed, a start-up that ends it, the program ended from inside the
// event loop) lets go of the global data object and the program-wide state
// while the application object is still there: the data object writes the
// settings and the data folder's roster as it goes.
int run(int argc, char* argv[], const Options& options = {});

} // namespace program
