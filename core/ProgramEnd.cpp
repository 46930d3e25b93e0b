#include "core/ProgramEnd.h"

#include <cstdlib>

namespace {
EndProgramHandler g_handler;
}

void setEndProgramHandler(EndProgramHandler handler)
{
    g_handler = std::move(handler);
}

void EndProgram(int exitCode)
{
    if (g_handler) { g_handler(exitCode); }
    std::exit(exitCode);
}

ScopedEndProgramThrows::ScopedEndProgramThrows()
{
    setEndProgramHandler([](int code) { throw ProgramEnded(code); });
}

ScopedEndProgramThrows::~ScopedEndProgramThrows()
{
    setEndProgramHandler({});
}
