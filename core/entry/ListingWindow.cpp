#include "core/entry/ListingWindow.h"

#include "core/DatabaseReopen.h"
#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/MessageBoxes.h"
#include "core/RequireDatabase.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/KeyboardOrder.h"
#include "core/controls/ValueFormat.h"
#include "core/entry/EntryWindow.h"
#include "core/entry/QueryIndex.h"
#include "core/entry/RowWriter.h"
#include "core/entry/TemplateWindow.h"

#include <QtCore/QTimer>
#include "core/controls/FittingTable.h"
#include "core/search/frmSearch.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtCore/QHash>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QSet>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

ListingWindow::SearchRunner& searchRunner()
{
    static ListingWindow::SearchRunner runner;
    return runner;
}

QString procedure(const char* action) { return QStringLiteral("tplLst.") + QLatin1String(action); }

// A column no wider than this shows the start of a long text; the rest is a
// drag of its border away.
constexpr int kWidestColumn = 320;
// The rows a listing shows when it opens.
constexpr int kOpeningRows = 18;

// The fields every replicated table carries for the exchange between stores.
bool isBookkeepingField(const QString& field)
{
    static const QStringList fields = {QStringLiteral("UniqueGUID"), QStringLiteral("InMaster"),
                                       QStringLiteral("DateLastChanged")};
    return fields.contains(field, Qt::CaseInsensitive);
}

QVariant keyOf(const QVariant& value, KeyKind kind)
{
    switch (kind) {
    case KeyKind::Integer: return QVariant::fromValue(static_cast<qint16>(vb::CInt(value)));
    case KeyKind::Text: return QVariant(vb::CStr(value));
    default: return QVariant(static_cast<qint32>(vb::CLng(value)));
    }
}

} // namespace

// The rows under the captions of the listing's columns, Yes/No fields of check
// columns as check marks.
class ListingWindow::GridModel : public dao::RecordsetModel {
public:
    explicit GridModel(QObject* parent) : dao::RecordsetModel(parent)
    {
        // The check columns are told by name once for each set of rows.
        connect(this, &QAbstractItemModel::modelReset, this, [this] { m_checkColumns.clear(); });
    }

    void setCaption(const QString& field, const QString& caption)
    {
        m_captions.insert(field.toLower(), caption);
        if (columnCount() > 0) { Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }
    }
    void setCheck(const QString& field)
    {
        m_checks.insert(field.toLower());
        m_checkColumns.clear();
    }

    QString fieldName(int section) const
    {
        return dao::RecordsetModel::headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const auto caption = m_captions.constFind(fieldName(section).toLower());
            if (caption != m_captions.constEnd()) { return *caption; }
        }
        return dao::RecordsetModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::CheckStateRole)) {
            return dao::RecordsetModel::data(index, role);
        }
        const QVariant value = dao::RecordsetModel::data(index, Qt::EditRole);
        // A Yes/No field, or a column the listing shows as one: a check mark.
        const bool flag = value.metaType().id() == QMetaType::Bool || isCheckColumn(index.column());
        if (flag) {
            if (role == Qt::DisplayRole || !value.isValid() || value.isNull()) { return QVariant(); }
            return vb::CBool(value) ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::CheckStateRole) { return QVariant(); }
        if (value.metaType().id() == QMetaType::QDateTime) { return shownDate(value.toDateTime()); }
        return dao::RecordsetModel::data(index, role);
    }

    // A date as a date (mm/dd/yyyy), a time of day as a time; both where it has both.
    static QString shownDate(const QDateTime& value)
    {
        if (value.time() == QTime(0, 0)) { return ValueFormat::formatDate(value, QStringLiteral("mm/dd/yyyy")); }
        return ValueFormat::formatDate(value, QStringLiteral("General Date"));
    }

