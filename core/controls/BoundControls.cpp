#include "core/controls/BoundControls.h"

#include "core/MessageBoxes.h"
#include "core/controls/DataChangedTracker.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/KeyboardOrder.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/TextLimit.h"
#include "core/controls/TimeEdit.h"
#include "core/controls/ValueFormat.h"
#include "core/funcString.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/FieldTypes.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QHash>
#include <QtCore/QMetaProperty>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace BoundControls {

namespace {

const QString MoveRecordMessage = QStringLiteral("Unable to Move Record to Form");
const QString UpdateRecordMessage = QStringLiteral("Unable to Update Record");
const QString AcceptValueMessage = QStringLiteral("Unable to Accept Value");
const QString RequiredReason = QStringLiteral("a value is required");

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isText(const QVariant& v) { return v.metaType().id() == QMetaType::QString; }

[[noreturn]] void invalidPropertyValue(const QObject* control)
{
    throw AppError(380, control->metaObject()->className(), QStringLiteral("Invalid property value"));
}

// The text a text box or label shows for a value written into it.
QString asText(const QVariant& v)
{
    if (isNullValue(v)) { return QString(); }
    if (v.metaType() == QMetaType::fromType<Currency>()) { return v.value<Currency>().toString(); }
    switch (v.metaType().id()) {
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 7);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

bool isLocked(const QWidget* control)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(control)) { return e->isReadOnly(); }
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(control)) { return e->isReadOnly(); }
    if (const auto* e = qobject_cast<const QTextEdit*>(control)) { return e->isReadOnly(); }
    return false;
}

QVariant readUserProperty(const QWidget* control)
{
    const QMetaProperty user = control->metaObject()->userProperty();
    if (user.isValid()) { return user.read(control); }
    return control->property("text");
}

void writeUserProperty(QWidget* control, const QVariant& value)
{
    QMetaProperty user = control->metaObject()->userProperty();
    if (!user.isValid()) {
        const int index = control->metaObject()->indexOfProperty("text");
        if (index < 0) {
            throw AppError(438, control->metaObject()->className(),
                           QStringLiteral("Object doesn't support this property or method"));
        }
        user = control->metaObject()->property(index);
    }
    if (!user.write(control, value)) { invalidPropertyValue(control); }
}

void setCheckState(QCheckBox* box, const QVariant& value)
{
    if (isNullValue(value) || (isText(value) && value.toString().isEmpty())) {
        box->setCheckState(Qt::Unchecked);
        return;
    }
    const auto number = ValueFormat::toNumber(value);
    if (!number) { invalidPropertyValue(box); }
    if (*number == 0) { box->setCheckState(Qt::Unchecked); }
    else if (*number == 1) { box->setCheckState(Qt::Checked); }
    else if (*number == 2) { box->setTristate(true); box->setCheckState(Qt::PartiallyChecked); }
    else { invalidPropertyValue(box); }
}

int checkValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

bool isDateType(int type) { return type == dao::dbDate || type == dao::dbTimeStamp; }

void missingField(const QWidget* control, const QString& field)
{
    MsgBox(QStringLiteral("Control '") + control->objectName() + QStringLiteral("' references field '") + field
               + QStringLiteral("', which does not exist in the recordset"),
           MsgButtons::OKOnly);
}

void prompt(const QString& message, const QString& step, const std::exception* error)
{
    promptFieldProblem(message, step, error);
}

constexpr QPalette::ColorGroup ColorGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
constexpr QPalette::ColorRole BackRoles[] = {QPalette::Base, QPalette::Button};
constexpr QPalette::ColorRole ForeRoles[] = {QPalette::Text, QPalette::WindowText, QPalette::ButtonText};

// Gives the roles the colour in every group. Setting a palette lays the
// control out again: not for a colour the control was given already.
template <std::size_t N>
void setRoleColor(QWidget* control, const QPalette::ColorRole (&roles)[N], const QColor& color)
{
    const QPalette& own = control->palette();
    bool given = control->testAttribute(Qt::WA_SetPalette);
    for (const auto group : ColorGroups) {
        for (const auto role : roles) {
            given = given && own.isBrushSet(group, role) && own.brush(group, role).style() == Qt::SolidPattern
                && own.color(group, role) == color;
        }
    }
    if (given) { return; }
    QPalette p = own;
    for (const auto role : roles) { p.setColor(role, color); }
    control->setPalette(p);
}

