#include "core/controls/GridCombo.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

GridCombo::GridCombo(QWidget* parent)
    : QComboBox(parent), m_model(new QStandardItemModel(0, 1, this)), m_table(new QTableView(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->hide();
    m_table->setShowGrid(true);
    m_table->setWordWrap(false);
    setView(m_table);
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (text == m_lastValue) { return; }
        m_lastValue = text;
        Q_EMIT valueChanged(QVariant(text));
    });
}

GridCombo::~GridCombo() = default;

void GridCombo::RemoveAll()
{
    const QString text = currentText();
    {
        // The list is refilled while the edit part keeps its value: nobody needs
        // to hear of the row that vanished under it.
        const QSignalBlocker block(this);
        m_model->removeRows(0, m_model->rowCount());
        setEditText(text);
    }
    m_lastValue = currentText();
}

void GridCombo::AddItem(const QString& line)
{
    const QStringList parts = line.split(u'\t');
    if (parts.size() > m_model->columnCount()) { m_model->setColumnCount(static_cast<int>(parts.size())); }
    QList<QStandardItem*> row;
    row.reserve(parts.size());
    for (const QString& part : parts) {
        auto* item = new QStandardItem(part);
        item->setEditable(false);
        row.append(item);
    }
    const QString text = currentText();
    const QSignalBlocker block(this);
    m_model->appendRow(row);
    // Adding the first row makes it current in a combo; the edit part stays as it was.
    if (currentText() != text) { setEditText(text); }
}

int GridCombo::Rows() const { return m_model->rowCount(); }

int GridCombo::selectedRow() const
{
    const QString text = currentText();
    if (text.isEmpty()) { return -1; }
    const int column = modelColumn();
    auto matches = [&](int row) {
        const QStandardItem* item = m_model->item(row, column);
        return item && item->text().compare(text, Qt::CaseInsensitive) == 0;
    };
    const int current = currentIndex();
    if (current >= 0 && matches(current)) { return current; }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (matches(row)) { return row; }
    }
    return -1;
}

GridCombo::Column GridCombo::Columns(int n) const
{
    const int row = selectedRow();
    if (row < 0 || n < 0 || n >= m_model->columnCount()) { return Column{QVariant()}; }
    const QStandardItem* item = m_model->item(row, n);
    return Column{item ? QVariant(item->text()) : QVariant(QString())};
}

QVariant GridCombo::Value() const { return QVariant(currentText()); }

void GridCombo::setValue(const QVariant& value)
{
    QString text;
    if (value.isValid() && !value.isNull()) {
        text = value.metaType().id() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15)
                                                          : value.toString();
    }
    const int row = text.isEmpty() ? -1 : findText(text, Qt::MatchFixedString);
    const int before = currentIndex();
    {
        const QSignalBlocker block(this);
        setCurrentIndex(row);
        setEditText(text);
    }
    if (text != m_lastValue) {
        m_lastValue = text;
        Q_EMIT valueChanged(QVariant(text));
    }
    // Listeners of the row (not of the value) still hear that it moved.
    if (row != before) { Q_EMIT currentIndexChanged(row); }
}

void GridCombo::setBoundColumn(int column)
{
    const QString text = currentText();
    const QSignalBlocker block(this);
    setModelColumn(column);
    setEditText(text);
}

void GridCombo::showPopup()
{
    Q_EMIT dropDown();
    m_table->resizeColumnsToContents();
    int width = m_table->frameWidth() * 2;
    for (int c = 0; c < m_model->columnCount(); ++c) { width += m_table->columnWidth(c); }
    if (m_model->rowCount() > maxVisibleItems()) { width += m_table->verticalScrollBar()->sizeHint().width(); }
    m_table->setMinimumWidth(qMax(width, this->width()));
    QComboBox::showPopup();
}

void GridCombo::hidePopup()
{
    QComboBox::hidePopup();
    Q_EMIT closeUp();
}

void GridCombo::keyPressEvent(QKeyEvent* event)
{
    Q_EMIT keyDown(event->key(), event->modifiers());
    if (!event->text().isEmpty()) { Q_EMIT keyPress(event->text()); }
    QComboBox::keyPressEvent(event);
}
