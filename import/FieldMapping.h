#pragma once
// The field-mapping model behind the wizard's canvas: the mappings between the
// rows of the source field list and of the target field list, each a
// connector drawn as seven lines between the two lists; the automatic mapping
// of fields of equal names; the check a hand-drawn mapping passes; and the states of
// drawing a mapping with the mouse. All positions are in twips in the frame of
// the page that holds both lists. The window feeds it the mouse events with
// the list under the pointer and shows what it answers; the questions and
// messages go through the message service.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>
#include <memory>

namespace qximport {

struct LineSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const LineSegment&) const = default;
};

class Connector {
public:
    long FromX = 0;
    long ToX = 0;
    long FromY = 0;
    long ToY = 0;
    int Index1 = 0;  // row of the source field
    int Index2 = 0;  // row of the target field

    // Stores the ends; a non-zero index or colour replaces the connector's
    // own. Then lays out the seven lines, unless both ends have one x.
    void Draw(long fromX1, long fromY1, long toX2, long toY2, int IndexA = 0, int IndexB = 0, quint32 lngColor = 0);
    void setVisible(bool bln1) { m_visible = bln1; }
    bool visible() const { return m_visible; }
    quint32 color() const { return m_color; }

    // In the order: from stub, to stub, diagonal, to-end lower and upper
    // strokes, from-end lower and upper strokes.
    const std::array<LineSegment, 7>& lines() const { return m_lines; }
    // The names of the seven lines, "Line" and a number that runs on over
    // every connector the model made.
    const QStringList& lineNames() const { return m_names; }

private:
    friend class FieldMapper;
    quint32 m_color = 0;
    bool m_visible = true;
    std::array<LineSegment, 7> m_lines{};
    QStringList m_names;
};

enum class ListSide { Source, Target };

// What the model knows of a field list: its place and size, first visible row
// and current row, and its lines.
struct FieldListState {
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    int topIndex = 0;
    int currentRow = -1;
    QStringList lines;
    int rowCount() const { return int(lines.size()); }
};

class FieldMapper {
public:
    static constexpr long RowPitch = 211;
    static constexpr long RowCentre = 135;

    FieldMapper();

    FieldListState& list(ListSide side) { return side == ListSide::Source ? m_from : m_to; }
    const FieldListState& list(ListSide side) const { return side == ListSide::Source ? m_from : m_to; }

    // The canvas measures the window's layout sets before it redraws.
    long sourceAnchorX = 0;
    long targetAnchorX = 0;
    int visibleRows = 0;
    // The "AutoMap" check box.
    bool autoMapTicked = true;
    // Whether the source's text sizes are its own: a workbook's columns have
    // none (every text column reads as 255), so drawing a mapping from one
    // asks no size question.
    bool sourceSizesKnown = true;
    // The colour of each new mapping; random unless a test sets it.
    std::function<quint32()> NextColor;
    // The window's background colour, which NextColor never answers.
    quint32 backgroundColor = 0xF0F0F0;

    struct Mapping {
        QString key;
        std::shared_ptr<Connector> connector;
    };
    const QList<Mapping>& mappings() const { return m_mappings; }
    const std::shared_ptr<Connector>& dragConnector() const { return m_drag; }
    int dragState() const { return m_dragState; }
    // True while the list a drawing began in takes no events, and whether the
    // pointer shows the drop picture.
    bool listDisabled(ListSide side) const;
    bool dropPointer() const { return m_dropPointer; }
    // Both lists hold lines.
    bool listsLoaded() const { return m_from.rowCount() > 0 && m_to.rowCount() > 0; }

    bool KeyExists(int KeyVal, int WhichKey) const;
    // The row under the pointer height y of a list (its own coordinates).
    int IndexXY(ListSide side, double y) const;
    static bool Within(const FieldListState& list, double x, double y);
    // The key of a mapping drawn by hand.
    int hListIndex() const;
    long rowCentreY(ListSide side, int row) const;

    void ClearLines();
    void AutoMap();
    void ReDrawLines();
    void adjustSourceEnds();
    void adjustTargetEnds();
    // The check of the mapping being drawn, with its messages and questions.
    bool MapThem();

    // Mouse events, with the pointer in the page's frame: on a list, and
    // anywhere else on the page (a list that takes no events counts as the page).
    void leftPressOnList(ListSide side, double x, double y);
    void rightPressOnList(ListSide side);
    void moveOverList(ListSide side, double x, double y);
    void releaseOverList(ListSide side, double x, double y);
    void moveOverWindow(double x, double y);
    void releaseOnWindow(double x, double y);

    // The message of a drawing aimed at a mapped row.
    static QString alreadyMappedText() { return QStringLiteral("A field has already been mapped here"); }

private:
    std::shared_ptr<Connector> newConnector();
    void completeDrawing(ListSide side, double y);
    void endDrag();
    void removeMappingsOf(ListSide side, int row);
    void adjustEnds(ListSide side);

    FieldListState m_from;
    FieldListState m_to;
    QList<Mapping> m_mappings;
    std::shared_ptr<Connector> m_drag;
    int m_dragState = 0;
    bool m_dropPointer = false;
    long m_lineCount = 0;
};

} // namespace qximport
