#include "shell/frmDesktop.h"

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/MessageBoxes.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "platform/runtime/AppError.h"
#include "shell/AnalogClock.h"
#include "shell/RightsPolicy.h"
#include "shell/ShellCommands.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiSubWindow>

namespace {

const QString NewOrder = QStringLiteral("vseWorkSpace");
const QString Help = QStringLiteral("vseHelp");
const QString Exit = QStringLiteral("vseExit");

// The parts of the office picture, in pixels of the 460 x 380 desktop.
constexpr int BandHeight = 36;
constexpr int FloorTop = 300;
const QRect Door(22, 112, 80, 188);
const QRect ExitSign(37, 88, 50, 18);
const QRect DeskTop(120, 206, 216, 14);
const QRect Monitor(196, 148, 64, 50);
const QRect LeftPedestal(128, 220, 70, 80);
const QRect RightPedestal(258, 220, 70, 80);
const QRect UpperLeftDrawer(132, 226, 62, 34);
const QRect LowerLeftDrawer(132, 264, 62, 32);
const QRect UpperRightDrawer(262, 226, 62, 34);
const QRect LowerRightDrawer(262, 264, 62, 32);
const QPoint ClockAt(124, 56);
constexpr int ButtonLeft = 350;
constexpr int ButtonWidth = 98;
constexpr int ButtonHeight = 30;

struct NavigatorDef {
    const char* name;
    const char* caption;
    const char* area;
    QRect areaGeometry;
    const char* window;  // the window its click opens, when it opens one
    int top;
};

const NavigatorDef Navigators[] = {
    {"vseWorkSpace", "New Order", "ImageWorkspace", QRect(120, 146, 216, 74), "frmOrderNew", 50},
    {"vseOrders", "Orders", "ImageOrders", UpperLeftDrawer, "frmOrderLst", 88},
    {"vseCustomers", "Customers", "ImageCustomers", LowerLeftDrawer, "frmCustomerLst", 126},
    {"vseInventory", "Inventory", "ImageInventory", UpperRightDrawer, "frmInventoryLst", 164},
    {"vseInstallations", "Installations", "ImageInstallations", LowerRightDrawer, "frmInstallationLst", 202},
    {"vseHelp", "Help", nullptr, QRect(), nullptr, 252},
    {"vseExit", "Exit", "ImageExit", Door, nullptr, 290},
};

void drawDrawer(QPainter& p, const QRect& drawer)
{
    p.setPen(QPen(QColor(70, 45, 25), 1));
    p.setBrush(QColor(150, 100, 60));
    p.drawRect(drawer);
    p.setBrush(QColor(210, 180, 110));
    p.drawRoundedRect(QRect(drawer.center().x() - 9, drawer.center().y() - 2, 18, 5), 2, 2);
}

} // namespace

NavigatorPanel::NavigatorPanel(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), m_text(caption), m_back(palette().color(QPalette::Button))
{
    setObjectName(name);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // A screen reader names the button by its caption.
    setAccessibleName(caption);
}

void NavigatorPanel::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    update();
}

void NavigatorPanel::setBackColor(const QColor& color)
{
    m_back = color;
    update();
}

void NavigatorPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), m_back);
    p.setPen(m_back.lighter(150));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(m_back.darker(170));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

void NavigatorPanel::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT hovered();
    event->accept();
}

void NavigatorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) { Q_EMIT clicked(); }
}

PictureArea::PictureArea(const QString& name, const QRect& geometry, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
}

void PictureArea::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT hovered();
    event->accept();
}

void PictureArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) { Q_EMIT clicked(); }
}

frmDesktop::frmDesktop(WindowOpeners& openers, ListingWindows& listings, QWidget* filterPanel,
                       std::function<qint16()> locationNum, QWidget* parent)
    : QWidget(parent), m_openers(openers), m_listings(listings), m_filterPanel(filterPanel),
      m_locationNum(std::move(locationNum))
{
    setObjectName(QStringLiteral("frmImage"));
    setWindowTitle(QStringLiteral("Quenzar Desktop"));
    setFixedSize(DesktopWidth, DesktopHeight);
    setMouseTracking(true);
    build();
    connect(&m_openers, &WindowOpeners::openersChanged, this, &frmDesktop::updateEnabled);
    if (m_filterPanel) { m_filterPanel->installEventFilter(this); }
    updateEnabled();
}

frmDesktop::~frmDesktop()
{
    // While shown, the banner belongs to the status bar; it goes with the desktop.
    if (m_banner && m_banner->parentWidget() != this) { delete m_banner.data(); }
}

