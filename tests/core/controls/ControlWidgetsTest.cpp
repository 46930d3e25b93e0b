#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/TimeEdit.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateText.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

long errorNumberOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

TEST(GridCombo, RowsColumnsAndValue)
{
    GridCombo combo;
    combo.AddItem(QStringLiteral("ACME\tAcme Satellite\t12"));
    combo.AddItem(QStringLiteral("BETA\tBeta Dish"));
    combo.AddItem(QStringLiteral("\tNo code"));  // a Null first field leaves the first column empty
    EXPECT_EQ(combo.Rows(), 3);
    EXPECT_EQ(combo.Value(), QVariant(QString())) << "adding rows does not choose one";
    EXPECT_TRUE(combo.Columns(1).Value.isNull()) << "no row is selected";

    combo.setValue(QStringLiteral("beta"));  // rows are found without regard to case
    EXPECT_EQ(combo.Value(), QVariant(QStringLiteral("beta")));
    EXPECT_EQ(combo.selectedRow(), 1);
    EXPECT_EQ(combo.Columns(1).Value, QVariant(QStringLiteral("Beta Dish")));
    EXPECT_EQ(combo.Columns(2).Value, QVariant(QString())) << "a short row has empty further columns";
    EXPECT_TRUE(combo.Columns(3).Value.isNull()) << "beyond the last column";

    combo.setValue(0);
    EXPECT_EQ(combo.Value(), QVariant(QStringLiteral("0")));
    EXPECT_EQ(combo.selectedRow(), -1);
    combo.setValue(QVariant());
    EXPECT_EQ(combo.Value(), QVariant(QString()));

    combo.setBoundColumn(1);
    combo.setCurrentIndex(0);  // choosing a row shows its bound column
    EXPECT_EQ(combo.Value(), QVariant(QStringLiteral("Acme Satellite")));
    EXPECT_EQ(combo.Columns(2).Value, QVariant(QStringLiteral("12")));
}

TEST(GridCombo, LookupShowsTheDescriptionAndStoresTheCode)
{
    GridCombo combo;
    combo.AddItem(QStringLiteral("1\tHouse"));
    combo.AddItem(QStringLiteral("2\tApartment"));
    combo.setListColumn(1);
    EXPECT_FALSE(combo.isEditable());
    QSignalSpy changed(&combo, &GridCombo::valueChanged);

    struct Case { QVariant value; const char* shown; int row; };
    const Case cases[] = {
        {2, "Apartment", 1}, {QStringLiteral("1"), "House", 0}, {0, "", -1}, {QVariant(), "", -1},
        {QString(), "", -1}, {7, "7", -1},  // a code without its row shows as it is
    };
    for (const Case& c : cases) {
        combo.setValue(c.value);
        const QString shown = combo.currentIndex() >= 0 ? combo.currentText() : combo.placeholderText();
        EXPECT_EQ(shown, QLatin1String(c.shown)) << c.value.toString().toStdString();
        EXPECT_EQ(combo.selectedRow(), c.row) << c.value.toString().toStdString();
    }
    EXPECT_EQ(combo.Value(), QVariant(QStringLiteral("7")));

    // The row that arrives later is shown; the person's choice gives its code.
    combo.AddItem(QStringLiteral("7\tTrailer"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Trailer"));
    changed.clear();
    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.Value(), QVariant(QStringLiteral("1")));
    EXPECT_EQ(combo.Columns(1).Value, QVariant(QStringLiteral("House")));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0), QVariant(QStringLiteral("1")));
    // Refilled, it keeps its value.
    combo.RemoveAll();
    EXPECT_EQ(combo.Value(), QVariant(QStringLiteral("1")));
    combo.AddItem(QStringLiteral("1\tHouse"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("House"));
    EXPECT_EQ(changed.count(), 1);
}

