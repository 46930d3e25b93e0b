#include "reference/CityPicker.h"

#include "platform/runtime/VbValue.h"

#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

namespace reference {

namespace {

enum ListColumn { CityColumn, StateCodeColumn, ZipCodeColumn, LatitudeColumn, LongitudeColumn, ColumnCount };

QString coordinateText(const QVariant& value) { return vb::IsNull(value) ? QString() : vb::CStr(value); }

} // namespace

CityPicker::CityPicker(QWidget* parent) : QComboBox(parent), m_model(new QStandardItemModel(0, ColumnCount, this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Completion is this picker's own, in list order.
    setCompleter(nullptr);
    m_model->setHorizontalHeaderLabels({QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip Code"),
                                        QStringLiteral("Latitude"), QStringLiteral("Longitude")});
    setModel(m_model);
    auto* table = new QTableView(this);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumWidth(480);
    setView(table);
    setModelColumn(CityColumn);
    setMaxVisibleItems(16);
    connect(this, &QComboBox::activated, this, &CityPicker::choose);
}

CityPicker::~CityPicker() = default;

void CityPicker::setPlaces(const QList<Place>& places)
{
    const QString text = currentText();
    const bool blocked = blockSignals(true);
    m_places = places;
    m_model->setRowCount(0);
    for (const Place& place : places) {
        QList<QStandardItem*> items;
        for (const QString& value : {place.city, place.stateCode, place.zipCode, coordinateText(place.latitude),
                                     coordinateText(place.longitude)}) {
            auto* item = new QStandardItem(value);
            item->setEditable(false);
            items.append(item);
        }
        m_model->appendRow(items);
    }
    setCurrentIndex(-1);
    setEditText(text);
    blockSignals(blocked);
}

int CityPicker::placeCount() const { return static_cast<int>(m_places.size()); }

bool CityPicker::chooseZipCode(const QString& zipCode)
{
    for (int row = 0; row < m_places.size(); ++row) {
        if (m_places[row].zipCode == zipCode) {
            choose(row);
            return true;
        }
    }
    return false;
}

bool CityPicker::chooseTypedCity()
{
    if (textNamesChosen()) { return true; }
    const QString text = currentText();
    for (int row = 0; row < m_places.size(); ++row) {
        if (m_places[row].city.compare(text, Qt::CaseInsensitive) == 0) {
            choose(row);
            return true;
        }
    }
    return false;
}

bool CityPicker::textNamesChosen() const
{
    return m_chosen && !currentText().isEmpty() && m_chosen->city.compare(currentText(), Qt::CaseInsensitive) == 0;
}

void CityPicker::choose(int row)
{
    if (row < 0 || row >= m_places.size()) { return; }
    m_chosen = m_places[row];
    if (currentIndex() != row) { setCurrentIndex(row); }
    if (currentText() != m_chosen->city) { setEditText(m_chosen->city); }
    Q_EMIT placeChosen(*m_chosen);
}

void CityPicker::selectWholeText()
{
    if (QLineEdit* edit = lineEdit()) { edit->selectAll(); }
}

void CityPicker::completeTypedText()
{
    QLineEdit* edit = lineEdit();
    const QString typed = edit->text();
    for (int row = 0; row < m_places.size(); ++row) {
        if (m_places[row].city.startsWith(typed, Qt::CaseInsensitive)) {
            choose(row);
            // Selected from the end of what was typed, spaces and marks
            // included, so that the next letter continues the name.
            edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(edit->text().size() - typed.size()));
            return;
        }
    }
    selectWholeText();
}

void CityPicker::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // After the mouse press that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) { selectWholeText(); }
    });
}

void CityPicker::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The drop-down and another program's window take the focus without
    // leaving the picker.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) { return; }
    // Handled once the focus has moved, since the window may show a message;
    // not when the focus went because the window closed.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) { Q_EMIT left(); }
    });
}

void CityPicker::keyReleaseEvent(QKeyEvent* event)
{
    QComboBox::keyReleaseEvent(event);
    const int key = event->key();
    if (key == Qt::Key_Home) {
        selectWholeText();
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        completeTypedText();
    }
}

} // namespace reference
