// Tab order, multi-line boxes and the names a screen reader reads, as the
// templates give them to every window.

#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/KeyboardOrder.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>

namespace {

template <class W>
W* named(W* w, const char* name, const char* field = nullptr)
{
    w->setObjectName(QLatin1String(name));
    if (field) { w->setProperty("DataField", QLatin1String(field)); }
    return w;
}

// A window whose controls are made in another order than they are laid out:
// the notes first, the tab pages' boxes last, as a window built in parts is.
class Scrambled : public QWidget {
public:
    Scrambled()
    {
        notes = named(new QPlainTextEdit(this), "txtNotes", "Notes");
        comments = named(new QPlainTextEdit(this), "txtComments", "Comments");
        last = named(new QLineEdit(this), "txtLastName", "LastName");
        first = named(new QLineEdit(this), "txtFirstName", "FirstName");
        kind = named(new GridCombo(this), "cboKind", "Kind");
        date = named(new DateCombo(this), "dtcDate", "StartDate");
        save = named(new QPushButton(QStringLiteral("Sa&ve"), this), "cmdNew");

        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("First Name:"), this), 0, 2);
        grid->addWidget(first, 0, 3);
        grid->addWidget(new QLabel(QStringLiteral("Last Name:"), this), 0, 0);
        grid->addWidget(last, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Kind:"), this), 1, 0);
        grid->addWidget(kind, 1, 1);
        grid->addWidget(date, 1, 3);

        tabs = named(new QTabWidget(this), "vsTab");
        auto* page1 = new QWidget;
        auto* form = new QFormLayout(page1);
        addr1 = named(new QLineEdit, "txtAddr1", "Address1");
        addr2 = named(new QLineEdit, "txtAddr2", "Address2");
        form->addRow(QStringLiteral("Address:"), addr1);
        form->addRow(QString(), addr2);
        auto* page2 = new QWidget;
        ship = named(new QLineEdit, "txtShipCity", "ShipCity");
        (new QVBoxLayout(page2))->addWidget(ship);
        tabs->addTab(page1, QStringLiteral("&Bill To"));
        tabs->addTab(page2, QStringLiteral("&Ship To"));

        auto* notesRow = new QGridLayout;
        notesRow->addWidget(new QLabel(QStringLiteral("Notes:"), this), 0, 0);
        notesRow->addWidget(notes, 0, 1);
        notesRow->addWidget(comments, 0, 2);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addWidget(tabs);
        layout->addLayout(notesRow);
        layout->addWidget(save);
    }

    QPlainTextEdit* notes;
    QPlainTextEdit* comments;
    QLineEdit* last;
    QLineEdit* first;
    GridCombo* kind;
    DateCombo* date;
    QPushButton* save;
    QTabWidget* tabs;
    QLineEdit* addr1;
    QLineEdit* addr2;
    QLineEdit* ship;
};

QString accessibleName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

TEST(Keyboard, TabFollowsTheLayoutIntoTabPages)
{
    Scrambled w;
    arrangeForKeyboard(w);
    const QList<QWidget*> expected = {w.last,  w.first, w.kind,  w.date,     w.tabs->tabBar(), w.addr1,
                                      w.addr2, w.ship,  w.notes, w.comments, w.save};
    EXPECT_EQ(layoutTabOrder(w), expected);

    // Driven with the keyboard: the hidden page is passed by.
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.last->setFocus();
    QStringList visited;
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // The box inside a date combo stands for the combo.
        if (focus && focus->parentWidget() == w.date) { focus = w.date; }
        visited.append(focus ? focus->objectName() : QStringLiteral("<none>"));
    }
    EXPECT_EQ(visited, (QStringList{"txtFirstName", "cboKind", "dtcDate", "qt_tabwidget_tabbar", "txtAddr1", "txtAddr2",
                                    "txtNotes", "txtComments", "cmdNew"}));
}

TEST(Keyboard, TabLeavesAMultiLineBoxAndCtrlTabTypesATab)
{
    Scrambled w;
    arrangeForKeyboard(w);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.notes->setFocus();
    QTest::keyClicks(w.notes, QStringLiteral("a"));
    QTest::keyClick(w.notes, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(w.notes, QStringLiteral("b"));
    EXPECT_EQ(w.notes->toPlainText(), QStringLiteral("a\tb"));
    QTest::keyClick(w.notes, Qt::Key_Tab);
    EXPECT_EQ(w.notes->toPlainText(), QStringLiteral("a\tb"));
    EXPECT_EQ(QApplication::focusWidget(), w.comments);
    QTest::keyClick(w.comments, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.notes);
}

TEST(Keyboard, EveryControlHasAName)
{
    Scrambled w;
    arrangeForKeyboard(w);
    struct Case {
        QWidget* control;
        const char* name;
    };
    const Case cases[] = {
        {w.last, "Last Name:"}, {w.first, "First Name:"}, {w.kind, "Kind:"},   {w.addr1, "Address:"},
        {w.notes, "Notes:"},    {w.addr2, "Address2"},    {w.comments, "Comments"}, {w.ship, "ShipCity"},
        {w.date, "StartDate"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accessibleName(c.control), QLatin1String(c.name)) << c.control->objectName().toStdString();
    }
    EXPECT_EQ(accessibleName(w.save), QStringLiteral("Save"));
}

} // namespace
