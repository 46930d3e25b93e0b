#include "inventory/ScanGrid.h"

#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>

namespace {

// A cell's editor that takes every typed character in upper case.
class UpperCaseEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString text = event->text();
        const QString upper = text.toUpper();
        if (text == upper) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                           static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&replaced);
    }
};

} // namespace

class ScanGrid::CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(ScanGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new UpperCaseEdit(parent);
        edit->setFrame(false);
        if (isQuantity(index)) {
            edit->setValidator(new QIntValidator(0, 2147483647, edit));
        } else {
            edit->setMaxLength(inventory::kScanTextLength);
        }
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QString text = static_cast<QLineEdit*>(editor)->text();
        // Pasted text is taken as typed text is.
        if (!isQuantity(index)) { text = text.toUpper(); }
        if (text != index.data(Qt::EditRole).toString()) { model->setData(index, text, Qt::EditRole); }
    }

private:
    bool isQuantity(const QModelIndex& index) const
    {
        const QList<inventory::ScanColumn>& columns = m_grid.scanColumns();
        return index.column() < columns.size() && columns[index.column()].wholeNumber;
    }

    ScanGrid& m_grid;
};

ScanGrid::ScanGrid(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new CellDelegate(*this));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(true);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableWidget::itemChanged, this, &ScanGrid::cellChanged);
    setScanColumns(inventory::initialScanColumns());
}

ScanGrid::~ScanGrid() = default;

void ScanGrid::setScanColumns(const QList<inventory::ScanColumn>& columns)
{
    m_filling = true;
    m_columns = columns;
    clear();
    setRowCount(0);
    setColumnCount(static_cast<int>(columns.size()));
    const double pixelsPerTwip = logicalDpiX() / 1440.0;
    for (int c = 0; c < columns.size(); ++c) {
        auto* header = new QTableWidgetItem(columns[c].caption);
        header->setData(Qt::UserRole, columns[c].name);
        setHorizontalHeaderItem(c, header);
        setColumnWidth(c, qRound(columns[c].widthTwips * pixelsPerTwip));
    }
    m_filling = false;
    appendNewLine();
    toNewLine();
}

int ScanGrid::Rows() const { return std::max(0, rowCount() - 1); }

QList<inventory::ScanRow> ScanGrid::scannedRows() const
{
    QList<inventory::ScanRow> rows;
    for (int r = 0; r < Rows(); ++r) {
        inventory::ScanRow row;
        for (int c = 0; c < m_columns.size(); ++c) {
            const QTableWidgetItem* cell = item(r, c);
            row.insert(m_columns[c].name, cell ? cell->text() : QString());
        }
        rows.append(row);
    }
    return rows;
}

void ScanGrid::RemoveAll()
{
    const bool hadRows = Rows() > 0;
    m_filling = true;
    setRowCount(0);
    m_filling = false;
    appendNewLine();
    toNewLine();
    if (hadRows) { Q_EMIT rowDeleted(); }
}

void ScanGrid::toNewLine()
{
    if (columnCount() == 0) { return; }
    setCurrentCell(newLineRow(), 0);
}

void ScanGrid::appendNewLine()
{
    m_filling = true;
    const int row = rowCount();
    insertRow(row);
    setVerticalHeaderItem(row, new QTableWidgetItem(QStringLiteral("*")));
    m_filling = false;
}

void ScanGrid::cellChanged(QTableWidgetItem* item)
{
    if (m_filling || !item) { return; }
    if (item->row() == newLineRow() && !item->text().isEmpty()) {
        // The empty line took its first text: it is a row now.
        setVerticalHeaderItem(item->row(), new QTableWidgetItem(QString::number(item->row() + 1)));
        appendNewLine();
        Q_EMIT rowAdded();
    }
}

void ScanGrid::moveToNextCell()
{
    const int row = currentRow();
    const int column = currentColumn();
    if (row < 0 || columnCount() == 0) { return; }
    if (column + 1 < columnCount()) {
        setCurrentCell(row, column + 1);
    } else if (row + 1 < rowCount()) {
        setCurrentCell(row + 1, 0);
    }
}

void ScanGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter ends the cell as the delegate submits it: go on to the next cell.
    const bool entered = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableWidget::closeEditor(editor, entered ? QAbstractItemDelegate::NoHint : hint);
    if (entered) { moveToNextCell(); }
}

void ScanGrid::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the grid while a cell is being typed into belong to
    // that cell (a scanner can be quicker than the focus).
    if (state() == QAbstractItemView::EditingState && !event->text().isEmpty() && event->text().front().isPrint()) {
        for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>()) {
            if (editor->isVisible()) {
                QApplication::sendEvent(editor, event);
                return;
            }
        }
    }
    const int row = currentRow();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (state() != QAbstractItemView::EditingState) {
            moveToNextCell();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        // A row chosen by its heading, or Ctrl+Delete on any cell of it.
        if (row >= 0 && row < newLineRow() && state() != QAbstractItemView::EditingState
            && (selectionModel()->isRowSelected(row, QModelIndex()) || event->modifiers() & Qt::ControlModifier)) {
            removeRow(row);
            for (int r = row; r < newLineRow(); ++r) {
                setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
            }
            Q_EMIT rowDeleted();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTableWidget::keyPressEvent(event);
}
