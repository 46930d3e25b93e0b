#pragma once
// Where the helper programs shipped with Quenzar (the Python programs that
// drive GnuCash and the word processor) and their interpreter are found.

#include <QtCore/QString>

// The helper program `fileName`: next to the executable, in
// ../share/quenzar beside it, or at `buildCopy` (the build tree's copy); empty
// when it is in none of them.
QString helperProgram(const QString& fileName, const QString& buildCopy);

// The system's Python interpreter, to which Debian installs the bindings of
// GnuCash and of the word processor (/usr/bin/python3, whatever other python3
// comes first on the path); else the first on the path; empty when none.
QString systemPython();
