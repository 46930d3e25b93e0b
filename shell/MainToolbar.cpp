#include "shell/MainToolbar.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/Registry.h"
#include "platform/runtime/AppError.h"
#include "shell/RightsPolicy.h"
#include "shell/ShellCommands.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace {

const QString SettingsKey = QStringLiteral("Software\\VessamarConsulting\\Quenzar");
constexpr int IconSize = 32;

// The button pictures: small drawings in the toolbar's own style.
QIcon buttonIcon(const QString& key)
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(45, 55, 72);
    p.setPen(QPen(ink, 1.6));

    if (key == QLatin1String("Customers")) {
        p.setBrush(QColor(110, 160, 220));
        p.drawEllipse(QRectF(4, 6, 10, 10));
        p.drawRoundedRect(QRectF(2, 17, 14, 11), 5, 5);
        p.setBrush(QColor(70, 120, 190));
        p.drawEllipse(QRectF(16, 4, 12, 12));
        p.drawRoundedRect(QRectF(13, 17, 17, 12), 6, 6);
    } else if (key == QLatin1String("Orders")) {
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(QRectF(6, 3, 20, 26));
        for (int y = 9; y <= 23; y += 5) { p.drawLine(QPointF(10, y), QPointF(22, y)); }
        p.setBrush(QColor(220, 70, 60));
        p.drawEllipse(QRectF(19, 19, 10, 10));
    } else if (key == QLatin1String("Inventory")) {
        p.setBrush(QColor(205, 160, 100));
        p.drawRect(QRectF(4, 12, 24, 17));
        p.setBrush(QColor(230, 190, 130));
        QPainterPath lid;
        lid.moveTo(4, 12);
        lid.lineTo(9, 4);
        lid.lineTo(23, 4);
        lid.lineTo(28, 12);
        lid.closeSubpath();
        p.drawPath(lid);
        p.drawLine(QPointF(16, 12), QPointF(16, 29));
    } else if (key == QLatin1String("ZipCode")) {
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(QRectF(3, 8, 26, 18));
        p.drawLine(QPointF(3, 8), QPointF(16, 18));
        p.drawLine(QPointF(29, 8), QPointF(16, 18));
        p.setBrush(QColor(220, 70, 60));
        p.drawRect(QRectF(22, 10, 5, 5));
    } else if (key == QLatin1String("Calculator")) {
        p.setBrush(QColor(200, 205, 215));
        p.drawRoundedRect(QRectF(6, 2, 20, 28), 3, 3);
        p.setBrush(QColor(190, 230, 190));
        p.drawRect(QRectF(9, 5, 14, 6));
        p.setBrush(ink);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) { p.drawRect(QRectF(9 + col * 5, 14 + row * 5, 3, 3)); }
        }
    } else if (key == QLatin1String("PrinterSetup")) {
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(150, 155, 165));
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(9, 19, 14, 10));
        p.setBrush(QColor(90, 200, 90));
        p.drawEllipse(QRectF(24, 14, 3, 3));
    } else if (key == QLatin1String("Help")) {
        p.setBrush(QColor(70, 120, 190));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(19);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
    } else if (key == QLatin1String("Exit")) {
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(4, 3, 15, 26));
        p.setBrush(QColor(240, 210, 80));
        p.drawEllipse(QRectF(14, 15, 3, 3));
        p.setPen(QPen(QColor(200, 50, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(20, 16), QPointF(30, 16));
        p.drawLine(QPointF(26, 12), QPointF(30, 16));
        p.drawLine(QPointF(26, 20), QPointF(30, 16));
    }
    return QIcon(pixmap);
}

} // namespace