// Gives the roles the application's colours back, each group its own: a
// disabled box keeps the look of a disabled one.
template <std::size_t N>
void restoreRoleColors(QWidget* control, const QPalette::ColorRole (&roles)[N])
{
    const QPalette normal = QApplication::palette(control);
    const QPalette& own = control->palette();
    bool normalAlready = true;
    for (const auto group : ColorGroups) {
        for (const auto role : roles) {
            normalAlready = normalAlready && own.color(group, role) == normal.color(group, role);
        }
    }
    if (normalAlready) { return; }
    QPalette p = own;
    for (const auto group : ColorGroups) {
        for (const auto role : roles) { p.setColor(group, role, normal.color(group, role)); }
    }
    control->setPalette(p);
}

void restoreBackColor(QWidget* control) { restoreRoleColors(control, BackRoles); }

void restoreForeColor(QWidget* control) { restoreRoleColors(control, ForeRoles); }

// The children of a widget in walk order. A stacked widget (the pages of a tab
// widget) raises the page it shows, which moves that page to the end of its
// children; its pages are taken in page order instead, so the order does not
// depend on the page last shown.
QObjectList walkChildren(const QObject* parent)
{
    const auto* stack = qobject_cast<const QStackedWidget*>(parent);
    if (!stack) { return parent->children(); }
    QObjectList out;
    for (int i = 0; i < stack->count(); ++i) { out.append(stack->widget(i)); }
    const QObjectList& children = parent->children();
    for (QObject* child : children) {
        if (!out.contains(child)) { out.append(child); }
    }
    return out;
}

// The field a control names: its DataField upper-cased and cut at its first
// ";", or empty text. DataField is a dynamic property: most widgets of a window
// (labels, frames, buttons) have none, which their short list of dynamic names
// says at once, without the search of every declared property that property()
// makes first.
QString readDataField(const QObject* control)
{
    static const QByteArray name = QByteArrayLiteral("DataField");
    if (!control->dynamicPropertyNames().contains(name)) { return QString(); }
    const QVariant dataField = control->property("DataField");
    if (!dataField.isValid()) { return QString(); }
    const QString text = dataField.toString().toUpper();
    const qsizetype semicolon = text.indexOf(u';');
    return semicolon < 0 ? text : text.left(semicolon);
}

struct BoundField {
    QWidget* control;
    QString field;
};

void collect(const QObject* parent, QList<BoundField>& out)
{
    const QObjectList children = walkChildren(parent);
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) { continue; }
        if (QString field = readDataField(widget); !field.isEmpty()) { out.append({widget, std::move(field)}); }
        collect(widget, out);
    }
}

// The walk that the passes over one window share while a SharedWalk of it
// is alive.
struct Walk {
    const QWidget* window = nullptr;
    int scopes = 0;
    // The controls found, in walk order; empty (and not found) until a pass
    // asks, and again once a control is bound anew.
    bool found = false;
    QList<QWidget*> controls;
    struct Known {
        QPointer<QWidget> control;
        QString field;
    };
    QHash<const QObject*, Known> fields;
};

std::vector<std::unique_ptr<Walk>>& sharedWalks()
{
    static std::vector<std::unique_ptr<Walk>> walks;
    return walks;
}

Walk* sharedWalkOf(const QWidget* window)
{
    for (const auto& walk : sharedWalks()) {
        if (walk->window == window) { return walk.get(); }
    }
    return nullptr;
}

// The walk's controls, walked again when one of them is gone since.
const QList<QWidget*>& foundControls(Walk& walk)
{
    if (walk.found) {
        for (const Walk::Known& known : std::as_const(walk.fields)) {
            if (!known.control) {
                walk.found = false;
                break;
            }
        }
    }
    if (!walk.found) {
        QList<BoundField> bound;
        collect(walk.window, bound);
        walk.controls.clear();
        walk.fields.clear();
        walk.controls.reserve(bound.size());
        for (BoundField& b : bound) {
            walk.controls.append(b.control);
            walk.fields.insert(b.control, {b.control, std::move(b.field)});
        }
        walk.found = true;
    }
    return walk.controls;
}

} // namespace

ControlKind kindOf(const QObject* control)
{
    // Our own controls derive from the standard ones they look like; they are
    // told apart first so that a grid combo is never taken for a combo box.
    if (qobject_cast<const GridCombo*>(control)) { return ControlKind::GridCombo; }
    if (qobject_cast<const DateCombo*>(control)) { return ControlKind::DateCombo; }
    if (qobject_cast<const TimeEdit*>(control)) { return ControlKind::TimeEdit; }
    if (qobject_cast<const NumericEdit*>(control)) { return ControlKind::NumericEdit; }
    if (qobject_cast<const LongEdit*>(control)) { return ControlKind::Other; }
    if (qobject_cast<const QComboBox*>(control)) { return ControlKind::ComboBox; }
    if (qobject_cast<const QListWidget*>(control)) { return ControlKind::ListBox; }
    if (qobject_cast<const QCheckBox*>(control)) { return ControlKind::CheckBox; }
    if (qobject_cast<const QLabel*>(control)) { return ControlKind::Label; }
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control)
        || qobject_cast<const QTextEdit*>(control)) {
        return ControlKind::TextBox;
    }
    return ControlKind::Other;
}

