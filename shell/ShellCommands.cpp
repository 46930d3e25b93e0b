#include "shell/ShellCommands.h"

#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "help/HelpWindow.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace {

constexpr int TwipsPerPixel = 15;
constexpr long NoSuchMember = 438;
// GShell's show state: the program's default.
constexpr qint32 ShowDefault = 10;
const QString DesktopName = QStringLiteral("frmImage");

[[noreturn]] void raiseNoSuchMember(const QWidget& window, const QString& member)
{
    throw AppError(NoSuchMember, QStringLiteral("Quenzar"),
                   QStringLiteral("Object doesn't support this property or method: %1.%2")
                       .arg(window.objectName(), member));
}

QWidget& frameOf(QWidget& window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget())) { return *frame; }
    return window;
}

} // namespace

int twipsToPixels(int twips)
{
    return qRound(double(twips) / TwipsPerPixel);
}

QLabel* headingBand(const QString& caption, QWidget* parent)
{
    auto* band = new QLabel(caption, parent);
    band->setObjectName(QStringLiteral("vseTop"));
    band->setFrameStyle(QFrame::Panel | QFrame::Raised);
    band->setAlignment(Qt::AlignCenter);
    band->setMargin(6);
    QFont bold = band->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    band->setFont(bold);
    return band;
}

void openNewOrder(WindowOpeners& openers, qint16 locationNum)
{
    const QVariantMap properties = {
        {QStringLiteral("LocationNum"), qint32(locationNum)},
        {QStringLiteral("OrderNum"), qint32(-1)},
        {QStringLiteral("CustomerType"), qint32(0)},
        {QStringLiteral("PushedButton"), qint16(0)},
    };
    openers.openNew(QStringLiteral("frmOrderNew"), properties, [](QWidget& order) {
        invokeDisplay(order);
        QObject* tab = order.findChild<QObject*>(QStringLiteral("vsTab"));
        if (!tab || tab->metaObject()->indexOfProperty("currentIndex") < 0) {
            raiseNoSuchMember(order, QStringLiteral("vsTab"));
        }
        tab->setProperty("currentIndex", 0);
    });
}

void invokeWindowMethod(QWidget& window, const char* method, const QString& argument)
{
    const QByteArray signature = QByteArray(method) + (argument.isNull() ? "()" : "(QString)");
    if (window.metaObject()->indexOfMethod(signature.constData()) < 0) {
        raiseNoSuchMember(window, QString::fromLatin1(method));
    }
    const bool invoked = argument.isNull()
        ? QMetaObject::invokeMethod(&window, method, Qt::DirectConnection)
        : QMetaObject::invokeMethod(&window, method, Qt::DirectConnection, Q_ARG(QString, argument));
    if (!invoked) { raiseNoSuchMember(window, QString::fromLatin1(method)); }
}

void closeWindow(QWidget& window)
{
    frameOf(window).close();
}

void setWindowTop(QWidget& window, int top)
{
    QWidget& frame = frameOf(window);
    frame.move(frame.x(), top);
}

QString helpFilePath()
{
    return help::helpFilePath();
}

void showHelpContents(QWidget* owner)
{
    Q_UNUSED(owner);
    help::showHelpContents();
}

QString backupFileName(bool useSameName, const QDate& today)
{
    if (useSameName) { return QStringLiteral("QUENZAR") + QStringLiteral(".RXB"); }
    return QStringLiteral("QZ") + today.toString(QStringLiteral("MMddyy")) + QStringLiteral(".QZB");
}

QString backupFileFilter()
{
    return QStringLiteral("Quenzar Backup (*.qzb)|*.qzb");
}

QString callingAppName()
{
    return QStringLiteral("Quenzar");
}

QString webPageAddress(const QString& itemName)
{
    static const QHash<QString, QString> addresses = {
        {QStringLiteral("mnuToolsZipCode"), QStringLiteral("https://www.zipinfo.com/search/zipcode.htm")},
        {QStringLiteral("mnuToolsZipCodeUSPS"), QStringLiteral("https://tools.usps.com/zip-code-lookup.htm?citybyzipcode")},
        {QStringLiteral("mnuToolsFind"), QStringLiteral("https://www.unitedstateszipcodes.org/")},
        {QStringLiteral("mnuHelpOnline"), QStringLiteral("https://www.vessamarconsulting.com/")},
        {QStringLiteral("mnuHelpOnlineDemo"), QStringLiteral("https://www.vessamarconsulting.com/demo/")},
    };
    return addresses.value(itemName);
}

void openWebPage(const QString& address, QWidget* owner)
{
    GShell(address, ShowDefault, QString(), QString(), QStringLiteral("open"), owner);
}

QList<QRect> tiledRects(int count, const QRect& area, bool horizontal)
{
    QList<QRect> rects;
    if (count <= 0 || area.isEmpty()) { return rects; }
    const int total = horizontal ? area.height() : area.width();
    for (int i = 0; i < count; ++i) {
        // Spread the pixels that do not divide evenly over the first windows.
        const int start = total * i / count;
        const int end = total * (i + 1) / count;
        rects.append(horizontal ? QRect(area.left(), area.top() + start, area.width(), end - start)
                                : QRect(area.left() + start, area.top(), end - start, area.height()));
    }
    return rects;
}

void tileWindows(QMdiArea& area, bool horizontal)
{
    QList<QMdiSubWindow*> windows;
    const QList<QMdiSubWindow*> all = area.subWindowList(QMdiArea::StackingOrder);
    for (QMdiSubWindow* window : all) {
        if (window->isVisible() && !window->isMinimized()) { windows.append(window); }
    }
    const QList<QRect> rects = tiledRects(int(windows.size()), area.viewport()->rect(), horizontal);
    for (int i = 0; i < windows.size(); ++i) {
        if (windows.at(i)->isMaximized()) { windows.at(i)->showNormal(); }
        windows.at(i)->setGeometry(rects.at(i));
    }
}

void closeAllWindows(QMdiArea* area, WindowOpeners& openers)
{
    // Closing one window may close or delete others; guard each.
    QList<QPointer<QWidget>> windows;
    const QList<QWidget*> opened = openers.openWindows();
    for (QWidget* window : opened) {
        if (!qobject_cast<QMdiSubWindow*>(window->parentWidget())) { windows.append(window); }
    }
    if (area) {
        const QList<QMdiSubWindow*> children = area->subWindowList(QMdiArea::CreationOrder);
        for (QMdiSubWindow* frame : children) { windows.append(frame); }
    }
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* window = it->data();
        if (!window) { continue; }
        auto* frame = qobject_cast<QMdiSubWindow*>(window);
        const QWidget* content = frame ? frame->widget() : window;
        if (content && content->objectName() == DesktopName) { continue; }
        window->close();
    }
}
