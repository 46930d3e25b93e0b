#pragma once
// Opens the windows of every subsystem by their window names ("frmOrderLst",
// "frmCustomerAdd", ...). A subsystem registers a factory per window at
// start-up; menus, toolbar and buttons of earlier subsystems open the window
// through here without knowing its class.
//
// Three ways to open:
// - show: the window's single instance, created when none is open, shown as a
//   child window of the main window's area (a dialog class stays a top-level
//   dialog), brought forward and given the focus; opening it again brings the
//   same window forward;
// - openNew: a new instance each time, shown the same way; but where an open
//   instance shows the stored record the properties name (it answers
//   `showsRecord(QVariantMap)` true, as entry windows do), that one is
//   brought forward as it stands instead, without the setup;
// - openModal: a new instance shown modally; the call waits until it closes,
//   then the instance is deleted. A window that was open when it started and
//   is closed meanwhile goes only after the call has returned: the window that
//   opened it may be the one closed, and goes on after the call.
// Before a window is shown, the caller's properties are set on it (Qt
// properties by name: key values, `PushedButton`, ...) and then the caller's
// setup runs (for example invokeDisplay).

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class WindowOpeners : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;
    using Setup = std::function<void(QWidget&)>;
    // Runs a window modally and returns its result code.
    using ModalRunner = std::function<int(QWidget&)>;

    explicit WindowOpeners(QMdiArea* area = nullptr, QObject* parent = nullptr);
    ~WindowOpeners() override;

    // The area of the main window that holds child windows; its window owns dialogs.
    void setMdiArea(QMdiArea* area);
    QMdiArea* mdiArea() const;

    // Registers (or replaces) the factory of a window name; the factory returns
    // a new window without parent, owned from then on by the area or by this.
    void registerOpener(const QString& name, Factory factory);
    void unregisterOpener(const QString& name);
    bool hasOpener(const QString& name) const;
    QStringList names() const;

    // Each raises AppError 429 when no opener is registered for the name.
    QWidget* show(const QString& name, const QVariantMap& properties = {}, const Setup& setup = {});
    QWidget* openNew(const QString& name, const QVariantMap& properties = {}, const Setup& setup = {});
    // `afterClose` runs when the window has closed, before it is deleted, so the
    // caller can read what it returns (its `PushedButton`, ...).
    int openModal(const QString& name, const QVariantMap& properties = {}, const Setup& setup = {},
                  const Setup& afterClose = {});

    // The open single instance of a name, or nullptr.
    QWidget* instance(const QString& name) const;
    // Every window opened here that is still open, single or new instances.
    QList<QWidget*> openWindows() const;

    // Replaces the way modal windows run (tests record instead of waiting).
    void setModalRunner(ModalRunner runner);
    // The default: QDialog::exec, or a window-modal loop for other widgets.
    static int runModal(QWidget& window);

    static constexpr long NoOpenerError = 429;

Q_SIGNALS:
    void openersChanged();

private:
    QWidget* create(const QString& name);
    // The open new instance of `name` that shows the record `properties` name, or nullptr.
    QWidget* windowShowing(const QString& name, const QVariantMap& properties) const;
    // The open windows with the frames that carry them in the area.
    QList<QWidget*> openWindowsAndFrames() const;
    void place(QWidget& window);
    void bringForward(QWidget& window);

    QPointer<QMdiArea> m_area;
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_instances;
    QList<QPointer<QWidget>> m_opened;
    ModalRunner m_runModal;
};

// The program's registry of openers.
WindowOpeners& windowOpeners();

// How much wider a child window's frame must be for its title bar to show
// the whole title (0 or less: it shows it).
int titleShortfall(const QMdiSubWindow& frame);

// Sets the properties on the window by name.
void setWindowProperties(QWidget& window, const QVariantMap& properties);
// Calls the window's entry point `Display` (an invokable method of the entry
// window); raises AppError 438 when it has none.
void invokeDisplay(QWidget& window);
// Sets the text of the window's child control of that object name (a label,
// line edit, text edit or button); raises AppError 438 when there is none.
void setControlText(QWidget& window, const QString& controlName, const QString& text);
