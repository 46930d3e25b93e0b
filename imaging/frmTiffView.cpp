#include "imaging/frmTiffView.h"

#include "core/DatabaseReopen.h"
#include "core/MessageBoxes.h"
#include "imaging/PageControls.h"
#include "imaging/PageImage.h"
#include "imaging/PagePrint.h"
#include "imaging/ScannerDialog.h"
#include "imaging/pageliftTwain.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/print/PrinterObject.h"
#include "platform/print/PrintOutput.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/scan/Scanner.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>
#include <optional>
#include <QtGui/QCloseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QScrollBar>
#include <cmath>

using namespace imaging;

namespace {

const QString SelectTitle = QStringLiteral("Select Image:");

// The hourglass for the life of a scope.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

frmTiffView::ScannerDialogRunner& scannerDialogRunner()
{
    static frmTiffView::ScannerDialogRunner runner;
    return runner;
}

// One item of the menus: its name, caption and whether it is enabled; a
// caption of "-" is a separator, and items of `parent` make up a submenu.
struct MenuItem {
    const char* name;
    const char* caption;
    bool enabled;
    const char* parent;
};

} // namespace

frmTiffView::frmTiffView(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmTiffView"));
    setWindowTitle(QStringLiteral("ImagXpress - TIFF View"));

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    m_strip = new QWidget(m_client);
    m_strip->setObjectName(QStringLiteral("Picture1"));
    m_strip->setAccessibleName(QStringLiteral("Pages"));
    m_strip->setAutoFillBackground(true);
    m_strip->setBackgroundRole(QPalette::Mid);
    m_scroll = new QScrollBar(Qt::Horizontal, m_client);
    m_scroll->setObjectName(QStringLiteral("HScroll1"));
    m_scroll->setAccessibleName(QStringLiteral("Scroll the pages"));
    m_full = new LargeView(m_client);
    m_full->setAccessibleName(QStringLiteral("Page view"));
    m_client->installEventFilter(this);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { ShowThumbs(); });

    buildMenus();
    m_pageLabel = new QLabel(QStringLiteral("No pages"), this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    statusBar()->addWidget(m_pageLabel);

    // The design size, and the controls where the design has them.
    resize(pixels(ViewerDesign::ClientWidth),
           pixels(ViewerDesign::ClientHeight) + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    m_strip->setGeometry(pixels(ViewerDesign::Left), pixels(ViewerDesign::StripTop), pixels(ViewerDesign::ControlWidth),
                         pixels(ViewerDesign::StripHeight));
    m_scroll->setGeometry(pixels(ViewerDesign::Left), pixels(ViewerDesign::ScrollTop),
                          pixels(ViewerDesign::ControlWidth), pixels(ViewerDesign::ScrollHeight));
    m_full->setGeometry(pixels(ViewerDesign::Left), pixels(ViewerDesign::LargeViewTop),
                        pixels(ViewerDesign::ControlWidth), pixels(ViewerDesign::LargeViewHeight));
    syncThumbs();

    // The databases close for a backup or a change of folder: the window lets
    // go of its connection and opens the file again when it saves.
    connect(&DatabaseReopen::notifier(), &DatabaseReopen::closing, this, &frmTiffView::releaseDatabase);
}

frmTiffView::~frmTiffView() = default;

void frmTiffView::setScannerDialogRunner(ScannerDialogRunner runner)
{
    scannerDialogRunner() = std::move(runner);
}

int frmTiffView::pixels(int twips) const
{
    return int(std::lround(twips * logicalDpiX() / 1440.0));
}

void frmTiffView::buildMenus()
{
    static const MenuItem items[] = {
        {"mnuFile", "&File", true, nullptr},
        {"mnuFileAddPage", "Add Page", true, "mnuFile"},
        {"mnuFileScanner", "Scanner Options", true, "mnuFile"},
        {"mnuFileSelectScanner", "Select Scanner", true, "mnuFileScanner"},
        {"mnuFileSep1", "-", true, "mnuFile"},
        {"mnuFilePrint", "Print", true, "mnuFile"},
        {"mnuFilePrinterSetup", "Printer Setup", false, "mnuFile"},
        {"mnuFileSep2", "-", true, "mnuFile"},
        {"mnuFileFax", "Fax", false, "mnuFile"},
        {"mnuFileSendMail", "Send Mail", false, "mnuFile"},
        {"mnuFileSep3", "-", true, "mnuFile"},
        {"mnuFileSave", "Save", true, "mnuFile"},
        {"mnuFileSaveAndClose", "Save and Close", true, "mnuFile"},
        {"mnuFileSep4", "-", true, "mnuFile"},
        {"mnuFileClose", "Close", true, "mnuFile"},
        {"mnuView", "&View", false, nullptr},
        {"mnuViewToolBar", "ToolBar", true, "mnuView"},
        {"mnuViewThumbNail", "ThumbNails", true, "mnuView"},
        {"mnuViewOptions", "Options", true, "mnuView"},
        {"mnuEdit", "&Edit", true, nullptr},
        {"mnuEditUndo", "Undo", true, "mnuEdit"},
        {"mnuEditSep0", "-", true, "mnuEdit"},
        {"mnuEditDeletePage", "Delete Page", true, "mnuEdit"},
        {"mnuEditPageLocation", "Insert Page Location", false, "mnuEdit"},
        {"mnuEditInsertBefore", "Insert Before", true, "mnuEditPageLocation"},
        {"mnuEditInsertAfter", "Insert After", true, "mnuEditPageLocation"},
        {"mnuEditSep1", "-", true, "mnuEdit"},
        {"mnuEditNextPage", "Next Page", false, "mnuEdit"},
        {"mnuEditPreviousPage", "Previous Page", false, "mnuEdit"},
        {"mnuEditGotoPage", "Goto Page", false, "mnuEdit"},
        {"mnuImage", "&Image", true, nullptr},
        {"mnuImageInformation", "Image Information", false, "mnuImage"},
        {"mnuImageSep1", "-", true, "mnuImage"},
        {"mnuImageZoomtoWidth", "Zoom to Width", true, "mnuImage"},
        {"mnuImageSep2", "-", true, "mnuImage"},
        {"mnuImageZoomIn", "Zoom In", true, "mnuImage"},
        {"mnuImageZoomOut", "Zoom Out", false, "mnuImage"},
        {"mnuImageSep3", "-", true, "mnuImage"},
        {"mnuImageEnhanceImage", "Enhance Image", false, "mnuImage"},
        {"mnuImageSep4", "-", true, "mnuImage"},
        {"mnuRotateRight90", "Rotate Right 90 degrees", true, "mnuImage"},
        {"mnuImageFlip180", "Flip 180 degrees", true, "mnuImage"},
        {"mnuImageSep5", "-", true, "mnuImage"},
        {"mnuImageLighten", "Lighten", true, "mnuImage"},
        {"mnuImageDarken", "Darken", true, "mnuImage"},
        {"mnuImageSep6", "-", true, "mnuImage"},
        {"mnuImageStraighten", "Straighten", true, "mnuImage"},
        {"mnuImageAutoCrop", "AutoCrop", true, "mnuImage"},
    };
    const std::map<QString, void (frmTiffView::*)()> commands{
        {QStringLiteral("mnuFileAddPage"), &frmTiffView::mnuFileAddPage_Click},
        {QStringLiteral("mnuFileSelectScanner"), &frmTiffView::mnuFileSelectScanner_Click},
        {QStringLiteral("mnuFilePrint"), &frmTiffView::mnuFilePrint_Click},
        {QStringLiteral("mnuFileSave"), &frmTiffView::mnuFileSave_Click},
        {QStringLiteral("mnuFileSaveAndClose"), &frmTiffView::mnuFileSaveAndClose_Click},
        {QStringLiteral("mnuFileClose"), &frmTiffView::mnuFileClose_Click},
        {QStringLiteral("mnuEditUndo"), &frmTiffView::mnuEditUndo_Click},
        {QStringLiteral("mnuEditDeletePage"), &frmTiffView::mnuEditDeletePage_Click},
        {QStringLiteral("mnuEditNextPage"), &frmTiffView::mnuEditNextPage_Click},
        {QStringLiteral("mnuEditPreviousPage"), &frmTiffView::mnuEditPreviousPage_Click},
        {QStringLiteral("mnuEditGotoPage"), &frmTiffView::mnuEditGotoPage_Click},
        {QStringLiteral("mnuImageZoomtoWidth"), &frmTiffView::mnuImageZoomtoWidth_Click},
        {QStringLiteral("mnuImageZoomIn"), &frmTiffView::mnuImageZoomIn_Click},
        {QStringLiteral("mnuRotateRight90"), &frmTiffView::mnuRotateRight90_Click},
        {QStringLiteral("mnuImageFlip180"), &frmTiffView::mnuImageFlip180_Click},
        {QStringLiteral("mnuImageLighten"), &frmTiffView::mnuImageLighten_Click},
        {QStringLiteral("mnuImageDarken"), &frmTiffView::mnuImageDarken_Click},
        {QStringLiteral("mnuImageStraighten"), &frmTiffView::mnuImageStraighten_Click},
        {QStringLiteral("mnuImageAutoCrop"), &frmTiffView::mnuImageAutoCrop_Click},
    };

    std::map<QString, QMenu*> menus;
    for (const MenuItem& item : items) {
        const QString name = QLatin1String(item.name);
        const QString caption = QString::fromLatin1(item.caption);
        const bool hasItems = std::any_of(std::begin(items), std::end(items), [&](const MenuItem& other) {
            return other.parent && name == QLatin1String(other.parent);
        });
        if (hasItems) {
            QMenu* menu = item.parent ? menus.at(QLatin1String(item.parent))->addMenu(caption)
                                      : menuBar()->addMenu(caption);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            menu->menuAction()->setEnabled(item.enabled);
            menus[name] = menu;
            continue;
        }
        QMenu* menu = menus.at(QLatin1String(item.parent));
        QAction* action = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
        action->setObjectName(name);
        action->setEnabled(item.enabled);
        if (const auto it = commands.find(name); it != commands.end()) {
            connect(action, &QAction::triggered, this, it->second);
        }
    }
}

QAction* frmTiffView::action(const QString& name) const
{
    const QList<QAction*> all = menuBar()->findChildren<QAction*>(name);
    return all.isEmpty() ? nullptr : all.first();
}

void frmTiffView::setOrderDocuments(std::shared_ptr<dao::Recordset> rows)
{
    m_rows = std::move(rows);
    if (m_rows && !(m_rows->BOF() && m_rows->EOF_())) {
        m_rows->MoveLast();
        m_rows->MoveFirst();
    }
}

void frmTiffView::setDBObject(std::shared_ptr<dao::Database> db)
{
    m_db = std::move(db);
    m_dbPath = m_db ? m_db->Name() : QString();
}

void frmTiffView::ReadFromRecordset(const dao::Field& fld, qint16 index)
{
    imaging::ReadFromRecordset(fld, index, m_pages);
    syncThumbs();
}

void frmTiffView::Form_Load()
{
    setWindowTitle(m_formCaption);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) { move(screen->availableGeometry().topLeft()); }
    if (m_rows) {
        // The program stays responsive while many pages load.
        m_storedPages = LoadOrderPages(*m_rows, m_pages, [] { QCoreApplication::processEvents(); });
    }
    syncThumbs();
    Form_Resize();
    ShowThumbs();
    // The first page stands in the large view from the start.
    showPage(1);
}