bool isListControl(ControlKind kind) { return kind == ControlKind::ComboBox || kind == ControlKind::ListBox; }

bool isMarkedKind(ControlKind kind)
{
    return kind == ControlKind::GridCombo || kind == ControlKind::TextBox || isListControl(kind);
}

bool isValueControl(const QObject* control)
{
    const ControlKind kind = kindOf(control);
    return kind == ControlKind::GridCombo || kind == ControlKind::DateCombo || kind == ControlKind::NumericEdit;
}

QVariant snapshotValue(const QWidget* control)
{
    if (const auto* c = qobject_cast<const GridCombo*>(control)) { return c->Value(); }
    if (const auto* c = qobject_cast<const DateCombo*>(control)) { return c->Date(); }
    if (const auto* c = qobject_cast<const NumericEdit*>(control)) { return c->Value(); }
    return QVariant();
}

QString GetDataField(const QObject* control)
{
    if (!control) { return QString(); }
    for (const auto& walk : sharedWalks()) {
        if (!walk->found) { continue; }
        const auto known = walk->fields.constFind(control);
        // A control destroyed since leaves a null pointer, and one made later
        // at its address is read as the new control it is.
        if (known != walk->fields.constEnd() && known->control) { return known->field; }
    }
    return readDataField(control);
}

void SetDataField(QWidget* control, const QString& field)
{
    control->setProperty("DataField", field);
    for (const auto& walk : sharedWalks()) { walk->found = false; }
}

QList<QWidget*> boundControls(const QWidget* window)
{
    if (!window) { return {}; }
    if (Walk* walk = sharedWalkOf(window)) { return foundControls(*walk); }
    QList<BoundField> bound;
    collect(window, bound);
    QList<QWidget*> out;
    out.reserve(bound.size());
    for (const BoundField& b : std::as_const(bound)) { out.append(b.control); }
    return out;
}

SharedWalk::SharedWalk(const QWidget* window) : m_window(window)
{
    if (!m_window) { return; }
    if (Walk* walk = sharedWalkOf(m_window)) {
        ++walk->scopes;
        return;
    }
    auto walk = std::make_unique<Walk>();
    walk->window = m_window;
    walk->scopes = 1;
    sharedWalks().push_back(std::move(walk));
}

SharedWalk::~SharedWalk()
{
    if (!m_window) { return; }
    auto& walks = sharedWalks();
    for (auto it = walks.begin(); it != walks.end(); ++it) {
        if ((*it)->window != m_window) { continue; }
        if (--(*it)->scopes <= 0) { walks.erase(it); }
        return;
    }
}

QVariant defaultValue(const QWidget* control)
{
    switch (kindOf(control)) {
    case ControlKind::ComboBox: return static_cast<const QComboBox*>(control)->currentText();
    case ControlKind::ListBox: {
        const QListWidgetItem* item = static_cast<const QListWidget*>(control)->currentItem();
        return item ? item->text() : QString();
    }
    case ControlKind::CheckBox: return checkValue(static_cast<const QCheckBox*>(control));
    case ControlKind::Label: return static_cast<const QLabel*>(control)->text();
    case ControlKind::TextBox:
        if (const auto* e = qobject_cast<const QLineEdit*>(control)) { return e->text(); }
        if (const auto* e = qobject_cast<const QPlainTextEdit*>(control)) { return e->toPlainText(); }
        return static_cast<const QTextEdit*>(control)->toPlainText();
    case ControlKind::GridCombo: return static_cast<const GridCombo*>(control)->Value();
    case ControlKind::DateCombo: return static_cast<const DateCombo*>(control)->Date();
    case ControlKind::TimeEdit: return static_cast<const TimeEdit*>(control)->Text();
    case ControlKind::NumericEdit: return static_cast<const NumericEdit*>(control)->Value();
    case ControlKind::Other: return readUserProperty(control);
    }
    return QVariant();
}

