#pragma once
// The program's one print preview: a window of its own on a laid-out document,
// to page through, zoom, print (through the print dialog) or save as a PDF file.

#include <QtWidgets/QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace print {

struct PrintDocument;
class PrintOutput;
class PreviewPage;

class PrintPreviewWindow : public QWidget {
    Q_OBJECT
public:
    // `printOutput`: where Print sends the document (none: the program's printer).
    explicit PrintPreviewWindow(std::shared_ptr<const PrintDocument> document,
                                std::shared_ptr<PrintOutput> printOutput = {}, QWidget* parent = nullptr);
    ~PrintPreviewWindow() override;

    const PrintDocument& document() const { return *m_document; }
    int pageCount() const;
    // The page shown, from 0.
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);
    // 1 shows the paper at its size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();

    // The print dialog, then the document on the chosen printer. False when the
    // person cancelled or printing failed (which is said in a message box).
    bool printDocument();
    // Asks for a file and writes the document to it as PDF. False when the
    // person cancelled or the file could not be written (said in a message box).
    bool savePdf();

protected:
    // A fit follows the room the pages have: the scroll area's size, known
    // once the window is laid out, not only the window's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Fit { None, Width, Page };
    void applyZoom(double zoom, Fit fit);
    void refit();
    void showState();
    double pageZoomFor(Fit fit) const;

    std::shared_ptr<const PrintDocument> m_document;
    std::shared_ptr<PrintOutput> m_printOutput;
    int m_page = 0;
    double m_zoom = 1;
    Fit m_fit = Fit::Width;

    QScrollArea* m_scroll;
    PreviewPage* m_view;
    QSpinBox* m_pageBox;
    QLabel* m_pageCount;
    QComboBox* m_zoomBox;
    QAction* m_first;
    QAction* m_previous;
    QAction* m_next;
    QAction* m_last;
};

// Opens the preview of a document, a window that deletes itself when closed,
// `size` pixels big (empty: three quarters of the screen each way), modal to
// the program when `modal`, and returns it.
PrintPreviewWindow* showPrintPreview(std::shared_ptr<const PrintDocument> document, QSize size = QSize(),
                                     std::shared_ptr<PrintOutput> printOutput = {}, bool modal = false);

} // namespace print
