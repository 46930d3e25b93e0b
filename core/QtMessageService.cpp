#include "core/QtMessageService.h"

#include "platform/runtime/DialogOwner.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {

QMessageBox::StandardButton standardButtonFor(int answer)
{
    switch (answer) {
    case MsgAnswer::OK: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Abort: return QMessageBox::Abort;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    case MsgAnswer::Ignore: return QMessageBox::Ignore;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconFor(int buttons)
{
    switch (buttons & MsgButtons::IconMask) {
    case MsgButtons::Critical: return QMessageBox::Critical;
    case MsgButtons::Question: return QMessageBox::Question;
    case MsgButtons::Exclamation: return QMessageBox::Warning;
    case MsgButtons::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

void keepTitleWhole(QMessageBox& box, const QString& title)
{
    // A box is only as wide as its text; a longer title would be cut off in
    // its title bar. Room for the title, its icon and the title bar's buttons.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) { return; }
    const int width = box.fontMetrics().horizontalAdvance(title) + 120;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int QtMessageService::show(const QString& text, int buttons, const QString& title)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar(13), QChar(10));

    QMessageBox box(iconFor(buttons), title, shown, QMessageBox::NoButton, dialogOwner());
    keepTitleWhole(box, title);
    const QList<int> answers = answersOf(buttons);
    for (int answer : answers) { box.addButton(standardButtonFor(answer)); }
    box.setDefaultButton(standardButtonFor(defaultAnswer(buttons)));
    if (answers.contains(MsgAnswer::Cancel)) { box.setEscapeButton(QMessageBox::Cancel); }

    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int pressed = box.exec();
    QApplication::restoreOverrideCursor();
    for (int answer : answers) {
        if (pressed == standardButtonFor(answer)) { return answer; }
    }
    return answers.contains(MsgAnswer::Cancel) ? MsgAnswer::Cancel : answers.first();
}
