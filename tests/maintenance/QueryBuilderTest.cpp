// The data manager's query builder: boxes placed on the canvas, joins made by
// dropping one box's field on another's, the field grid and the SELECT
// statement built from them, run through the engine on a small store whose
// rows are known; and the builder page as a person works it with the mouse.
// The cases on a store run on a data folder and on the shop's server.

#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "maintenance/DataManager.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/QueryBuilder.h"
#include "maintenance/QueryBuilderPage.h"
#include "maintenance/QueryCanvas.h"
#include "maintenance/QueryGrid.h"
#include "maintenance/frmSQL.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/dao/FieldTypes.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "tests/maintenance/SmallShop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableView>
#include <gtest/gtest.h>
#include <iostream>

using namespace maintenance;

namespace {

QStringList fieldsNamed(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names) { list << QLatin1String(name); }
    return list;
}

// A join made as a person makes it: a field of box `from` dropped on a field
// of box `onto`, the pointer 100 twips into the target list's row.
int dragJoin(QueryBuilder& qb, int from, const QString& fromField, int onto, const QString& ontoField)
{
    const int sourceRow = int(qb.box(from).fields.indexOf(fromField));
    const int targetRow = int(qb.box(onto).fields.indexOf(ontoField));
    qb.startFieldDrag(from, sourceRow, sourceRow * QueryBuilder::kRowHeight + 100);
    const double x = qb.box(onto).list.left > qb.box(from).list.left ? 100 : 2000;
    return qb.dropField(onto, targetRow, x, targetRow * QueryBuilder::kRowHeight + 100);
}

void tick(QueryBuilder& qb, int k, const QString& field, bool on = true)
{
    qb.tickField(k, int(qb.box(k).fields.indexOf(field)), on);
}

int columnOf(const QueryBuilder& qb, const QString& field)
{
    for (int c = 0; c < qb.gridColumnCount(); ++c) {
        if (qb.gridColumn(c).field == field) { return c; }
    }
    return -1;
}

} // namespace

TEST(QueryBuilderModel, NamesAreBracketedWhenTheyHoldABlankOrADash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"tblZipCode", "tblZipCode"},     {"Order Lines", "[Order Lines]"}, {"Order-Lines", "[Order-Lines]"},
        {"[Order Lines]", "[Order Lines]"}, {"[odd", "[odd"},             {"", ""},
        {"a b-c", "[a b-c]"},
    };
    for (const auto& [name, expected] : cases) { EXPECT_EQ(Brkts(QLatin1String(name)), QLatin1String(expected)) << name; }
}

