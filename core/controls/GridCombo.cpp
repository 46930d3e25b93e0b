#include "core/controls/GridCombo.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

GridCombo::GridCombo(QWidget* parent) : GridCombo(parent, -1) {}

GridCombo::GridCombo(QWidget* parent, int listColumn)
    : QComboBox(parent), m_model(new QStandardItemModel(0, 1, this)), m_listColumn(listColumn)
{
    // The model first: the line edit made editable after it completes from
    // the model the combo keeps, with no completer made for the model it
    // starts with. The drop-down's table is made when it first drops down:
    // most combos of a window are never opened.
    setModel(m_model);
    if (isLookup()) {
        // A look-up combo has no edit part to make.
        setModelColumn(listColumn);
        setCurrentIndex(-1);
    } else {
        // Given its line edit rather than made editable: Qt's setEditable
        // also makes the list drop-down this combo replaces by its table,
        // which cost more than the rest of the combo in a window of many.
        auto* edit = new QLineEdit(this);
        edit->setPalette(palette());
        setLineEdit(edit);
        setInsertPolicy(QComboBox::NoInsert);
    }
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (isLookup() || text == m_lastValue) { return; }
        m_lastValue = text;
        Q_EMIT valueChanged(QVariant(text));
    });
    // A row the user chose in a look-up combo gives its code.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (isLookup() && !m_showing && row >= 0) { chooseRow(row); }
    });
    connect(this, &QComboBox::activated, this, &GridCombo::finishCloseUp);
}

GridCombo::~GridCombo() = default;

void GridCombo::RemoveAll()
{
    const QString text = currentText();
    {
        // The list is refilled while the value stays: nobody needs to hear of
        // the row that vanished under it.
        const QSignalBlocker block(this);
        m_model->removeRows(0, m_model->rowCount());
        if (!isLookup()) { setEditText(text); }
    }
    if (isLookup()) {
        showLookupValue();
    } else {
        m_lastValue = currentText();
    }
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
    {
        const QSignalBlocker block(this);
        m_model->appendRow(row);
        // Adding the first row makes it current in a combo; what is shown stays as it was.
        if (!isLookup() && currentText() != text) { setEditText(text); }
    }
    // The new row may be the one of the value.
    if (isLookup()) { showLookupValue(); }
}

int GridCombo::Rows() const { return m_model->rowCount(); }

QString GridCombo::boundText(int row) const
{
    const QStandardItem* item = m_model->item(row, m_boundColumn);
    return item ? item->text() : QString();
}

int GridCombo::rowOf(const QString& value) const
{
    if (value.isEmpty()) { return -1; }
    auto matches = [&](int row) {
        const QStandardItem* item = m_model->item(row, m_boundColumn);
        return item && item->text().compare(value, Qt::CaseInsensitive) == 0;
    };
    const int current = currentIndex();
    if (current >= 0 && matches(current)) { return current; }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (matches(row)) { return row; }
    }
    return -1;
}

int GridCombo::selectedRow() const { return rowOf(isLookup() ? m_lookupValue : currentText()); }

GridCombo::Column GridCombo::Columns(int n) const
{
    const int row = selectedRow();
    if (row < 0 || n < 0 || n >= m_model->columnCount()) { return Column{QVariant()}; }
    const QStandardItem* item = m_model->item(row, n);
    return Column{item ? QVariant(item->text()) : QVariant(QString())};
}

QVariant GridCombo::Value() const { return QVariant(isLookup() ? m_lookupValue : currentText()); }

