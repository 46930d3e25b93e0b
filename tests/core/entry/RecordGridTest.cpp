// The grid of a window's rows sizes its columns to their contents: each cell
// that shows the same as one measured before is taken from it, and the width
// is the one the table view itself measures cell by cell, whether the grid is
// shown or not and whatever repeats (a tick, a text, a date, an amount, a
// Null).

#include "core/entry/RecordGrid.h"
#include "platform/dao/Database.h"
#include "tests/support/TestSupport.h"

#include <QtWidgets/QHeaderView>
#include <gtest/gtest.h>

namespace {

class MeasuredGrid : public RecordGrid {
public:
    using RecordGrid::RecordGrid;
    int cellByCell(int column) const { return QTableView::sizeHintForColumn(column); }
    int taken(int column) const { return sizeHintForColumn(column); }
};

TEST(RecordGridWidths, EachColumnIsAsWideAsTheTableViewMeasuresItCellByCell)
{
    TempFolder folder;
    const auto db = dao::Database::open(folder.file(QStringLiteral("DATA.MDB")), false, true);
    db->Execute(QStringLiteral("CREATE TABLE Lines (Num LONG, Ticked YESNO, Promo TEXT(50), Sold DATETIME, Amount CURRENCY,"
                               " Note TEXT(50))"),
                dao::dbFailOnError);
    // Ticks, promotions and amounts repeat; the widest promotion comes late, a
    // text equal to a number's shown text and Nulls among them.
    db->Execute(QStringLiteral("INSERT INTO Lines (Num, Ticked, Promo, Sold, Amount, Note) VALUES"
                               " (1, -1, 'Basic', #12/1/2026#, 10, '7'), (2, 0, 'Basic', #12/1/2026#, 10, NULL),"
                               " (3, -1, 'Basic Dish With Two Extra Rooms', #12/11/2026 10:30:00#, 125.5, 'Hi'),"
                               " (4, 0, NULL, NULL, NULL, 'WWWWWWWWWWWW'), (5, -1, 'Basic', #12/1/2026#, 10, '7')"),
                dao::dbFailOnError);
    using S = GridColumns::Shown;
    const QList<GridColumns::Column> columns{{QStringLiteral("Ticked"), QStringLiteral("Select"), S::Check},
                                             {QStringLiteral("Num"), QStringLiteral("Num"), S::Whole},
                                             {QStringLiteral("Promo"), QStringLiteral("Promo Name"), S::Text},
                                             {QStringLiteral("Sold"), QStringLiteral("Sold"), S::Date},
                                             {QStringLiteral("Amount"), QStringLiteral("Amount"), S::Amount},
                                             {QStringLiteral("Note"), QStringLiteral("Note"), S::Text}};
    const struct {
        const char* what;
        QList<GridColumns::Column> columns;
        bool shown;
        int precision;
    } cases[] = {
        {"named columns, not shown", columns, false, 1000},
        {"named columns, shown", columns, true, 1000},
        {"every field, shown", {}, true, 1000},
        {"named columns, the first rows only", columns, false, 3},
    };
    for (const auto& c : cases) {
        MeasuredGrid grid(c.columns);
        grid.horizontalHeader()->setResizeContentsPrecision(c.precision);
        if (c.shown) { grid.show(); }
        grid.open(*db, QStringLiteral("SELECT * FROM Lines ORDER BY Num"), dao::dbOpenSnapshot);
        ASSERT_EQ(grid.model()->rowCount(), 5) << c.what;
        for (int column = 0; column < grid.model()->columnCount(); ++column) {
            EXPECT_EQ(grid.taken(column), grid.cellByCell(column)) << c.what << " " << column;
        }
    }
}

} // namespace
