#pragma once
// The grid that every scanning window types its units into (receiving,
// check-out, check-in, on-hand counts): its columns come from a scan layout,
// each row is one unit, and below the last row stands an empty line that
// becomes a new row as soon as something is typed into it.
//
// - Every character typed into a cell, by hand or by a bar-code scanner that
//   types, is taken in upper case; a number column takes at most 256
//   characters, a quantity column only a whole number.
// - Enter ends the cell and moves to the next one, from the last cell of a
//   row to the first cell of the next, so that a scanner that types a number
//   and presses Enter fills the grid as the keyboard does. Tab does the same.
// - Delete on a row chosen by its row heading (or Ctrl+Delete in any of its
//   cells) removes the row.
// - rowAdded and rowDeleted tell the window to show the new count.

#include "inventory/ScanLayouts.h"

#include <QtWidgets/QTableWidget>

class ScanGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ScanGrid(QWidget* parent = nullptr);
    ~ScanGrid() override;

    // Removes every column and row and shows these columns, left to right.
    void setScanColumns(const QList<inventory::ScanColumn>& columns);
    const QList<inventory::ScanColumn>& scanColumns() const { return m_columns; }

    // The rows typed so far (the empty line below them not counted).
    int Rows() const;
    // The rows' cells by column name, first row first.
    QList<inventory::ScanRow> scannedRows() const;
    // Removes every row (Clear).
    void RemoveAll();
    // Makes the first cell of the empty line the current one, ready for a scan.
    void toNewLine();

Q_SIGNALS:
    void rowAdded();
    void rowDeleted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    class CellDelegate;

    // The empty line is the last row; a row of text above it is a unit.
    int newLineRow() const { return rowCount() - 1; }
    void appendNewLine();
    void cellChanged(QTableWidgetItem* item);
    void moveToNextCell();

    QList<inventory::ScanColumn> m_columns;
    bool m_filling = false;
};
