#pragma once
// One validator for each pattern, shared by every box that checks its typing
// against it: a pattern is compiled once in the run, not again for each box
// of each window as it is opened.

#include <QtCore/QString>

class QValidator;

// The validator accepting the pattern whole (and every stage of typing it).
// It belongs to the application object; boxes only use it.
QValidator* patternValidator(const QString& pattern);
