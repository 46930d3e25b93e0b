#pragma once
// The desktop (frmImage): the borderless start page inside the main window,
// an office picture with navigator buttons that open the order, customer,
// inventory and installation listings and a new order, a help and an exit
// button, a small analogue clock, and the filter-status banner that the
// listing windows show over the first panel of the main window's status bar.

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <functional>

class AnalogClock;
class ListingWindows;
class QLabel;
class RightsPolicy;
class WindowOpeners;

// A navigator button (and the banner): a raised panel with a centred caption
// that reports clicks and mouse moves.
class NavigatorPanel : public QWidget {
    Q_OBJECT
public:
    NavigatorPanel(const QString& name, const QString& caption, QWidget* parent);
    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor backColor() const { return m_back; }
    void setBackColor(const QColor& color);

Q_SIGNALS:
    void clicked();
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_text;
    QColor m_back;
};

// A transparent area over a part of the office picture (the door, the desk
// top, a drawer) that stands for a navigator button.
class PictureArea : public QWidget {
    Q_OBJECT
public:
    PictureArea(const QString& name, const QRect& geometry, QWidget* parent);

Q_SIGNALS:
    void clicked();
    void hovered();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class frmDesktop : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesktopWidth = 460;   // 6900 twips
    static constexpr int DesktopHeight = 380;  // 5700 twips

    // `filterPanel` is the status bar's first panel, over which the banner is
    // laid (a child of the status bar); `locationNum` gives the workstation's
    // location for new orders.
    frmDesktop(WindowOpeners& openers, ListingWindows& listings, QWidget* filterPanel,
               std::function<qint16()> locationNum, QWidget* parent = nullptr);
    ~frmDesktop() override;

    // Places the desktop in the main window's area: centred, then its top at
    // half the main window's height less half its own.
    void placeOnLoad();

    // Enables or disables the navigator buttons by the user's rights.
    void applyRights(const RightsPolicy& policy);

    // Shows the banner with the caption over the first panel of the status
    // bar, or hides it and parks it in the desktop again.
    void ShowFilterStatus(bool show, const QString& caption);
    // Lays the banner again over the panel while it is shown (the status bar
    // moved or changed size), keeping its caption.
    void refreshFilterBanner();

    NavigatorPanel* button(const QString& name) const;
    PictureArea* pictureArea(const QString& name) const;
    NavigatorPanel* filterBanner() const { return m_banner; }
    AnalogClock* clock() const { return m_clock; }

    // The navigator panels back to the button-face colour.
    void ResetButtonColors();
    // What a click on the button (or its picture area) does.
    void clickButton(const QString& name);
    // The banner's click: clears the filtering listing's filter and hides the banner.
    void clickFilterBanner();

    static QColor hoverColor() { return QColor(255, 0, 0); }
    static QColor bannerColor() { return QColor(0, 255, 0); }

Q_SIGNALS:
    // The Exit button: the main window is to close.
    void exitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Navigator {
        const char* name;
        const char* caption;
        const char* area;       // picture area, or nullptr
        const char* window;     // the listing it shows, or nullptr
        bool rightsGoverned;    // reacts only while enabled
    };
    void build();
    void hover(const QString& name);
    void updateEnabled();
    void run(const QString& handler, const std::function<void()>& action);
    QWidget* frame();

    WindowOpeners& m_openers;
    ListingWindows& m_listings;
    QPointer<QWidget> m_filterPanel;
    std::function<qint16()> m_locationNum;
    QHash<QString, NavigatorPanel*> m_buttons;
    QHash<QString, PictureArea*> m_areas;
    QHash<QString, bool> m_rightsEnabled;
    QPointer<NavigatorPanel> m_banner;
    QLabel* m_heading = nullptr;
    AnalogClock* m_clock = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
