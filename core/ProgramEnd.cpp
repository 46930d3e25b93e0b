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

EndProgramHandler endProgramHandler()
{
    return g_handler;
}

ScopedEndProgramThrows::ScopedEndProgramThrows() : m_previous(g_handler)
{
    setEndProgramHandler([](int code) { throw ProgramEnded(code); });
}

ScopedEndProgramThrows::~ScopedEndProgramThrows()
{
    setEndProgramHandler(std::move(m_previous));
}