const MainToolbar::Button MainToolbar::Buttons[MainToolbar::ButtonCount] = {
    {1, "Customers", "Customers", "Customers", "mnuSalesCustomerListing"},
    {2, "Orders", "Orders", "Orders", "mnuSalesOrderListing"},
    {3, "Inventory", "Inventory", "Inventory", "mnuInventoryListing"},
    {4, "ZipCode", "ZipCode", "Zip Code Listing", "mnuUtilTableMainSalesZipCodeLst"},
    {5, "Calculator", "Calculator", "Calculator", "mnuToolsEasyCalc"},
    {6, "PrinterSetup", "PrinterSetup", "Printer Setup", "mnuPrinter"},
    {7, "Help", "Help", "Help", "mnuHelpContents"},
    {8, "Exit", "Exit", "Exit", "mnuFileExit"},
};

ToolbarSizes toolbarSizes(bool showCaptions, int orientation, int captionPos)
{
    const bool horizontal = orientation == ToolbarCode::Horizontal;
    ToolbarSizes sizes;
    if (showCaptions) {
        const bool below = captionPos == ToolbarCode::CaptionBelow;
        if (horizontal) {
            sizes.barHeight = below ? 900 : 600;
        } else {
            sizes.barWidth = 1300;
        }
        sizes.buttonHeight = below ? 700 : 400;
        sizes.buttonWidth = 750;
    } else {
        if (horizontal) {
            sizes.barHeight = 900;
        } else {
            sizes.barWidth = 900;
        }
        sizes.buttonHeight = 600;
        sizes.buttonWidth = 600;
    }
    return sizes;
}

void SetToolbar()
{
    try {
        // The per-user store, as on the systems the program runs on.
        glRegistryRoot = HKEY_CURRENT_USER;
        cRegistry registry;
        if (registry.OpenKey(SettingsKey, glRegistryRoot)) {
            registry.SetStringValue(QStringLiteral("ToolBar"), QString::number(giToolbarPosition));
        }
    } catch (const AppError& error) {
        ShowErrorBox(QStringLiteral("modSTANDARD.SetToolbar"), error);
    }
}

MainToolbar::MainToolbar(QMainWindow& window, RunCommand run)
    : QObject(&window), m_window(window), m_bar(new QToolBar(QStringLiteral("ToolBar"), &window)), m_run(std::move(run))
{
    m_bar->setObjectName(QStringLiteral("SWBCoolbar1"));
    m_bar->setMovable(false);
    m_bar->setFloatable(false);
    m_bar->setAllowedAreas(Qt::TopToolBarArea | Qt::RightToolBarArea);
    m_bar->setIconSize(QSize(IconSize, IconSize));
    m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The gap between buttons, 145 twips.
    m_bar->layout()->setSpacing(twipsToPixels(145));
    for (const Button& button : Buttons) {
        const QString key = QString::fromLatin1(button.key);
        QAction* action = m_bar->addAction(buttonIcon(key), QString::fromLatin1(button.caption));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(button.toolTip));
        connect(action, &QAction::triggered, this, [this, key] { ButtonClick(key); });
    }
    m_window.addToolBar(Qt::TopToolBarArea, m_bar);
    connect(m_bar, &QToolBar::orientationChanged, this, [this] { ArrangeToolbar(); });
    ArrangeToolbar();
}

MainToolbar::~MainToolbar() = default;

QAction* MainToolbar::button(int position) const
{
    const QList<QAction*> actions = m_bar->actions();
    return position >= 1 && position <= actions.size() ? actions.at(position - 1) : nullptr;
}

void MainToolbar::placeNone()
{
    m_bar->setVisible(false);
    if (!m_isLoading) {
        giToolbarPosition = ToolbarPosition::None;
        SetToolbar();
    }
}

void MainToolbar::placeTop()
{
    place(ToolbarPosition::Top);
}

void MainToolbar::placeRight()
{
    place(ToolbarPosition::Right);
}

