#include "reports/clsPrintComm.h"

#include "core/MessageBoxes.h"
#include "platform/print/PrinterObject.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

using print::LineForm;
using print::PrinterObject;

namespace {

const QColor Shade(192, 192, 192);

int checkedSum(qint64 sum)
{
    if (sum < std::numeric_limits<qint32>::min() || sum > std::numeric_limits<qint32>::max()) {
        raiseRuntimeError(RuntimeError::Overflow);
    }
    return static_cast<int>(sum);
}

} // namespace

bool runPrintStep(const char* step, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("clsPrintComm.") + QLatin1String(step), error);
        return false;
    }
}

int clsPrintComm::twips(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max())) {
        raiseRuntimeError(RuntimeError::Overflow);
    }
    return static_cast<int>(rounded);
}

QStringList clsPrintComm::wrapLines(const QString& text, int width, const Measure& measure)
{
    // The rest of the text still to place starts at `start`; the line being
    // tried is its first n characters. The first break keeps its space at the
    // head of the next line (which is measured with it); every later break
    // starts the next line after the space.
    const qsizetype length = text.size();
    QStringList lines{QString(), QString()};
    qsizetype start = 0;
    qsizetype n = 1;
    qsizetype k = 0;
    bool broken = false;
    for (;;) {
        ++n;
        QString candidate = text.mid(start, n);
        if (twips(measure(candidate)) > width) {
            const qsizetype tooWide = n;
            do {
                --n;
                candidate = text.mid(start, n);
            } while (n > 0 && !candidate.endsWith(QLatin1Char(' ')));
            lines.append(QString());
            if (n > 0) {
                lines[k] = vb::Trim(candidate);
                start += broken ? n : n - 1;
            } else {
                // No space to break at: the word is wider than the line, and
                // is broken after the last character that still fits.
                n = std::max<qsizetype>(1, tooWide - 1);
                lines[k] = text.mid(start, n);
                start += n;
                if (start >= length) {
                    // Nothing left: the empty line after it ends the list.
                    lines.removeLast();
                    return lines;
                }
            }
            ++k;
            broken = true;
            n = 0;
        }
        const qsizetype p = broken ? start + n + 1 : n;
        if (p > length) {
            lines[k] = candidate;
            return lines;
        }
    }
}

bool clsPrintComm::FindMargins(PrinterObject& printer)
{
    return runPrintStep("FindMargins", [&] {
        const print::DeviceContext hdc = printer.hdc();
        const int offX = twips(printer.ScaleX(print::GetDeviceCaps(hdc, print::PHYSICALOFFSETX), print::Scale::Pixels,
                                              print::Scale::Twips));
        const int offY = twips(printer.ScaleY(print::GetDeviceCaps(hdc, print::PHYSICALOFFSETY), print::Scale::Pixels,
                                              print::Scale::Twips));
        if (offX <= 720) {
            LeftMargin = 720 - offX;
            PrintWidth = printer.Width() - 2 * offX - 2 * (720 - offX);
        } else {
            LeftMargin = 0;
            PrintWidth = printer.Width() - 2 * offX;
        }
        if (offY <= 720) {
            TopMargin = 720 - offY;
            PrintHeight = printer.Height() - 2 * offY - 2 * (720 - offY);
        } else {
            TopMargin = 0;
            PrintHeight = printer.Height() - 2 * offY;
        }
    });
}

bool clsPrintComm::SetNewY(int height, int gap)
{
    return runPrintStep("SetNewY", [&] {
        CurrentLineY = checkedSum(static_cast<qint64>(CurrentLineY) + height + gap);
    });
}

std::optional<QStringList> clsPrintComm::WrapTextE(PrinterObject& printer, const QString& text, int width)
{
    std::optional<QStringList> lines;
    runPrintStep("WrapTextE", [&] {
        lines = wrapLines(text, width, [&printer](const QString& s) { return printer.TextWidth(s); });
    });
    return lines;
}

int clsPrintComm::PrintColumn(PrinterObject& printer, PrintColumnLayout& column, bool print)
{
    column.ColumnHeight = 0;
    runPrintStep("PrintColumn", [&] {
        const int room = column.ColumnWidth - 150;
        const int x = column.ColumnXstartingPoint + 75;
        if (twips(printer.TextWidth(column.ColumnValue)) > room) {
            const std::optional<QStringList> lines = WrapTextE(printer, column.ColumnValue, room);
            if (!lines) { raiseRuntimeError(RuntimeError::TypeMismatch); }
            int height = 0;
            for (const QString& line : *lines) {
                const int lineHeight = twips(printer.TextHeight(line));
                if (print) {
                    printer.setCurrentX(x);
                    printer.setCurrentY(CurrentLineY + 50 + height);
                    printer.Print(line);
                }
                height = checkedSum(static_cast<qint64>(height) + lineHeight);
            }
            column.ColumnHeight = height;
        } else {
            if (print) {
                printer.setCurrentX(x);
                printer.setCurrentY(CurrentLineY + 50);
                printer.Print(column.ColumnValue);
            }
            column.ColumnHeight = twips(printer.TextHeight(column.ColumnValue));
        }
    });
    return column.ColumnHeight;
}