void setDefaultValue(QWidget* control, const QVariant& value)
{
    switch (kindOf(control)) {
    case ControlKind::ComboBox:
    case ControlKind::ListBox: {
        const QString text = asText(value);
        if (text.isEmpty()) {
            setListIndex(control, -1);
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            const int index = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (index >= 0) { combo->setCurrentIndex(index); }
            else if (combo->isEditable()) { combo->setEditText(text); }
            else { invalidPropertyValue(control); }
            return;
        }
        auto* list = static_cast<QListWidget*>(control);
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (found.isEmpty()) { invalidPropertyValue(control); }
        list->setCurrentItem(found.first());
        return;
    }
    case ControlKind::CheckBox: setCheckState(static_cast<QCheckBox*>(control), value); return;
    case ControlKind::Label: static_cast<QLabel*>(control)->setText(asText(value)); return;
    case ControlKind::TextBox:
        if (auto* e = qobject_cast<QLineEdit*>(control)) { e->setText(asText(value)); }
        else if (auto* e = qobject_cast<QPlainTextEdit*>(control)) { e->setPlainText(asText(value)); }
        else { static_cast<QTextEdit*>(control)->setPlainText(asText(value)); }
        return;
    case ControlKind::GridCombo: static_cast<GridCombo*>(control)->setValue(value); return;
    case ControlKind::DateCombo: static_cast<DateCombo*>(control)->setDate(value); return;
    case ControlKind::TimeEdit: static_cast<TimeEdit*>(control)->setText(asText(value)); return;
    case ControlKind::NumericEdit: static_cast<NumericEdit*>(control)->setValue(value); return;
    case ControlKind::Other:
        if (auto* e = qobject_cast<LongEdit*>(control)) { e->setValue(value); }
        else { writeUserProperty(control, value); }
        return;
    }
}

bool isEmpty(const QWidget* control)
{
    const QVariant v = defaultValue(control);
    return v.isValid() && !v.isNull() && isText(v) && v.toString().isEmpty();
}

void setNullDateLook(DateCombo* combo)
{
    combo->setAllowNullDate(true);
    combo->setNullDateLabel(QStringLiteral("__/__/____"));
    combo->setDate(QString());
}

int listCount(const QWidget* list)
{
    if (const auto* c = qobject_cast<const QComboBox*>(list)) { return c->count(); }
    if (const auto* l = qobject_cast<const QListWidget*>(list)) { return l->count(); }
    return 0;
}

int listIndex(const QWidget* list)
{
    if (const auto* c = qobject_cast<const QComboBox*>(list)) { return c->currentIndex(); }
    if (const auto* l = qobject_cast<const QListWidget*>(list)) { return l->currentRow(); }
    return -1;
}

void setListIndex(QWidget* list, int index)
{
    if (auto* c = qobject_cast<QComboBox*>(list)) {
        c->setCurrentIndex(index);
    } else if (auto* l = qobject_cast<QListWidget*>(list)) {
        l->setCurrentRow(index);
        if (index < 0) { l->clearSelection(); }
    }
}

namespace {

QVariant itemDataAt(const QWidget* list, int index)
{
    if (const auto* c = qobject_cast<const QComboBox*>(list)) { return c->itemData(index, Qt::UserRole); }
    if (const auto* l = qobject_cast<const QListWidget*>(list)) {
        const QListWidgetItem* item = l->item(index);
        return item ? item->data(Qt::UserRole) : QVariant();
    }
    return QVariant();
}

} // namespace

void selectByItemData(QWidget* list, const QVariant& value)
{
    if (isNullValue(value)) { return; }
    const auto wanted = ValueFormat::toNumber(value);
    const int count = listCount(list);
    for (int i = 0; i < count; ++i) {
        const QVariant data = itemDataAt(list, i);
        // A number equals a number of the same value, a text an identical text,
        // and a number never a text.
        bool equal = false;
        if (isText(data) || isText(value)) {
            equal = isText(data) && isText(value) && data.toString() == value.toString();
        } else if (wanted) {
            const auto have = isNullValue(data) ? std::optional<double>(0.0) : ValueFormat::toNumber(data);
            equal = have && *have == *wanted;
        }
        if (equal) {
            setListIndex(list, i);
            return;
        }
    }
}

int chosenItemData(const QWidget* list)
{
    const int index = listIndex(list);
    if (index < 0) { return -1; }
    const QVariant data = itemDataAt(list, index);
    if (isNullValue(data)) { return 0; }
    bool ok = false;
    const int n = data.toInt(&ok);
    return ok ? n : -1;
}

void setCheckBox(QWidget* checkBox, const QVariant& flag)
{
    auto* box = qobject_cast<QCheckBox*>(checkBox);
    if (!box) { return; }
    const auto number = ValueFormat::toNumber(flag);
    box->setCheckState(number && *number == -1 ? Qt::Checked : Qt::Unchecked);
}