private:
    bool isCheckColumn(int column) const
    {
        if (m_checks.isEmpty()) { return false; }
        if (m_checkColumns.size() != static_cast<std::size_t>(columnCount())) {
            m_checkColumns.assign(static_cast<std::size_t>(columnCount()), 0);
            for (int c = 0; c < columnCount(); ++c) {
                m_checkColumns[static_cast<std::size_t>(c)] = m_checks.contains(fieldName(c).toLower()) ? 1 : 0;
            }
        }
        return column >= 0 && static_cast<std::size_t>(column) < m_checkColumns.size()
            && m_checkColumns[static_cast<std::size_t>(column)] != 0;
    }

    QHash<QString, QString> m_captions;
    QSet<QString> m_checks;
    mutable std::vector<char> m_checkColumns;   // by column: shown as a check mark
};

ListingWindow::ListingWindow(Settings settings, QWidget* parent) : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(m_settings.windowName);
    setWindowTitle(m_settings.caption);

    m_heading = new QLabel(m_settings.heading.isEmpty() ? m_settings.caption : m_settings.heading, this);
    m_heading->setObjectName(QStringLiteral("vseTop"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    bold.setPointSizeF(13.5);
    m_heading->setFont(bold);
    m_heading->setAlignment(Qt::AlignCenter);

    m_gridModel = new GridModel(this);
    m_model = m_gridModel;
    for (const GridColumn& column : m_settings.columns) {
        m_gridModel->setCaption(column.field, column.caption);
        if (column.check) { m_gridModel->setCheck(column.field); }
    }
    m_grid = new FittingTable(this);
    m_grid->setObjectName(QStringLiteral("gridTable"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Column widths fit the rows of the first screens, not every row read.
    m_grid->horizontalHeader()->setResizeContentsPrecision(kOpeningRows);

    auto makeButton = [this](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    m_cmdAdd = makeButton(QStringLiteral("A&dd"), QStringLiteral("cmdAdd"));
    m_cmdEdit = makeButton(QStringLiteral("&Edit"), QStringLiteral("cmdEdit"));
    m_cmdDelete = makeButton(QStringLiteral("De&lete"), QStringLiteral("cmdDelete"));
    m_cmdPrint = makeButton(QStringLiteral("&Print"), QStringLiteral("cmdPrint"));
    m_cmdClose = makeButton(QStringLiteral("&Close"), QStringLiteral("cmdClose"));
    m_cmdDelete->setEnabled(false);
    m_cmdPrint->setVisible(m_settings.showPrint);
    m_cmdPrint->setEnabled(false);
    m_grid->setAccessibleName(m_settings.caption);

    auto* band = m_buttonBand = new QHBoxLayout;
    band->addWidget(m_cmdAdd);
    band->addWidget(m_cmdEdit);
    band->addWidget(m_cmdDelete);
    if (m_settings.variant == Variant::Search) {
        m_cmdSearch = makeButton(QStringLiteral("Search&/Filter"), QStringLiteral("cmdSearch"));
        band->addWidget(m_cmdSearch);
        connect(m_cmdSearch, &QPushButton::clicked, this, &ListingWindow::cmdSearch_Click);
    }
    band->addStretch(1);
    band->addWidget(m_cmdPrint);
    band->addWidget(m_cmdClose);

    m_headingBand = new QHBoxLayout;
    m_headingBand->addWidget(m_heading, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_headingBand);
    layout->addWidget(m_grid, 1);
    layout->addLayout(band);

    connect(m_cmdAdd, &QPushButton::clicked, this, &ListingWindow::cmdAdd_Click);
    connect(m_cmdEdit, &QPushButton::clicked, this, &ListingWindow::cmdEdit_Click);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_cmdEdit->isEnabled()) { cmdEdit_Click(); }
    });
    connect(m_cmdDelete, &QPushButton::clicked, this, &ListingWindow::cmdDelete_Click);
    connect(m_cmdPrint, &QPushButton::clicked, this, &ListingWindow::cmdPrint_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { TemplateWindow::closeWithFrame(*this); });
    connect(&windowOpeners(), &WindowOpeners::openersChanged, this, &ListingWindow::updateEntryButtons);
    updateEntryButtons();
    TemplateWindow::onActivated(*this, [this] { activated(); });
    // A row saved by an entry window of this listing's kind, however it was
    // opened (Edit, or another window), is read again on coming back.
    connect(&EntryWindow::savedRows(), &EntryWindow::SavedRows::rowSaved, this, [this](const QString& window) {
        if (!m_settings.entryWindow.isEmpty() && window == m_settings.entryWindow) { m_rowsSaved = true; }
    });
    connect(m_model, &dao::RecordsetModel::currentRowChanged, this, [this](int) { reportRowCount(); });
    // The databases close for a re-open: the rows are let go, and read again
    // from the databases then open.
    connect(&DatabaseReopen::notifier(), &DatabaseReopen::closing, this, [this] { m_model->setRecordset(nullptr); });
    connect(&DatabaseReopen::notifier(), &DatabaseReopen::reopened, this, [this] {
        if (!m_loaded) { return; }
        try {
            refresh();
        } catch (const std::exception& e) {
            ShowErrorBox(procedure("Form_Activate"), e);
        }
    });
    // The recordset's current row follows the grid's.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowChanged(current.row()); });
}

ListingWindow::~ListingWindow() = default;

void ListingWindow::setSearchRunner(SearchRunner runner) { searchRunner() = std::move(runner); }

void ListingWindow::setDataDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }

