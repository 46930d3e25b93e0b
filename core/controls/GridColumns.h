#pragma once
// The columns a grid shows of a table model whose header names its fields (a
// dao::RecordsetModel): which fields, in which order, under which caption and
// shown how. Rows are the source's rows, one for one, so a row number of the
// grid is the row number of the recordset. A field the source does not have
// shows an empty column; fields not named are not shown.

#include <QtCore/QAbstractProxyModel>
#include <QtCore/QList>
#include <QtCore/QString>

class GridColumns : public QAbstractProxyModel {
    Q_OBJECT
public:
    enum class Shown {
        Text,
        Whole,   // a whole number
        Amount,  // "#,##0.00"
        Date,    // mm/dd/yyyy, with the time of day when it has one
        Check,   // a check box (ticked for True, -1 or any number but 0)
    };
    struct Column {
        QString field;
        QString caption;
        Shown shown = Shown::Text;
    };

    explicit GridColumns(QList<Column> columns, QObject* parent = nullptr);
    ~GridColumns() override;

    void setSourceModel(QAbstractItemModel* source) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text a value shows as in a column shown so (empty for a check box).
    static QString shownText(const QVariant& value, Shown shown);

private:
    // Finds each column's field among the source's header names.
    void resolveColumns();

    QList<Column> m_columns;
    QList<int> m_sourceColumns;
    QList<QMetaObject::Connection> m_connections;
};
