#include "core/entry/ListingWindow.h"

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/entry/EntryWindow.h"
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
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace {

ListingWindow::SearchRunner& searchRunner()
{
    static ListingWindow::SearchRunner runner;
    return runner;
}

QString procedure(const char* action) { return QStringLiteral("tplLst.") + QLatin1String(action); }

} // namespace

ListingWindow::ListingWindow(Settings settings, QWidget* parent) : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(m_settings.windowName);
    setWindowTitle(m_settings.caption);

    m_heading = new QLabel(m_settings.caption, this);
    m_heading->setObjectName(QStringLiteral("vseTop"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    bold.setPointSizeF(13.5);
    m_heading->setFont(bold);
    m_heading->setAlignment(Qt::AlignCenter);

    m_model = new dao::RecordsetModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridTable"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);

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
    m_cmdPrint->hide();

    auto* band = new QHBoxLayout;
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
    resize(640, 470);

    connect(m_cmdAdd, &QPushButton::clicked, this, &ListingWindow::cmdAdd_Click);
    connect(m_cmdEdit, &QPushButton::clicked, this, &ListingWindow::cmdEdit_Click);
    connect(m_grid, &QTableView::doubleClicked, this, &ListingWindow::cmdEdit_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &ListingWindow::cmdDelete_Click);
    connect(m_cmdPrint, &QPushButton::clicked, this, &ListingWindow::cmdPrint_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_model, &dao::RecordsetModel::currentRowChanged, this, [this](int) { reportRowCount(); });
    // The recordset's current row follows the grid's.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowChanged(current.row()); });
}

ListingWindow::~ListingWindow() = default;

void ListingWindow::setSearchRunner(SearchRunner runner) { searchRunner() = std::move(runner); }

void ListingWindow::setDataDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }

std::shared_ptr<dao::Database> ListingWindow::dataDatabase() const
{
    if (m_db) { return m_db; }
    return gclsData ? gclsData->dbData() : nullptr;
}

std::shared_ptr<dao::Recordset> ListingWindow::recordset() const { return m_model->recordset(); }

void ListingWindow::setRecordset(std::shared_ptr<dao::Recordset> rs)
{
    m_model->setRecordset(std::move(rs));
    // The first batch of rows, as a shown grid would ask for it.
    if (m_model->canFetchMore(QModelIndex())) { m_model->fetchMore(QModelIndex()); }
    reportRowCount(true);
    if (m_model->rowCount() > 0) {
        m_model->setCurrentRow(0);
        m_grid->setCurrentIndex(m_model->index(0, 0));
    }
    reportRowCount();
}

void ListingWindow::showRows(const QString& sql)
{
    const std::shared_ptr<dao::Database> db = dataDatabase();
    if (!db) { throw AppError(91, m_settings.windowName, QStringLiteral("Object variable or With block variable not set")); }
    setRecordset(db->OpenRecordset(sql, dao::dbOpenDynaset, dao::dbSeeChanges));
}

void ListingWindow::openListing() { showRows(m_settings.listingSql); }

void ListingWindow::Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    if (m_settings.variant == Variant::Search) {
        listingWindows().registerListing(m_settings.windowName, this, [this] { clearFilter(); });
    }
    try {
        openListing();
        m_cmdDelete->setEnabled(gbDeleteAuthority);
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
    rs->Requery();
    m_model->refresh();
    if (m_model->canFetchMore(QModelIndex())) { m_model->fetchMore(QModelIndex()); }
    reportRowCount(true);
    if (m_model->rowCount() > 0) {
        m_model->setCurrentRow(0);
        m_grid->setCurrentIndex(m_model->index(0, 0));
    }
}

void ListingWindow::reportRowCount(bool recount)
{
    if (m_settings.variant == Variant::Plain) { return; }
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
        properties.insert(key.name, key.numeric ? QVariant(-1) : QVariant(QString()));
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
}

void ListingWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_lastPushedButton == 0) {
        // An entry window opened for a new row may have added one.
        try {
            refresh();
        } catch (const std::exception& e) {
            ShowErrorBox(procedure("Form_Activate"), e);
        }
    }
    QWidget::changeEvent(event);
}

void ListingWindow::closeEvent(QCloseEvent* event)
{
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
        const std::shared_ptr<dao::Database> db = m_db;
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
            const QVariant value = rs->Fields(key.name).Value();
            properties.insert(key.name, key.numeric ? QVariant(static_cast<qint32>(vb::CLng(value)))
                                                    : QVariant(vb::CStr(value)));
        }
        properties.insert(QStringLiteral("PushedButton"), 1);
        m_lastPushedButton = 1;
        const std::shared_ptr<dao::Database> db = m_db;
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
                m_model->refresh();
                const int rows = m_model->rowCount();
                if (rows > 0) {
                    const int next = std::min(row, rows - 1);
                    m_model->setCurrentRow(next);
                    m_grid->setCurrentIndex(m_model->index(next, 0));
                }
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
        frmSearch dialog(this);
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
        if (returned == QLatin1String("Filter")) {
            setRecordset(dialog.RecordSetOut());
            gsFilteredForm = m_settings.windowName;
            gbFilterActive = true;
            ShowFilterStatus(true, m_settings.filterBanner);
        } else if (returned == QLatin1String("Search")) {
            if (dialog.Found()) {
                m_model->syncRows();
                const int row = m_model->currentRow();
                if (row >= 0) {
                    m_grid->setCurrentIndex(m_model->index(row, 0));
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
