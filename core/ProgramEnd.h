#pragma once
// Ending the program from deep inside a start-up path ("the program ends"),
// as the start-up and the schema check do. The program's handler quits the
// process; tests install one that throws ProgramEnded so they can observe it.

#include <functional>
#include <stdexcept>

struct ProgramEnded : std::runtime_error {
    explicit ProgramEnded(int code) : std::runtime_error("program ended"), exitCode(code) {}
    int exitCode;
};

using EndProgramHandler = std::function<void(int exitCode)>;

// Installs the handler; an empty one restores the default (std::exit).
void setEndProgramHandler(EndProgramHandler handler);
// Ends the program through the handler. Never returns.
[[noreturn]] void EndProgram(int exitCode = 0);

// The handler installed now (empty: the default).
EndProgramHandler endProgramHandler();

// Installs a handler that throws ProgramEnded, for the life of a scope; the
// handler before it comes back at the end.
class ScopedEndProgramThrows {
public:
    ScopedEndProgramThrows();
    ~ScopedEndProgramThrows();

private:
    EndProgramHandler m_previous;
};