void MainToolbar::place(int code)
{
    const bool right = code == ToolbarPosition::Right;
    const Qt::Orientation orientation = right ? Qt::Vertical : Qt::Horizontal;
    const bool turns = m_bar->orientation() != orientation;
    m_window.removeToolBar(m_bar);
    m_window.addToolBar(right ? Qt::RightToolBarArea : Qt::TopToolBarArea, m_bar);
    m_bar->setOrientation(orientation);
    m_bar->setVisible(true);
    // A turn already laid the bar out through its orientation signal.
    if (!turns) { ArrangeToolbar(); }
    if (!m_isLoading) {
        giToolbarPosition = qint16(code);
        SetToolbar();
    }
}

void MainToolbar::applyStoredPosition(qint16 code)
{
    m_isLoading = true;
    if (code == ToolbarPosition::None) {
        placeNone();
    } else if (code == ToolbarPosition::Right) {
        placeRight();
    } else {
        placeTop();
    }
    m_isLoading = false;
}

void MainToolbar::ButtonClick(const QString& key)
{
    for (const Button& button : Buttons) {
        if (key == QLatin1String(button.key)) {
            if (m_run) { m_run(QString::fromLatin1(button.menuItem)); }
            return;
        }
    }
}

void MainToolbar::setButtonVisible(int position, bool visible)
{
    if (QAction* action = button(position)) { action->setVisible(visible); }
}

void MainToolbar::applyRights(const RightsPolicy& policy)
{
    for (const Button& button : Buttons) {
        if (policy.toolbarButtonHidden(button.position)) { setButtonVisible(button.position, false); }
    }
}

void MainToolbar::updateAvailability(const IsAvailable& isAvailable)
{
    for (const Button& button : Buttons) {
        if (QAction* action = this->button(button.position)) {
            action->setEnabled(!isAvailable || isAvailable(QString::fromLatin1(button.menuItem)));
        }
    }
}

void MainToolbar::setShowCaptions(bool show)
{
    m_showCaptions = show;
    ArrangeToolbar();
}

void MainToolbar::setCaptionPos(int position)
{
    m_captionPos = position;
    ArrangeToolbar();
}

int MainToolbar::orientation() const
{
    return m_bar->orientation() == Qt::Vertical ? ToolbarCode::Vertical : ToolbarCode::Horizontal;
}

void MainToolbar::ArrangeToolbar()
{
    const ToolbarSizes sizes = toolbarSizes(m_showCaptions, orientation(), m_captionPos);
    if (sizes.barHeight) { m_sizes.barHeight = sizes.barHeight; }
    if (sizes.barWidth) { m_sizes.barWidth = sizes.barWidth; }
    m_sizes.buttonHeight = sizes.buttonHeight;
    m_sizes.buttonWidth = sizes.buttonWidth;
    applySizes();
}

void MainToolbar::applySizes()
{
    if (!m_showCaptions) {
        m_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        m_bar->setToolButtonStyle(m_captionPos == ToolbarCode::CaptionBelow ? Qt::ToolButtonTextUnderIcon
                                                                           : Qt::ToolButtonTextBesideIcon);
    }
    const QSize buttonSize(twipsToPixels(m_sizes.buttonWidth), twipsToPixels(m_sizes.buttonHeight));
    const QList<QAction*> actions = m_bar->actions();
    for (QAction* action : actions) {
        if (QWidget* widget = m_bar->widgetForAction(action)) { widget->setFixedSize(buttonSize); }
    }
    m_bar->setIconSize(QSize(std::min(IconSize, buttonSize.width() - 6), std::min(IconSize, buttonSize.height() - 6)));
    // The bar's thickness across its orientation; its length follows the window.
    if (orientation() == ToolbarCode::Horizontal) {
        m_bar->setMinimumWidth(0);
        m_bar->setMaximumWidth(QWIDGETSIZE_MAX);
        if (m_sizes.barHeight) { m_bar->setFixedHeight(twipsToPixels(*m_sizes.barHeight)); }
    } else {
        m_bar->setMinimumHeight(0);
        m_bar->setMaximumHeight(QWIDGETSIZE_MAX);
        if (m_sizes.barWidth) { m_bar->setFixedWidth(twipsToPixels(*m_sizes.barWidth)); }
    }
    m_bar->update();
}
