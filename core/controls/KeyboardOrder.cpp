#include "core/controls/KeyboardOrder.h"

#include "core/controls/DateCombo.h"


#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <algorithm>

namespace {

bool takesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) || w->focusProxy(); }

// A control that a label names: anything that shows or takes a value (a
// read-only box too), not a button or a tab bar, which carry their own captions.
bool isNamedByLabel(const QWidget* w)
{
    return !qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QTabBar*>(w)
        && !qobject_cast<const QLabel*>(w);
}

// Walks the layouts of a window in reading order, collecting the controls
// that take the focus and pairing each label with the control after it.
class LayoutWalk {
public:
    QList<QWidget*> controls;  // those that take the focus by Tab
    QList<QWidget*> named;     // those a label or a name of their own names

    void widget(QWidget* w)
    {
        if (!w) { return; }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            add(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i) { widget(tabs->widget(i)); }
            return;
        }
        if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
            for (int i = 0; i < stack->count(); ++i) { widget(stack->widget(i)); }
            return;
        }
        if (auto* scroll = qobject_cast<QScrollArea*>(w); scroll && scroll->widget()) {
            widget(scroll->widget());
            return;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->buddy() && !label->text().isEmpty()) { m_label = label; }
            return;
        }
        if (takesTab(w) || !w->layout()) {
            add(w);
            return;
        }
        // A panel: its own layout in turn.
        layout(w->layout());
    }

    void layout(QLayout* l)
    {
        if (auto* grid = qobject_cast<QGridLayout*>(l)) {
            gridLayout(grid);
        } else if (auto* form = qobject_cast<QFormLayout*>(l)) {
            for (int row = 0; row < form->rowCount(); ++row) {
                for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole}) {
                    item(form->itemAt(row, role));
                }
                m_label.clear();
            }
        } else {
            for (int i = 0; i < l->count(); ++i) { item(l->itemAt(i)); }
        }
        m_label.clear();
    }

private:
    void item(QLayoutItem* it)
    {
        if (!it) { return; }
        if (it->widget()) { widget(it->widget()); }
        else if (it->layout()) { layout(it->layout()); }
    }

    void gridLayout(QGridLayout* grid)
    {
        struct Cell { int row, column, index; };
        QList<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.append({row, column, i});
        }
        std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        int row = -1;
        for (const Cell& cell : cells) {
            // A label names a control of its own row only.
            if (cell.row != row) { m_label.clear(); }
            row = cell.row;
            item(grid->itemAt(cell.index));
        }
    }

    void add(QWidget* w)
    {
        if (isNamedByLabel(w)) {
            if (m_label) { m_label->setBuddy(w); }
            named.append(w);
        }
        m_label.clear();
        if (takesTab(w)) { controls.append(w); }
    }

    QPointer<QLabel> m_label;
};

// Ctrl+Tab types a tab into a multi-line box whose Tab moves the focus on.
class TabCharacter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) { return false; }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::ControlModifier) { return false; }
        if (event->type() == QEvent::ShortcutOverride) {
            // Ours, not the main window's switch to the next child window.
            event->accept();
            return true;
        }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(watched); plain && !plain->isReadOnly()) {
            plain->insertPlainText(QStringLiteral("\t"));
        } else if (auto* rich = qobject_cast<QTextEdit*>(watched); rich && !rich->isReadOnly()) {
            rich->insertPlainText(QStringLiteral("\t"));
        }
        return true;
    }
};

template <class Box>
void tabMovesOn(Box* box)
{
    box->setTabChangesFocus(true);
    if (!box->property("qzTabCharacter").toBool()) {
        box->setProperty("qzTabCharacter", true);
        box->installEventFilter(new TabCharacter(box));
    }
}

// The name of a control that no label names: its field, or its own name
// without the kind prefix ("txtComments" gives "Comments").
QString ownName(const QWidget* w)
{
    const QString field = w->property("DataField").toString().section(u';', 0, 0).trimmed();
    if (!field.isEmpty()) { return field; }
    const QString name = w->objectName();
    qsizetype i = 0;
    while (i < name.size() && name.at(i).isLower()) { ++i; }
    return i > 0 && i < name.size() ? name.mid(i) : name;
}

