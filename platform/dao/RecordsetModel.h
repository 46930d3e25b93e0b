#pragma once
// A recordset as a table model, for the grids that show one. Rows are read in
// batches as the view asks for them; the current row of the grid and of the
// recordset follow each other through currentRow/setCurrentRow.

#include <QtCore/QAbstractTableModel>
#include <memory>

namespace dao {

class Recordset;

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);
    explicit RecordsetModel(std::shared_ptr<Recordset> recordset, QObject* parent = nullptr);
    ~RecordsetModel() override;

    void setRecordset(std::shared_ptr<Recordset> recordset);
    std::shared_ptr<Recordset> recordset() const { return m_rs; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The recordset's current row (-1 when there is none), and moving it.
    int currentRow() const;
    void setCurrentRow(int row);
    // Shows the rows the recordset has read since (after it moved on its own).
    void syncRows();
    // Reads the rows again from the recordset (after Requery, Delete, AddNew).
    void refresh();

    // The first rows of a listing just opened: a few screens, as many as the
    // engine reads when it opens the rows, so nothing more is read for them.
    // False when there was nothing more to fetch.
    bool fetchFirst();

    // The rows a view gets at each ask for more.
    static constexpr int BatchSize = 256;
    static constexpr int FirstBatchSize = 32;

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    void fetchRows(int rows);

    std::shared_ptr<Recordset> m_rs;
    int m_rows = 0;
    bool m_changing = false;
};

} // namespace dao