void blankControl(QWidget* control, int fieldType)
{
    const TransferGuard guard(control);
    const ControlKind kind = kindOf(control);
    if (isListControl(kind)) {
        setListIndex(control, -1);
        return;
    }
    switch (fieldType) {
    case dao::dbBoolean:
    case dao::dbByte:
    case dao::dbBinary:
        if (kind == ControlKind::CheckBox) { setCheckBox(control, false); }
        else { setDefaultValue(control, 0); }
        return;
    case dao::dbInteger:
    case dao::dbLong:
    case dao::dbDouble:
    case dao::dbBigInt:
    case dao::dbDecimal:
        setDefaultValue(control, 0);
        return;
    case dao::dbDate:
        if (kind == ControlKind::DateCombo) { setNullDateLook(static_cast<DateCombo*>(control)); }
        return;
    case dao::dbCurrency:
        // A money box of a new row shows 0.00, as a number box shows 0: an
        // amount nobody typed is none, and a total worked out from it starts
        // from there. Money in a plain text box stays empty.
        if (kind == ControlKind::NumericEdit) {
            setDefaultValue(control, QVariant::fromValue(Currency()));
            return;
        }
        [[fallthrough]];
    default:
        if (kind != ControlKind::GridCombo) { setDefaultValue(control, QString()); }
        return;
    }
}

void showValue(QWidget* control, int fieldType, const QVariant& value, const QVariant& format)
{
    const TransferGuard guard(control);
    const ControlKind kind = kindOf(control);
    if (isNullValue(value)) {
        if (isDateType(fieldType) && kind == ControlKind::DateCombo) {
            setNullDateLook(static_cast<DateCombo*>(control));
        } else {
            setDefaultValue(control, QString());
        }
        return;
    }
    if (isListControl(kind)) {
        if (listCount(control) > 0) { selectByItemData(control, ValueFormat::toLong(value)); }
        return;
    }
    if (kind == ControlKind::CheckBox) {
        const qint32 flag = ValueFormat::toLong(value);
        if (flag < std::numeric_limits<qint16>::min() || flag > std::numeric_limits<qint16>::max()) {
            raiseRuntimeError(RuntimeError::Overflow);
        }
        setCheckBox(control, flag);
        return;
    }
    switch (fieldType) {
    case dao::dbInteger:
    case dao::dbLong:
        setDefaultValue(control, value);
        return;
    case dao::dbCurrency:
    case dao::dbDouble:
    case dao::dbDecimal:
        if (kind == ControlKind::NumericEdit) { setDefaultValue(control, value); }
        else { setDefaultValue(control, ValueFormat::fixedTwo(value)); }
        return;
    case dao::dbDate:
    case dao::dbTimeStamp: {
        const auto date = ValueFormat::toDate(value);
        if (kind == ControlKind::TimeEdit) {
            if (isNullValue(format)) { dao::raise(dao::Err::PropertyNotFound); }
            static_cast<TimeEdit*>(control)->setText(date ? ValueFormat::formatDate(*date, format.toString())
                                                          : asText(value));
        } else if (kind == ControlKind::DateCombo) {
            if (date) { setDefaultValue(control, date->date().toString(QStringLiteral("MM/dd/yyyy"))); }
            else { setNullDateLook(static_cast<DateCombo*>(control)); }
        } else {
            setDefaultValue(control, date ? date->date().toString(QStringLiteral("MM/dd/yyyy")) : asText(value));
        }
        return;
    }
    case dao::dbText:
    case dao::dbMemo:
    case dao::dbChar:
        setDefaultValue(control, value);
        return;
    default:
        setDefaultValue(control, ValueFormat::withSignPosition(value));
        return;
    }
}

QVariant controlValue(const QWidget* control)
{
    switch (kindOf(control)) {
    case ControlKind::ComboBox: {
        const int data = chosenItemData(control);
        return data == -1 ? QVariant(QString()) : QVariant(data);
    }
    case ControlKind::ListBox: return defaultValue(control);
    case ControlKind::CheckBox: return checkValue(static_cast<const QCheckBox*>(control)) == 1;
    case ControlKind::Label:
    case ControlKind::TextBox:
    case ControlKind::GridCombo:
    case ControlKind::DateCombo:
    case ControlKind::NumericEdit:
        return defaultValue(control);
    case ControlKind::TimeEdit: return static_cast<const TimeEdit*>(control)->Text().trimmed();
    case ControlKind::Other:
        if (const auto* e = qobject_cast<const QLineEdit*>(control)) { return e->text(); }
        return readUserProperty(control);
    }
    return QVariant();
}

