#include "core/controls/DataChangedTracker.h"

#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"

#include <QtCore/QMetaMethod>
#include <QtCore/QMetaProperty>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace {

const char* const DataChangedProperty = "DataChanged";
// How many transfers are writing into each control right now. Kept beside
// the controls rather than as a property of each: every value a row shows
// passes through a guard, and a dynamic property's change is an event sent
// to the control.
QHash<const QObject*, int>& transferDepths()
{
    static QHash<const QObject*, int> depths;
    return depths;
}

QMetaMethod signalOf(const QObject* object, const char* signature)
{
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
    return index < 0 ? QMetaMethod() : meta->method(index);
}

QList<QMetaMethod> changeSignals(const QWidget* control)
{
    if (qobject_cast<const GridCombo*>(control) || qobject_cast<const DateCombo*>(control)
        || qobject_cast<const NumericEdit*>(control) || qobject_cast<const LongEdit*>(control)) {
        return {signalOf(control, "valueChanged(QVariant)")};
    }
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control)
        || qobject_cast<const QTextEdit*>(control)) {
        return {signalOf(control, "textChanged()"), signalOf(control, "textChanged(QString)")};
    }
    if (qobject_cast<const QCheckBox*>(control)) { return {signalOf(control, "stateChanged(int)")}; }
    if (qobject_cast<const QAbstractButton*>(control)) { return {signalOf(control, "toggled(bool)")}; }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        QList<QMetaMethod> out{signalOf(control, "currentIndexChanged(int)")};
        if (combo->isEditable()) { out.append(signalOf(control, "editTextChanged(QString)")); }
        return out;
    }
    if (qobject_cast<const QListWidget*>(control)) { return {signalOf(control, "currentRowChanged(int)")}; }
    const QMetaProperty user = control->metaObject()->userProperty();
    if (user.isValid() && user.hasNotifySignal()) { return {user.notifySignal()}; }
    return {};
}

// The flag each control was last given here. Every transfer of a value and
// every tracking clears the flag, which is nearly always clear already; a
// property is written only after a search of the control's declared ones.
struct GivenFlag {
    QPointer<QObject> control;
    bool changed = false;
};

QHash<const QObject*, GivenFlag>& givenFlags()
{
    static QHash<const QObject*, GivenFlag> flags;
    return flags;
}

} // namespace

bool DataChanged(const QObject* control) { return control->property(DataChangedProperty).toBool(); }

void setDataChanged(QObject* control, bool changed)
{
    QHash<const QObject*, GivenFlag>& flags = givenFlags();
    // A control destroyed since leaves a null pointer, and one made later at
    // its address is given its flag as the new control it is.
    const auto given = flags.constFind(control);
    if (given != flags.constEnd() && given->control == control && given->changed == changed) { return; }
    control->setProperty(DataChangedProperty, changed);
    // The entries of destroyed controls go once they are as many as the rest.
    static qsizetype keptAfterPruning = 0;
    if (flags.size() >= 2 * keptAfterPruning + 64) {
        flags.removeIf([](const auto& entry) { return !entry.value().control; });
        keptAfterPruning = flags.size();
    }
    flags.insert(control, {control, changed});
}

DataChangedTracker::DataChangedTracker(QObject* parent) : QObject(parent) {}

void DataChangedTracker::trackWindow(const QWidget* window)
{
    const QList<QWidget*> controls = BoundControls::boundControls(window);
    for (QWidget* control : controls) { track(control); }
}

bool DataChangedTracker::track(QWidget* control)
{
    setDataChanged(control, false);
    const auto* combo = qobject_cast<const QComboBox*>(control);
    const bool editable = combo && combo->isEditable();
    // A control destroyed since leaves a null pointer, and one made later at
    // its address is listened to as the new control it is.
    const auto known = m_tracked.constFind(control);
    if (known != m_tracked.constEnd() && known->control == control && known->editable == editable) {
        return known->connected;
    }
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("controlChanged()"));
    bool connected = false;
    const QList<QMetaMethod> signalList = changeSignals(control);
    for (const QMetaMethod& signal : signalList) {
        if (!signal.isValid()) { continue; }
        connect(control, signal, this, slot, Qt::UniqueConnection);
        connected = true;
    }
    m_tracked.insert(control, {control, connected, editable});
    return connected;
}

void DataChangedTracker::controlChanged()
{
    QObject* control = sender();
    if (control && !TransferGuard::isTransferring(control)) { setDataChanged(control, true); }
}

TransferGuard::TransferGuard(QObject* control) : m_control(control) { ++transferDepths()[m_control]; }

TransferGuard::~TransferGuard()
{
    QHash<const QObject*, int>& depths = transferDepths();
    const auto it = depths.find(m_control);
    if (it != depths.end() && --*it <= 0) { depths.erase(it); }
    setDataChanged(m_control, false);
}

bool TransferGuard::isTransferring(const QObject* control) { return transferDepths().value(control) > 0; }