// A caption as a name: its access-key marks dropped ("&&" is one "&").
QString withoutMarks(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) { ++i; }
        out += text.at(i);
    }
    return out.simplified();
}

QString labelName(const QLabel* label) { return withoutMarks(label->text()); }

// The name a screen reader gives a tab by itself drops the caption's first
// access-key mark only ("&Installation Inf&o" is read "Installation Inf&o"):
// such a tab is named here.
void nameTabs(QWidget& window)
{
    const QList<QTabBar*> bars = window.findChildren<QTabBar*>();
    for (QTabBar* bar : bars) {
        for (int i = 0; i < bar->count(); ++i) {
            const QString text = bar->tabText(i);
            if (!bar->accessibleTabName(i).isEmpty() || text.count(u'&') - 2 * text.count(QLatin1String("&&")) < 2) {
                continue;
            }
            bar->setAccessibleTabName(i, withoutMarks(text));
        }
    }
}

// The parts of a control made of several widgets (the edit and the arrow of a
// date box, the edit of a card number box) carry the control's name: a screen
// reader meets the parts, not the control around them.
void nameParts(QWidget* control, const QString& name)
{
    if (qobject_cast<QComboBox*>(control) || name.isEmpty()) { return; }
    QString stem = name;
    if (stem.endsWith(u':')) { stem.chop(1); }
    const QList<QWidget*> parts = control->findChildren<QWidget*>();
    for (QWidget* part : parts) {
        if (!part->accessibleName().isEmpty() || qobject_cast<QLabel*>(part)) { continue; }
        if (auto* button = qobject_cast<QAbstractButton*>(part)) {
            if (!button->text().isEmpty()) { continue; }
            part->setAccessibleName(stem + (qobject_cast<DateCombo*>(control) ? QStringLiteral(" calendar")
                                                                               : QStringLiteral(" button")));
        } else if (part->focusPolicy() != Qt::NoFocus) {
            part->setAccessibleName(name);
        }
    }
}

} // namespace

QList<QWidget*> layoutTabOrder(QWidget& window)
{
    LayoutWalk walk;
    if (window.layout()) { walk.layout(window.layout()); }
    return walk.controls;
}

void linkLabels(QWidget& window)
{
    LayoutWalk walk;
    if (window.layout()) { walk.layout(window.layout()); }
}

namespace {

void nameControls(QWidget& window, const LayoutWalk& walk)
{
    // A screen reader finds a control's label by itself only beside the
    // control: a label in another panel gives the control its name here.
    QHash<const QWidget*, QString> labelled;
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        QWidget* buddy = label->buddy();
        if (!buddy) { continue; }
        labelled.insert(buddy, labelName(label));
        if (buddy->accessibleName().isEmpty() && buddy->parentWidget() != label->parentWidget()) {
            buddy->setAccessibleName(labelName(label));
        }
    }
    for (QWidget* control : walk.named) {
        if (!labelled.contains(control) && control->accessibleName().isEmpty()) {
            control->setAccessibleName(ownName(control));
        }
        nameParts(control, control->accessibleName().isEmpty() ? labelled.value(control) : control->accessibleName());
    }
    nameTabs(window);
}

} // namespace

void arrangeForKeyboard(QWidget& window)
{
    LayoutWalk walk;
    if (window.layout()) { walk.layout(window.layout()); }
    const QList<QWidget*>& order = walk.controls;
    for (qsizetype i = 1; i < order.size(); ++i) { QWidget::setTabOrder(order[i - 1], order[i]); }

    const QList<QPlainTextEdit*> plains = window.findChildren<QPlainTextEdit*>();
    for (QPlainTextEdit* box : plains) { tabMovesOn(box); }
    const QList<QTextEdit*> riches = window.findChildren<QTextEdit*>();
    for (QTextEdit* box : riches) { tabMovesOn(box); }

    nameControls(window, walk);
}

void nameForScreenReaders(QWidget& window)
{
    LayoutWalk walk;
    if (window.layout()) { walk.layout(window.layout()); }
    nameControls(window, walk);
}