namespace {

// readBack of what the control holds now (`raw`, its controlValue).
QVariant readBackFrom(const QWidget* control, int fieldType, QVariant raw)
{
    // Money is taken from the digits shown, never through the double a numeric
    // edit also answers.
    if (fieldType == dao::dbCurrency) {
        if (const auto* edit = qobject_cast<const NumericEdit*>(control)) { raw = edit->text().trimmed(); }
    }
    if (isNullValue(raw) || (isText(raw) && raw.toString().isEmpty())) { return QVariant(); }
    if (isText(raw)) { funcString::RejectUnstorableText(raw.toString()); }

    auto mismatch = [] { raiseRuntimeError(RuntimeError::TypeMismatch); };
    // A date box keeps its last date under typed text that reads as none: the
    // text is what the person means, and it cannot be stored.
    if (const auto* date = qobject_cast<const DateCombo*>(control); date && date->hasInvalidText()) { mismatch(); }
    switch (fieldType) {
    case dao::dbBoolean: {
        if (isText(raw)) {
            const QString t = raw.toString().trimmed();
            if (t.compare(u"True", Qt::CaseInsensitive) == 0) { return -1; }
            if (t.compare(u"False", Qt::CaseInsensitive) == 0) { return 0; }
        }
        const auto number = ValueFormat::toNumber(raw);
        if (!number) { mismatch(); }
        return *number != 0 ? -1 : 0;
    }
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong: {
        const qint32 n = ValueFormat::toLong(raw);
        const bool fits = fieldType == dao::dbLong
            || (fieldType == dao::dbByte ? (n >= 0 && n <= 255)
                                         : (n >= std::numeric_limits<qint16>::min()
                                            && n <= std::numeric_limits<qint16>::max()));
        if (!fits) { raiseRuntimeError(RuntimeError::Overflow); }
        return n;
    }
    case dao::dbBigInt: {
        bool ok = false;
        const qlonglong n = raw.toString().trimmed().toLongLong(&ok);
        if (ok) { return n; }
        const auto number = ValueFormat::toNumber(raw);
        if (!number) { mismatch(); }
        const double r = std::nearbyint(*number);
        if (!(std::fabs(r) < 9.2e18)) { raiseRuntimeError(RuntimeError::Overflow); }
        return static_cast<qlonglong>(r);
    }
    case dao::dbCurrency:
        return QVariant::fromValue(Currency::fromVariant(raw));
    case dao::dbSingle:
    case dao::dbDouble:
    case dao::dbDecimal:
    case dao::dbNumeric:
    case dao::dbFloat: {
        const auto number = ValueFormat::toNumber(raw);
        if (!number) { mismatch(); }
        return *number;
    }
    case dao::dbDate:
    case dao::dbTime:
    case dao::dbTimeStamp: {
        const auto date = ValueFormat::toDate(raw);
        if (!date) { mismatch(); }
        return *date;
    }
    case dao::dbText:
    case dao::dbMemo:
    case dao::dbChar:
        return asText(raw);
    default:
        return raw;
    }
}

} // namespace

QVariant readBack(const QWidget* control, int fieldType) { return readBackFrom(control, fieldType, controlValue(control)); }

QColor BackColor(const QWidget* control) { return control->palette().color(QPalette::Base); }

QColor ForeColor(const QWidget* control) { return control->palette().color(QPalette::Text); }

void setBackColor(QWidget* control, const QColor& color) { setRoleColor(control, BackRoles, color); }

void setForeColor(QWidget* control, const QColor& color) { setRoleColor(control, ForeRoles, color); }

QColor normalBackColor(const QWidget* control) { return QApplication::palette(control).color(QPalette::Base); }

QColor normalForeColor(const QWidget* control) { return QApplication::palette(control).color(QPalette::Text); }

QColor markRed() { return QColor(255, 0, 0); }

QColor markWhite() { return QColor(255, 255, 255); }

void markMissing(QWidget* control, bool giveFocus)
{
    if (isMarkedKind(kindOf(control))) {
        setBackColor(control, markRed());
        setForeColor(control, markWhite());
        if (giveFocus) { control->setFocus(Qt::OtherFocusReason); }
    } else {
        setForeColor(control, markRed());
    }
}

void markPassed(QWidget* control, bool required)
{
    const ControlKind kind = kindOf(control);
    if (isMarkedKind(kind)) {
        const bool keepsOwn = required && kind == ControlKind::TextBox && isLocked(control);
        if (!keepsOwn) { restoreBackColor(control); }
    }
    restoreForeColor(control);
}

bool PreSaveValue(QWidget* ctrl)
{
    if (isEmpty(ctrl)) {
        markMissing(ctrl, false);
        prompt(UpdateRecordMessage, fieldProblem(ctrl, RequiredReason), nullptr);
        return false;
    }
    markPassed(ctrl, true);
    return true;
}

void MoveBlankToCtrl(BoundRow& row, const QString& field, QWidget* control)
{
    try {
        const auto info = row.field(field);
        if (!info) {
            missingField(control, field);
            return;
        }
        row.addColumn(field, QVariant(), info->type, info->required);
        blankControl(control, info->type);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("MoveBlankToCtrl"), e);
    }
}

void MoveBlankToForm(BoundRow& row, const QWidget* window)
{
    try {
        const QList<QWidget*> controls = boundControls(window);
        for (QWidget* control : controls) { MoveBlankToCtrl(row, GetDataField(control), control); }
    } catch (const std::exception&) {
        // The pass ends without a word, as the window then shows what it has.
    }
}

