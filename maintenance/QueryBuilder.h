#pragma once
// The data manager's query builder without its windows: the table boxes placed
// on the canvas and their field lists, the joins made by dropping a field of
// one box on a field of another with the two markers of each join, the field
// grid (Field, Table, Criteria, Visible, Sort), and the SELECT statement built
// from all of them. Positions and sizes are twips on the builder page; the
// canvas turns them into pixels.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace dao {
class Database;
}

namespace maintenance {

// A table or field name as the builder writes it into SQL: in brackets when it
// holds a blank or a dash and does not begin with "[" already.
QString Brkts(const QString& rObjname);

// The tables and stored queries a box can be placed for, in the catalogue's
// order (tables, then stored queries, each by name).
QStringList builderObjectNames(dao::Database& db);
// The field names of a table or stored query, in field order.
QStringList builderFieldNames(dao::Database& db, const QString& name);

struct TwipRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double right() const { return left + width; }
    bool operator==(const TwipRect&) const = default;
};

enum class JoinKind { Inner, Left, Right };
QString joinKindWord(JoinKind kind);

// The picture a join marker shows: the normal one, or the outer-join picture
// for a marker on the left or on the right side of its pair.
enum class MarkerPicture { Normal, JoinLeft, JoinRight };

struct JoinMarker {
    double left = 0;
    double top = 0;
    // "left" or "righ": the marker's side of the pair.
    QString side;
    // "left" or "right": the kind a click on this marker gives the join.
    QString kindWord;
    MarkerPicture picture = MarkerPicture::Normal;
};

struct TableBox {
    QString caption;
    TwipRect frame;
    TwipRect list;
    QStringList fields;
    QList<bool> ticked;
    int currentRow = -1;
    // The first row the list shows.
    int topIndex = 0;
    // Takes part in a join.
    bool joined = false;
};

struct Join {
    // How the join was written into the FROM clause:
    // 1 the first join, "T kind join S on T.f = S.f";
    // 2 a further join of a source box not yet joined, " kind join S on ...";
    // 3 a further condition between the first join's two boxes, " and S.f = T.f";
    // 4 any other pair, ") kind join T on S.f = T.f", nesting what came before.
    int form = 1;
    int source = 0;  // box the field was dragged from (1-based)
    int target = 0;  // box the field was dropped on
    QString sourceField;
    QString targetField;
    JoinKind kind = JoinKind::Inner;
    // Opening parentheses in front of the first join, one per join of form 4.
    int openings = 0;
    JoinMarker targetMarker;  // at the box the field was dropped on
    JoinMarker sourceMarker;  // at the box the field was dragged from
    int targetMarkerTop = 0;  // marker tops as the join was made, for list scrolling
    int sourceMarkerTop = 0;
    QString sources;  // Brkts of the source box's caption
    QString targets;  // Brkts of the target box's caption
};

struct JoinLine {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    bool operator==(const JoinLine&) const = default;
};

// One column of the field grid.
struct GridColumn {
    QString field;     // row 0 "Field:"
    QString table;     // row 1 "Table:", the box's caption
    QString criteria;  // row 2 "Criteria:"
    QString visible;   // row 3 "Visible:", "Yes" or "No"
    QString sort;      // row 4 "Sort:", "", "Ascending", "Descending" or "none"
    double width = 1550;
    QString cell(int row) const;
};

class QueryBuilder {
public:
    static constexpr double kMarkerSize = 255;
    static constexpr double kRowHeight = 210;
    static constexpr int kGridRows = 5;
    enum GridRow { FieldRow = 0, TableRow = 1, CriteriaRow = 2, VisibleRow = 3, SortRow = 4 };
    static const QStringList& gridRowCaptions();
    static const QStringList& sortChoices();