bool frmTiffView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize) { Form_Resize(); }
    return QMainWindow::eventFilter(watched, event);
}

void frmTiffView::Form_Resize()
{
    try {
        if (isMinimized()) { return; }
        const double toTwips = 1440.0 / logicalDpiX();
        const int windowWidth = windowWidthOf(int(std::lround(m_client->width() * toTwips)));
        const int windowHeight = windowHeightOf(int(std::lround(m_client->height() * toTwips)));
        m_measures = resized(m_measures, windowWidth, windowHeight, false);
        const int width = std::max(1, pixels(m_measures.controlWidth));
        m_strip->resize(width, m_strip->height());
        m_scroll->resize(width, m_scroll->height());
        m_full->resize(width, std::max(1, pixels(m_measures.largeViewHeight)));
        ShowThumbs();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmTiffView.Form_Resize"), e);
    }
}

void frmTiffView::syncThumbs()
{
    const QList<int> indexes = m_pages.indexes();
    for (auto it = m_thumbs.begin(); it != m_thumbs.end();) {
        if (!indexes.contains(it->first)) {
            delete it->second;
            it = m_thumbs.erase(it);
        } else {
            ++it;
        }
    }
    for (int index : indexes) {
        ThumbnailControl*& thumb = m_thumbs[index];
        if (!thumb) {
            thumb = new ThumbnailControl(index, m_strip);
            thumb->hide();
            connect(thumb, &ThumbnailControl::mouseDown, this, &frmTiffView::XpressThumb_MouseDown);
            connect(thumb, &ThumbnailControl::clicked, this, &frmTiffView::XpressThumb_Click);
        }
        if (thumb->image().cacheKey() != m_pages.image(index).cacheKey()) { thumb->setImage(m_pages.image(index)); }
        thumb->setSelectionMark(m_pages.selectionMark(index));
    }
}