// The drop-down's table is made when the rows first drop down: what the combo
// shows and its value stay as they were, and the table shows every column. A
// look-up combo made as one behaves as one made typed and turned look-up.
TEST(GridCombo, TheFirstDropDownKeepsTheValueAndShowsEveryColumn)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<GridCombo>()> make;
        QVariant value;
        const char* shown;
        const char* stored;
    };
    const Case cases[] = {
        {"typed", [] { return std::make_unique<GridCombo>(); }, QStringLiteral("2"), "2", "2"},
        {"typed, a text of no row", [] { return std::make_unique<GridCombo>(); }, QStringLiteral("X9"), "X9", "X9"},
        {"look-up made as one", [] { return std::make_unique<GridCombo>(nullptr, 1); }, 2, "Apartment", "2"},
        {"look-up turned", [] {
             auto combo = std::make_unique<GridCombo>();
             combo->setListColumn(1);
             return combo;
         }, 2, "Apartment", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto combo = c.make();
        combo->AddItem(QStringLiteral("1\tHouse\tone floor"));
        combo->AddItem(QStringLiteral("2\tApartment\tupstairs"));
        combo->setValue(c.value);
        QSignalSpy changed(combo.get(), &GridCombo::valueChanged);
        combo->show();
        combo->showPopup();
        auto* table = qobject_cast<QTableView*>(combo->view());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->model()->columnCount(), 3);
        EXPECT_EQ(combo->currentText(), QLatin1String(c.shown));
        EXPECT_EQ(combo->Value(), QVariant(QLatin1String(c.stored)));
        combo->hidePopup();
        EXPECT_EQ(changed.count(), 0);
        // A row chosen after the drop-down gives its code.
        combo->setCurrentIndex(0);
        EXPECT_EQ(combo->Columns(2).Value, QVariant(QStringLiteral("one floor")));
        EXPECT_EQ(combo->isLookup(), !combo->isEditable());
    }
}

TEST(GridCombo, RemoveAllKeepsTheValueAndTellsNobody)
{
    GridCombo combo;
    combo.AddItem(QStringLiteral("A\tAlpha"));
    combo.setValue(QStringLiteral("A"));
    QSignalSpy changed(&combo, &GridCombo::valueChanged);
    combo.RemoveAll();
    combo.AddItem(QStringLiteral("B\tBravo"));
    EXPECT_EQ(combo.Rows(), 1);
    EXPECT_EQ(combo.Value(), QVariant(QStringLiteral("A")));
    EXPECT_EQ(changed.count(), 0);
}

TEST(GridCombo, TypingDropDownAndKeys)
{
    GridCombo combo;
    combo.AddItem(QStringLiteral("ACME\tAcme"));
    QSignalSpy changed(&combo, &GridCombo::valueChanged);
    QSignalSpy keys(&combo, &GridCombo::keyDown);
    QSignalSpy presses(&combo, &GridCombo::keyPress);
    QTest::keyClicks(&combo, QStringLiteral("XY"));
    EXPECT_EQ(combo.Value(), QVariant(QStringLiteral("XY")));
    EXPECT_GE(changed.count(), 1);
    ASSERT_EQ(keys.count(), 2);
    EXPECT_EQ(keys.at(0).at(0).toInt(), int(Qt::Key_X));
    EXPECT_EQ(presses.at(1).at(0).toString(), "Y");

    QSignalSpy dropped(&combo, &GridCombo::dropDown);
    QSignalSpy closed(&combo, &GridCombo::closeUp);
    combo.show();
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    // Closing what was never dropped down is no close-up.
    combo.hidePopup();
    combo.setValue(QStringLiteral("ACME"));
    EXPECT_EQ(closed.count(), 1);
}

