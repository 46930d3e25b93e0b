// The grid of a window's rows sizes its columns to their contents: the width
// is the one the table view itself measures cell by cell, whether the grid is
// shown or not and whatever repeats (a tick, a text, a date, an amount, a
// Null), though only the widest texts are laid out; cells whose width follows
// more than their text (a tick, a font, a picture, a size of their own) and
// texts whose characters' advances alone misjudge them (lines, kerned pairs)
// still come out as the view measures them.

#include "core/controls/FittingTable.h"
#include "core/controls/ValueFormat.h"
#include "core/entry/RecordGrid.h"
#include "platform/dao/Database.h"
#include "platform/runtime/Currency.h"
#include "tests/support/TestStores.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <gtest/gtest.h>

namespace {

class MeasuredGrid : public RecordGrid {
public:
    using RecordGrid::RecordGrid;
    int cellByCell(int column) const { return QTableView::sizeHintForColumn(column); }
    int taken(int column) const { return sizeHintForColumn(column); }
};

class RecordGridWidths : public ::testing::TestWithParam<Store> {};
INSTANTIATE_TEST_SUITE_P(Stores, RecordGridWidths, everyStore(), storeName);

TEST_P(RecordGridWidths, EachColumnIsAsWideAsTheTableViewMeasuresItCellByCell)
{
    TempFolder folder;
    dao::server::Settings server;
    if (GetParam() == Store::Server) {
        makeOwnServerSchemas(server);
        if (HasFatalFailure()) { return; }
    }
    const auto db = openShopDatabase(GetParam(), folder.path(), server, dao::server::ShopDatabase::Data);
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

class MeasuredTable : public FittingTable {
public:
    using FittingTable::FittingTable;
    int cellByCell(int column) const { return QTableView::sizeHintForColumn(column); }
};

TEST(FittingTableWidths, CellsWhoseWidthFollowsMoreThanTheirTextAreMeasuredAsTheViewMeasuresThem)
{
    // Each column: its cells top to bottom, the widest (as laid out) put
    // where ranking by the text's advances alone would leave it unmeasured:
    // behind more cells with a longer text than the few measured.
    struct Cell {
        QVariant text = {};   // invalid: no text at all
        QVariant tick = {};
        QVariant font = {};
        QVariant picture = {};
        QVariant size = {};
    };
    QFont large;
    large.setPointSize(large.pointSize() * 3);
    QPixmap picture(48, 16);
    picture.fill(Qt::darkBlue);
    const QString longer = QStringLiteral("Basic Dish Plan");
    const QString shorter = QStringLiteral("Basic");
    const QList<QPair<const char*, QList<Cell>>> columns{
        {"a tick beside a short text",
         {{longer}, {longer}, {longer}, {longer + QStringLiteral(" ")}, {QStringLiteral("Basic Dish Pla"), Qt::Checked}}},
        {"ticks without text and texts",
         {{QStringLiteral("x")}, {QStringLiteral("y")}, {QStringLiteral("z")}, {{}, Qt::Unchecked}}},
        {"a text in a font of its own", {{longer}, {longer}, {longer}, {QStringLiteral("Plan")}, {shorter, {}, large}}},
        {"a picture beside a short text", {{longer}, {QStringLiteral("Dish")}, {longer}, {longer}, {shorter, {}, {}, picture}}},
        {"a size of its own", {{longer}, {longer}, {longer}, {longer}, {shorter, {}, {}, {}, QSize(400, 20)}}},
        {"Nulls before an empty text", {{}, {}, {}, {QString(QStringLiteral(""))}, {}}},
        {"lines of a text",
         {{QStringLiteral("ii\nii\nii\nii\nii\nii\nii")},
          {QStringLiteral("ii\nii\nii\nii\nii\nii\nii\nii")},
          {QStringLiteral("ii\nii\nii\nii\nii\nii\nii\nii\nii")},
          {QStringLiteral("ii\nii\nii\nii\nii\nii\nii\nii\nii\nii")},
          {QStringLiteral("WWWWWWW")}}},
        {"kerned pairs", {{QStringLiteral("AVAVAVAV")}, {QStringLiteral("To To To")}, {QStringLiteral("LTLTLTLT")},
                          {QStringLiteral("AAAAAAAA")}, {QStringLiteral("Ty Ty Ty")}, {QStringLiteral("ffiffiff")}}},
        {"digits alike", {{QStringLiteral("1,000.00")}, {QStringLiteral("2,000.00")}, {QStringLiteral("3,000.00")},
                          {QStringLiteral("4,000.00")}, {QStringLiteral("8,888.88")}, {QStringLiteral("-9,999.99")}}},
        {"letters of another script", {{QStringLiteral("abc")}, {QStringLiteral("abcd")}, {QStringLiteral("abcde")},
                                       {QStringLiteral("\u0428\u0428\u0428")}, {QStringLiteral("ab")}}},
    };
    QStandardItemModel model;
    model.setColumnCount(static_cast<int>(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        const QList<Cell>& cells = columns[c].second;
        if (model.rowCount() < cells.size()) { model.setRowCount(static_cast<int>(cells.size())); }
        for (int row = 0; row < cells.size(); ++row) {
            const Cell& cell = cells[row];
            auto* item = new QStandardItem;
            if (cell.text.isValid()) { item->setData(cell.text, Qt::DisplayRole); }
            if (cell.tick.isValid()) { item->setData(cell.tick, Qt::CheckStateRole); }
            if (cell.font.isValid()) { item->setData(cell.font, Qt::FontRole); }
            if (cell.picture.isValid()) { item->setData(cell.picture, Qt::DecorationRole); }
            if (cell.size.isValid()) { item->setData(cell.size, Qt::SizeHintRole); }
            model.setItem(row, c, item);
        }
    }
    // The widest cell of the first column again, on a row left hidden.
    model.setRowCount(model.rowCount() + 1);
    model.setItem(model.rowCount() - 1, 0, new QStandardItem(longer + longer));
    for (const bool shown : {false, true}) {
        MeasuredTable table;
        table.setModel(&model);
        table.setRowHidden(model.rowCount() - 1, true);
        if (shown) { table.show(); }
        for (int c = 0; c < columns.size(); ++c) {
            EXPECT_EQ(table.sizeHintForColumn(c), table.cellByCell(c)) << columns[c].first << (shown ? ", shown" : "");
        }
    }
}

// What a grid's column shows of a value, as the program writes it elsewhere:
// amounts to the cent (half to even) with grouped thousands, whole numbers
// rounded half to even, dates as the format "mm/dd/yyyy" writes them.
TEST(GridColumnsText, EachKindShowsAValueAsTheProgramWritesIt)
{
    using S = GridColumns::Shown;
    const auto amount = [](std::int64_t units) { return QVariant::fromValue(Currency::fromRaw(units)); };
    const struct {
        QVariant value;
        S shown;
        const char* text;
    } cases[] = {
        {amount(0), S::Amount, "0.00"},
        {amount(12345000), S::Amount, "1,234.50"},
        {amount(-12345678910), S::Amount, "-1,234,567.89"},
        {amount(50), S::Amount, "0.00"},
        {amount(150), S::Amount, "0.02"},
        {amount(-40), S::Amount, "0.00"},
        {amount(9999950), S::Amount, "1,000.00"},
        {amount(1234567890123400), S::Amount, "123,456,789,012.34"},
        {amount(9990000), S::Amount, "999.00"},
        {QStringLiteral("1234.5"), S::Amount, "1,234.50"},
        {5, S::Whole, "5"},
        {-7, S::Whole, "-7"},
        {2.5, S::Whole, "2"},
        {3.5, S::Whole, "4"},
        {-2.5, S::Whole, "-2"},
        {QStringLiteral("12"), S::Whole, "12"},
        {qlonglong(123456789012), S::Whole, "123456789012"},
        {QDateTime(QDate(2026, 12, 1), QTime(10, 30)), S::Date, "12/01/2026 10:30 AM"},
        {QDate(999, 1, 2), S::Date, "01/02/999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GridColumns::shownText(c.value, c.shown), QString::fromUtf8(c.text)) << c.text;
    }
    // Every day of a few years, at midnight, as the date format writes it.
    for (const int year : {1000, 1899, 1900, 2024, 2026, 9999}) {
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            const QDateTime midnight(day, QTime(0, 0));
            ASSERT_EQ(GridColumns::shownText(midnight, S::Date), ValueFormat::formatDate(midnight, QStringLiteral("mm/dd/yyyy")))
                << day.toString(Qt::ISODate).toStdString();
        }
    }
}

} // namespace