void frmTiffView::ShowThumbs()
{
    for (auto& [index, thumb] : m_thumbs) { thumb->hide(); }
    const QList<int> shown = m_pages.pageCount() > 0 ? m_pages.shownIndexes() : QList<int>();
    const StripLayout layout = stripLayout(int(shown.size()), m_measures.controlWidth, m_scroll->value());
    {
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setRange(0, layout.scrollMaximum);
        m_scroll->setPageStep(layout.pageStep);
        m_scroll->setSingleStep(layout.singleStep);
        m_scroll->setEnabled(layout.scrollMaximum != 0);
    }
    QWidget* previous = nullptr;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        ThumbnailControl* thumb = m_thumbs.at(shown[i]);
        thumb->setGeometry(pixels(layout.lefts[i]), pixels(ViewerDesign::ThumbTop), pixels(ViewerDesign::ThumbWidth),
                           pixels(ViewerDesign::ThumbHeight));
        thumb->setAccessibleName(QStringLiteral("Page %1").arg(i + 1));
        thumb->show();
        if (previous) { setTabOrder(previous, thumb); }
        previous = thumb;
    }
}

ThumbnailControl* frmTiffView::XpressThumb(int index) const
{
    const auto it = m_thumbs.find(index);
    return it == m_thumbs.end() ? nullptr : it->second;
}

