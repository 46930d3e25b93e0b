#pragma once
// The printing template of the list reports printed straight on the
// program's printer object: the page geometry in twips and the layout steps
// every list report shares (margins, line advance, wrapping, cells, rows,
// the boxed column header). Each step traps its own errors with the standard
// error box, named "clsPrintComm." and the step, and leaves only that step;
// its caller goes on.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>
#include <span>

namespace print {
class PrinterObject;
}

// The layout of one printed column.
struct PrintColumnLayout {
    int ColumnWidth = 0;
    // Height of the current cell, written by PrintColumn.
    int ColumnHeight = 0;
    QString ColumnValue;
    int ColumnXstartingPoint = 0;
    QString ColumnCaption;
};

class clsPrintComm {
public:
    // A real length or position to whole twips, halves to the even neighbour;
    // raises overflow (6) outside the signed 32-bit range.
    static int twips(double value);

    // Measures a text's width in twips.
    using Measure = std::function<double(const QString&)>;
    // Breaks a text wider than `width` into lines at spaces (see WrapTextE);
    // raises when it cannot.
    static QStringList wrapLines(const QString& text, int width, const Measure& measure);

    // Page geometry, computed afresh for every copy.
    int LeftMargin = 0;
    int TopMargin = 0;
    int PrintWidth = 0;
    int PrintHeight = 0;
    int CurrentLineY = 0;

    // The margins from the printer's unprintable offsets: LeftMargin is what
    // is left of half an inch beside the offset (0 when the offset is wider),
    // PrintWidth the paper less both; the same down the page.
    bool FindMargins(print::PrinterObject& printer);
    // CurrentLineY moves down by height and gap.
    bool SetNewY(int height, int gap);
    // The lines of a text wider than `width`, broken after the last space
    // that keeps each within width, with one empty line after the last; a
    // word wider than `width` is broken between its characters. Nothing when
    // the step failed.
    std::optional<QStringList> WrapTextE(print::PrinterObject& printer, const QString& text, int width);
    // Measures (print false) or prints one cell of the current row: its text
    // 75 twips right of the column's edge and 50 below the row's top, wrapped
    // to the column's width less 150. Returns the cell's height, also kept in
    // ColumnHeight (0 when the step failed).
    int PrintColumn(print::PrinterObject& printer, PrintColumnLayout& column, bool print);
    // The tallest cell's height plus 100 (0 when the step failed).
    int GetTallest(std::span<const PrintColumnLayout> columns);
    // The boxed header of the columns at CurrentLineY: the first caption's
    // height plus 100 high, captions bold and centred at `points` points;
    // CurrentLineY moves below it.
    bool PrintColumnHeader(print::PrinterObject& printer, std::span<PrintColumnLayout> columns, double points);

    // The shared pieces of the report steps; they raise, and the report step
    // that calls them traps.

    // Prints a header text at LeftMargin on CurrentLineY, wrapped to `room`
    // when wider (lines 50 twips apart); returns the height of its lines, the
    // gaps not counted. CurrentLineY stays.
    int printHeaderText(print::PrinterObject& printer, const QString& text, int room);
    // Prints a text right-aligned at X = PrintWidth on `y`.
    void printRightAligned(print::PrinterObject& printer, const QString& text, int y);
    // Measures the columns' cells (their ColumnValue) and returns the row's height.
    int measureRow(print::PrinterObject& printer, std::span<PrintColumnLayout> columns);
    // Moves to a new page headed by the column header when a row of this
    // height would end less than 200 twips above PrintHeight, and sets the
    // rows' font again; true when it did.
    bool breakPageFor(print::PrinterObject& printer, std::span<PrintColumnLayout> columns, int rowHeight,
                      double headerPoints);
    // Frames the row at CurrentLineY (filled grey under the frame when
    // `shaded`), prints its cells and the lines between its columns, and moves
    // CurrentLineY below it.
    void printRow(print::PrinterObject& printer, std::span<PrintColumnLayout> columns, int rowHeight, bool shaded);
    // The rows' font: regular, 10 points, black.
    static void setRowFont(print::PrinterObject& printer);

private:
    void line(print::PrinterObject& printer, int x, int y, int dx, int dy);
};

// Runs one template step, showing the standard error box naming
// "clsPrintComm." + step when it raises; false then.
bool runPrintStep(const char* step, const std::function<void()>& body);