// A window's rule that runs when the drop-down closes reads the row the person
// chose in it, by the mouse or by the keys, never the one before.
TEST(GridCombo, TheCloseUpOfAChoiceSeesTheRowChosen)
{
    struct Case {
        const char* name;
        int listColumn;
        bool byMouse;
    };
    const Case cases[] = {
        {"typed, clicked", -1, true},
        {"typed, Enter", -1, false},
        {"look-up, clicked", 1, true},
        {"look-up, Enter", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridCombo combo(nullptr, c.listColumn);
        for (const char* row : {"Bulk\tcounted", "Serialized\tnumbered", "Other\tneither"}) {
            combo.AddItem(QLatin1String(row));
        }
        combo.setValue(QStringLiteral("Bulk"));
        QStringList seen;
        QObject::connect(&combo, &GridCombo::closeUp, [&] { seen.append(combo.Value().toString()); });
        QSignalSpy closed(&combo, &GridCombo::closeUp);
        combo.show();
        combo.showPopup();
        QAbstractItemView* view = combo.view();
        const QModelIndex serialized = view->model()->index(1, combo.modelColumn());
        if (c.byMouse) {
            const QPoint at = view->visualRect(serialized).center();
            QTest::mouseMove(view->viewport(), at);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            view->setCurrentIndex(serialized);
            QTest::keyClick(view, Qt::Key_Return);
        }
        if (closed.isEmpty()) { EXPECT_TRUE(closed.wait(2000)); }
        EXPECT_EQ(seen, QStringList{QStringLiteral("Serialized")});
        EXPECT_FALSE(combo.view()->isVisible());
        // Nothing more is heard of it.
        QCoreApplication::processEvents();
        EXPECT_EQ(closed.count(), 1);
    }
}

TEST(DateCombo, NullDateAndDates)
{
    DateCombo combo;
    EXPECT_TRUE(combo.isNull());
    EXPECT_EQ(combo.NullDateLabel(), "__/__/____");
    EXPECT_EQ(combo.Text(), "__/__/____");
    EXPECT_EQ(combo.Date(), QVariant(QString())) << "an empty combo's Date is empty text, not Null";

    combo.setDate(QDate(2004, 3, 7));
    EXPECT_EQ(combo.Date(), QVariant(DateText::makeDateTime(QDate(2004, 3, 7))));
    EXPECT_EQ(combo.Date().toDateTime().timeSpec(), Qt::UTC);
    EXPECT_EQ(combo.Text(), "03/07/2004");

    // Without AllowNullDate the combo cannot be emptied.
    combo.setDate(QString());
    EXPECT_EQ(combo.Text(), "03/07/2004");
    combo.setAllowNullDate(true);
    combo.setDate(QString());
    EXPECT_TRUE(combo.isNull());
    EXPECT_EQ(combo.Text(), "__/__/____");

    struct Case { QVariant value; QDate expected; };
    const Case cases[] = {
        {QStringLiteral("12/25/2003"), QDate(2003, 12, 25)},
        {QStringLiteral("2003-12-25"), QDate(2003, 12, 25)},
        {QDateTime(QDate(2003, 12, 25), QTime(18, 0), Qt::UTC), QDate(2003, 12, 25)},
        {0, QDate(1899, 12, 30)},
    };
    for (const Case& c : cases) {
        combo.setDate(c.value);
        EXPECT_EQ(combo.date(), c.expected) << c.value.toString().toStdString();
    }
    EXPECT_EQ(errorNumberOf([&] { combo.setDate(QStringLiteral("someday")); }), 380);
    EXPECT_EQ(combo.date(), QDate(1899, 12, 30));
}

TEST(DateCombo, DigitsAloneAreTheDateTheySpell)
{
    struct Case {
        const char* typed;
        QDate whileTyping;  // the value before the box is left
        QDate left;         // and after; invalid: no date, the text stays flagged
    };
    const Case cases[] = {
        {"01012026", QDate(2026, 1, 1), QDate(2026, 1, 1)},
        {"12312099", QDate(2099, 12, 31), QDate(2099, 12, 31)},
        {"070426", QDate(), QDate(2026, 7, 4)},
        {"070495", QDate(), QDate(1995, 7, 4)},
        {" 02292024 ", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"02302026", QDate(), QDate()},
        {"13012026", QDate(), QDate()},
        {"0101202", QDate(), QDate()},
    };
    for (const Case& c : cases) {
        DateCombo combo;
        combo.setAllowNullDate(true);
        QTest::keyClicks(combo.lineEdit(), QLatin1String(c.typed));
        EXPECT_EQ(combo.date(), c.whileTyping) << c.typed;
        Q_EMIT combo.lineEdit()->editingFinished();
        EXPECT_EQ(combo.date(), c.left) << c.typed;
        EXPECT_EQ(combo.hasInvalidText(), !c.left.isValid()) << c.typed;
        if (c.left.isValid()) {
            EXPECT_EQ(combo.Text(), c.left.toString(QStringLiteral("MM/dd/yyyy"))) << c.typed;
        } else {
            EXPECT_EQ(combo.Text(), QLatin1String(c.typed)) << c.typed;
        }
    }
}

TEST(DateCombo, TypedDatesAndTheCalendar)
{
    DateCombo combo;
    combo.setAllowNullDate(true);
    QSignalSpy changed(&combo, &DateCombo::valueChanged);
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("3/7/200"));
    EXPECT_TRUE(combo.isNull()) << "not yet a date";
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("4"));
    EXPECT_EQ(combo.date(), QDate(2004, 3, 7));
    EXPECT_EQ(changed.count(), 1);
    Q_EMIT combo.lineEdit()->editingFinished();
    EXPECT_EQ(combo.Text(), "03/07/2004") << "shown in the US form once left";

    // Text that never reads as a date stays for the person to mend, flagged;
    // the date it held is kept meanwhile.
    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("13/45"));
    Q_EMIT combo.lineEdit()->editingFinished();
    EXPECT_EQ(combo.Text(), "13/45");
    EXPECT_TRUE(combo.hasInvalidText());
    EXPECT_EQ(combo.date(), QDate(2004, 3, 7));

    // A two-digit year is taken when the box is left.
    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("12/1/05"));
    EXPECT_FALSE(combo.hasInvalidText());
    EXPECT_EQ(combo.date(), QDate(2004, 3, 7));
    Q_EMIT combo.lineEdit()->editingFinished();
    EXPECT_EQ(combo.date(), QDate(2005, 12, 1));
    EXPECT_EQ(combo.Text(), "12/01/2005");

    // Clearing the box empties the combo.
    combo.lineEdit()->selectAll();
    QTest::keyClick(combo.lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(combo.isNull());

    QSignalSpy closed(&combo, &DateCombo::closeUp);
    combo.show();
    combo.showPopup();
    ASSERT_NE(combo.calendar(), nullptr);
    combo.calendar()->setSelectedDate(QDate(2005, 1, 31));
    Q_EMIT combo.calendar()->clicked(QDate(2005, 1, 31));
    EXPECT_EQ(combo.date(), QDate(2005, 1, 31));
    EXPECT_EQ(combo.Text(), "01/31/2005");
    EXPECT_EQ(closed.count(), 1);
    combo.showPopup();
    combo.calendar()->window()->close();  // as a click outside does
    EXPECT_EQ(closed.count(), 2);
    EXPECT_EQ(combo.date(), QDate(2005, 1, 31));
}

