#pragma once
// "DataChanged" of the bound controls: a dynamic property of each bound
// control that turns True on every change of the control's value, whether the
// user typed it or the window's code set it, and stays True until the
// record-entry framework clears it. The framework's own transfers (blanking and
// showing a row) run under a TransferGuard: what they write is not a change, and
// they leave the flag False.
//
// The tracker listens to each control's change signal: the value signal of the
// grid, date, numeric and long edit controls, the text of line and text boxes,
// the state of check boxes and option buttons, the chosen entry (and the typed
// text of an editable combo) of combo and list boxes, and for any other widget
// the notify signal of its user property. A label has none and never changes.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;

bool DataChanged(const QObject* control);
// The flag is written through here only: a control given the same flag again
// is not written to.
void setDataChanged(QObject* control, bool changed);

class DataChangedTracker : public QObject {
    Q_OBJECT

public:
    explicit DataChangedTracker(QObject* parent = nullptr);

    // Tracks every bound control of the window and clears its flag.
    void trackWindow(const QWidget* window);
    // Tracks one control (bound or not) and clears its flag. False when the
    // control has no change signal to listen to.
    bool track(QWidget* control);

private Q_SLOTS:
    void controlChanged();

private:
    // The controls listened to already (a window shown again tracks them
    // again), with whether each has a change signal; a combo box is listened
    // to anew once it became editable or stopped being so.
    struct Tracked {
        QPointer<QObject> control;
        bool connected = false;
        bool editable = false;
    };
    QHash<const QObject*, Tracked> m_tracked;
};

// While alive, changes of the control do not count; when it ends the control's
// DataChanged is False. Guards nest.
class TransferGuard {
public:
    explicit TransferGuard(QObject* control);
    ~TransferGuard();
    TransferGuard(const TransferGuard&) = delete;
    TransferGuard& operator=(const TransferGuard&) = delete;

    static bool isTransferring(const QObject* control);

private:
    QObject* m_control;
};
