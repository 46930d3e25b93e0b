#include "maintenance/QueryGrid.h"

#include "maintenance/QueryBuilder.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>

namespace maintenance {

namespace {
constexpr double kTwipsPerPixel = 15;
}

QueryGridModel::QueryGridModel(QueryBuilder& builder, QObject* parent) : QAbstractTableModel(parent), m_builder(builder)
{
}

int QueryGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : QueryBuilder::kGridRows;
}

int QueryGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_builder.gridColumnCount();
}

QVariant QueryGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) { return {}; }
    const QString text = m_builder.gridColumn(index.column()).cell(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return text;
    case Qt::ToolTipRole: {
        const QString tip = QueryBuilder::cellToolTip(text);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default: return {};
    }
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < QueryBuilder::kGridRows) {
        return QueryBuilder::gridRowCaptions().at(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags QueryGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) { return Qt::NoItemFlags; }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_builder.cellEditable(index.row(), index.column())) { flags |= Qt::ItemIsEditable; }
    return flags;
}

bool QueryGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !m_builder.cellEditable(index.row(), index.column())) { return false; }
    if (index.row() == QueryBuilder::CriteriaRow) {
        m_builder.setCriteria(index.column(), value.toString());
    } else {
        m_builder.setSort(index.column(), value.toString());
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

void QueryGridModel::refresh()
{
    beginResetModel();
    endResetModel();
}

QWidget* QueryGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (index.row() == QueryBuilder::SortRow) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cboOrder"));
        combo->addItems(QueryBuilder::sortChoices());
        // Choosing an item commits it and closes the chooser.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto* self = const_cast<QueryGridDelegate*>(this);
            Q_EMIT self->commitData(combo);
            Q_EMIT self->closeEditor(combo);
        });
        return combo;
    }
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("txtCause"));
    Q_UNUSED(option);
    return editor;
}

void QueryGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentIndex(text.isEmpty() ? 0 : qMax(0, combo->findText(text)));
        return;
    }
    qobject_cast<QLineEdit*>(editor)->setText(text);
}

void QueryGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    model->setData(index, qobject_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

QueryGridView::QueryGridView(QueryBuilder& builder, QWidget* parent) : QTableView(parent), m_builder(builder)
{
    setObjectName(QStringLiteral("grdFields"));
    m_model = new QueryGridModel(builder, this);
    setModel(m_model);
    setItemDelegate(new QueryGridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // A click on a criterion or a sort cell opens its editor at once.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.flags() & Qt::ItemIsEditable) { edit(index); }
    });
    refresh();
}

void QueryGridView::refresh()
{
    m_model->refresh();
    for (int c = 0; c < m_builder.gridColumnCount(); ++c) {
        setColumnWidth(c, int(m_builder.gridColumn(c).width / kTwipsPerPixel));
    }
}

void QueryGridView::keyPressEvent(QKeyEvent* event)
{
    // Enter opens the editor of a criterion or a sort cell, as F2 does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState
        && currentIndex().isValid() && (currentIndex().flags() & Qt::ItemIsEditable)) {
        edit(currentIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace maintenance