void frmDesktop::build()
{
    m_heading = new QLabel(QStringLiteral("Quenzar Desktop"), this);
    m_heading->setObjectName(QStringLiteral("lblHeading"));
    m_heading->setGeometry(0, 0, DesktopWidth, BandHeight);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setMouseTracking(true);
    m_heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 5);
    m_heading->setFont(headingFont);
    QPalette headingPalette = m_heading->palette();
    headingPalette.setColor(QPalette::WindowText, Qt::white);
    m_heading->setPalette(headingPalette);

    m_clock = new AnalogClock(this);
    m_clock->move(ClockAt);

    for (const NavigatorDef& def : Navigators) {
        const QString name = QString::fromLatin1(def.name);
        if (def.area) {
            auto* area = new PictureArea(QString::fromLatin1(def.area), def.areaGeometry, this);
            m_areas.insert(name, area);
            connect(area, &PictureArea::clicked, this, [this, name] { clickButton(name); });
            connect(area, &PictureArea::hovered, this, [this, name] { hover(name); });
        }
        auto* button = new NavigatorPanel(name, QString::fromUtf8(def.caption), this);
        button->setGeometry(ButtonLeft, def.top, ButtonWidth, ButtonHeight);
        m_buttons.insert(name, button);
        m_rightsEnabled.insert(name, true);
        connect(button, &NavigatorPanel::clicked, this, [this, name] { clickButton(name); });
        connect(button, &NavigatorPanel::hovered, this, [this, name] { hover(name); });
    }

    m_banner = new NavigatorPanel(QStringLiteral("vseFilterStatus"), QStringLiteral("Filter On"), this);
    m_banner->setBackColor(bannerColor());
    m_banner->setGeometry(0, DesktopHeight - 22, 200, 22);
    m_banner->hide();
    connect(m_banner, &NavigatorPanel::clicked, this, &frmDesktop::clickFilterBanner);
}

QWidget* frmDesktop::frame()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) { return sub; }
    return this;
}

void frmDesktop::placeOnLoad()
{
    CenterForm(*this);
    QWidget* carrier = frame();
    const QWidget* main = window() == this ? nullptr : window();
    if (!main || carrier == this) { return; }
    int top = main->height() / 2 - carrier->height() / 2;
    if (const QWidget* area = carrier->parentWidget()) { top = std::min(top, area->height() - carrier->height()); }
    carrier->move(carrier->x(), std::max(0, top));
}

void frmDesktop::applyRights(const RightsPolicy& policy)
{
    const QStringList governed = RightsPolicy::governedDesktopButtons();
    for (const QString& name : governed) {
        if (m_rightsEnabled.contains(name)) { m_rightsEnabled[name] = policy.desktopButtonEnabled(name); }
    }
    updateEnabled();
}

// A button takes clicks while the rights allow it and the window it opens can
// be opened.
void frmDesktop::updateEnabled()
{
    for (const NavigatorDef& def : Navigators) {
        const QString name = QString::fromLatin1(def.name);
        const bool available = !def.window || m_openers.hasOpener(QString::fromLatin1(def.window));
        NavigatorPanel* button = m_buttons.value(name);
        button->setEnabled(m_rightsEnabled.value(name) && available);
        if (!button->isEnabled()) { button->setBackColor(palette().color(QPalette::Button)); }
    }
}

NavigatorPanel* frmDesktop::button(const QString& name) const
{
    return m_buttons.value(name);
}

PictureArea* frmDesktop::pictureArea(const QString& name) const
{
    for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it) {
        if (it.value()->objectName() == name) { return it.value(); }
    }
    return nullptr;
}

void frmDesktop::ResetButtonColors()
{
    for (NavigatorPanel* button : std::as_const(m_buttons)) { button->setBackColor(palette().color(QPalette::Button)); }
}

void frmDesktop::hover(const QString& name)
{
    NavigatorPanel* button = m_buttons.value(name);
    if (!button || !button->isEnabled()) { return; }
    ResetButtonColors();
    button->setBackColor(hoverColor());
}

void frmDesktop::run(const QString& handler, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmImage.") + handler, error);
    }
}

void frmDesktop::clickButton(const QString& name)
{
    NavigatorPanel* button = m_buttons.value(name);
    if (!button || !button->isEnabled()) { return; }
    if (name == Exit) {
        Q_EMIT exitRequested();
        return;
    }
    if (name == Help) {
        run(name + QStringLiteral("_Click"), [this] { showHelpContents(this); });
        return;
    }
    if (name == NewOrder) {
        run(name + QStringLiteral("_Click"),
            [this] { openNewOrder(m_openers, m_locationNum ? m_locationNum() : qint16(0)); });
        return;
    }
    for (const NavigatorDef& def : Navigators) {
        if (name == QLatin1String(def.name) && def.window) {
            const QString window = QString::fromLatin1(def.window);
            run(name + QStringLiteral("_Click"), [this, window] { m_openers.show(window); });
        }
    }
}

void frmDesktop::clickFilterBanner()
{
    run(QStringLiteral("vseFilterStatus_Click"), [this] {
        m_listings.clearFilter(gsFilteredForm);
        gbFilterActive = false;
        ShowFilterStatus(gbFilterActive, QString());
    });
}