TEST(NumericEdit, ValueRoundTrip)
{
    NumericEdit edit;
    EXPECT_TRUE(edit.Value().isNull());
    struct Case { QVariant set; const char* text; QVariant value; };
    const Case cases[] = {
        {12.5, "12.50", 12.5},
        {QVariant::fromValue(Currency::fromRaw(123456)), "12.35", 12.35},
        {QStringLiteral("7"), "7.00", 7.0},
        {-3, "-3.00", -3.0},
        {QString(), "", QVariant()},
        {QVariant(), "", QVariant()},
    };
    for (const Case& c : cases) {
        edit.setValue(c.set);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text)) << c.set.toString().toStdString();
        EXPECT_EQ(edit.Value(), c.value) << c.set.toString().toStdString();
        EXPECT_EQ(edit.Value().isNull(), c.value.isNull());
    }
    EXPECT_EQ(errorNumberOf([&] { edit.setValue(QStringLiteral("twelve")); }), 380);

    edit.setDecimalPlaces(0);
    edit.setValue(41);
    EXPECT_EQ(edit.Value(), QVariant(qlonglong(41)));
}

TEST(NumericEdit, TypingTakesNumbersOnly)
{
    NumericEdit edit;
    QSignalSpy changed(&edit, &NumericEdit::valueChanged);
    QTest::keyClicks(&edit, QStringLiteral("-1a2.345"));
    EXPECT_EQ(edit.text(), "-12.34") << "letters and a third decimal are refused";
    EXPECT_EQ(edit.Value(), QVariant(-12.34));
    EXPECT_GE(changed.count(), 1);
}

TEST(TimeEdit, TextRoundTripAndTyping)
{
    TimeEdit edit;
    edit.setText(QStringLiteral("07:30 PM"));
    EXPECT_EQ(edit.Text(), "07:30 PM") << "text set by code is kept as it is";
    EXPECT_EQ(edit.time(), QTime(19, 30));

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("9:05a"));
    Q_EMIT edit.editingFinished();
    EXPECT_EQ(edit.Text(), "9:05 AM");
    // Only what a time can hold is typed: letters before the hour, other
    // letters and a third part of digits are refused.
    struct Case { const char* typed; const char* kept; };
    const Case cases[] = {{"am", ""}, {"p7:30", "7:30"}, {"7:3x0 pm", "7:30 pm"}, {"12:00:00:00", "12:00:00"},
                          {"7.30", "73"}};
    for (const Case& c : cases) {
        edit.clear();
        QTest::keyClicks(&edit, QLatin1String(c.typed));
        EXPECT_EQ(edit.text(), QLatin1String(c.kept)) << c.typed;
    }
    edit.setText(QStringLiteral("lunch"));
    EXPECT_FALSE(edit.time().has_value());
}

TEST(LongEdit, ValueRoundTrip)
{
    LongEdit edit;
    EXPECT_TRUE(edit.Value().isNull());
    edit.setValue(42);
    EXPECT_EQ(edit.Value(), QVariant(42));
    edit.setValue(QStringLiteral("2.5"));
    EXPECT_EQ(edit.Value(), QVariant(2));
    edit.setValue(QString());
    EXPECT_TRUE(edit.Value().isNull());
    EXPECT_EQ(errorNumberOf([&] { edit.setValue(QStringLiteral("x")); }), 380);
    EXPECT_EQ(errorNumberOf([&] { edit.setValue(5e9); }), RuntimeError::Overflow);
    QTest::keyClicks(&edit, QStringLiteral("1x2"));
    EXPECT_EQ(edit.Value(), QVariant(12));
}

} // namespace
