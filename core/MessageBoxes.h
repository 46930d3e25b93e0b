#pragma once
// The message-box helpers every window shares, and the standard error box.

#include <QtCore/QString>
#include <QtCore/QVariant>

class AppError;

int ShowMessage(const QString& prompt, int buttons, const QVariant& title = QVariant());
int MsgBoxNotice(const QString& prompt, const QVariant& title = QVariant());
int MsgBoxQuestion(const QString& prompt, const QVariant& title = QVariant());
bool ConfirmExit(bool dirty);
bool ConfirmDelete(const QString& recType);
void NotImplemented();
// The record-entry framework's own prompt: "System Prompt: " message, a blank
// line and "Problem Field: " field. Number, description and extras are not shown.
int ShowFieldProblem(long number, const QString& description, const QVariant& message,
                     const QVariant& field, const QVariant& extra1 = QVariant(),
                     const QVariant& extra2 = QVariant());

// The four-line text of the standard error box for a procedure.
QString errorBoxText(const QString& procedure, long number, const QString& source,
                     const QString& description);
// True when the procedure's box reads "Error Number  " rather than "Error Number:  ".
bool usesNumberLineWithoutColon(const QString& procedure);
// Shows the standard error box (OK only, application title). `extraLines` are
// appended after the four lines, each on its own CR-separated line.
void ShowErrorBox(const QString& procedure, const AppError& error, const QString& extraLines = QString());
// The same for an error that did not come as an AppError.
void ShowErrorBox(const QString& procedure, const std::exception& error);
