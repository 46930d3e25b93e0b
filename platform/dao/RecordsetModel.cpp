#include "platform/dao/RecordsetModel.h"

#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"

namespace dao {

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

RecordsetModel::RecordsetModel(std::shared_ptr<Recordset> recordset, QObject* parent) : QAbstractTableModel(parent)
{
    setRecordset(std::move(recordset));
}

RecordsetModel::~RecordsetModel() = default;

void RecordsetModel::setRecordset(std::shared_ptr<Recordset> recordset)
{
    m_rs = std::move(recordset);
    refresh();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rs ? 0 : m_rs->FieldCount();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!m_rs || !index.isValid() || index.row() >= m_rows || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return QVariant();
    }
    try {
        if (!m_rs->isOpen()) { return QVariant(); }
        const QVariant value = m_rs->rowValue(index.row(), index.column());
        if (role == Qt::DisplayRole && value.metaType() == QMetaType::fromType<Currency>()) {
            return value.value<Currency>().toFixed(2);
        }
        return value;
    } catch (const AppError&) {
        // A row deleted by another session since it was listed shows empty.
        return QVariant();
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Views ask from inside Qt, which cannot carry the engine's error: a
    // recordset closed under the model (its database gone) shows numbers.
    if (role != Qt::DisplayRole || !m_rs || !m_rs->isOpen()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (orientation == Qt::Horizontal && section >= 0 && section < m_rs->FieldCount()) {
        try {
            return m_rs->Fields(section).Name();
        } catch (const AppError&) {
            // As for a closed recordset above: the column shows its number.
            return QAbstractTableModel::headerData(section, orientation, role);
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool RecordsetModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rs || !m_rs->isOpen() || m_changing) { return false; }
    return m_rs->canFetchMore() || m_rs->fetchedCount() > m_rows;
}

void RecordsetModel::fetchMore(const QModelIndex& parent)
{
    // Views may ask for more while they hear of the rows just added.
    if (parent.isValid()) { return; }
    fetchRows(BatchSize);
}

bool RecordsetModel::fetchFirst()
{
    if (!canFetchMore(QModelIndex())) { return false; }
    fetchRows(FirstBatchSize);
    return true;
}

void RecordsetModel::fetchRows(int rows)
{
    if (!m_rs || !m_rs->isOpen() || m_changing) { return; }
    try {
        m_rs->fetchMore(rows);
    } catch (const AppError&) {
        // The rows read so far stay listed; the next move on the recordset raises the error.
    }
    syncRows();
}

void RecordsetModel::syncRows()
{
    if (!m_rs || !m_rs->isOpen()) { return; }
    const int known = static_cast<int>(m_rs->fetchedCount());
    if (known > m_rows) {
        m_changing = true;
        beginInsertRows(QModelIndex(), m_rows, known - 1);
        m_rows = known;
        endInsertRows();
        m_changing = false;
    } else if (known < m_rows) {
        refresh();
    }
}

void RecordsetModel::refresh()
{
    m_changing = true;
    beginResetModel();
    m_rows = m_rs && m_rs->isOpen() ? static_cast<int>(m_rs->fetchedCount()) : 0;
    endResetModel();
    m_changing = false;
}

int RecordsetModel::currentRow() const
{
    if (!m_rs || !m_rs->isOpen()) { return -1; }
    return static_cast<int>(m_rs->AbsolutePosition());
}

void RecordsetModel::setCurrentRow(int row)
{
    if (!m_rs || row == currentRow()) { return; }
    m_rs->setAbsolutePosition(row);
    syncRows();
    Q_EMIT currentRowChanged(currentRow());
}

} // namespace dao
