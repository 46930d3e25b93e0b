#pragma once
// A save that a window's own checks refuse inside the save's transaction
// (CheckBeforeWrite, WriteWithRow): the transaction is undone, then the entry
// window shows the box, so that no box waits for the person while the write
// lock is held.

#include "platform/runtime/MessageService.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <stdexcept>

struct SaveRefused : std::runtime_error {
    SaveRefused(QString boxText, int boxButtons, QString boxTitle, QWidget* focusAfter = nullptr)
        : std::runtime_error(boxText.toStdString()), text(std::move(boxText)), buttons(boxButtons),
          title(std::move(boxTitle)), focus(focusAfter)
    {
    }
    QString text;
    int buttons = MsgButtons::OKOnly;
    QString title;
    // The box the person is to put right, which takes the focus after the message.
    QPointer<QWidget> focus;
};
