#include "maintenance/QueryBuilderPage.h"

#include "core/MessageBoxes.h"
#include "core/controls/BoundBox.h"
#include "maintenance/QueryCanvas.h"
#include "maintenance/QueryGrid.h"
#include "platform/runtime/AppError.h"

#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>
#include <optional>

namespace maintenance {

namespace {

// The table list: a table is dragged from it onto the canvas by its name.
class TableList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {QLatin1String(QueryCanvas::kTableMimeType)}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        if (items.isEmpty()) { return nullptr; }
        auto* data = new QMimeData;
        data->setData(QLatin1String(QueryCanvas::kTableMimeType), items.first()->text().toUtf8());
        return data;
    }
};

} // namespace

QueryBuilderPage::QueryBuilderPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QueryBuilderPage"));
    m_canvas = new QueryCanvas(m_model, this);
    auto* line = named(new QFrame(this), "Line1");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* panel = named(new QWidget(this), "Frame1");
    auto* label = named(new QLabel(QStringLiteral("Tables:"), panel), "Label1");
    m_lstTables = named(new TableList(panel), "lstTables");
    m_lstTables->setDragEnabled(true);
    m_lstTables->setDragDropMode(QAbstractItemView::DragOnly);
    m_lstTables->setDefaultDropAction(Qt::CopyAction);
    label->setBuddy(m_lstTables);
    m_grdFields = new QueryGridView(m_model, panel);
    m_cmdTest = named(new QPushButton(QStringLiteral("Execute"), panel), "cmdTest");
    m_cmdRestore = named(new QPushButton(QStringLiteral("Reset"), panel), "cmdRestore");
    m_cmdCancel = named(new QPushButton(QStringLiteral("&Close"), panel), "cmdCancel");
    m_cmdTest->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_cmdTest, m_cmdRestore, m_cmdCancel}) {
        b->setMinimumWidth(81);
        buttons->addWidget(b);
    }
    auto* panelLayout = new QGridLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(label, 0, 0);
    panelLayout->addWidget(m_lstTables, 1, 0, 2, 1);
    panelLayout->addWidget(m_grdFields, 0, 1, 2, 1);
    panelLayout->addLayout(buttons, 2, 1);
    panelLayout->setColumnStretch(0, 1);
    panelLayout->setColumnStretch(1, 3);
    // The caption's row no higher than the caption: the grid's height goes
    // to the list beside it.
    panelLayout->setRowStretch(1, 1);
    // 5 rows of the grid and its frame, and the scroll bar its columns soon
    // need below them.
    m_grdFields->setFixedHeight(m_grdFields->verticalHeader()->defaultSectionSize() * 5 + 2 * m_grdFields->frameWidth()
                                + 2 + m_grdFields->horizontalScrollBar()->sizeHint().height());
    m_lstTables->setMinimumWidth(137);
    // The table list is as high as the grid and the buttons beside it: the
    // room above goes to the canvas.
    m_lstTables->setSizePolicy(m_lstTables->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_canvas, 1);
    layout->addWidget(line);
    layout->addWidget(panel);

    setTabOrder(m_lstTables, m_canvas);
    setTabOrder(m_canvas, m_grdFields);
    setTabOrder(m_grdFields, m_cmdTest);
    setTabOrder(m_cmdTest, m_cmdRestore);
    setTabOrder(m_cmdRestore, m_cmdCancel);

    // A double click or Enter on a table places it, and so does a drag onto the canvas.
    connect(m_lstTables, &QListWidget::itemDoubleClicked, this, &QueryBuilderPage::lstTables_DblClick);
    connect(m_canvas, &QueryCanvas::tableDropped, this, [this](const QString& name) {
        const QList<QListWidgetItem*> found = m_lstTables->findItems(name, Qt::MatchExactly);
        if (!found.isEmpty()) { placeTable(found.first()); }
    });
    m_lstTables->installEventFilter(this);
    connect(m_canvas, &QueryCanvas::fieldTicked, this, [this](int k, int row, bool ticked) {
        m_model.tickField(k, row, ticked);
        m_grdFields->refresh();
    });
    connect(m_cmdTest, &QPushButton::clicked, this, [this] { Q_EMIT executeStatement(m_model.BuildSQLStatement()); });
    connect(m_cmdRestore, &QPushButton::clicked, this, &QueryBuilderPage::cmdRestore_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QueryBuilderPage::closeRequested);
}

QueryBuilderPage::~QueryBuilderPage() = default;

bool QueryBuilderPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lstTables && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lstTables_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::shared_ptr<dao::Database> QueryBuilderPage::database() const
{
    auto db = m_database ? m_database() : nullptr;
    if (!db) {
        raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
    }
    return db;
}

void QueryBuilderPage::LoadObjectList()
{
    m_lstTables->clear();
    const QStringList names = builderObjectNames(*database());
    m_lstTables->addItems(names);
    if (!names.isEmpty()) { m_lstTables->setCurrentRow(0); }
}

void QueryBuilderPage::AddTableFrame(const QString& name)
{
    QStringList fields;
    std::optional<AppError> unread;
    try {
        fields = builderFieldNames(*database(), name);
    } catch (const AppError& error) {
        // A stored query that asks for parameters has no fields to list: its
        // box stays with an empty list, and the person is told why.
        unread = error;
    }
    const int k = m_model.AddTableFrame(name, fields);
    m_canvas->addBox(k);
    m_cmdTest->setEnabled(true);
    if (unread) { ShowErrorBox(QStringLiteral("frmSQL.lstTables_DblClick"), *unread); }
}

void QueryBuilderPage::lstTables_DblClick()
{
    placeTable(m_lstTables->currentItem());
}

void QueryBuilderPage::placeTable(QListWidgetItem* item)
{
    if (!item || item->text().isEmpty()) { return; }
    const QString name = item->text();
    const int row = m_lstTables->row(item);
    delete m_lstTables->takeItem(row);
    AddTableFrame(name);
}

void QueryBuilderPage::ClearQueryBuilder()
{
    m_model.clear();
    m_canvas->clearAll();
    m_grdFields->refresh();
    m_cmdTest->setEnabled(false);
    LoadObjectList();
}

void QueryBuilderPage::resetGrid(int count)
{
    m_model.resetGrid(count);
    m_grdFields->refresh();
}

void QueryBuilderPage::cmdRestore_Click()
{
    try {
        ClearQueryBuilder();
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmSQL.cmdRestore_Click"), error);
    }
}

} // namespace maintenance
