#pragma once
// The main window's toolbar (SWBCoolbar1): eight buttons that run eight menu
// commands, placed hidden, locked at the top or locked at the right by the
// "ToolBar" submenu of Utilities, and laid out for its orientation. The
// placement is kept in `giToolbarPosition` and the "ToolBar" setting.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>
#include <optional>

class QAction;
class QMainWindow;
class QToolBar;
class RightsPolicy;

// Sizes of the bar and its buttons in twips; an empty bar size stays as it is.
struct ToolbarSizes {
    std::optional<int> barHeight;
    std::optional<int> barWidth;
    int buttonHeight = 0;
    int buttonWidth = 0;
    friend bool operator==(const ToolbarSizes&, const ToolbarSizes&) = default;
};

// Orientation and caption position codes of the toolbar.
namespace ToolbarCode {
constexpr int Horizontal = 1;
constexpr int Vertical = 2;
constexpr int CaptionBelow = 1;
constexpr int CaptionRight = 2;
}

// The sizes ArrangeToolbar sets for the captions, orientation and caption position.
ToolbarSizes toolbarSizes(bool showCaptions, int orientation, int captionPos);

// Writes `giToolbarPosition` as decimal text into the "ToolBar" value of the
// program's settings key; writes nothing when the key does not exist yet.
void SetToolbar();

class MainToolbar : public QObject {
    Q_OBJECT
public:
    struct Button {
        int position;          // 1 to 8
        const char* key;       // compared exactly by ButtonClick
        const char* caption;
        const char* toolTip;
        const char* menuItem;  // the menu command it runs
    };
    static constexpr int ButtonCount = 8;
    static const Button Buttons[ButtonCount];

    using RunCommand = std::function<void(const QString& menuItem)>;
    using IsAvailable = std::function<bool(const QString& menuItem)>;

    // Builds the toolbar on the window, visible at the top; `run` runs a menu
    // command by its item name.
    MainToolbar(QMainWindow& window, RunCommand run);
    ~MainToolbar() override;

    QToolBar* toolBar() const { return m_bar; }
    // The action of a button position (1 to 8), or nullptr.
    QAction* button(int position) const;

    // The placement menu items: "None", "Lock Top", "Lock Right". Unless the
    // stored placement is being applied, each writes its code.
    void placeNone();
    void placeTop();
    void placeRight();
    // Applies a stored placement code without writing it back: 0 none,
    // 2 right, any other value top.
    void applyStoredPosition(qint16 code);
    bool isLoading() const { return m_isLoading; }

    // Runs the command of the button with this key; other keys do nothing.
    void ButtonClick(const QString& key);
    // Shows or hides the button at a position (1 to 8).
    void setButtonVisible(int position, bool visible);
    // Hides the buttons the rights do not allow; shows none again.
    void applyRights(const RightsPolicy& policy);
    // Enables each button while its menu command is available.
    void updateAvailability(const IsAvailable& isAvailable);

    // The layout state, as the control keeps it (sizes in twips).
    bool showCaptions() const { return m_showCaptions; }
    void setShowCaptions(bool show);
    int captionPos() const { return m_captionPos; }
    void setCaptionPos(int position);
    int orientation() const;
    ToolbarSizes sizes() const { return m_sizes; }

    // Sets the sizes for the current orientation and captions and redraws.
    void ArrangeToolbar();

private:
    void place(int code);
    void applySizes();

    QMainWindow& m_window;
    QToolBar* m_bar;
    RunCommand m_run;
    bool m_isLoading = false;
    bool m_showCaptions = false;
    int m_captionPos = ToolbarCode::CaptionRight;
    // The design sizes: bar 855 high, buttons 600 square.
    ToolbarSizes m_sizes{855, std::nullopt, 600, 600};
};
