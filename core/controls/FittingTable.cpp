#include "core/controls/FittingTable.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <algorithm>
#include <vector>

FittingTable::FittingTable(QWidget* parent) : QTableView(parent) {}

int FittingTable::advance(const QFont& font, const QFontMetrics& metrics, QChar c) const
{
    if (c.unicode() > 0xff) { return metrics.horizontalAdvance(c); }
    if (!m_advancesKnown || m_advancesFont != font) {
        for (int code = 0; code < 256; ++code) {
            m_advances[static_cast<std::size_t>(code)] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(code)));
        }
        m_advancesFont = font;
        m_advancesKnown = true;
    }
    return m_advances[c.unicode()];
}

int FittingTable::sizeHintForColumn(int column) const
{
    const QAbstractItemModel* source = model();
    if (!source || column < 0 || column >= source->columnCount(rootIndex())) { return -1; }
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(itemDelegateForIndex(source->index(0, column, rootIndex())));
    if (!delegate) { return QTableView::sizeHintForColumn(column); }
    ensurePolished();
    const int precision = horizontalHeader()->resizeContentsPrecision();
    const int rows = precision > 0 ? std::min(source->rowCount(rootIndex()), precision) : source->rowCount(rootIndex());
    if (rows == 0) { return -1; }

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QFontMetrics metrics(option.font);
    // The estimate of every row's text, widest first.
    std::vector<std::pair<int, int>> estimates;   // (width, row)
    estimates.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        if (isRowHidden(row)) { continue; }
        const QVariant value = source->index(row, column, rootIndex()).data(Qt::DisplayRole);
        int width = 0;
        if (value.isValid()) {
            for (const QChar c : delegate->displayText(value, locale())) { width += advance(option.font, metrics, c); }
        }
        estimates.emplace_back(width, row);
    }
    const auto measured = std::min<std::ptrdiff_t>(MeasuredCells, static_cast<std::ptrdiff_t>(estimates.size()));
    std::partial_sort(estimates.begin(), estimates.begin() + measured, estimates.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    int hint = -1;
    for (std::ptrdiff_t k = 0; k < measured; ++k) {
        const QModelIndex index = source->index(estimates[static_cast<std::size_t>(k)].second, column, rootIndex());
        hint = std::max(hint, delegate->sizeHint(option, index).width());
    }
    return showGrid() && hint >= 0 ? hint + 1 : hint;
}