void frmDesktop::ShowFilterStatus(bool show, const QString& caption)
{
    if (!m_banner) { return; }
    if (!show) {
        if (m_banner->parentWidget() != this) { m_banner->setParent(this); }
        m_banner->hide();
        return;
    }
    m_banner->setText(caption);
    QWidget* statusBar = m_filterPanel ? m_filterPanel->parentWidget() : nullptr;
    if (statusBar && m_banner->parentWidget() != statusBar) { m_banner->setParent(statusBar); }
    // Showing a child lays out the status bar again, so the panel's place is
    // taken after.
    m_banner->show();
    if (statusBar) { m_banner->setGeometry(m_filterPanel->geometry()); }
    m_banner->raise();
}

void frmDesktop::refreshFilterBanner()
{
    if (m_banner && m_filterPanel && !m_banner->isHidden() && m_banner->parentWidget() == m_filterPanel->parentWidget()) {
        m_banner->setGeometry(m_filterPanel->geometry());
        m_banner->raise();
    }
}

bool frmDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_filterPanel && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        refreshFilterBanner();
    }
    return QWidget::eventFilter(watched, event);
}

void frmDesktop::mousePressEvent(QMouseEvent* event)
{
    // The background and the heading drag the borderless desktop as a title bar would.
    QWidget* carrier = frame();
    if (event->button() != Qt::LeftButton || carrier == this || !carrier->parentWidget()) { return; }
    m_dragging = true;
    m_dragOffset = carrier->parentWidget()->mapFromGlobal(event->globalPosition().toPoint()) - carrier->pos();
}

void frmDesktop::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        QWidget* carrier = frame();
        carrier->move(carrier->parentWidget()->mapFromGlobal(event->globalPosition().toPoint()) - m_dragOffset);
        return;
    }
    // A move over a disabled button does nothing at all; the bare background
    // clears the red.
    const QWidget* child = childAt(event->position().toPoint());
    if (child && !child->isEnabled()) { return; }
    for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it) {
        if (child == it.value() && !m_buttons.value(it.key())->isEnabled()) { return; }
    }
    ResetButtonColors();
}

void frmDesktop::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void frmDesktop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);

    // Wall, floor and the black band of the heading.
    p.fillRect(QRect(0, BandHeight, DesktopWidth, FloorTop - BandHeight), QColor(236, 231, 218));
    p.fillRect(QRect(0, FloorTop, DesktopWidth, DesktopHeight - FloorTop), QColor(190, 160, 120));
    p.setPen(QColor(160, 130, 95));
    for (int y = FloorTop + 16; y < DesktopHeight; y += 16) { p.drawLine(0, y, DesktopWidth, y); }
    p.fillRect(QRect(0, FloorTop - 4, DesktopWidth, 4), QColor(150, 120, 90));
    p.fillRect(QRect(0, 0, DesktopWidth, BandHeight), Qt::black);

    // The exit door with its sign.
    p.setPen(QPen(QColor(60, 35, 20), 2));
    p.setBrush(QColor(125, 80, 45));
    p.drawRect(Door);
    p.setBrush(QColor(140, 92, 55));
    p.drawRect(Door.adjusted(10, 12, -10, -Door.height() / 2 - 4));
    p.drawRect(Door.adjusted(10, Door.height() / 2 + 4, -10, -12));
    p.setBrush(QColor(225, 190, 80));
    p.drawEllipse(QPoint(Door.right() - 12, Door.center().y()), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRoundedRect(ExitSign, 3, 3);
    QFont signFont = font();
    signFont.setBold(true);
    signFont.setPixelSize(12);
    p.setFont(signFont);
    p.setPen(Qt::white);
    p.drawText(ExitSign, Qt::AlignCenter, QStringLiteral("EXIT"));

    // The desk with its four drawers and a screen on top.
    p.setPen(QPen(QColor(40, 40, 45), 1));
    p.setBrush(QColor(55, 60, 70));
    p.drawRoundedRect(Monitor, 3, 3);
    p.setBrush(QColor(120, 170, 210));
    p.drawRect(Monitor.adjusted(5, 5, -5, -7));
    p.setBrush(QColor(55, 60, 70));
    p.drawRect(QRect(Monitor.center().x() - 6, Monitor.bottom(), 12, DeskTop.top() - Monitor.bottom()));
    p.setPen(QPen(QColor(70, 45, 25), 1));
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(LeftPedestal);
    p.drawRect(RightPedestal);
    p.setBrush(QColor(95, 60, 32));
    p.drawRect(DeskTop);
    for (const QRect& drawer : {UpperLeftDrawer, LowerLeftDrawer, UpperRightDrawer, LowerRightDrawer}) {
        drawDrawer(p, drawer);
    }
}
