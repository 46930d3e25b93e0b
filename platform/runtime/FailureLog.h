#pragma once
// Failures that may not stop what the person is doing and have no error box
// of their own (an optional list a window opens without): written to the
// program's log under the category "quenzar.failure", never dropped.

#include <QtCore/QLoggingCategory>
#include <QtCore/QString>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcFailure)

// Logs the failure as a warning: where it happened, its number and description.
void logFailure(const QString& procedure, const std::exception& error);