std::shared_ptr<dao::Database> ListingWindow::dataDatabase() const
{
    return ownOrOpenDataDatabase(m_db.get());
}

std::shared_ptr<dao::Recordset> ListingWindow::recordset() const { return m_model->recordset(); }

void ListingWindow::updateEntryButtons()
{
    const bool opens = windowOpeners().hasOpener(m_settings.entryWindow);
    m_cmdAdd->setEnabled(opens && m_settings.addEnabled);
    m_cmdEdit->setEnabled(opens);
}

void ListingWindow::setRecordset(std::shared_ptr<dao::Recordset> rs)
{
    const int columnsBefore = m_model->columnCount();
    m_model->setRecordset(std::move(rs));
    // The first rows, a few screens: a shown grid asks for more as it needs them.
    m_model->fetchFirst();
    arrangeColumns();
    if (m_model->columnCount() != columnsBefore) {
        fitColumns();
    } else {
        widenColumnsToRows();
    }
    reportRowCount(true);
    if (m_model->rowCount() > 0) {
        m_model->setCurrentRow(0);
        m_grid->setCurrentIndex(m_model->index(0, firstColumn()));
    }
    reportRowCount();
}

void ListingWindow::setColumnCaption(const QString& field, const QString& caption)
{
    m_gridModel->setCaption(field, caption);
}

void ListingWindow::arrangeColumns()
{
    if (m_settings.columns.isEmpty()) {
        // Every field as it comes, but the columns the program keeps for its
        // own bookkeeping (the replication stamps), which nobody reads.
        for (int section = 0; section < m_model->columnCount(); ++section) {
            m_grid->setColumnHidden(section, isBookkeepingField(m_gridModel->fieldName(section)));
        }
        return;
    }
    QHeaderView* header = m_grid->horizontalHeader();
    std::vector<char> listed(static_cast<std::size_t>(m_model->columnCount()), 0);
    {
        // The grid lays itself out once, after every column is in its place,
        // rather than at each move.
        const QSignalBlocker quiet(header);
        int place = 0;
        for (const GridColumn& column : m_settings.columns) {
            for (int section = 0; section < m_model->columnCount(); ++section) {
                if (m_gridModel->fieldName(section).compare(column.field, Qt::CaseInsensitive) != 0) { continue; }
                listed[static_cast<std::size_t>(section)] = 1;
                header->moveSection(header->visualIndex(section), place++);
                break;
            }
        }
    }
    for (int section = 0; section < m_model->columnCount(); ++section) {
        m_grid->setColumnHidden(section, !listed[static_cast<std::size_t>(section)]);
    }
    // A grid out of sight is laid out when it is shown.
    if (m_grid->isVisible()) { m_grid->doItemsLayout(); }
}