void frmTiffView::XpressThumb_MouseDown(int, Qt::MouseButton button)
{
    m_lastMouseButton = button;
}

void frmTiffView::XpressThumb_Click(int index)
{
    if (m_lastMouseButton != Qt::LeftButton) { return; }
    m_pages.select(index);
    showInLargeView(index);
    syncThumbs();
    updatePageCommands();
}

void frmTiffView::showPage(int position)
{
    if (m_pages.selectPosition(position)) {
        const int index = *m_pages.selected();
        showInLargeView(index);
        const int place = *m_pages.selectedPosition() - 1;
        const int shown = int(m_pages.shownIndexes().size());
        m_scroll->setValue(scrollToShow(place, shown, m_measures.controlWidth, m_scroll->value()));
        ShowThumbs();
    } else {
        m_full->clear();
    }
    syncThumbs();
    updatePageCommands();
}

void frmTiffView::updatePageCommands()
{
    const int count = int(m_pages.shownIndexes().size());
    const std::optional<int> position = m_pages.selectedPosition();
    action(QStringLiteral("mnuEditNextPage"))->setEnabled(count > 1 && (!position || *position < count));
    action(QStringLiteral("mnuEditPreviousPage"))->setEnabled(count > 1 && (!position || *position > 1));
    action(QStringLiteral("mnuEditGotoPage"))->setEnabled(count > 1);
    m_pageLabel->setText(count == 0  ? QStringLiteral("No pages")
                         : position ? QStringLiteral("Page %1 of %2").arg(*position).arg(count)
                                    : QStringLiteral("%1 pages").arg(count));
}

void frmTiffView::mnuEditNextPage_Click()
{
    const std::optional<int> position = m_pages.selectedPosition();
    showPage(position ? *position + 1 : 1);
}

void frmTiffView::mnuEditPreviousPage_Click()
{
    const std::optional<int> position = m_pages.selectedPosition();
    showPage(position ? *position - 1 : int(m_pages.shownIndexes().size()));
}

