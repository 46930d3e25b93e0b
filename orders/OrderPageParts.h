#pragma once
// What the pages of the order window (frmOrderNew) are made of: their bound
// boxes of notes, flags and dates, the amount boxes the window keeps its
// running totals over, framed groups, and the grid of caption and control
// pairs each page lays its controls out in.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include "platform/runtime/Currency.h"
#include <functional>
#include <memory>

class DateCombo;
class NumericEdit;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace dao {
class Database;
}

namespace orders {

// What a page asks of the window it is on. A page works on the shop's data
// the window has now, and reports a failure of a handler in the window's
// error box under the handler's name.
struct PageHost {
    std::function<std::shared_ptr<dao::Database>()> database;
    std::function<void(const QString& procedure, const std::function<void()>& handler)> guarded;
    // The order's location and number; the number is not yet drawn (-1 or
    // 0) until the order's first save.
    std::function<qint32()> location;
    std::function<qint32()> order;
    // Whether the order shown was never saved.
    std::function<bool()> newOrder;
    // Where the focus goes from a flag the keyboard does not set when the
    // command beside it cannot be used.
    QWidget* close = nullptr;
};

// A list's flag column as the list holds it ("true" or "-1" is True; "false",
// "0" and empty text, a Null flag, are not).
bool listFlag(const QVariant& value);
// A list's column as the list holds it, with empty text read as Null.
QVariant listValue(const QVariant& value);

// The order's amount boxes by column, in lower case: every page adds the
// amounts it shows; the window's running totals and a new order's zeros go
// over all of them.
using AmountBoxes = QHash<QString, NumericEdit*>;
// The amount the box of a column shows (0 for an empty box, or no box).
Currency amountIn(const AmountBoxes& amounts, const QString& column);

// A money box of a column of tblOrderHeader (2 decimals, right-aligned, as
// wide as the largest amount), named "db" and the column, kept in `amounts`.
NumericEdit* amountBox(QWidget* parent, const QString& column, AmountBoxes& amounts);
// A box of notes three lines high at its opening size and never less; Tab
// leaves it.
QPlainTextEdit* notesBox(QWidget* parent, const char* field, const char* name);
QCheckBox* flagBox(QWidget* parent, const char* field, const char* name, const QString& caption);
// A date that can be empty, showing the null-date label then.
DateCombo* dateBox(QWidget* parent, const char* field, const char* name);
QPushButton* commandButton(QWidget* parent, const QString& caption, const char* name);
// The combo is never narrower than its longest row, whatever its list holds
// as it is filled and filled again: no name in it is cut short.
void fitLongestItem(QComboBox& combo);
// A framed group; an empty title draws the frame alone.
QGroupBox* group(const QString& title, const char* name = nullptr);
// "IncomeInstallationPrimary" -> "Income Installation Primary:".
QString captionOf(const QString& column);

// Caption and control pairs laid out `pairs` to a row of a grid, row by row:
// the order they are added in is the order Tab takes through them.
class PairGrid {
public:
    PairGrid(QWidget* page, int pairs);

    // The caption (none when empty) right-aligned before the control, which
    // takes `span` pairs' room; a pair that does not fit the row starts the next.
    QLabel* add(const QString& caption, QWidget* control, int span = 1);
    // A control across the whole row; a row that `grows` takes the room the
    // page has beyond what its rows ask for.
    void wide(QWidget* control, Qt::Alignment alignment = {}, bool grows = false);
    void newRow();
    // The controls' columns share the room left; without a row that grows,
    // what is below the last row is empty.
    void stretch();
    QGridLayout* grid() const { return m_grid; }

private:
    QGridLayout* m_grid;
    int m_pairs;
    int m_row = 0;
    int m_column = 0;
};

} // namespace orders