int ListingWindow::firstColumn() const
{
    const QHeaderView* header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) { return logical; }
    }
    return std::max(0, header->logicalIndex(0));
}

void ListingWindow::widenColumnsToRows()
{
    // Rows read after the columns were fitted (a listing opened empty, a row
    // added since) show whole; a column is never narrowed under the person.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_grid->isColumnHidden(c)) { continue; }
        const int wanted = std::min(static_cast<FittingTable*>(m_grid)->sizeHintForColumn(c), kWidestColumn);
        if (wanted > m_grid->columnWidth(c)) { m_grid->setColumnWidth(c, wanted); }
    }
    // A window still at the size it gave itself grows with its columns, within
    // the main window, so the last column is not left behind a scroll bar; a
    // size the person chose is kept.
    if (m_ownSize.isValid() && size() == m_ownSize) {
        const QSize wanted = openingSize();
        if (wanted.width() > width()) {
            TemplateWindow::fitToContents(*this, QSize(wanted.width(), height()));
        }
        keepOwnSize();
    } else {
        m_ownSize = QSize();
    }
}

void ListingWindow::fitColumns()
{
    m_grid->resizeColumnsToContents();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_grid->columnWidth(c) > kWidestColumn) { m_grid->setColumnWidth(c, kWidestColumn); }
    }
}

void ListingWindow::keepOwnSize()
{
    // A frame shown just now lays its contents out when the events it posted run.
    m_ownSize = size();
    QTimer::singleShot(0, this, [this] {
        if (m_ownSize.isValid()) { m_ownSize = size(); }
    });
}

QSize ListingWindow::openingSize() const
{
    int width = m_grid->verticalHeader()->sizeHint().width() + 2 * m_grid->frameWidth()
        + m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c) { width += m_grid->columnWidth(c); }
    const QMargins margins = layout()->contentsMargins();
    width += margins.left() + margins.right();
    const int rows = m_grid->horizontalHeader()->sizeHint().height() + kOpeningRows * m_grid->verticalHeader()->defaultSectionSize()
        + 2 * m_grid->frameWidth() + m_grid->horizontalScrollBar()->sizeHint().height();
    const QSize around = sizeHint();
    const int height = around.height() - m_grid->sizeHint().height() + rows;
    return QSize(std::max(width, around.width()), height);
}

void ListingWindow::ensureListingIndex()
{
    if (const std::shared_ptr<dao::Database> db = dataDatabase()) {
        ensureQueryIndex(*db, m_settings.indexTable, m_settings.indexColumns);
    }
}

std::shared_ptr<dao::Database> ListingWindow::database() const
{
    return requireDataDatabase(m_db.get(), m_settings.windowName);
}

void ListingWindow::showRows(const QString& sql)
{
    const std::shared_ptr<dao::Database> db = database();
    setRecordset(db->OpenRecordset(sql, dao::dbOpenDynaset, dao::dbSeeChanges));
}

void ListingWindow::showRows(std::shared_ptr<dao::Recordset> rs) { setRecordset(std::move(rs)); }

void ListingWindow::setHeading(const QString& text) { m_heading->setText(text); }

void ListingWindow::openListing() { showRows(m_settings.listingSql); }

void ListingWindow::Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    if (m_settings.variant == Variant::Search) {
        listingWindows().registerListing(m_settings.windowName, this, [this] { clearFilter(); });
    }
    m_cmdPrint->setEnabled(printsListing());
    ensureListingIndex();
    try {
        loadControls();
        openListing();
        m_cmdDelete->setEnabled(m_settings.deleteForEveryone || (m_settings.deleteByRight && gbDeleteAuthority));
    } catch (const std::exception& e) {
        ShowErrorBox(procedure("Form_Load"), e);
    }
}

