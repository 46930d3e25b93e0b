#pragma once
// The printer object the list reports draw on: one object for the whole
// program (Printer()), whose settings stay from one report to the next. Every
// position, size and measure is in twips once ScaleMode is 1, in printer
// coordinates (origin at the top left corner of the printable area).
//
// A document begins with the first output after the last EndDoc (or at
// NewPage) and goes to the printer object's output: the printer chosen in
// Printer Setup unless another output is set. A document the output cannot
// take (it fails to begin or to print a page) raises that failure once; the
// rest of its output is dropped up to its EndDoc. A document the person
// cancelled (the choice of a PDF file) is dropped the same way, silently. Text is measured with the
// output's metrics in the current font, as printing it takes.

#include "platform/print/PrintDocument.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QPageSize>
#include <memory>

class QLocale;
class QPrinter;

namespace print {

class PrintOutput;
class PageSink;

// The forms of Line: a line, a rectangle's outline, a rectangle filled.
enum class LineForm { Line, Box, FilledBox };

// The scale units of ScaleX and ScaleY.
namespace Scale {
constexpr int Twips = 1;
constexpr int Points = 2;
constexpr int Pixels = 3;
constexpr int Characters = 4;
constexpr int Inches = 5;
constexpr int Millimeters = 6;
constexpr int Centimeters = 7;
}

// What GetDeviceCaps reads of a device: its resolution, its paper and its
// unprintable offsets, in device pixels.
struct DeviceContext {
    int dpiX = 0;
    int dpiY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    int printableWidth = 0;
    int printableHeight = 0;
};

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// The value of one capability of a device; 0 for an index it does not know.
int GetDeviceCaps(const DeviceContext& hdc, int index);

class PrinterObject {
public:
    explicit PrinterObject(std::shared_ptr<PrintOutput> output);
    ~PrinterObject();
    PrinterObject(const PrinterObject&) = delete;
    PrinterObject& operator=(const PrinterObject&) = delete;

    // The output of the next document. Changing it abandons a document begun.
    std::shared_ptr<PrintOutput> output() const { return m_output; }
    void setOutput(std::shared_ptr<PrintOutput> output);

    // Settings; each setter raises when no document can be printed (no printer).
    int ScaleMode() const { return m_scaleMode; }
    void setScaleMode(int mode); // 1 (twips) only: 380 otherwise
    int PrintQuality() const { return m_printQuality; }
    void setPrintQuality(int quality);
    // 1 portrait, 2 landscape (380 otherwise); kept by the output, so that the
    // printer of Printer Setup shows it. Width and Height follow it.
    int Orientation() const;
    void setOrientation(int orientation);
    // Pen width of lines and boxes, in device pixels.
    int DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(int width);
    QString FontName() const { return m_fontName; }
    void setFontName(const QString& name);
    double FontSize() const { return m_fontSize; }
    void setFontSize(double points);
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold);
    bool FontTransparent() const { return m_fontTransparent; }
    void setFontTransparent(bool transparent);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);
    double CurrentX() const { return m_currentX; }
    void setCurrentX(double x) { m_currentX = x; }
    double CurrentY() const { return m_currentY; }
    void setCurrentY(double y) { m_currentY = y; }
    // The name the next document is printed under (the print queue's job, the
    // suggested PDF file); "Quenzar" until set.
    QString DocName() const { return m_docName; }
    void setDocName(const QString& name) { m_docName = name; }

    // The device of the output, for GetDeviceCaps.
    DeviceContext hdc() const;
    // The paper's width and height in twips, in the current orientation.
    int Width() const;
    int Height() const;
    // A value converted between scale units (Scale::Pixels are the device's).
    double ScaleX(double value, int fromScale, int toScale) const;
    double ScaleY(double value, int fromScale, int toScale) const;
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // Prints the text with its top left corner at (CurrentX, CurrentY); then
    // CurrentX is 0 and CurrentY one text height lower.
    void Print(const QString& text);
    // Prints a value's text (numbers as the runtime writes them).
    void Print(const QVariant& value);
    void Print(const char* text) { Print(QString::fromUtf8(text)); }
    // From (x1, y1) to (x1 + dx, y1 + dy), in ForeColor and DrawWidth; then
    // CurrentX and CurrentY are the end point.
    void Line(double x1, double y1, double dx, double dy, LineForm form = LineForm::Line);
    // Ends the page: later output goes on a new page with the same settings.
    void NewPage();
    // Ends the document and hands it to the output; nothing when nothing was
    // printed since the last one. Raises when the output fails; the document
    // is then abandoned.
    void EndDoc();
    // Abandons the document begun: nothing of it is printed.
    void KillDoc();
    // True between a document's first output and its EndDoc or KillDoc.
    bool documentOpen() const { return m_sink != nullptr || m_discarding; }
    // The number of pages of the open document so far, the current one included.
    int pageCount() const { return documentOpen() ? m_pagesDone + 1 : 0; }

    // Back to the settings a new program starts with (for tests and the
    // program's start); abandons a document begun.
    void reset();

private:
    void checkReady() const;
    bool ensureDocument();
    const QFont& font() const;
    double pixelsToTwips(double pixels) const;

    std::shared_ptr<PrintOutput> m_output;
    // The device's resolution while a document is open.
    int m_documentDpi = 0;
    std::unique_ptr<PageSink> m_sink;
    bool m_discarding = false;
    Page m_page;
    int m_pagesDone = 0;

    int m_scaleMode = 1;
    int m_printQuality = -3;
    int m_drawWidth = 1;
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_fontBold = false;
    bool m_fontTransparent = true;
    QColor m_foreColor = Qt::black;
    double m_currentX = 0;
    double m_currentY = 0;
    QString m_docName = QStringLiteral("Quenzar");
    mutable std::optional<QFont> m_font;
};

// The program's one printer object; its output is the printer of Printer Setup
// until another is set.
PrinterObject& Printer();
// The printer, paper and orientation chosen in Printer Setup. Without a
// printer installed the paper starts as the locale's (localePaper).
QPrinter& printerSettings();
// The paper a shop in the locale's country buys: letter in the United
// States (and where letter is the stock, and in the C locale), else A4.
QPageSize::PageSizeId localePaper(const QLocale& locale);

// Sets the program's printer object to another output for the life of a scope
// (a test's recording or PDF files), with the settings a new program starts
// with, and puts both back afterwards.
class ScopedPrinterOutput {
public:
    explicit ScopedPrinterOutput(std::shared_ptr<PrintOutput> output);
    ~ScopedPrinterOutput();
    ScopedPrinterOutput(const ScopedPrinterOutput&) = delete;
    ScopedPrinterOutput& operator=(const ScopedPrinterOutput&) = delete;

private:
    std::shared_ptr<PrintOutput> m_previous;
};

} // namespace print
