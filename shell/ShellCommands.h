#pragma once
// Commands and small rules that the main menu, the toolbar and the desktop
// share.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>

class QLabel;
class QMdiArea;
class QWidget;
class WindowOpeners;

// Sizes in the window layouts of the system are in twips: 15 to a pixel.
int twipsToPixels(int twips);

// The raised band with the window's heading in large bold letters ("vseTop").
QLabel* headingBand(const QString& caption, QWidget* parent);

// A new order window for a new customer of the location, showing its first
// page: a new instance on every call.
void openNewOrder(WindowOpeners& openers, qint16 locationNum);

// Calls a method of a window by name with one text argument (or none when the
// argument is null); raises AppError 438 when the window has no such method.
void invokeWindowMethod(QWidget& window, const char* method, const QString& argument = QString());
// Closes the window: its frame in the main window's area, or the window itself.
void closeWindow(QWidget& window);
// Moves the window (its frame in the main window's area) to a top edge in pixels.
void setWindowTop(QWidget& window, int top);

// The program's help file: the setting "Help/HelpFile", by default
// "Quenzar.qhc" beside the program.
QString helpFilePath();
// Opens the help window at the manual's first page; says so when the help
// file is not there.
void showHelpContents(QWidget* owner);

// The proposed backup archive name: "QUENZAR.RXB" when the location always
// uses the same name, otherwise "QZ" and the date as mmddyy and ".QZB".
QString backupFileName(bool useSameName, const QDate& today);
// The backup window's file filter and the calling application's name.
QString backupFileFilter();
QString callingAppName();

// The address a web-page menu item opens (by the item's object name); empty
// for other items.
QString webPageAddress(const QString& itemName);
// Opens the address in the default browser; a failure is not reported.
void openWebPage(const QString& address, QWidget* owner);

// The rectangles of `count` windows tiled in `area`: horizontal tiling stacks
// them one under the other, each the full width; vertical tiling puts them side
// by side, each the full height.
QList<QRect> tiledRects(int count, const QRect& area, bool horizontal);
void tileWindows(QMdiArea& area, bool horizontal);

// Closes every child window of the area except the desktop ("frmImage") and
// every window the openers opened outside the area, the last opened first.
void closeAllWindows(QMdiArea* area, WindowOpeners& openers);