void MoveColToCtrl(BoundRow& row, const QString& field, QWidget* control)
{
    try {
        const auto info = row.field(field);
        if (!info) {
            missingField(control, field);
            return;
        }
        const QVariant value = row.value(field);
        row.addColumn(field, value, info->type, info->required);
        showValue(control, info->type, value, info->format);
    } catch (const std::exception& e) {
        prompt(MoveRecordMessage, QStringLiteral("Col = ") + field, &e);
    }
}

bool MoveDBRowToForm(BoundRow& row, const QWidget* window)
{
    QString field;
    try {
        const QList<QWidget*> controls = boundControls(window);
        for (QWidget* control : controls) {
            field = GetDataField(control);
            MoveColToCtrl(row, field, control);
        }
        return true;
    } catch (const std::exception& e) {
        prompt(MoveRecordMessage, QStringLiteral("Col = ") + field, &e);
        return false;
    }
}

bool MoveCtrlToColumn(BoundRow& row, const QString& field, QWidget* control)
{
    try {
        const auto column = row.column(field);
        if (!column) { return true; }
        row.updateColumn(field, readBack(control, column->type));
        return true;
    } catch (const std::exception&) {
        // Answered as the Boolean it is; the form pass below reads its
        // controls with the reason and prompts it.
        return false;
    }
}

namespace {

QString fieldStep(const QString& field) { return QStringLiteral("Col = '") + field + u'\''; }

bool isTextType(int type) { return type == dao::dbText || type == dao::dbChar; }

// The size of a text field whose control holds more than it takes (`value`
// is what it holds), or 0.
int oversize(BoundRow& row, const QString& field, const QVariant& value, int columnType)
{
    if (!isTextType(columnType)) { return 0; }
    const auto info = row.field(field);
    if (!info || info->size <= 0) { return 0; }
    return value.toString().size() > info->size ? info->size : 0;
}

// Why the text a control holds (`value`) cannot be stored, when it cannot.
std::optional<QString> unstorableText(const QVariant& value)
{
    if (!isText(value)) { return std::nullopt; }
    if (const auto why = funcString::UnstorableTextReason(value.toString())) {
        return *why + QStringLiteral(", which cannot be stored; remove it");
    }
    return std::nullopt;
}

// Marks a refused control, shows its page and gives it the focus.
void markRefused(QWidget* control)
{
    revealControl(control);
    markMissing(control, true);
}

} // namespace

bool MoveFormToDBRow(BoundRow& row, const QWidget* window)
{
    QString field;
    QString step;
    QWidget* refused = nullptr;
    try {
        const QList<QWidget*> controls = boundControls(window);
        for (QWidget* control : controls) {
            field = GetDataField(control);
            step = fieldStep(field);
            // A control of a field that is not a column is not read back.
            const auto column = row.column(field);
            if (!column) { continue; }
            if (column->required && isEmpty(control)) {
                refused = control;
                step = fieldProblem(control, RequiredReason);
                break;
            }
            // What the control holds is read once, for the checks and the column.
            const QVariant shown = controlValue(control);
            // The engine would refuse the whole row; say which field, before it is tried.
            if (const int size = oversize(row, field, shown, column->type); size > 0) {
                refused = control;
                step = fieldProblem(control, QStringLiteral("at most %1 characters").arg(size));
                break;
            }
            if (const auto why = unstorableText(shown)) {
                refused = control;
                step = fieldProblem(control, *why);
                break;
            }
            QVariant value;
            try {
                value = readBackFrom(control, column->type, shown);
            } catch (const std::exception& e) {
                refused = control;
                step = fieldProblem(control, refusalReason(control, column->type, e));
                break;
            }
            markPassed(control, column->required);
            try {
                row.updateColumn(field, value);
            } catch (const std::exception&) {
                refused = control;
                step = fieldProblem(control, QStringLiteral("its value cannot be taken"));
                break;
            }
        }
        if (!refused) { return true; }
        markRefused(refused);
        prompt(UpdateRecordMessage, step, nullptr);
        // The box took the focus away; the person goes on in the field named.
        refused->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        prompt(UpdateRecordMessage, fieldStep(field), &e);
    }
    row.cancelEdit();
    return false;
}

void limitToFieldSizes(BoundRow& row, const QWidget* window)
{
    const QList<QWidget*> controls = boundControls(window);
    for (QWidget* control : controls) {
        const auto info = row.field(GetDataField(control));
        if (info && isTextType(info->type) && info->size > 0) { limitTextLength(control, info->size); }
    }
}