void ListingWindow::refresh()
{
    const std::shared_ptr<dao::Recordset> rs = m_model->recordset();
    if (!rs || !rs->isOpen()) {
        openListing();
        return;
    }
    // The person stays on the row they were on, wherever the rows read again put it.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    QByteArray current;
    if (!rs->BOF() && !rs->EOF_()) { current = rs->Bookmark(); }
    rs->Requery();
    m_model->refresh();
    m_model->fetchFirst();
    widenColumnsToRows();
    reportRowCount(true);
    int target = row;
    if (!current.isEmpty()) {
        try {
            rs->setBookmark(current);
            m_model->syncRows();
            target = m_model->currentRow();
        } catch (const std::exception&) {
            // That row is gone: the one now in its place.
        }
    }
    showCurrentRow(target);
}

void ListingWindow::showCurrentRow(int row)
{
    const int rows = m_model->rowCount();
    if (rows <= 0) { return; }
    const int target = std::clamp(row, 0, rows - 1);
    const int column = std::max(0, m_grid->currentIndex().column());
    m_model->setCurrentRow(target);
    m_grid->setCurrentIndex(m_model->index(target, column));
    m_grid->scrollTo(m_model->index(target, column));
}

void ListingWindow::activated()
{
    if ((m_lastPushedButton != 0 && !m_rowsSaved) || !m_loaded) { return; }
    // An entry window opened for a new row may have added one; one that
    // saved a row changed what the listing shows.
    m_rowsSaved = false;
    try {
        refresh();
    } catch (const std::exception& e) {
        ShowErrorBox(procedure("Form_Activate"), e);
    }
}

void ListingWindow::reportRowCount(bool recount)
{
    if (m_settings.variant == Variant::Plain) { return; }
    if (!m_settings.rowCountShown) {
        ClearRowCount();
        return;
    }
    const std::shared_ptr<dao::Recordset> rs = m_model->recordset();
    if (recount) {
        // The count of every row, not only of those the grid has read so far;
        // the engine counts them without handing them over.
        m_rowCount = rs && rs->isOpen() ? rs->countRows() : 0;
    }
    ShowRowCount(m_rowCount);
}

QVariantMap ListingWindow::newRowProperties() const
{
    QVariantMap properties;
    for (const KeyField& key : m_settings.keys) {
        properties.insert(key.name, key.kind == KeyKind::Text ? QVariant(QString()) : QVariant(-1));
    }
    properties.insert(QStringLiteral("PushedButton"), 0);
    return properties;
}

void ListingWindow::displayEntryWindow(QWidget& window, bool) { invokeDisplay(window); }

void ListingWindow::deleteCurrentRow(dao::Recordset& rs) { rs.Delete(); }

void ListingWindow::gridRowChanged(int row)
{
    if (row >= 0 && row != m_model->currentRow()) { m_model->setCurrentRow(row); }
}

void ListingWindow::showEvent(QShowEvent* event)
{
    Load();
    QWidget::showEvent(event);
    if (m_placed) { return; }
    m_placed = true;
    arrangeForKeyboard(*this);
    if (TemplateWindow::placeOnOpening(*this, openingSize())) { keepOwnSize(); }
}

void ListingWindow::closeEvent(QCloseEvent* event)
{
    TemplateWindow::rememberPlace(*this);
    if (m_settings.variant == Variant::Search && gbFilterActive && gsFilteredForm == m_settings.windowName) {
        gbFilterActive = false;
        ShowFilterStatus(false, QString());
    }
    if (m_settings.variant != Variant::Plain) { ClearRowCount(); }
    QWidget::closeEvent(event);
}

void ListingWindow::cmdAdd_Click()
{
    try {
        const QVariantMap properties = newRowProperties();
        m_lastPushedButton = 0;
        const std::shared_ptr<dao::Database> db = m_db.get();
        windowOpeners().openNew(m_settings.entryWindow, properties, [this, db](QWidget& window) {
            if (auto* entry = qobject_cast<EntryWindow*>(&window); entry && db) { entry->setDataDatabase(db); }
            displayEntryWindow(window, true);
        });
    } catch (const std::exception& e) {
        ShowErrorBox(procedure("cmdAdd_Click"), e);
    }
}