void GridCombo::setValue(const QVariant& value)
{
    QString text;
    if (value.isValid() && !value.isNull()) {
        text = value.metaType().id() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15)
                                                          : value.toString();
    }
    if (isLookup()) {
        m_lookupValue = text;
        showLookupValue();
        if (text != m_lastValue) {
            m_lastValue = text;
            Q_EMIT valueChanged(QVariant(text));
        }
        return;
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

void GridCombo::showLookupValue()
{
    const int row = rowOf(m_lookupValue);
    // Nothing, rather than a bare 0 or a code, where no row belongs.
    const bool nothing = m_lookupValue.isEmpty() || m_lookupValue == QLatin1String("0");
    m_showing = true;
    setPlaceholderText(row < 0 && !nothing ? m_lookupValue : QString());
    setCurrentIndex(row);
    m_showing = false;
}

void GridCombo::chooseRow(int row)
{
    const QString code = boundText(row);
    m_lookupValue = code;
    if (code != m_lastValue) {
        m_lastValue = code;
        Q_EMIT valueChanged(QVariant(code));
    }
}

void GridCombo::setBoundColumn(int column)
{
    m_boundColumn = column;
    if (isLookup()) {
        showLookupValue();
        return;
    }
    const QString text = currentText();
    const QSignalBlocker block(this);
    setModelColumn(column);
    setEditText(text);
}

void GridCombo::setListColumn(int column)
{
    if (column == m_listColumn) { return; }
    const QString value = Value().toString();
    {
        const QSignalBlocker block(this);
        m_listColumn = column;
        setEditable(column < 0);
        setModelColumn(column < 0 ? m_boundColumn : column);
        if (column < 0) {
            setInsertPolicy(QComboBox::NoInsert);
            setEditText(value);
        }
    }
    m_lookupValue = value;
    if (isLookup()) { showLookupValue(); }
}

QTableView* GridCombo::dropDownTable()
{
    if (m_table) { return m_table; }
    m_table = new QTableView(this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->hide();
    m_table->setShowGrid(true);
    m_table->setWordWrap(false);
    // The view keeps the current row and the column shown; what is shown in
    // the edit part stays as it was.
    const QString text = currentText();
    {
        const QSignalBlocker block(this);
        setView(m_table);
        if (isEditable() && currentText() != text) { setEditText(text); }
    }
    return m_table;
}

void GridCombo::showPopup()
{
    Q_EMIT dropDown();
    dropDownTable();
    m_table->resizeColumnsToContents();
    int width = m_table->frameWidth() * 2;
    for (int c = 0; c < m_model->columnCount(); ++c) { width += m_table->columnWidth(c); }
    if (m_model->rowCount() > maxVisibleItems()) { width += m_table->verticalScrollBar()->sizeHint().width(); }
    m_table->setMinimumWidth(qMax(width, this->width()));
    m_dropped = true;
    QComboBox::showPopup();
}

void GridCombo::hidePopup()
{
    // Qt hides the drop-down first and makes the row the person clicked or
    // pressed Enter on the current one afterwards: the row the drop-down
    // points at is the one about to be chosen.
    const QModelIndex pointed = view() ? view()->currentIndex() : QModelIndex();
    QComboBox::hidePopup();
    // Qt hides the drop-down also when it was never shown (a row chosen by
    // the program); only the drop-down the person opened closes up.
    if (!m_dropped) { return; }
    m_dropped = false;
    if (pointed.isValid() && pointed.row() != currentIndex()) {
        // Those who hear of the close-up read the combo's value: they hear
        // of it once the choice is taken (activated), or, when the drop-down
        // closed without a choice (Escape after moving), once Qt is done.
        m_closeUpPending = true;
        QMetaObject::invokeMethod(this, &GridCombo::finishCloseUp, Qt::QueuedConnection);
        return;
    }
    Q_EMIT closeUp();
}

void GridCombo::finishCloseUp()
{
    if (!m_closeUpPending) { return; }
    m_closeUpPending = false;
    Q_EMIT closeUp();
}

void GridCombo::keyPressEvent(QKeyEvent* event)
{
    Q_EMIT keyDown(event->key(), event->modifiers());
    if (!event->text().isEmpty()) { Q_EMIT keyPress(event->text()); }
    QComboBox::keyPressEvent(event);
}
