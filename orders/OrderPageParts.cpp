#include "orders/OrderPageParts.h"

#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/NumericEdit.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace orders {

namespace {

// A notes box opens three lines high rather than at the room of a whole
// document, so that a page of them opens within the main window; it grows
// with the room the window is given.
class NotesBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), threeLines()}; }
    QSize minimumSizeHint() const override { return {QPlainTextEdit::minimumSizeHint().width(), threeLines()}; }

private:
    int threeLines() const
    {
        const QMargins frame = contentsMargins();
        return fontMetrics().lineSpacing() * 3 + 2 * static_cast<int>(document()->documentMargin()) + frame.top()
            + frame.bottom();
    }
};

} // namespace

bool listFlag(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0) { return true; }
    return !text.isEmpty() && vb::Val(text) != 0;
}

QVariant listValue(const QVariant& value) { return value.toString().isEmpty() ? QVariant() : value; }

Currency amountIn(const AmountBoxes& amounts, const QString& column)
{
    const NumericEdit* box = amounts.value(column.toLower());
    if (!box) { return Currency(); }
    return Currency::parse(box->text().trimmed()).value_or(Currency());
}

NumericEdit* amountBox(QWidget* parent, const QString& column, AmountBoxes& amounts)
{
    auto* box = new NumericEdit(parent);
    BoundControls::SetDataField(box, column);
    box->setObjectName(QStringLiteral("db") + column);
    box->setDecimalPlaces(2);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-0,000,000,000.00")) + 12);
    amounts.insert(column.toLower(), box);
    return box;
}

QPlainTextEdit* notesBox(QWidget* parent, const char* field, const char* name)
{
    auto* box = boundTo(new NotesBox(parent), field, name);
    box->setTabChangesFocus(true);
    return box;
}

QCheckBox* flagBox(QWidget* parent, const char* field, const char* name, const QString& caption)
{
    return boundTo(new QCheckBox(caption, parent), field, name);
}

DateCombo* dateBox(QWidget* parent, const char* field, const char* name)
{
    auto* box = boundTo(new DateCombo(parent), field, name);
    BoundControls::setNullDateLook(box);
    return box;
}

QPushButton* commandButton(QWidget* parent, const QString& caption, const char* name)
{
    return named(new QPushButton(caption, parent), name);
}

void fitLongestItem(QComboBox& combo)
{
    combo.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The combo works out its size from its rows before this hears of them.
    const auto fit = [&combo] { combo.setMinimumWidth(combo.sizeHint().width()); };
    QObject::connect(combo.model(), &QAbstractItemModel::rowsInserted, &combo, fit);
    QObject::connect(combo.model(), &QAbstractItemModel::rowsRemoved, &combo, fit);
    QObject::connect(combo.model(), &QAbstractItemModel::modelReset, &combo, fit);
    fit();
}

QGroupBox* group(const QString& title, const char* name)
{
    auto* box = new QGroupBox(title);
    if (name) { box->setObjectName(QLatin1String(name)); }
    return box;
}

QString captionOf(const QString& column)
{
    QString words;
    for (qsizetype i = 0; i < column.size(); ++i) {
        if (i > 0 && column.at(i).isUpper() && column.at(i - 1).isLower()) { words += u' '; }
        words += column.at(i);
    }
    return words + u':';
}

PairGrid::PairGrid(QWidget* page, int pairs) : m_grid(new QGridLayout(page)), m_pairs(pairs) {}

QLabel* PairGrid::add(const QString& caption, QWidget* control, int span)
{
    if (m_column + span > m_pairs) { newRow(); }
    QLabel* label = nullptr;
    if (!caption.isEmpty()) {
        label = new QLabel(caption);
        label->setBuddy(control);
        m_grid->addWidget(label, m_row, m_column * 2, Qt::AlignRight);
    }
    m_grid->addWidget(control, m_row, m_column * 2 + 1, 1, span * 2 - 1);
    m_column += span;
    return label;
}

void PairGrid::wide(QWidget* control, Qt::Alignment alignment, bool grows)
{
    newRow();
    m_grid->addWidget(control, m_row, 0, 1, m_pairs * 2, alignment);
    if (grows) { m_grid->setRowStretch(m_row, 1); }
    ++m_row;
}

void PairGrid::newRow()
{
    if (m_column == 0) { return; }
    ++m_row;
    m_column = 0;
}

void PairGrid::stretch()
{
    for (int c = 0; c < m_pairs; ++c) { m_grid->setColumnStretch(c * 2 + 1, 1); }
    for (int r = 0; r <= m_row; ++r) {
        if (m_grid->rowStretch(r) > 0) { return; }
    }
    m_grid->setRowStretch(m_row + 1, 1);
}

} // namespace orders
