#pragma once
// The message service of the running program: a QMessageBox with the buttons,
// icon, default button and title that the button code asks for.

#include "platform/runtime/MessageService.h"

class QMessageBox;

// Makes the box wide enough to show its whole title.
void keepTitleWhole(QMessageBox& box, const QString& title);

class QtMessageService : public MessageService {
public:
    int show(const QString& text, int buttons, const QString& title) override;
};