void frmTiffView::mnuEditGotoPage_Click()
{
    const int count = int(m_pages.shownIndexes().size());
    if (count == 0) { return; }
    bool ok = false;
    const int page = QInputDialog::getInt(this, QStringLiteral("Goto Page"), QStringLiteral("Page (1 to %1):").arg(count),
                                          m_pages.selectedPosition().value_or(1), 1, count, 1, &ok);
    if (ok) { showPage(page); }
}

void frmTiffView::showInLargeView(int index)
{
    m_full->setImage(m_pages.image(index));
    m_full->zoomToWidth();
}

bool frmTiffView::pageSelected(const QString& prompt)
{
    if (m_pages.selected()) { return true; }
    MsgBox(prompt, MsgButtons::OKOnly | MsgButtons::Information, SelectTitle);
    return false;
}

void frmTiffView::editPage(const char* procedure, const QString& prompt,
                           const std::function<QImage(const QImage&)>& edit)
{
    if (!pageSelected(prompt)) { return; }
    try {
        const WaitCursor wait;
        m_pages.editSelected(edit);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmTiffView.") + QLatin1String(procedure), e);
        return;
    }
    showInLargeView(*m_pages.selected());
    syncThumbs();
}

void frmTiffView::mnuEditUndo_Click()
{
    if (!pageSelected(QStringLiteral("Please Select Image to Undo."))) { return; }
    m_pages.undoSelected();
    showInLargeView(*m_pages.selected());
    syncThumbs();
    updatePageCommands();
}

void frmTiffView::mnuImageLighten_Click()
{
    editPage("mnuImageLighten_Click", QStringLiteral("Please Select Image to Lighten."), [](const QImage& image) { return lighten(image, 30); });
}

void frmTiffView::mnuImageDarken_Click()
{
    editPage("mnuImageDarken_Click", QStringLiteral("Please Select Image to Darken."), [](const QImage& image) { return darken(image); });
}

void frmTiffView::mnuImageStraighten_Click()
{
    editPage("mnuImageStraighten_Click", QStringLiteral("Please Select Image to Straighten."), [](const QImage& image) { return straighten(image); });
}

void frmTiffView::mnuImageAutoCrop_Click()
{
    editPage("mnuImageAutoCrop_Click", QStringLiteral("Please Select Image to Crop."),
             [](const QImage& image) { return autoCrop(image, 15, 15, 0.005); });
}

void frmTiffView::mnuEditDeletePage_Click()
{
    if (!pageSelected(QStringLiteral("Please Select Image to Delete."))) { return; }
    const int position = m_pages.selectedPosition().value_or(1);
    m_pages.deleteSelected();
    m_full->clear();
    syncThumbs();
    Form_Resize();
    ShowThumbs();
    // The page after the deleted one takes its place in the view (the one
    // before it when the last page went).
    showPage(position);
}

void frmTiffView::mnuImageZoomtoWidth_Click()
{
    m_full->zoomToWidth();
}

void frmTiffView::mnuImageZoomIn_Click()
{
    m_full->zoomBy(1.25);
}

void frmTiffView::mnuRotateRight90_Click()
{
    m_full->turn(90);
}

void frmTiffView::mnuImageFlip180_Click()
{
    m_full->turn(180);
}

void frmTiffView::mnuFilePrint_Click()
{
    if (!pageSelected(QStringLiteral("Please Select Image to Print."))) { return; }
    try {
        printPage(m_pages.image(*m_pages.selected()), *print::Printer().output(), windowTitle());
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("There was a printer error.  Please make sure that your printer is properly installed "
                              "and connected."),
               MsgButtons::OKOnly | MsgButtons::Critical, QStringLiteral("Printer Error"));
    }
}

void frmTiffView::SelectScanner()
{
    using namespace pageliftTwain;
    if (!IsTwainInstalled()) {
        MsgBox(notInstalledMessage(), MsgButtons::OKOnly | MsgButtons::Critical, notInstalledTitle());
        return;
    }
    int status = scan::Status::Success;
    const scan::DeviceList found = scan::devices();
    if (found.status != scan::Status::Success || found.devices.isEmpty()) {
        status = scan::Status::InitError;
    } else {
        ScannerDialog dialog(found.devices, ScannerChoice::load(), this);
        const int answer = scannerDialogRunner() ? scannerDialogRunner()(dialog) : dialog.exec();
        if (answer == QDialog::Accepted) {
            dialog.choice().save();
        } else {
            status = scan::Status::Cancelled;
        }
    }
    if (status != scan::Status::Success) {
        MsgBox(statusMessage(status, Operation::Select), MsgButtons::OKOnly | MsgButtons::Critical, statusTitle());
    }
}