void ListingWindow::cmdEdit_Click()
{
    try {
        const std::shared_ptr<dao::Recordset> rs = m_model->recordset();
        if (!rs || (rs->BOF() && rs->EOF_())) { return; }
        if (m_grid->currentIndex().isValid()) { m_model->setCurrentRow(m_grid->currentIndex().row()); }
        QVariantMap properties;
        for (const KeyField& key : m_settings.keys) {
            properties.insert(key.name, keyOf(rs->Fields(key.name).Value(), key.kind));
        }
        properties.insert(QStringLiteral("PushedButton"), 1);
        m_lastPushedButton = 1;
        const std::shared_ptr<dao::Database> db = m_db.get();
        windowOpeners().openNew(m_settings.entryWindow, properties, [this, db](QWidget& window) {
            if (auto* entry = qobject_cast<EntryWindow*>(&window); entry && db) { entry->setDataDatabase(db); }
            displayEntryWindow(window, false);
        });
    } catch (const std::exception& e) {
        ShowErrorBox(procedure("cmdEdit_Click"), e);
    }
}

void ListingWindow::cmdDelete_Click()
{
    try {
        const std::shared_ptr<dao::Recordset> rs = m_model->recordset();
        if (rs && !(rs->BOF() && rs->EOF_())) {
            if (m_grid->currentIndex().isValid()) { m_model->setCurrentRow(m_grid->currentIndex().row()); }
            const int answer = MsgBox(QStringLiteral("Do you want to DELETE this ") + m_settings.recordKind + u'?',
                                      MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                      QStringLiteral("Delete Option"));
            if (answer == MsgAnswer::Yes) {
                const int row = m_model->currentRow();
                deleteCurrentRow(*rs);
                if (m_settings.variant == Variant::Plain) {
                    // The data control runs its query again.
                    rs->Requery();
                    m_model->fetchFirst();
                }
                m_model->refresh();
                showCurrentRow(row);
                reportRowCount(true);
            }
        }
    } catch (const std::exception& e) {
        ShowErrorBox(procedure("cmdDelete_Click"), e);
    }
}

void ListingWindow::cmdPrint_Click() { printListing(); }

void ListingWindow::cmdSearch_Click()
{
    try {
        if (!m_searchDialog) { m_searchDialog = new frmSearch(this); }
        frmSearch& dialog = *m_searchDialog;
        dialog.StartAgain();
        dialog.setSql(m_settings.searchSql);
        dialog.setInputTable(m_settings.searchTag);
        dialog.setRecordsetIn(m_model->recordset());
        dialog.setDatabase(dataDatabase());
        if (searchRunner()) {
            dialog.Load();
            searchRunner()(dialog);
        } else {
            dialog.Show();
        }
        const QString returned = dialog.ReturnedValue();
        const std::shared_ptr<dao::Recordset> filtered = dialog.RecordSetOut();
        // The kept dialog holds on to no recordset between searches.
        dialog.setRecordsetIn(nullptr);
        dialog.setRecordSetOut(nullptr);
        if (returned == QLatin1String("Filter")) {
            setRecordset(filtered);
            gsFilteredForm = m_settings.windowName;
            gbFilterActive = true;
            ShowFilterStatus(true, m_settings.filterBanner);
        } else if (returned == QLatin1String("Search")) {
            if (dialog.Found()) {
                m_model->syncRows();
                const int row = m_model->currentRow();
                if (row >= 0) {
                    m_grid->setCurrentIndex(m_model->index(row, firstColumn()));
                    m_grid->selectRow(row);
                }
            }
        } else if (returned == QLatin1String("Clear")) {
            clearFilter();
            gbFilterActive = false;
            ShowFilterStatus(false, QString());
        }
    } catch (const std::exception& e) {
        ShowErrorBox(procedure("cmdSearch_Click"), e);
    }
}

void ListingWindow::clearFilter()
{
    try {
        showRows(clearFilterSql());
    } catch (const std::exception& e) {
        ShowErrorBox(procedure("clearFilter"), e);
    }
}
