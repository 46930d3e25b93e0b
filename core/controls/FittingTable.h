#pragma once
// A table view that fits a column to its contents without laying out the
// text of every cell: the width of each cell's text is first estimated from
// the advances of its characters, and only the few widest cells are measured
// by the column's delegate, as the plain view measures every one. Rows looked
// at are the first rows, as many as the horizontal header's resize-contents
// precision allows.

#include <QtWidgets/QTableView>
#include <array>

class FittingTable : public QTableView {
    Q_OBJECT

public:
    explicit FittingTable(QWidget* parent = nullptr);

    int sizeHintForColumn(int column) const override;

    // The cells of a column measured exactly: those with the widest estimates.
    static constexpr int MeasuredCells = 3;

private:
    // The advance of a Latin-1 character in the view's font, learned once per font.
    int advance(const QFont& font, const QFontMetrics& metrics, QChar c) const;

    mutable QFont m_advancesFont;
    mutable std::array<int, 256> m_advances{};
    mutable bool m_advancesKnown = false;
};
