#pragma once
// A table view that fits a column to its contents to the width the plain
// view measures cell by cell, without laying out the text of every cell:
// - a cell whose width follows its text alone (the view's font, no picture,
//   no size of its own) is first estimated from the advances of its
//   characters, kerning of each pair of them included; of the cells alike
//   in what surrounds the text (a text or none, a tick or none) only the
//   few widest texts are measured by the cell's delegate, as the plain view
//   measures every one;
// - any other cell is measured by its delegate, a cell that shows the same
//   (text, tick and font) as one measured before taken from it.
// Rows looked at are the first rows, as many as the horizontal header's
// resize-contents precision allows.

#include <QtGui/QFont>
#include <QtWidgets/QTableView>
#include <array>
#include <memory>

class FittingTable : public QTableView {
    Q_OBJECT

public:
    explicit FittingTable(QWidget* parent = nullptr);
    ~FittingTable() override;

    int sizeHintForColumn(int column) const override;

    // The distinct texts of a kind of cell measured exactly: the widest by estimate.
    static constexpr int MeasuredCells = 3;

private:
    // The width of a text in the view's font as laid out on one line per
    // line of it, from advances learned once per font (for every view of
    // the program: each window's grid is new).
    qreal estimate(const QString& text) const;
    void learnFont(const QFont& font) const;

    struct Advances;
    mutable std::shared_ptr<Advances> m_advances;
};
