#include "reconciliation/RexRowsModel.h"

#include "reconciliation/RexSelection.h"

namespace rex {

RowsModel::RowsModel(const Selection& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows) {}

int RowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.fields().size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) { return {}; }
    return m_rows.value(index.row(), index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_rows.fields().size()) {
        return {};
    }
    return m_rows.fields().at(section);
}

void RowsModel::rowsReloaded()
{
    beginResetModel();
    endResetModel();
}

void RowsModel::ticksChanged()
{
    if (rowCount() == 0 || columnCount() == 0) { return; }
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

} // namespace rex
