#pragma once
// The program's own icon, a satellite dish on the program's colours, drawn at
// the sizes the desktop asks for: the main window, its child windows and its
// dialogs show it in place of the desktop's generic one.

class QIcon;

QIcon programIcon();
