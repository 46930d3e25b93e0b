#pragma once
// The query builder's field grid: five rows (Field, Table, Criteria, Visible,
// Sort) and one column per field ticked in a box, over the builder's model.
// A click on a criterion opens a text editor, a click on a sort cell the
// choice of "Ascending", "Descending" and "none"; other cells only show.

#include <QtCore/QAbstractTableModel>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>

namespace maintenance {

class QueryBuilder;

class QueryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QueryGridModel(QueryBuilder& builder, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Shows the builder's grid again after its columns changed.
    void refresh();

private:
    QueryBuilder& m_builder;
};

// The criterion editor and the sort chooser.
class QueryGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The grid `grdFields`: row captions at its left, columns as wide as the
// builder gives them, an editor opened by a click, F2 or typing.
class QueryGridView : public QTableView {
    Q_OBJECT
public:
    QueryGridView(QueryBuilder& builder, QWidget* parent = nullptr);
    QueryGridModel* gridModel() const { return m_model; }
    // Shows the builder's grid again, with its column widths.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QueryBuilder& m_builder;
    QueryGridModel* m_model = nullptr;
};

} // namespace maintenance