    // Boxes ---------------------------------------------------------------
    int TableCount() const { return int(m_boxes.size()); }
    // Box k, 1-based as the window numbers them.
    const TableBox& box(int k) const { return m_boxes[k - 1]; }
    // Places a box for `name` right of the last one, its list filled with
    // `fields` and fitted to a short list; returns its number.
    int AddTableFrame(const QString& name, const QStringList& fields);
    // Where a box's top is placed, twips from the canvas's top.
    static constexpr double kBoxesTop = 120;
    // The height of a box whose list is long enough to scroll, twips: the
    // tallest a box is placed.
    static double tallestBoxHeight();
    // Whether a box's right edge passes a canvas `width` twips wide.
    bool passesWidth(double width) const;

    // A box move: pressed at `pointerX` twips inside box k, dropped with its
    // top at `top` and the pointer at `x` on the page. Markers of its joins
    // follow it to its left side.
    void moveBox(int k, double pointerX, double x, double top);
    // The list of box k scrolled to show `topIndex` as its first row.
    void scrollList(int k, int topIndex);
    void setCurrentRow(int k, int row);

    // Joins ---------------------------------------------------------------
    int JoinCount() const { return int(m_joins.size()); }
    const Join& join(int j) const { return m_joins[j - 1]; }
    // The FROM-clause text of join j.
    QString JoinTexts(int j) const;

    // A field drag from row `row` of box s's list, the pointer `y` twips
    // below the list's top.
    void startFieldDrag(int s, int row, double y);
    // The drag dropped on row `row` of box t's list at (`x`, `y`) twips
    // inside the list: a join when it came from another box. Returns the new
    // join's number, or 0.
    int dropField(int t, int row, double x, double y);
    int DragIndex() const { return m_dragIndex; }
    // A click on a marker of join j: the target marker (true) or the source
    // marker. The marker at a box makes the join keep every row of the other
    // box; a click on the marker showing the outer-join picture makes it
    // inner again. A further condition of form 3 has no join word of its own
    // and stays as it is.
    void clickMarker(int j, bool targetMarker);
    void SetJoinKind(int j, JoinKind kind);
    // The line drawn between the markers of join j.
    JoinLine joinLine(int j) const;

    // Field grid ----------------------------------------------------------
    int gridColumnCount() const { return int(m_grid.size()); }
    const GridColumn& gridColumn(int c) const { return m_grid[c]; }
    int FieldColumnCount() const { return m_fieldColumnCount; }
    // Gives the grid `count` empty columns of 1550 twips.
    void resetGrid(int count = 5);
    // Item `row` of box k ticked or unticked.
    void tickField(int k, int row, bool ticked);
    // Whether a click on the cell opens an editor: a criterion or a sort
    // choice of a column that holds a field.
    bool cellEditable(int row, int column) const;
    // A typed criterion: kept as typed, or emptied when it is only blanks.
    void setCriteria(int column, const QString& text);
    // A sort choice: kept as chosen ("none" included).
    void setSort(int column, const QString& text);
    // The tooltip of a cell: its text when longer than 20 characters.
    static QString cellToolTip(const QString& text);

    // Statement -----------------------------------------------------------
    QString BuildFieldList() const;
    QString BuildTableList() const;
    // Builds and returns the SELECT statement (also kept as BuiltStatement).
    // A criterion that begins with no operator of its own is compared with
    // "="; with more than one box on the canvas a criterion's field is named
    // with its box, as two tables may both have it.
    QString BuildSQLStatement();
    QString BuiltStatement() const { return m_builtStatement; }

    // Removes every box and join and empties the grid's cells, keeping its
    // column count.
    void clear();

private:
    void buildJoin(int t);
    void moveMarker(JoinMarker& marker, int& storedTop, double left, double shift);

    QList<TableBox> m_boxes;
    QList<Join> m_joins;
    QList<GridColumn> m_grid = QList<GridColumn>(5);
    QStringList m_columnFields;
    int m_fieldColumnCount = 0;
    int m_dragIndex = 0;
    double m_dragX = 0;
    double m_dragY = 0;
    QString m_builtStatement;
};

} // namespace maintenance