TEST(QueryBuilderModel, BoxesRunLeftToRightAndFitShortFieldLists)
{
    QueryBuilder qb;
    const QStringList four = fieldsNamed({"a", "b", "c", "d"});
    QStringList eleven;
    for (int i = 0; i < 11; ++i) { eleven << QStringLiteral("f%1").arg(i); }
    qb.AddTableFrame(QStringLiteral("one"), four);
    qb.AddTableFrame(QStringLiteral("two"), eleven);
    qb.AddTableFrame(QStringLiteral("three"), {});
    struct Case {
        int box;
        TwipRect frame;
        TwipRect list;
    };
    const Case cases[] = {
        {1, {642, 120, 2535, 1434}, {702, 360, 2415, 1434}},
        {2, {3684, 120, 2535, 3405}, {3744, 360, 2415, 2985}},
        {3, {6726, 120, 2535, 240}, {6786, 360, 2415, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_NEAR(qb.box(c.box).frame.left, c.frame.left, 1e-6);
        EXPECT_EQ(qb.box(c.box).frame.top, c.frame.top);
        EXPECT_EQ(qb.box(c.box).frame.width, c.frame.width);
        EXPECT_DOUBLE_EQ(qb.box(c.box).frame.height, c.frame.height);
        EXPECT_NEAR(qb.box(c.box).list.left, c.list.left, 1e-6);
        EXPECT_EQ(qb.box(c.box).list.top, c.list.top);
        EXPECT_DOUBLE_EQ(qb.box(c.box).list.height, c.list.height);
    }
    EXPECT_FALSE(qb.passesWidth(9400));
    EXPECT_TRUE(qb.passesWidth(9200));
}

// The join texts of each way a join comes about, with the marks and marker
// words each leaves.
TEST(QueryBuilderModel, JoinTextsOfEachWayAJoinIsMade)
{
    QueryBuilder qb;
    qb.AddTableFrame(QStringLiteral("B"), fieldsNamed({"x", "x2"}));
    qb.AddTableFrame(QStringLiteral("A"), fieldsNamed({"y", "z", "y2"}));
    qb.AddTableFrame(QStringLiteral("C"), fieldsNamed({"w"}));
    qb.AddTableFrame(QStringLiteral("D d"), fieldsNamed({"v-1"}));

    ASSERT_EQ(dragJoin(qb, 2, QStringLiteral("y"), 1, QStringLiteral("x")), 1);
    ASSERT_EQ(dragJoin(qb, 2, QStringLiteral("z"), 3, QStringLiteral("w")), 2);
    ASSERT_EQ(dragJoin(qb, 2, QStringLiteral("y2"), 1, QStringLiteral("x2")), 3);
    ASSERT_EQ(dragJoin(qb, 4, QStringLiteral("v-1"), 3, QStringLiteral("w")), 4);
    // A drop on the box the drag came from makes nothing.
    EXPECT_EQ(dragJoin(qb, 3, QStringLiteral("w"), 3, QStringLiteral("w")), 0);
    EXPECT_EQ(qb.DragIndex(), 0);

    struct Case {
        int join;
        int form;
        const char* text;
        const char* targetWord;
        const char* sourceWord;
    };
    const Case cases[] = {
        {1, 1, "(B inner join A on B.x = A.y", "right", "left"},
        {2, 4, ") inner join C on A.z = C.w", "left", "right"},
        {3, 3, " and A.y2 = B.x2", "left", "right"},
        {4, 2, " inner join [D d] on C.w = [D d].[v-1]", "right", "left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.join);
        const Join& join = qb.join(c.join);
        EXPECT_EQ(join.form, c.form);
        EXPECT_EQ(qb.JoinTexts(c.join), QLatin1String(c.text));
        EXPECT_EQ(join.targetMarker.kindWord, QLatin1String(c.targetWord));
        EXPECT_EQ(join.sourceMarker.kindWord, QLatin1String(c.sourceWord));
    }
    EXPECT_EQ(qb.join(4).sources, QStringLiteral("[D d]"));
    for (int k = 1; k <= 4; ++k) { EXPECT_TRUE(qb.box(k).joined) << k; }
    EXPECT_EQ(qb.BuildSQLStatement(),
              QStringLiteral("Select B.* from  (B inner join A on B.x = A.y  ) inner join C on A.z = C.w   and A.y2 = "
                             "B.x2   inner join [D d] on C.w = [D d].[v-1] "));
}

// Markers: their sides, their pictures and the join kind a click gives.
TEST(QueryBuilderModel, MarkersSwitchTheJoinBetweenInnerAndOuter)
{
    QueryBuilder qb;
    // Names holding the join words: only the join's own word changes.
    qb.AddTableFrame(QStringLiteral("winner"), fieldsNamed({"left"}));
    qb.AddTableFrame(QStringLiteral("rights"), fieldsNamed({"inner"}));
    ASSERT_EQ(dragJoin(qb, 2, QStringLiteral("inner"), 1, QStringLiteral("left")), 1);
    EXPECT_EQ(qb.join(1).targetMarker.side, QStringLiteral("left"));
    EXPECT_EQ(qb.join(1).sourceMarker.side, QStringLiteral("righ"));

    struct Step {
        bool target;  // the marker clicked
        const char* text;
        MarkerPicture targetPicture;
        MarkerPicture sourcePicture;
    };
    const Step steps[] = {
        {true, "winner right join rights on winner.left = rights.inner", MarkerPicture::JoinLeft,
         MarkerPicture::Normal},
        {true, "winner inner join rights on winner.left = rights.inner", MarkerPicture::Normal, MarkerPicture::Normal},
        {false, "winner left join rights on winner.left = rights.inner", MarkerPicture::Normal,
         MarkerPicture::JoinRight},
        // The partner of the outer marker switches straight to the other side.
        {true, "winner right join rights on winner.left = rights.inner", MarkerPicture::JoinLeft,
         MarkerPicture::Normal},
        {false, "winner left join rights on winner.left = rights.inner", MarkerPicture::Normal,
         MarkerPicture::JoinRight},
        {false, "winner inner join rights on winner.left = rights.inner", MarkerPicture::Normal,
         MarkerPicture::Normal},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        qb.clickMarker(1, step.target);
        EXPECT_EQ(qb.JoinTexts(1), QLatin1String(step.text));
        EXPECT_EQ(qb.join(1).targetMarker.picture, step.targetPicture);
        EXPECT_EQ(qb.join(1).sourceMarker.picture, step.sourcePicture);
    }

    // A further condition has no join word: its markers change nothing.
    ASSERT_EQ(dragJoin(qb, 2, QStringLiteral("inner"), 1, QStringLiteral("left")), 2);
    ASSERT_EQ(qb.join(2).form, 3);
    qb.clickMarker(2, true);
    EXPECT_EQ(qb.JoinTexts(2), QStringLiteral(" and rights.inner = winner.left"));
    EXPECT_EQ(qb.join(2).targetMarker.picture, MarkerPicture::Normal);
}

// Where markers stand, and how they follow a moved box and a scrolled list.
TEST(QueryBuilderModel, MarkersStayWithTheirBoxes)
{
    QueryBuilder qb;
    QStringList many;
    for (int i = 0; i < 20; ++i) { many << QStringLiteral("f%1").arg(i); }
    qb.AddTableFrame(QStringLiteral("left"), many);
    qb.AddTableFrame(QStringLiteral("right"), many);
    // Field f3 of the left box dropped on f5 of the right one, the pointer
    // 700 twips into the source list and 1150 into the target list.
    qb.startFieldDrag(1, 3, 700);
    ASSERT_EQ(qb.dropField(2, 5, 100, 1150), 1);
    const Join& join = qb.join(1);
    EXPECT_NEAR(join.sourceMarker.left, 702 + 2415, 1e-6);
    EXPECT_DOUBLE_EQ(join.sourceMarker.top, 360 + 700);
    EXPECT_NEAR(join.targetMarker.left, qb.box(2).list.left - 252, 1e-6);
    EXPECT_DOUBLE_EQ(join.targetMarker.top, 360 + 1150 - 100);
    EXPECT_EQ(join.sourceMarker.side, QStringLiteral("left"));
    EXPECT_EQ(join.targetMarker.side, QStringLiteral("righ"));
    const JoinLine line = qb.joinLine(1);
    EXPECT_NEAR(line.x1, join.sourceMarker.left + 255, 1e-6);
    EXPECT_DOUBLE_EQ(line.y1, join.sourceMarker.top + 127.5);
    EXPECT_NEAR(line.x2, join.targetMarker.left, 1e-6);

    // Dropped right to left: the target marker at the target's right edge,
    // the source marker left of the source list.
    qb.startFieldDrag(2, 0, 100);
    ASSERT_EQ(qb.dropField(1, 0, 100, 100), 2);
    EXPECT_NEAR(qb.join(2).targetMarker.left, qb.box(1).list.right(), 1e-6);
    EXPECT_NEAR(qb.join(2).sourceMarker.left, qb.box(2).list.left - 252, 1e-6);
    EXPECT_NEAR(qb.joinLine(2).x1, qb.join(2).sourceMarker.left, 1e-6);

    // The list scrolled by two rows: the marker goes up two rows; a row
    // scrolled above the box leaves it where it was.
    qb.scrollList(2, 2);
    EXPECT_DOUBLE_EQ(qb.join(1).targetMarker.top, 1410 - 420);
    qb.scrollList(2, 7);
    EXPECT_DOUBLE_EQ(qb.join(1).targetMarker.top, 1410 - 420);
    qb.scrollList(2, 0);
    EXPECT_DOUBLE_EQ(qb.join(1).targetMarker.top, 1410);

    // The right box moved down 1000 twips: its markers go to its left side,
    // 250 twips off, at the same distance from its top; a scroll afterwards
    // keeps them at their rows.
    qb.moveBox(2, 500, 6000, 1120);
    EXPECT_DOUBLE_EQ(qb.box(2).frame.left, 5500);
    EXPECT_DOUBLE_EQ(qb.box(2).frame.top, 1120);
    EXPECT_DOUBLE_EQ(qb.box(2).list.top, 1360);
    EXPECT_DOUBLE_EQ(qb.join(1).targetMarker.left, 5250);
    EXPECT_DOUBLE_EQ(qb.join(1).targetMarker.top, 2410);
    EXPECT_DOUBLE_EQ(qb.join(2).sourceMarker.left, 5250);
    qb.scrollList(2, 1);
    EXPECT_DOUBLE_EQ(qb.join(1).targetMarker.top, 2410 - 210);
    // The other box's markers stay.
    EXPECT_DOUBLE_EQ(qb.join(1).sourceMarker.top, 1060);
}

TEST(QueryBuilderModel, TheFieldGridFollowsTheTicks)
{
    QueryBuilder qb;
    QStringList fields;
    for (int i = 0; i < 7; ++i) { fields << QStringLiteral("f%1").arg(i); }
    qb.AddTableFrame(QStringLiteral("Order Lines"), fields);
    EXPECT_EQ(qb.gridColumnCount(), 5);
    for (int i = 0; i < 6; ++i) { tick(qb, 1, fields[i]); }
    ASSERT_EQ(qb.gridColumnCount(), 6);
    EXPECT_EQ(qb.gridColumn(4).width, 1550);
    EXPECT_EQ(qb.gridColumn(5).width, 1500);
    EXPECT_EQ(qb.gridColumn(5).field, QStringLiteral("f5"));
    EXPECT_EQ(qb.gridColumn(5).table, QStringLiteral("Order Lines"));
    EXPECT_EQ(qb.FieldColumnCount(), 6);

    // Unticked: "No", its criterion and sort kept; ticked again: "Yes", no new column.
    qb.setCriteria(1, QStringLiteral(" > 5 "));
    qb.setSort(1, QStringLiteral("Descending"));
    tick(qb, 1, QStringLiteral("f1"), false);
    EXPECT_EQ(qb.gridColumn(1).visible, QStringLiteral("No"));
    EXPECT_EQ(qb.gridColumn(1).criteria, QStringLiteral(" > 5 "));
    EXPECT_EQ(qb.BuildFieldList(),
              QStringLiteral("[Order Lines].f0,[Order Lines].f2,[Order Lines].f3,[Order Lines].f4,[Order Lines].f5"));
    tick(qb, 1, QStringLiteral("f1"));
    EXPECT_EQ(qb.gridColumn(1).visible, QStringLiteral("Yes"));
    EXPECT_EQ(qb.gridColumnCount(), 6);

    // Editors: only criteria and sort cells of columns with a field.
    struct Cell {
        int row;
        int column;
        bool editable;
    };
    for (const Cell& c : {Cell{2, 0, true}, Cell{4, 5, true}, Cell{0, 0, false}, Cell{1, 0, false},
                          Cell{3, 0, false}, Cell{2, 6, false}}) {
        EXPECT_EQ(qb.cellEditable(c.row, c.column), c.editable) << c.row << "," << c.column;
    }
    qb.tickField(1, 6, false);
    EXPECT_EQ(qb.gridColumnCount(), 6);
    EXPECT_FALSE(qb.cellEditable(2, 5 + 1));

    // Commit rules of the editors.
    qb.setCriteria(0, QStringLiteral("   "));
    EXPECT_EQ(qb.gridColumn(0).criteria, QString());
    qb.setSort(0, QStringLiteral("none"));
    EXPECT_EQ(qb.gridColumn(0).sort, QStringLiteral("none"));
    qb.setSort(0, QStringLiteral("Ongesorteerd"));
    EXPECT_EQ(qb.gridColumn(0).sort, QString());
    EXPECT_EQ(QueryBuilder::cellToolTip(QString(21, QLatin1Char('x'))), QString(21, QLatin1Char('x')));
    EXPECT_EQ(QueryBuilder::cellToolTip(QString(20, QLatin1Char('x'))), QString());

    // The reset empties the cells and keeps the columns; a database choice
    // gives five empty ones.
    qb.clear();
    EXPECT_EQ(qb.gridColumnCount(), 6);
    EXPECT_EQ(qb.gridColumn(1).criteria, QString());
    EXPECT_EQ(qb.gridColumn(5).width, 1500);
    EXPECT_EQ(qb.FieldColumnCount(), 0);
    EXPECT_EQ(qb.TableCount(), 0);
    qb.resetGrid();
    EXPECT_EQ(qb.gridColumnCount(), 5);
}

// Statements for a table of set-ups, with the exact spacing they are built with.
TEST(QueryBuilderModel, StatementsOfBoxesJoinsAndGrid)
{
    struct Case {
        const char* name;
        std::function<void(QueryBuilder&)> setUp;
        const char* statement;
    };
    const auto zipAndState = [](QueryBuilder& qb) {
        qb.AddTableFrame(QStringLiteral("tblZipCode"), fieldsNamed({"ZipCode", "City", "StateCode"}));
        qb.AddTableFrame(QStringLiteral("tlkpState"), fieldsNamed({"StateCode", "NAME"}));
    };
    const Case cases[] = {
        {"the worked example",
         [&](QueryBuilder& qb) {
             zipAndState(qb);
             dragJoin(qb, 2, QStringLiteral("StateCode"), 1, QStringLiteral("StateCode"));
             tick(qb, 1, QStringLiteral("City"));
             tick(qb, 2, QStringLiteral("NAME"));
             qb.setCriteria(0, QStringLiteral("Like 'A*'"));
             qb.setSort(0, QStringLiteral("Ascending"));
         },
         "Select tblZipCode.City,tlkpState.NAME from  tblZipCode inner join tlkpState on tblZipCode.StateCode = "
         "tlkpState.StateCode  where tblZipCode.City Like 'A*' order by tblZipCode.City asc "},
        {"nothing ticked", [](QueryBuilder& qb) { qb.AddTableFrame(QStringLiteral("tblZipCode"), {}); },
         "Select tblZipCode.* from [tblZipCode]"},
        {"two boxes without a join", zipAndState, "Select tblZipCode.* from [tblZipCode, tlkpState]"},
        {"a one-character criterion of a one-letter field",
         [](QueryBuilder& qb) {
             qb.AddTableFrame(QStringLiteral("t"), fieldsNamed({"a"}));
             tick(qb, 1, QStringLiteral("a"));
             qb.setCriteria(0, QStringLiteral("1"));
         },
         "Select t.a from [t] where [a] = 1"},
        {"criteria of several columns, a blank one adding nothing",
         [&](QueryBuilder& qb) {
             zipAndState(qb);
             tick(qb, 1, QStringLiteral("ZipCode"));
             tick(qb, 1, QStringLiteral("City"));
             tick(qb, 2, QStringLiteral("NAME"));
             qb.setCriteria(0, QStringLiteral(" > '1' "));
             qb.setCriteria(1, QStringLiteral("  "));
             qb.setCriteria(2, QStringLiteral("<> 'Ohio'"));
         },
         "Select tblZipCode.ZipCode,tblZipCode.City,tlkpState.NAME from [tblZipCode, tlkpState] where "
         "tblZipCode.ZipCode > '1' and tlkpState.NAME <> 'Ohio'"},
        {"unticked: criterion and sort stay",
         [&](QueryBuilder& qb) {
             zipAndState(qb);
             tick(qb, 1, QStringLiteral("City"));
             tick(qb, 1, QStringLiteral("ZipCode"));
             qb.setCriteria(0, QStringLiteral("Is Not Null"));
             qb.setSort(0, QStringLiteral("Descending"));
             qb.setSort(1, QStringLiteral("none"));
             tick(qb, 1, QStringLiteral("City"), false);
         },
         "Select tblZipCode.ZipCode from [tblZipCode, tlkpState] where tblZipCode.City Is Not Null order by "
         "tblZipCode.City desc "},
        {"sorts in column order",
         [](QueryBuilder& qb) {
             qb.AddTableFrame(QStringLiteral("Order Lines"), fieldsNamed({"Item-No", "Qty"}));
             tick(qb, 1, QStringLiteral("Qty"));
             tick(qb, 1, QStringLiteral("Item-No"));
             qb.setSort(0, QStringLiteral("Descending"));
             qb.setSort(1, QStringLiteral("Ascending"));
         },
         "Select [Order Lines].[Item-No],[Order Lines].Qty from [Order Lines] order by [Order Lines].Qty desc , "
         "[Order Lines].[Item-No] asc "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryBuilder qb;
        c.setUp(qb);
        EXPECT_EQ(qb.BuildSQLStatement(), QLatin1String(c.statement));
        EXPECT_EQ(qb.BuiltStatement(), QLatin1String(c.statement));
    }
}

// A criterion typed without an operator asks for the rows equal to it; one
// with an operator of its own stays as typed.
TEST(QueryBuilderModel, ACriterionWithoutAnOperatorComparesWithEquals)
{
    struct Case {
        const char* criterion;
        const char* where;
    };
    const Case cases[] = {
        {"'Keller'", "[City] = 'Keller'"},
        {"  'Keller' ", "[City] = 'Keller'"},
        {"75248", "[City] = 75248"},
        {"=  'Keller'", "[City] =  'Keller'"},
        {"<> 'Keller'", "[City] <> 'Keller'"},
        {">='K'", "[City] >='K'"},
        {"Like 'K*'", "[City] Like 'K*'"},
        {"not like 'K*'", "[City] not like 'K*'"},
        {"In ('Keller', 'Denton')", "[City] In ('Keller', 'Denton')"},
        {"in('Keller')", "[City] in('Keller')"},
        {"Between 'A' And 'K'", "[City] Between 'A' And 'K'"},
        {"Is Null", "[City] Is Null"},
        // A word that only begins like an operator is a value.
        {"Inglewood", "[City] = Inglewood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterion);
        QueryBuilder qb;
        qb.AddTableFrame(QStringLiteral("tblCustomers"), fieldsNamed({"City"}));
        tick(qb, 1, QStringLiteral("City"));
        qb.setCriteria(0, QLatin1String(c.criterion));
        EXPECT_EQ(qb.BuildSQLStatement(),
                  QStringLiteral("Select tblCustomers.City from [tblCustomers] where ") + QLatin1String(c.where));
    }
}

// A small store: three customers, four orders (one of a customer that is
// not on file) and the lines of two orders.
class QueryBuilderStore : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (HasFatalFailure()) { return; }
        shop.addDatabaseName(QStringLiteral("DATA"));
        shop.addDatabaseName(QStringLiteral("System"));
        shop.openGlobal();
        ASSERT_NE(gclsData, nullptr);
        // Defined as the shop's schema defines its tables.
        define("tblCustomers", {{"CustNum", dao::dbLong, 0}, {"LastName", dao::dbText, 50}, {"City", dao::dbText, 50}});
        define("tblOrders", {{"OrderNum", dao::dbLong, 0}, {"CustNum", dao::dbLong, 0}, {"Total", dao::dbCurrency, 0}});
        define("Order-Lines", {{"OrderNum", dao::dbLong, 0}, {"Item Name", dao::dbText, 50}});
        for (const char* sql : {
                 "INSERT INTO tblCustomers VALUES (1, 'Adams', 'Albany')",
                 "INSERT INTO tblCustomers VALUES (2, 'Baker', 'Boston')",
                 "INSERT INTO tblCustomers VALUES (3, 'Clark', 'Austin')",
                 "INSERT INTO tblOrders VALUES (10, 1, 100.5)",
                 "INSERT INTO tblOrders VALUES (11, 1, 20)",
                 "INSERT INTO tblOrders VALUES (12, 2, 35.25)",
                 "INSERT INTO tblOrders VALUES (13, 9, 5)",
                 "INSERT INTO [Order-Lines] VALUES (10, 'Dish')",
                 "INSERT INTO [Order-Lines] VALUES (10, 'Receiver')",
                 "INSERT INTO [Order-Lines] VALUES (12, 'Dish')",
             }) {
            db().Execute(QLatin1String(sql), 128);
        }
    }
    void TearDown() override { gclsData.reset(); }

    struct Column {
        const char* name;
        int type;
        int size;
    };
    void define(const char* name, std::initializer_list<Column> columns)
    {
        dao::TableDef table = db().CreateTableDef(QLatin1String(name));
        for (const Column& c : columns) { table.Fields().Append(table.CreateField(QLatin1String(c.name), c.type, c.size)); }
        db().TableDefs().Append(table);
    }

    dao::Database& db() { return *gclsData->dbData(); }
    qint64 orders()
    {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT count(*) FROM tblOrders"), dao::dbOpenSnapshot);
        return rs->Fields(0).Value().toLongLong();
    }
    // A box as the builder places one: its fields read from the store.
    int place(QueryBuilder& qb, const char* table)
    {
        return qb.AddTableFrame(QLatin1String(table), builderFieldNames(db(), QLatin1String(table)));
    }
    // The rows of a statement, one text per row with its values joined by "|".
    static QStringList rowsOf(dao::Recordset& rs)
    {
        QStringList rows;
        for (; !rs.EOF_(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const QVariant v = rs.Fields(i).Value();
                values << (v.isNull() ? QStringLiteral("-") : v.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    SmallShop shop{GetParam()};
    ScopedScriptedMessages messages;
};


TEST_P(QueryBuilderStore, TheBoxesListTheStoresTablesAndFields)
{
    const QStringList names = builderObjectNames(db());
    for (const char* table : {"Order-Lines", "tblCustomers", "tblOrders"}) {
        EXPECT_TRUE(names.contains(QLatin1String(table))) << table;
    }
    EXPECT_EQ(builderFieldNames(db(), QStringLiteral("Order-Lines")),
              (QStringList{QStringLiteral("OrderNum"), QStringLiteral("Item Name")}));
    EXPECT_THROW(builderFieldNames(db(), QStringLiteral("tblMissing")), AppError);
}

// A table a person makes with a statement of the data manager is listed and
// read with its names as the statement wrote them, as one the schema defines.
TEST_P(QueryBuilderStore, ATableMadeByAStatementKeepsItsNamesAsWritten)
{
    db().Execute(QStringLiteral("CREATE TABLE tblNotes (NoteNum LONG, [Note Text] TEXT(50))"), dao::dbFailOnError);
    EXPECT_TRUE(builderObjectNames(db()).contains(QStringLiteral("tblNotes")));
    EXPECT_EQ(builderFieldNames(db(), QStringLiteral("tblNotes")),
              (QStringList{QStringLiteral("NoteNum"), QStringLiteral("Note Text")}));
}

// Built statements run through the engine, with the rows each gives.
TEST_P(QueryBuilderStore, BuiltStatementsGiveTheirRows)
{
    struct Case {
        const char* name;
        std::function<void(QueryBuilder&)> setUp;
        QStringList rows;
    };
    // Orders dropped on customers by their customer number.
    const auto customersAndOrders = [this](QueryBuilder& qb) {
        place(qb, "tblCustomers");
        place(qb, "tblOrders");
        ASSERT_EQ(dragJoin(qb, 2, QStringLiteral("CustNum"), 1, QStringLiteral("CustNum")), 1);
        tick(qb, 1, QStringLiteral("LastName"));
        tick(qb, 2, QStringLiteral("OrderNum"));
        qb.setSort(0, QStringLiteral("Ascending"));
        qb.setSort(1, QStringLiteral("Ascending"));
    };
    const Case cases[] = {
        {"inner", customersAndOrders, {"Adams|10", "Adams|11", "Baker|12"}},
        {"left: every customer",
         [&](QueryBuilder& qb) {
             customersAndOrders(qb);
             qb.clickMarker(1, false);
         },
         {"Adams|10", "Adams|11", "Baker|12", "Clark|-"}},
        {"three tables, the lines joined from the orders",
         [&](QueryBuilder& qb) {
             customersAndOrders(qb);
             place(qb, "Order-Lines");
             ASSERT_EQ(dragJoin(qb, 2, QStringLiteral("OrderNum"), 3, QStringLiteral("OrderNum")), 2);
             ASSERT_EQ(qb.join(2).form, 4);
             tick(qb, 3, QStringLiteral("Item Name"));
             qb.setSort(2, QStringLiteral("Descending"));
         },
         {"Adams|10|Receiver", "Adams|10|Dish", "Baker|12|Dish"}},
        {"three tables, the lines dropped on the orders",
         [&](QueryBuilder& qb) {
             customersAndOrders(qb);
             place(qb, "Order-Lines");
             ASSERT_EQ(dragJoin(qb, 3, QStringLiteral("OrderNum"), 2, QStringLiteral("OrderNum")), 2);
             ASSERT_EQ(qb.join(2).form, 2);
             tick(qb, 3, QStringLiteral("Item Name"));
             qb.setSort(2, QStringLiteral("Ascending"));
         },
         {"Adams|10|Dish", "Adams|10|Receiver", "Baker|12|Dish"}},
        {"criteria and a descending sort",
         [&](QueryBuilder& qb) {
             place(qb, "tblCustomers");
             place(qb, "tblOrders");
             dragJoin(qb, 2, QStringLiteral("CustNum"), 1, QStringLiteral("CustNum"));
             tick(qb, 1, QStringLiteral("City"));
             tick(qb, 2, QStringLiteral("OrderNum"));
             tick(qb, 2, QStringLiteral("Total"));
             qb.setCriteria(0, QStringLiteral("Like 'a*'"));
             qb.setCriteria(2, QStringLiteral(">= 20"));
             qb.setSort(1, QStringLiteral("Descending"));
             // Unticked, its criterion still counts.
             tick(qb, 2, QStringLiteral("Total"), false);
         },
         {"Albany|11", "Albany|10"}},
        {"an outer join keeps the rows a criterion allows",
         [&](QueryBuilder& qb) {
             customersAndOrders(qb);
             qb.clickMarker(1, false);
             tick(qb, 1, QStringLiteral("City"));
             qb.setCriteria(2, QStringLiteral("Like 'A*'"));
         },
         {"Adams|Albany|10", "Adams|Albany|11", "Clark|Austin|-"}},
        {"one box, nothing ticked", [&](QueryBuilder& qb) { place(qb, "Order-Lines"); },
         {"10|Dish", "10|Receiver", "12|Dish"}},
        {"a plain value as the criterion",
         [&](QueryBuilder& qb) {
             place(qb, "tblCustomers");
             tick(qb, 1, QStringLiteral("LastName"));
             tick(qb, 1, QStringLiteral("City"));
             qb.setCriteria(1, QStringLiteral("'Boston'"));
         },
         {"Baker|Boston"}},
        {"a criterion on a field both joined tables have",
         [&](QueryBuilder& qb) {
             customersAndOrders(qb);
             tick(qb, 2, QStringLiteral("CustNum"));
             qb.setCriteria(2, QStringLiteral("1"));
         },
         {"Adams|10|1", "Adams|11|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryBuilder qb;
        c.setUp(qb);
        const QString sql = qb.BuildSQLStatement();
        SCOPED_TRACE(sql.toStdString());
        try {
            auto rs = runSelectOnly(db(), sql, false);
            EXPECT_EQ(rowsOf(*rs), c.rows);
        } catch (const AppError& error) {
            ADD_FAILURE() << error.number() << " " << error.description().toStdString();
        }
    }
}

// The right join keeps every order; the one without a customer has no name,
// which sorts before every name.
TEST_P(QueryBuilderStore, ARightJoinKeepsEveryOrderTheOneWithoutACustomerFirst)
{
    QueryBuilder qb;
    place(qb, "tblCustomers");
    place(qb, "tblOrders");
    ASSERT_EQ(dragJoin(qb, 2, QStringLiteral("CustNum"), 1, QStringLiteral("CustNum")), 1);
    tick(qb, 1, QStringLiteral("LastName"));
    tick(qb, 2, QStringLiteral("OrderNum"));
    qb.setSort(0, QStringLiteral("Ascending"));
    qb.setSort(1, QStringLiteral("Ascending"));
    qb.clickMarker(1, true);
    auto rs = runSelectOnly(db(), qb.BuildSQLStatement(), false);
    EXPECT_EQ(rowsOf(*rs), (QStringList{"-|13", "Adams|10", "Adams|11", "Baker|12"}));
}

// What a person types into a criterion reaches the statement; a statement
// that does more than read is refused before it runs, and one the engine
// rejects fails with the engine's error; neither changes anything.
TEST_P(QueryBuilderStore, AStatementThatCannotRunChangesNothing)
{
    struct Case {
        const char* criterion;
        long error;
    };
    const Case cases[] = {
        {"= 10; DELETE FROM tblOrders", 3142},
        {"= 10; UPDATE tblOrders SET Total = 0", 3142},
        {"IN (SELECT OrderNum FROM tblOrders) ; DROP TABLE tblOrders", 3142},
        {"= (", 3075},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterion);
        QueryBuilder qb;
        place(qb, "tblOrders");
        tick(qb, 1, QStringLiteral("OrderNum"));
        qb.setCriteria(0, QLatin1String(c.criterion));
        const QString sql = qb.BuildSQLStatement();
        EXPECT_TRUE(sql.contains(QLatin1String(c.criterion)));
        try {
            runSelectOnly(db(), sql, false);
            ADD_FAILURE() << "ran: " << sql.toStdString();
        } catch (const AppError& error) {
            if (c.error == 3142) {
                EXPECT_EQ(error.number(), c.error) << error.description().toStdString();
            } else {
                EXPECT_NE(error.number(), 0);
            }
        }
        EXPECT_EQ(orders(), 4);
    }
    // The SQL box of the Results page still runs action statements.
    EXPECT_THROW(runSelectOnly(db(), QStringLiteral("DELETE FROM tblOrders"), false), AppError);
    EXPECT_EQ(orders(), 4);
}


// The window as the menu opens it, with the builder on its first page.
class QueryBuilderWindow : public QueryBuilderStore {
protected:
    void SetUp() override
    {
        QueryBuilderStore::SetUp();
        window = std::make_unique<frmSQL>();
        window->setDefaultDatabase(QStringLiteral("DATA"));
        window->LoadCombo(QStringLiteral("Database_Name"));
        window->resize(900, 640);
        window->show();
        QCoreApplication::processEvents();
        page = window->queryBuilder();
    }
    void TearDown() override
    {
        window.reset();
        QueryBuilderStore::TearDown();
    }
    QStringList tableList() const
    {
        QStringList names;
        for (int i = 0; i < page->lstTables()->count(); ++i) { names << page->lstTables()->item(i)->text(); }
        return names;
    }
    void placeByDoubleClick(const char* table)
    {
        const auto found = page->lstTables()->findItems(QLatin1String(table), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << table;
        QListWidget* list = page->lstTables();
        list->setCurrentItem(found.first());
        const QPoint at = list->visualItemRect(found.first()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // The second press of a double click, as the display delivers it.
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), list->viewport()->mapToGlobal(QPointF(at)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &second);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // A field dragged with the mouse onto a field of another box.
    void dragField(int from, const char* fromField, int onto, const char* ontoField,
                   Qt::MouseButton button = Qt::LeftButton)
    {
        QueryCanvas* canvas = page->canvas();
        const QueryBuilder& qb = page->model();
        const QPoint start = canvas->fieldPoint(from, int(qb.box(from).fields.indexOf(QLatin1String(fromField))));
        const QPoint end = canvas->fieldPoint(onto, int(qb.box(onto).fields.indexOf(QLatin1String(ontoField))));
        QWidget* viewport = canvas->viewport();
        QTest::mousePress(viewport, button, {}, start);
        for (int step = 1; step <= 5; ++step) { QTest::mouseMove(viewport, start + (end - start) * step / 5); }
        QTest::mouseRelease(viewport, button, {}, end);
        QCoreApplication::processEvents();
    }
    void tickByMouse(int k, const char* field)
    {
        QListWidget* list = page->canvas()->fieldList(k);
        const int row = int(page->model().box(k).fields.indexOf(QLatin1String(field)));
        const QRect rect = list->visualItemRect(list->item(row));
        // The check box at the row's left end.
        const QPoint box = list->viewport()->mapTo(list, QPoint(rect.left() + 8, rect.center().y()));
        const QPoint at = page->canvas()->mapFromScene(
            list->graphicsProxyWidget()->mapToScene(QPointF(box)));
        QTest::mouseClick(page->canvas()->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    QAbstractItemModel* results() const { return window->gridTable()->model(); }
    int resultRows() const
    {
        while (results()->canFetchMore({})) { results()->fetchMore({}); }
        return results()->rowCount();
    }

    std::unique_ptr<frmSQL> window;
    QueryBuilderPage* page = nullptr;
};


TEST_P(QueryBuilderWindow, APersonJoinsCustomersAndOrdersAndRunsIt)
{
    if (GetParam() == Store::Server) {
        GTEST_SKIP() << "the engine on the server sorts Nulls first in descending order, a folder last (the customer "
                        "without orders comes first, not last)";
    }
    EXPECT_EQ(window->vseTab()->currentIndex(), 0);
    EXPECT_TRUE(tableList().contains(QStringLiteral("tblCustomers")));
    EXPECT_FALSE(page->cmdTest()->isEnabled());
    QAbstractItemModelTester tester(page->grdFields()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(page->grdFields()->model()->columnCount(), 5);
    EXPECT_EQ(page->grdFields()->model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("Visible:"));

    placeByDoubleClick("tblCustomers");
    ASSERT_EQ(page->model().TableCount(), 1);
    // Enter on the list places a table as a double click does.
    page->lstTables()->setFocus();
    page->lstTables()->setCurrentItem(page->lstTables()->findItems(QStringLiteral("tblOrders"), Qt::MatchExactly).first());
    QTest::keyClick(page->lstTables(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->model().TableCount(), 2);
    EXPECT_EQ(page->model().box(2).caption, QStringLiteral("tblOrders"));
    EXPECT_FALSE(tableList().contains(QStringLiteral("tblCustomers")));
    EXPECT_FALSE(tableList().contains(QStringLiteral("tblOrders")));
    EXPECT_TRUE(page->cmdTest()->isEnabled());
    EXPECT_EQ(page->canvas()->fieldList(1)->count(), 3);

    dragField(2, "CustNum", 1, "CustNum");
    ASSERT_EQ(page->model().JoinCount(), 1);
    EXPECT_EQ(page->model().JoinTexts(1),
              QStringLiteral("tblCustomers inner join tblOrders on tblCustomers.CustNum = tblOrders.CustNum"));
    // A right-button drag joins too; a drop on the box it came from does not.
    dragField(1, "LastName", 1, "City", Qt::RightButton);
    EXPECT_EQ(page->model().JoinCount(), 1);

    tickByMouse(1, "LastName");
    tickByMouse(2, "OrderNum");
    EXPECT_EQ(page->canvas()->fieldList(1)->item(1)->checkState(), Qt::Checked);
    QAbstractItemModel* grid = page->grdFields()->model();
    EXPECT_EQ(grid->index(0, 0).data().toString(), QStringLiteral("LastName"));
    EXPECT_EQ(grid->index(1, 1).data().toString(), QStringLiteral("tblOrders"));
    EXPECT_EQ(grid->index(3, 1).data().toString(), QStringLiteral("Yes"));

    // The criterion typed into its cell, the sort chosen in its combo.
    QTableView* view = page->grdFields();
    const auto cellPoint = [view](int row, int column) { return view->visualRect(view->model()->index(row, column)).center(); };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(2, 0));
    auto* criterion = view->findChild<QLineEdit*>(QStringLiteral("txtCause"));
    ASSERT_NE(criterion, nullptr);
    QTest::keyClicks(criterion, QStringLiteral("<> 'Baker'"));
    QTest::keyClick(criterion, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->index(2, 0).data().toString(), QStringLiteral("<> 'Baker'"));
    view->setCurrentIndex(grid->index(4, 1));
    QTest::keyClick(view, Qt::Key_F2);
    auto* order = view->findChild<QComboBox*>(QStringLiteral("cboOrder"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->currentText(), QStringLiteral("Ascending"));
    order->setCurrentIndex(1);
    Q_EMIT order->activated(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->index(4, 1).data().toString(), QStringLiteral("Descending"));
    // A cell of a column without a field opens nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellPoint(2, 3));
    EXPECT_EQ(view->indexWidget(grid->index(2, 3)), nullptr);

    // The source marker keeps every customer.
    QTest::mouseClick(page->canvas()->viewport(), Qt::LeftButton, {}, page->canvas()->markerPoint(1, false));
    EXPECT_EQ(page->model().join(1).kind, JoinKind::Left);

    page->cmdTest()->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_EQ(window->vseTab()->currentIndex(), 1);
    EXPECT_EQ(window->txtSQLStatement()->toPlainText(),
              QStringLiteral("Select tblCustomers.LastName,tblOrders.OrderNum from  tblCustomers left join tblOrders on "
                             "tblCustomers.CustNum = tblOrders.CustNum  where tblCustomers.LastName <> 'Baker' order by "
                             "tblOrders.OrderNum desc "));
    ASSERT_EQ(resultRows(), 3);
    EXPECT_EQ(results()->index(0, 1).data().toInt(), 11);
    EXPECT_EQ(results()->index(2, 0).data().toString(), QStringLiteral("Clark"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Reset: every table listed again, Execute off, the grid's columns kept.
    window->vseTab()->setCurrentIndex(0);
    page->cmdRestore()->click();
    EXPECT_EQ(page->model().TableCount(), 0);
    EXPECT_EQ(page->model().JoinCount(), 0);
    EXPECT_TRUE(tableList().contains(QStringLiteral("tblCustomers")));
    EXPECT_FALSE(page->cmdTest()->isEnabled());
    EXPECT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(grid->index(0, 0).data().toString(), QString());
}

TEST_P(QueryBuilderWindow, AFailingStatementShowsItsErrorAndChangesNothing)
{
    placeByDoubleClick("tblCustomers");
    placeByDoubleClick("tblOrders");
    dragField(2, "CustNum", 1, "CustNum");
    tickByMouse(2, "OrderNum");
    tickByMouse(1, "CustNum");
    struct Case {
        const char* field;
        const char* criterion;
        const char* numberLine;
    };
    // More than one statement is refused before anything runs; a criterion
    // the engine cannot read is the engine's to refuse.
    const Case cases[] = {
        {"OrderNum", "= 10; DELETE FROM tblOrders", "Error Number:  3142"},
        {"OrderNum", "IN (SELECT OrderNum FROM tblOrders); UPDATE tblOrders SET Total = 0", "Error Number:  3142"},
        {"CustNum", "= (", "Error Number:  "},
    };
    QAbstractItemModel* grid = page->grdFields()->model();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterion);
        window->vseTab()->setCurrentIndex(0);
        for (int column = 0; column < grid->columnCount(); ++column) { grid->setData(grid->index(2, column), QString()); }
        const int column = columnOf(page->model(), QLatin1String(c.field));
        grid->setData(grid->index(2, column), QLatin1String(c.criterion));
        const qsizetype shown = messages.shown().size();
        page->cmdTest()->click();
        ASSERT_EQ(messages.shown().size(), shown + 1);
        EXPECT_TRUE(messages.last().text.startsWith(
            QStringLiteral("Error Occurred in Procedure:  frmSQL.cmdExecuteSQL_Click\r") + QLatin1String(c.numberLine)))
            << messages.last().text.toStdString();
        EXPECT_EQ(orders(), 4);
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Sum(Total) FROM tblOrders"), dao::dbOpenSnapshot);
        EXPECT_DOUBLE_EQ(rs->Fields(0).Value().toDouble(), 160.75);
        EXPECT_EQ(page->model().TableCount(), 2);
        EXPECT_EQ(page->model().JoinCount(), 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_P(QueryBuilderWindow, ADatabaseChoiceEmptiesTheBuilder)
{
    // Every table placed: the boxes pass the canvas's width, so it scrolls.
    while (page->lstTables()->count() > 0) {
        placeByDoubleClick(page->lstTables()->item(0)->text().toUtf8().constData());
    }
    ASSERT_GE(page->model().TableCount(), 5);
    EXPECT_TRUE(page->model().passesWidth(page->canvas()->viewport()->width() * QueryCanvas::kTwipsPerPixel));
    EXPECT_GT(page->canvas()->horizontalScrollBar()->maximum(), 0);
    for (int i = 0; i < 3; ++i) { tickByMouse(1, "OrderNum"); }
    // The same choice again still empties the builder and lists every table.
    window->cboDatabase()->setEditText(QStringLiteral("DATA"));
    window->cboDatabase_CloseUp();
    EXPECT_EQ(page->model().TableCount(), 0);
    EXPECT_EQ(page->canvas()->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(tableList().contains(QStringLiteral("tblCustomers")));
    EXPECT_EQ(page->grdFields()->model()->columnCount(), 5);
    EXPECT_TRUE(messages.shown().isEmpty());
    // A blank choice: no database, so no table list, and the choice's box.
    window->cboDatabase()->setEditText(QStringLiteral(" "));
    window->cboDatabase_CloseUp();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("Error Occurred in Procedure:  frmSql.cboDatabase_CloseUp\rError Number:  91")));
    EXPECT_EQ(page->lstTables()->count(), 0);
}

// Tab from the table list reaches the canvas's first field list, where
// Space ticks the current field.
// A table dragged from the list and dropped onto the canvas gets its box,
// as a double click gives it.
TEST_P(QueryBuilderWindow, ATableIsDraggedOntoTheCanvas)
{
    QListWidget* list = page->lstTables();
    const auto found = list->findItems(QStringLiteral("tblOrders"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const QModelIndex index = list->model()->index(list->row(found.first()), 0);
    std::unique_ptr<QMimeData> data(list->model()->mimeData({index}));
    ASSERT_NE(data, nullptr);
    QWidget* viewport = page->canvas()->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    QCoreApplication::processEvents();

    ASSERT_EQ(page->model().TableCount(), 1);
    EXPECT_EQ(page->model().box(1).caption, QStringLiteral("tblOrders"));
    EXPECT_EQ(page->canvas()->fieldList(1)->count(), 3);
    EXPECT_FALSE(tableList().contains(QStringLiteral("tblOrders")));
    EXPECT_TRUE(page->cmdTest()->isEnabled());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(QueryBuilderWindow, FieldsAreTickedFromTheKeyboard)
{
    placeByDoubleClick("tblCustomers");
    placeByDoubleClick("tblOrders");
    QApplication::setActiveWindow(window.get());
    page->lstTables()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QListWidget* first = page->canvas()->fieldList(1);
    ASSERT_TRUE(first->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    QTest::keyClick(first, Qt::Key_Down);
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_EQ(first->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(page->grdFields()->model()->index(0, 0).data().toString(), QStringLiteral("LastName"));
}

// A long field list scrolled by its scroll bar takes its join's marker along;
// a box moved by its caption takes its markers to its left side.
TEST_P(QueryBuilderWindow, MarkersFollowTheirBoxAndList)
{
    define("tblWide", {{"a1", dao::dbLong, 0},  {"a2", dao::dbLong, 0},  {"a3", dao::dbLong, 0},  {"a4", dao::dbLong, 0},
                       {"a5", dao::dbLong, 0},  {"a6", dao::dbLong, 0},  {"a7", dao::dbLong, 0},  {"a8", dao::dbLong, 0},
                       {"a9", dao::dbLong, 0},  {"a10", dao::dbLong, 0}, {"a11", dao::dbLong, 0}, {"a12", dao::dbLong, 0},
                       {"a13", dao::dbLong, 0}, {"a14", dao::dbLong, 0}, {"a15", dao::dbLong, 0}, {"a16", dao::dbLong, 0},
                       {"CustNum", dao::dbLong, 0}});
    page->LoadObjectList();
    placeByDoubleClick("tblCustomers");
    placeByDoubleClick("tblWide");
    dragField(1, "LastName", 2, "a3");
    ASSERT_EQ(page->model().JoinCount(), 1);
    const double top = page->model().join(1).targetMarker.top;
    page->canvas()->fieldList(2)->verticalScrollBar()->setValue(2);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(page->model().join(1).targetMarker.top, top - 420);

    QueryCanvas* canvas = page->canvas();
    const QPoint from = canvas->captionPoint(2);
    const QPoint to = from + QPoint(40, 60);
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas->viewport(), from + QPoint(20, 30));
    QTest::mouseMove(canvas->viewport(), to);
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, to);
    const TableBox& moved = page->model().box(2);
    EXPECT_NEAR(moved.frame.top, 120 + 60 * QueryCanvas::kTwipsPerPixel, 1);
    EXPECT_NEAR(page->model().join(1).targetMarker.left, moved.frame.left - 250, 1e-6);
    EXPECT_NEAR(page->model().join(1).targetMarker.top, top - 420 + 900, 1);
}

// The builder left open for a person, or a script of pointer moves, under a
// real X display; run by hand:
//   QUENZAR_SCREENSHOTS=/tmp/qb QT_QPA_PLATFORM=xcb xvfb-run -a build/tests/maintenance/test_maintenance
//     --gtest_also_run_disabled_tests --gtest_filter='*ByHandUnderX*'
// Twice a second the window writes the screen points of what can be aimed at
// into points.txt of that folder; a file "snap-NAME" there asks for a picture
// NAME.png of the screen, and a file "done" ends it (else after two minutes).
TEST_P(QueryBuilderWindow, DISABLED_ByHandUnderX)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    window->move(0, 0);
    window->resize(1000, 700);
    window->activateWindow();
    QElapsedTimer clock;
    clock.start();
    const auto global = [](QWidget* w, QPoint p) { return w->mapToGlobal(p); };
    while (clock.elapsed() < 120000 && !QFileInfo::exists(out + QStringLiteral("/done"))) {
        QStringList lines;
        const auto add = [&lines](const QString& name, QPoint p) {
            lines << QStringLiteral("%1 %2 %3").arg(name).arg(p.x()).arg(p.y());
        };
        for (int i = 0; i < page->lstTables()->count(); ++i) {
            QListWidgetItem* item = page->lstTables()->item(i);
            add(QStringLiteral("table:") + item->text(),
                global(page->lstTables()->viewport(), page->lstTables()->visualItemRect(item).center()));
        }
        QueryCanvas* canvas = page->canvas();
        for (int k = 1; k <= page->model().TableCount(); ++k) {
            const TableBox& box = page->model().box(k);
            add(QStringLiteral("caption:") + box.caption, global(canvas->viewport(), canvas->captionPoint(k)));
            for (int row = 0; row < box.fields.size(); ++row) {
                add(QStringLiteral("field:%1.%2").arg(box.caption, box.fields[row]),
                    global(canvas->viewport(), canvas->fieldPoint(k, row)));
                QListWidget* list = canvas->fieldList(k);
                const QRect rect = list->visualItemRect(list->item(row));
                const QPoint check = list->viewport()->mapTo(list, QPoint(rect.left() + 8, rect.center().y()));
                add(QStringLiteral("check:%1.%2").arg(box.caption, box.fields[row]),
                    global(canvas->viewport(),
                           canvas->mapFromScene(list->graphicsProxyWidget()->mapToScene(QPointF(check)))));
            }
        }
        for (int j = 1; j <= page->model().JoinCount(); ++j) {
            add(QStringLiteral("target:%1").arg(j), global(canvas->viewport(), canvas->markerPoint(j, true)));
            add(QStringLiteral("source:%1").arg(j), global(canvas->viewport(), canvas->markerPoint(j, false)));
        }
        QTableView* grid = page->grdFields();
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            for (int row : {2, 4}) {
                add(QStringLiteral("cell:%1.%2").arg(row).arg(c),
                    global(grid->viewport(), grid->visualRect(grid->model()->index(row, c)).center()));
            }
        }
        add(QStringLiteral("execute"), global(page->cmdTest(), page->cmdTest()->rect().center()));
        add(QStringLiteral("reset"), global(page->cmdRestore(), page->cmdRestore()->rect().center()));
        add(QStringLiteral("builder-tab"), global(window->vseTab()->tabBar(),
                                                  window->vseTab()->tabBar()->tabRect(0).center()));
        QFile points(out + QStringLiteral("/points.txt.new"));
        if (points.open(QIODevice::WriteOnly)) {
            points.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
            points.close();
            QFile::remove(out + QStringLiteral("/points.txt"));
            QFile::rename(points.fileName(), out + QStringLiteral("/points.txt"));
        }
        for (const QString& request : QDir(out).entryList({QStringLiteral("snap-*")}, QDir::Files)) {
            QFile::remove(out + u'/' + request);
            QGuiApplication::primaryScreen()->grabWindow(0).save(out + u'/' + request.mid(5) + QStringLiteral(".png"));
        }
        QTest::qWait(500);
    }
    std::cout << "statement: " << window->txtSQLStatement()->toPlainText().toStdString() << "\n"
              << "rows: " << resultRows() << "\n";
    for (const auto& m : messages.shown()) { std::cout << "message: " << m.text.toStdString() << "\n"; }
}

// The data manager as its menu command opens it, in the main window of a
// 1280 x 800 screen: inside the main window, its canvas high enough for a
// whole box of a table with many fields, and the five rows of the field grid
// in sight.
TEST_P(QueryBuilderStore, TheCanvasShowsAWholeBoxAtTheOpeningSize)
{
    QMdiArea area;
    area.resize(1024, 650);
    area.show();
    windowOpeners().setMdiArea(&area);
    maintenance::registerWindows();
    // As the Utilities menu's Query Builder opens it.
    auto* window = qobject_cast<frmSQL*>(windowOpeners().openNew(
        QStringLiteral("frmSQL"), {{QStringLiteral("DefaultDatabase"), QStringLiteral("DATA")}},
        [](QWidget& w) { static_cast<frmSQL&>(w).LoadCombo(QStringLiteral("Database_Name")); }));
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.last().text.toStdString();
    EXPECT_TRUE(area.viewport()->rect().contains(windowFrame(*window).geometry()));

    QueryBuilderPage* page = window->queryBuilder();
    page->AddTableFrame(QStringLiteral("tblCustomers"));
    const QueryBuilder& qb = page->model();
    const double boxBottom = qb.box(1).frame.top + QueryBuilder::tallestBoxHeight();
    EXPECT_GE(page->canvas()->viewport()->height(), boxBottom / QueryCanvas::kTwipsPerPixel)
        << page->canvas()->viewport()->height();

    QTableView* grid = page->grdFields();
    const int lastRow = QueryBuilder::kGridRows - 1;
    EXPECT_GE(grid->viewport()->height(), grid->rowViewportPosition(lastRow) + grid->rowHeight(lastRow));
    windowOpeners().setMdiArea(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stores, QueryBuilderStore, everyStore(), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, QueryBuilderWindow, everyStore(), storeName);