void frmTiffView::AcquirePage()
{
    using namespace pageliftTwain;
    if (!IsTwainInstalled()) {
        MsgBox(notInstalledMessage(), MsgButtons::OKOnly | MsgButtons::Critical, notInstalledTitle());
        return;
    }
    QProgressDialog progress(QStringLiteral("Scanning the page..."), QStringLiteral("Cancel"), 0, 100, this);
    progress.setObjectName(QStringLiteral("ScanProgress"));
    progress.setWindowTitle(QStringLiteral("Add Page"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const scan::ScanResult scanned = scan::scanPage(ScannerChoice::load().request(), [&progress](qint64 done, qint64 total) {
        progress.setValue(total > 0 ? int(done * 100 / total) : 0);
        return !progress.wasCanceled();
    });
    progress.reset();
    if (scanned.status != scan::Status::Success) {
        MsgBox(statusMessage(scanned.status, Operation::Acquire), MsgButtons::OKOnly | MsgButtons::Critical,
               statusTitle());
        return;
    }
    int added = 0;
    try {
        m_full->setImage(scanned.image);
        m_full->zoomToWidth();
        added = m_pages.addScanned(scanned.image);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmTiffView.AcquirePage"), e);
        return;
    }
    syncThumbs();
    Form_Resize();
    ShowThumbs();
    // The page scanned is the page shown: the page commands act on it.
    showPage(int(m_pages.shownIndexes().indexOf(added)) + 1);
}

void frmTiffView::releaseDatabase()
{
    m_rows.reset();
    m_db.reset();
}

void frmTiffView::ensureDatabase()
{
    if (!m_db || !m_db->isOpen()) {
        if (m_dbPath.isEmpty()) {
            raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Pagelift"));
        }
        m_rows.reset();
        m_db = dao::Database::open(m_dbPath);
    }
    if (!m_rows || !m_rows->isOpen()) { m_rows = m_db->OpenRecordset(orderPagesSql(m_key), dao::dbOpenDynaset); }
}

bool frmTiffView::ReplaceOrderPages()
{
    const QString procedure = QStringLiteral("frmTiffView.ReplaceOrderPages");
    const QString notSaved = QStringLiteral("The pages were not saved. They are still in this window.");
    try {
        std::optional<WaitCursor> wait(std::in_place);
        ensureDatabase();
        const PagesFingerprint stored = storedFingerprint(*m_db, m_key);
        if (stored != m_storedPages) {
            wait.reset();
            const int answer = MsgBox(QStringLiteral("The pages of this order were saved from another window after "
                                                     "this window read them.\rReplace them with the pages of this "
                                                     "window?"),
                                      MsgButtons::YesNo | MsgButtons::Question | MsgButtons::DefaultButton2,
                                      QStringLiteral("Save Pages"));
            if (answer != MsgAnswer::Yes) { return false; }
            wait.emplace();
        }
        m_storedPages = imaging::ReplaceOrderPages(*m_db, *m_rows, m_key, m_pages, stored);
        return true;
    } catch (const AppError& e) {
        ShowErrorBox(procedure, e, notSaved);
    } catch (const std::exception& e) {
        ShowErrorBox(procedure, AppError(-1, QStringLiteral("Pagelift"), QString::fromLocal8Bit(e.what())), notSaved);
    }
    return false;
}

void frmTiffView::mnuFileSave_Click()
{
    ReplaceOrderPages();
}

void frmTiffView::mnuFileSaveAndClose_Click()
{
    // A save that failed keeps the window, and its pages, open.
    if (ReplaceOrderPages()) { close(); }
}

void frmTiffView::mnuFileClose_Click()
{
    close();
}

void frmTiffView::closeEvent(QCloseEvent* event)
{
    releaseDatabase();
    event->accept();
}
