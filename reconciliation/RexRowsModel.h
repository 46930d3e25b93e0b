#pragma once
// The rows of a reconciliation as a table for its grid: one column per field
// read, headed by the field's name, each cell the row's value with the ticks
// as the person has set them.

#include <QtCore/QAbstractTableModel>

namespace rex {

class Selection;

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowsModel(const Selection& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The rows were read again (every row and column may differ).
    void rowsReloaded();
    // The ticks of the rows changed.
    void ticksChanged();

private:
    const Selection& m_rows;
};

} // namespace rex
