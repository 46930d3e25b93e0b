#pragma once
// The viewer window of an order's document pages: a strip of page thumbnails
// across the top and a large view of the selected page below it. A left click
// on a thumbnail selects its page; the page commands (undo, delete, lighten,
// darken, straighten, automatic crop, print) act on the selected page, which
// the large view shows and the status bar names ("Page 2 of 5"); Next Page,
// Previous Page and Goto Page choose another; zoom
// and turn act on the large view's copy only. "Add Page" scans a page from the
// scanner of "Select Scanner". Nothing reaches the database before "Save" or
// "Save and Close"; "Close" and the close box drop every change unasked.
//
// The window stands on its own (no owner, not modal). It is created, given its
// properties and loaded by the library's entry class (Pagelift).

#include "imaging/PageSet.h"
#include "imaging/PageStore.h"
#include "imaging/ViewerGeometry.h"

#include <QtWidgets/QMainWindow>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QScrollBar;

namespace dao {
class Database;
class Field;
class Recordset;
}

namespace imaging {
class LargeView;
class ScannerDialog;
class ThumbnailControl;
}

class frmTiffView : public QMainWindow {
    Q_OBJECT
public:
    explicit frmTiffView(QWidget* parent = nullptr);
    ~frmTiffView() override;

    // The page rows the entry class opened; when it holds rows, it visits the
    // last one so that its row count counts every row.
    void setOrderDocuments(std::shared_ptr<dao::Recordset> rows);
    // Loads the field's image bytes into the thumbnail `index`.
    void ReadFromRecordset(const dao::Field& fld, qint16 index);
    // Lays out the thumbnail strip.
    void ShowThumbs();
    void setOrderNum(qint32 value) { m_key.orderNum = value; }
    void setLocationNum(qint32 value) { m_key.locationNum = value; }
    void setTableName(const QString& value) { m_key.tableName = value; }
    void setFieldName(const QString& value) { m_key.fieldName = value; }
    void setDBObject(std::shared_ptr<dao::Database> db);
    void setFormCaption(const QString& value) { m_formCaption = value; }

    // Loading: the caption, the top left corner of the screen, every page
    // row read, the layout. Raises what reading the rows raises.
    void Form_Load();

    // The commands of the menus.
    void mnuFileAddPage_Click() { AcquirePage(); }
    void mnuFileSelectScanner_Click() { SelectScanner(); }
    void mnuFilePrint_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAndClose_Click();
    void mnuFileClose_Click();
    void mnuEditUndo_Click();
    void mnuEditDeletePage_Click();
    // Show the next, the previous or a chosen page of the order.
    void mnuEditNextPage_Click();
    void mnuEditPreviousPage_Click();
    void mnuEditGotoPage_Click();
    void mnuImageZoomtoWidth_Click();
    void mnuImageZoomIn_Click();
    void mnuRotateRight90_Click();
    void mnuImageFlip180_Click();
    void mnuImageLighten_Click();
    void mnuImageDarken_Click();
    void mnuImageStraighten_Click();
    void mnuImageAutoCrop_Click();
    // Scanning: the choice of scanner, and one page scanned into a new thumbnail.
    void SelectScanner();
    void AcquirePage();

    // The mouse on a thumbnail: any button pressed, and a click.
    void XpressThumb_MouseDown(int index, Qt::MouseButton button);
    void XpressThumb_Click(int index);

    // The window's parts.
    const imaging::PageSet& pages() const { return m_pages; }
    imaging::ThumbnailControl* XpressThumb(int index) const;
    imaging::LargeView* XpressFull() const { return m_full; }
    QScrollBar* HScroll1() const { return m_scroll; }
    QWidget* Picture1() const { return m_strip; }
    QAction* action(const QString& name) const;
    imaging::ViewerMeasures measures() const { return m_measures; }
    // Twips as this screen's pixels.
    int pixels(int twips) const;

    // How "Select Scanner" runs its dialog (a test answers it instead); the
    // default shows it modally.
    using ScannerDialogRunner = std::function<int(imaging::ScannerDialog&)>;
    static void setScannerDialogRunner(ScannerDialogRunner runner);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void Form_Resize();
    // Makes the thumbnail controls match the page set.
    void syncThumbs();
    void showInLargeView(int index);
    // Selects and shows the page at that place (from 1; past the end the
    // last), or empties the view when no page is left.
    void showPage(int position);
    // Next, Previous and Goto Page, and "Page n of m", as the pages stand.
    void updatePageCommands();
    // Runs a page command on the selected page, or asks for one with `prompt`.
    bool pageSelected(const QString& prompt);
    void editPage(const char* procedure, const QString& prompt, const std::function<QImage(const QImage&)>& edit);
    // Saves every page; false when nothing was saved (the person said no, or
    // the save failed, which it says).
    bool ReplaceOrderPages();
    // The database and rows of the page table, opened again after the program
    // closed its databases.
    void ensureDatabase();
    void releaseDatabase();

    imaging::OrderPagesKey m_key;
    QString m_formCaption;
    std::shared_ptr<dao::Database> m_db;
    std::shared_ptr<dao::Recordset> m_rows;
    QString m_dbPath;
    // What the stored pages were when read or last saved here.
    imaging::PagesFingerprint m_storedPages;

    imaging::PageSet m_pages;
    Qt::MouseButton m_lastMouseButton = Qt::NoButton;
    imaging::ViewerMeasures m_measures;

    QWidget* m_client = nullptr;
    QWidget* m_strip = nullptr;
    QScrollBar* m_scroll = nullptr;
    imaging::LargeView* m_full = nullptr;
    QLabel* m_pageLabel = nullptr;
    std::map<int, imaging::ThumbnailControl*> m_thumbs;
};
