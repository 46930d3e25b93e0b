#pragma once
// The window that a dialog or message box opened now belongs to. While a long
// piece of work runs under its progress window, every dialog the work opens is
// owned by that window, whoever asks: it stands above the progress window and
// takes the keyboard, rather than opening under it where nobody can answer it.
// Otherwise a dialog belongs to the window it was asked for, or the active one.

class QWidget;

// The owner of a dialog opened now: the progress window of the innermost long
// run going on (shown first when it is not on the screen yet, so that it never
// comes up over the dialog later); else `wanted`, else the active window.
QWidget* dialogOwner(QWidget* wanted = nullptr);

// Makes a long run's progress window the owner of every dialog opened while
// this lives. Runs nest: the innermost one's window owns the dialogs.
class DialogsOwnedBy {
public:
    explicit DialogsOwnedBy(QWidget* progressWindow);
    ~DialogsOwnedBy();
    DialogsOwnedBy(const DialogsOwnedBy&) = delete;
    DialogsOwnedBy& operator=(const DialogsOwnedBy&) = delete;

private:
    QWidget* m_window;
};