bool isCheckedOnLeaving(const QObject* control)
{
    switch (kindOf(control)) {
    case ControlKind::TextBox:
    case ControlKind::TimeEdit:
    case ControlKind::DateCombo:
    case ControlKind::NumericEdit:
    case ControlKind::Other:
        return true;
    default:
        return false;
    }
}

bool checkLeftControl(BoundRow& row, QWidget* control)
{
    const QString field = GetDataField(control);
    const auto info = row.field(field);
    if (!info) { return true; }
    const QVariant shown = controlValue(control);
    std::optional<QString> why = unstorableText(shown);
    if (!why) {
        try {
            readBackFrom(control, info->type, shown);
        } catch (const std::exception& e) {
            why = refusalReason(control, info->type, e);
        }
    }
    if (why) {
        markMissing(control, false);
        prompt(AcceptValueMessage, fieldProblem(control, *why), nullptr);
        return false;
    }
    if (BackColor(control) == markRed() || ForeColor(control) == markRed()) { markPassed(control, false); }
    return true;
}

void promptFieldProblem(const QString& message, const QString& step, const std::exception* error)
{
    long number = 0;
    QString description;
    if (const auto* app = dynamic_cast<const AppError*>(error)) {
        number = app->number();
        description = app->description();
    } else if (error) {
        description = QString::fromLocal8Bit(error->what());
    }
    ShowFieldProblem(number, description, message, step);
}

namespace {

// A label's text as words: no access key, no colon, one line.
QString labelWords(const QString& text)
{
    QString words;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') { words += u'&'; ++i; }
            continue;
        }
        words += text.at(i);
    }
    words = words.simplified();
    while (words.endsWith(u':')) { words.chop(1); }
    return words.trimmed();
}

// Whether the label names the control: its buddy is the control, the box
// inside it, or a widget that holds it.
bool names(const QLabel* label, const QWidget* control)
{
    const QWidget* buddy = label->buddy();
    if (!buddy) { return false; }
    return buddy == control || buddy == control->focusProxy() || buddy->isAncestorOf(control)
        || control->isAncestorOf(buddy);
}

} // namespace

QString fieldInWords(const QWidget* control)
{
    if (!control) { return QString(); }
    const auto labelText = [control](const QWidget* top) {
        const QList<QLabel*> labels = top->findChildren<QLabel*>();
        for (const QLabel* label : labels) {
            if (!names(label, control)) { continue; }
            const QString words = labelWords(label->text());
            if (!words.isEmpty()) { return words; }
        }
        return QString();
    };
    if (QWidget* top = control->window()) {
        QString words = labelText(top);
        // A window that has not been shown yet has its labels linked now,
        // as showing it would.
        if (words.isEmpty()) {
            QWidget* form = const_cast<QWidget*>(control);
            while (form->parentWidget() && !form->parentWidget()->isWindow()) { form = form->parentWidget(); }
            linkLabels(*top);
            if (form != control) { linkLabels(*form); }
            words = labelText(top);
        }
        if (!words.isEmpty()) { return words; }
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        const QString words = labelWords(box->text());
        if (!words.isEmpty()) { return words; }
    }
    if (!control->accessibleName().isEmpty()) { return control->accessibleName(); }
    const QString field = control->property("DataField").toString();
    const qsizetype semicolon = field.indexOf(u';');
    return semicolon < 0 ? field : field.left(semicolon);
}

QString fieldProblem(const QWidget* control, const QString& why) { return fieldInWords(control) + QStringLiteral(" - ") + why; }

QString refusalReason(const QWidget* control, int fieldType, const std::exception& error)
{
    const auto* app = dynamic_cast<const AppError*>(&error);
    const long number = app ? app->number() : 0;
    if (number == RuntimeError::Overflow) { return QStringLiteral("the number is too large for this field"); }
    if (number == RuntimeError::TypeMismatch) {
        if (kindOf(control) == ControlKind::TimeEdit) { return QStringLiteral("is not a time of day"); }
        switch (fieldType) {
        case dao::dbDate:
        case dao::dbTime:
        case dao::dbTimeStamp: return QStringLiteral("is not a date");
        case dao::dbBoolean: return QStringLiteral("is not Yes or No");
        case dao::dbText:
        case dao::dbMemo:
        case dao::dbChar: break;
        default: return QStringLiteral("is not a number");
        }
    }
    if (app) { return app->description(); }
    return QString::fromLocal8Bit(error.what());
}

void revealControl(QWidget* control)
{
    for (QWidget* child = control; child && !child->isWindow(); child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        if (!parent) { break; }
        // A tab widget's pages sit in a stacked widget of its own.
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                const int page = tabs->indexOf(child);
                if (page >= 0) { tabs->setCurrentIndex(page); }
            } else if (stack->indexOf(child) >= 0) {
                stack->setCurrentWidget(child);
            }
        }
    }
}

} // namespace BoundControls
