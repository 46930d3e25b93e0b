#include "core/controls/BoundControls.h"
#include "core/controls/DataChangedTracker.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/TimeEdit.h"
#include "platform/dao/FieldTypes.h"
#include "platform/runtime/DateText.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace BoundControls;

// One kind of bound control: how to make it, how the user changes it, how the
// window's code changes it, and a transfer of a row value into it.
struct Case {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    std::function<void(QWidget*)> type;
    std::function<void(QWidget*)> code;
    int fieldType;
    QVariant shown;
};

template <class W>
W* as(QWidget* w) { return static_cast<W*>(w); }

QList<Case> cases()
{
    const QDateTime date = DateText::makeDateTime(QDate(2004, 3, 7));
    return {
        {"text box", [](QWidget* p) { return new QLineEdit(p); },
         [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("x")); },
         [](QWidget* w) { as<QLineEdit>(w)->setText(QStringLiteral("y")); }, dao::dbText, QStringLiteral("z")},
        {"multi-line text box", [](QWidget* p) { return new QPlainTextEdit(p); },
         [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("x")); },
         [](QWidget* w) { as<QPlainTextEdit>(w)->setPlainText(QStringLiteral("y")); }, dao::dbMemo,
         QStringLiteral("z")},
        {"check box", [](QWidget* p) { return new QCheckBox(p); },
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); },
         [](QWidget* w) { as<QCheckBox>(w)->setChecked(!as<QCheckBox>(w)->isChecked()); }, dao::dbBoolean, -1},
        {"combo box",
         [](QWidget* p) {
             auto* c = new QComboBox(p);
             c->addItem(QStringLiteral("Ten"), 10);
             c->addItem(QStringLiteral("Twenty"), 20);
             c->addItem(QStringLiteral("Thirty"), 30);
             return c;
         },
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); },
         [](QWidget* w) { as<QComboBox>(w)->setCurrentIndex(2); }, dao::dbLong, 10},
        {"list box",
         [](QWidget* p) {
             auto* l = new QListWidget(p);
             for (int i = 0; i < 3; ++i) {
                 auto* item = new QListWidgetItem(QString::number(i), l);
                 item->setData(Qt::UserRole, i);
             }
             l->setCurrentRow(0);
             return l;
         },
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); },
         [](QWidget* w) { as<QListWidget>(w)->setCurrentRow(2); }, dao::dbLong, 0},
        {"grid combo",
         [](QWidget* p) {
             auto* g = new GridCombo(p);
             g->AddItem(QStringLiteral("A\tAlpha"));
             return g;
         },
         [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("Q")); },
         [](QWidget* w) {
             auto* g = as<GridCombo>(w);
             g->setValue(g->Value() == QVariant(QStringLiteral("A")) ? QStringLiteral("B") : QStringLiteral("A"));
         },
         dao::dbText, QStringLiteral("Z")},
        {"date combo", [](QWidget* p) { return new DateCombo(p); },
         [](QWidget* w) { QTest::keyClicks(as<DateCombo>(w)->lineEdit(), QStringLiteral("1/2/2003")); },
         [](QWidget* w) { as<DateCombo>(w)->setDate(QDate(1999, 9, 9)); }, dao::dbDate, date},
        {"numeric edit", [](QWidget* p) { return new NumericEdit(p); },
         [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("5")); },
         [](QWidget* w) { as<NumericEdit>(w)->setValue(7); }, dao::dbDouble, 3.5},
        {"time edit", [](QWidget* p) { return new TimeEdit(p); },
         [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("7:30")); },
         [](QWidget* w) { as<TimeEdit>(w)->setText(QStringLiteral("8:00 AM")); }, dao::dbText,
         QStringLiteral("9:00 AM")},
        {"long edit", [](QWidget* p) { return new LongEdit(p); },
         [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("5")); },
         [](QWidget* w) { as<LongEdit>(w)->setValue(6); }, dao::dbLong, 9},
        {"option button", [](QWidget* p) { return new QRadioButton(p); },
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); },
         [](QWidget* w) { as<QRadioButton>(w)->setChecked(!as<QRadioButton>(w)->isChecked()); }, dao::dbLong, 0},
        {"spin box (user property)", [](QWidget* p) { return new QSpinBox(p); },
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_Up); },
         [](QWidget* w) { as<QSpinBox>(w)->setValue(42); }, dao::dbLong, 4},
    };
}

TEST(DataChanged, TypedOrSetByCodeAndClearedByTransfers)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        QWidget window;
        QWidget* control = c.make(&window);
        control->setProperty("DataField", QStringLiteral("F"));
        DataChangedTracker tracker;
        tracker.trackWindow(&window);
        EXPECT_FALSE(DataChanged(control));

        c.type(control);
        EXPECT_TRUE(DataChanged(control)) << "typed";

        showValue(control, c.fieldType, c.shown);
        EXPECT_FALSE(DataChanged(control)) << "showing the row";

        c.code(control);
        EXPECT_TRUE(DataChanged(control)) << "set by the window's code";

        blankControl(control, c.fieldType);
        EXPECT_FALSE(DataChanged(control)) << "blanking for a new row";
        c.code(control);
        EXPECT_TRUE(DataChanged(control)) << "after blanking";
    }
}

TEST(DataChanged, TypingTheOldTextBackStillCountsAsAChange)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setProperty("DataField", QStringLiteral("Name"));
    DataChangedTracker tracker;
    tracker.trackWindow(&window);
    showValue(edit, dao::dbText, QStringLiteral("Smith"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_H);
    EXPECT_EQ(edit->text(), "Smith");
    EXPECT_TRUE(DataChanged(edit));
}

TEST(DataChanged, OnlyBoundControlsAreTrackedAndLabelsNeverChange)
{
    QWidget window;
    auto* unbound = new QLineEdit(&window);
    auto* label = new QLabel(&window);
    label->setProperty("DataField", QStringLiteral("Caption"));
    DataChangedTracker tracker;
    tracker.trackWindow(&window);
    unbound->setText(QStringLiteral("x"));
    EXPECT_FALSE(unbound->property("DataChanged").isValid());
    label->setText(QStringLiteral("x"));
    EXPECT_FALSE(DataChanged(label));
    EXPECT_FALSE(tracker.track(label));
}

TEST(DataChanged, GuardsNestAndTrackingTwiceConnectsOnce)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setProperty("DataField", QStringLiteral("Name"));
    DataChangedTracker tracker;
    tracker.trackWindow(&window);
    tracker.trackWindow(&window);
    {
        const TransferGuard outer(edit);
        {
            const TransferGuard inner(edit);
            edit->setText(QStringLiteral("a"));
        }
        edit->setText(QStringLiteral("b"));
        EXPECT_FALSE(DataChanged(edit)) << "the outer transfer still runs";
    }
    EXPECT_FALSE(TransferGuard::isTransferring(edit));
    edit->setText(QStringLiteral("c"));
    EXPECT_TRUE(DataChanged(edit));
}

} // namespace
