#pragma once
// Parts that several inventory windows show the same way: a grey, locked box
// (who entered a record, and when), the scanning windows' "Unit Count:"
// box and button row, the way from their model box to the grid, and their
// error reports.

#include <functional>
#include <initializer_list>

class GridCombo;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class ScanGrid;

namespace inventory {

// Read-only, grey, no tab stop, at most `maxLength` characters.
void showGreyReadOnly(QLineEdit* box, int maxLength);

// "txtUnitCount": the number of rows scanned, shown and never typed into.
QLineEdit* unitCountBox(QWidget* parent);

// Clear at the left, the others at the right. None of them is pressed by
// Enter: Enter belongs to the grid, where a scanner ends every number with it.
QHBoxLayout* scanButtonRow(QPushButton* clear, std::initializer_list<QPushButton*> right);

// Once a model of the list is chosen in `model` (clicked, chosen from the
// drop-down with the keyboard, or typed or scanned and ended with Enter), the
// focus goes to the empty line of `grid`, so that the next scan is a unit and
// not a change of model. It moves once Qt has finished closing the
// drop-down, which otherwise gives the focus back to the model box.
void scanAfterChoosingModel(GridCombo& model, ScanGrid& grid);

// An error report of a scanning window (`print` prints it on the program's
// printer): where the location shows its error reports on the screen (Print
// Error Reports To Screen), it opens in the print preview instead, from which
// it can still be printed. True when it went to the printer, so the window's
// notice to look at the printer follows only then.
bool printErrorReport(const std::function<void()>& print);

} // namespace inventory
