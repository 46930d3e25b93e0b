#pragma once
// The print engine of the columnar batch reports: a document built line by
// line and page by page in twips, then shown in the program's print preview
// or printed. Positions are printer coordinates, as the printer object's;
// texts are measured in the engine's current font with the output's metrics,
// so that what is measured is what is drawn.
//
// A line has a top (the current Y); text printed on it stands 50 twips below
// that top. NewLine moves the current Y to the lowest point reached by what
// was printed or drawn since the last new line, and at least by the line
// spacing times the height of a line of the current font. The title and
// sub-title are centred above the document's first line on page 1; with page
// numbers on, each page carries "Page n of m" under the bottom limit.

#include "platform/print/PrintDocument.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>

namespace print {

class PrintOutput;

class SWBPrintEngine {
public:
    // Text stands this far below the top of its line.
    static constexpr double TextTopGap = 50;

    // `output`: where the engine measures, and where PrintOut prints (none:
    // the program's printer object's output as each document starts).
    explicit SWBPrintEngine(std::shared_ptr<PrintOutput> output = {});
    ~SWBPrintEngine();
    SWBPrintEngine(const SWBPrintEngine&) = delete;
    SWBPrintEngine& operator=(const SWBPrintEngine&) = delete;

    // Begins a new document (the last one is dropped) with the settings as they stand.
    void StartDoc();
    // 1: twips, the only unit the engine takes (380 otherwise).
    void setUnit(int unit);
    // 1 portrait, 2 landscape (380 otherwise).
    void setOrientation(int orientation);
    void setCopies(int copies);
    // The height of an empty line, in lines of the current font (1.3 gives air between lines).
    void setLineSpacing(double spacing);
    // True: "Page n of m" at the foot of every page.
    void setPageNumbers(bool on);
    void setFontName(const QString& name);
    void setFontSize(double points);
    // 1 bold, 0 regular.
    void setFontBold(int bold);
    void setFont(const QString& name, double points, int bold);
    void setTopLimit(double y);
    void setBottomLimit(double y);
    void setTitle(const QString& title);
    void setSubTitle(const QString& subTitle);

    double CurrentY() const { return m_currentY; }
    void setCurrentY(double y) { m_currentY = y; }
    double CurrentX() const { return m_currentX; }
    void setCurrentX(double x) { m_currentX = x; }

    // Prints the value's text at X on the current line; the current Y stays.
    void PrintText(double x, const QVariant& value);
    void DrawLine(double x1, double y1, double x2, double y2);
    void NewLine();
    void NewPage();
    void EndDoc();

    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // Whether PrintOut shows the print dialog first.
    void setPrintDialog(bool show) { m_printDialog = show; }
    bool printDialog() const { return m_printDialog; }
    // The preview window: sized to `heightTwips` by `widthTwips` when `sized`
    // (else three quarters of the screen), modal to the program when `modal`,
    // at `zoomPercent` (0: the paper's width fills the window).
    void setPreviewSettings(bool sized, int heightTwips, int widthTwips, bool modal, bool toolbar, int zoomPercent);
    // Shows the ended document in the program's print preview.
    void Preview();
    // Prints the ended document; false when the person cancelled the print
    // dialog (or the choice of a file). Raises when printing fails.
    bool PrintOut();
    void Close();

    // The document as built so far (ended: complete with title and page numbers).
    const PrintDocument& document() const { return *m_document; }
    bool ended() const { return m_ended; }
    // The preview window's size in pixels as the settings give it (empty: the default).
    QSize previewSize() const;

private:
    void ensureDocument();
    void reach(double y);
    const QFont& font() const;
    Page& page();
    void placeHeadings();

    std::shared_ptr<PrintOutput> m_fixedOutput;
    std::shared_ptr<PrintOutput> m_output;
    std::shared_ptr<PrintDocument> m_document;
    bool m_ended = false;

    int m_orientation = OrientationPortrait;
    int m_copies = 1;
    double m_lineSpacing = 1;
    bool m_pageNumbers = false;
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_fontBold = false;
    mutable std::optional<QFont> m_font;
    double m_topLimit = 0;
    double m_bottomLimit = 0;
    QString m_title;
    QString m_subTitle;
    double m_currentX = 0;
    double m_currentY = 0;
    double m_lineBottom = 0;
    // The top of the document's first printed line, under which the headings stand.
    std::optional<double> m_firstLineY;
    bool m_printDialog = true;

    bool m_previewSized = false;
    QSize m_previewTwips;
    bool m_previewModal = false;
    int m_previewZoom = 0;
};

} // namespace print