int clsPrintComm::GetTallest(std::span<const PrintColumnLayout> columns)
{
    int tallest = 0;
    runPrintStep("GetTallest", [&] {
        int highest = 0;
        for (const PrintColumnLayout& column : columns) { highest = std::max(highest, column.ColumnHeight); }
        tallest = checkedSum(static_cast<qint64>(highest) + 100);
    });
    return tallest;
}

void clsPrintComm::line(PrinterObject& printer, int x, int y, int dx, int dy)
{
    printer.Line(x, y, dx, dy, LineForm::Line);
}

int clsPrintComm::printHeaderText(PrinterObject& printer, const QString& text, int room)
{
    if (twips(printer.TextWidth(text)) <= room) {
        printer.setCurrentX(LeftMargin);
        printer.setCurrentY(CurrentLineY);
        printer.Print(text);
        return twips(printer.TextHeight(text));
    }
    const std::optional<QStringList> lines = WrapTextE(printer, text, room);
    if (!lines) { raiseRuntimeError(RuntimeError::TypeMismatch); }
    int height = 0;
    int y = CurrentLineY;
    for (const QString& entry : *lines) {
        const int entryHeight = twips(printer.TextHeight(entry));
        printer.setCurrentX(LeftMargin);
        printer.setCurrentY(y);
        printer.Print(entry);
        y = checkedSum(static_cast<qint64>(y) + entryHeight + 50);
        height = checkedSum(static_cast<qint64>(height) + entryHeight);
    }
    return height;
}

void clsPrintComm::printRightAligned(PrinterObject& printer, const QString& text, int y)
{
    printer.setCurrentX(PrintWidth - twips(printer.TextWidth(text)));
    printer.setCurrentY(y);
    printer.Print(text);
}

bool clsPrintComm::PrintColumnHeader(PrinterObject& printer, std::span<PrintColumnLayout> columns, double points)
{
    return runPrintStep("PrintColumnHeader", [&] {
        if (columns.empty()) { return; }
        printer.setFontSize(points);
        const int headerHeight = twips(printer.TextHeight(columns.front().ColumnCaption)) + 100;
        printer.setForeColor(Qt::black);
        printer.Line(columns.front().ColumnXstartingPoint, CurrentLineY, PrintWidth, headerHeight, LineForm::Box);
        for (std::size_t i = 1; i < columns.size(); ++i) {
            line(printer, columns[i].ColumnXstartingPoint, CurrentLineY, 0, headerHeight);
        }
        printer.setFontBold(true);
        for (const PrintColumnLayout& column : columns) {
            printer.setCurrentX(column.ColumnXstartingPoint +
                                twips(column.ColumnWidth / 2.0 - printer.TextWidth(column.ColumnCaption) / 2.0));
            printer.setCurrentY(CurrentLineY + 50);
            printer.Print(column.ColumnCaption);
        }
        SetNewY(headerHeight, 0);
    });
}

void clsPrintComm::setRowFont(PrinterObject& printer)
{
    printer.setFontBold(false);
    printer.setFontSize(10);
    printer.setForeColor(Qt::black);
}

int clsPrintComm::measureRow(PrinterObject& printer, std::span<PrintColumnLayout> columns)
{
    for (PrintColumnLayout& column : columns) { PrintColumn(printer, column, false); }
    return GetTallest(columns);
}

bool clsPrintComm::breakPageFor(PrinterObject& printer, std::span<PrintColumnLayout> columns, int rowHeight,
                                double headerPoints)
{
    if (static_cast<qint64>(CurrentLineY) + rowHeight + 200 <= PrintHeight) { return false; }
    CurrentLineY = TopMargin;
    printer.NewPage();
    PrintColumnHeader(printer, columns, headerPoints);
    setRowFont(printer);
    return true;
}

void clsPrintComm::printRow(PrinterObject& printer, std::span<PrintColumnLayout> columns, int rowHeight, bool shaded)
{
    if (shaded) {
        printer.setForeColor(Shade);
        printer.Line(LeftMargin, CurrentLineY, PrintWidth, rowHeight, LineForm::FilledBox);
        printer.setForeColor(Qt::black);
    }
    printer.Line(LeftMargin, CurrentLineY, PrintWidth, rowHeight, LineForm::Box);
    for (PrintColumnLayout& column : columns) { PrintColumn(printer, column, true); }
    for (std::size_t i = 1; i < columns.size(); ++i) {
        line(printer, columns[i].ColumnXstartingPoint, CurrentLineY, 0, rowHeight);
    }
    SetNewY(rowHeight, 0);
}
