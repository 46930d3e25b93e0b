#pragma once
// The query builder's canvas: one box per placed table with a check-box list
// of its fields, the two markers of every join with a line between them.
// A box moves by its caption; a field dragged (either button) onto a field of
// another box joins the two; a click on a marker switches the join between
// inner and outer. Everything is placed from the builder's model, in twips
// turned into pixels.

#include <QtWidgets/QGraphicsView>
#include <vector>

class QGraphicsLineItem;
class QGraphicsProxyWidget;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QListWidget;

namespace maintenance {

class QueryBuilder;
class BoxFrameItem;
class JoinMarkerItem;

class QueryCanvas : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double kTwipsPerPixel = 15;
    // What a table dragged from the table list carries: its name.
    static constexpr const char* kTableMimeType = "application/x-quenzar-table";

    QueryCanvas(QueryBuilder& builder, QWidget* parent = nullptr);
    ~QueryCanvas() override;

    // High enough for a whole box of the tallest kind with the same room
    // below it as above, so that the window opens with a canvas to work on.
    QSize sizeHint() const override;

    // Shows box k of the model (the newest one) with its field list.
    void addBox(int k);
    // Places every box, list and marker where the model has it and draws
    // the join lines again.
    void DrawLines();
    // Removes every box, marker and line.
    void clearAll();

    // The field list of box k.
    QListWidget* fieldList(int k) const;
    // Points of the viewport a person would aim at: a field's row of box k,
    // the caption of box k, a marker of join j.
    QPoint fieldPoint(int k, int row) const;
    QPoint captionPoint(int k) const;
    QPoint markerPoint(int j, bool targetMarker) const;

Q_SIGNALS:
    // Item `row` of box k ticked or unticked by the person.
    void fieldTicked(int k, int row, bool ticked);
    // A join was made or its kind switched.
    void joinsChanged();
    // A table of the table list dropped onto the canvas.
    void tableDropped(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct BoxItems {
        BoxFrameItem* frame = nullptr;
        QGraphicsProxyWidget* proxy = nullptr;
        QListWidget* list = nullptr;
    };
    struct JoinItems {
        JoinMarkerItem* target = nullptr;
        JoinMarkerItem* source = nullptr;
        QGraphicsLineItem* line = nullptr;
    };
    // The box whose list lies under a viewport point, with the row there
    // (-1 for none) and the point in twips inside the list.
    struct ListHit {
        int box = 0;
        int row = -1;
        QPointF twips;
    };
    ListHit listAt(const QPoint& viewportPoint) const;
    int boxCaptionAt(const QPoint& viewportPoint) const;
    void placeBox(int k);
    void updateSceneRect();
    void endFieldDrag(const QPoint& viewportPoint);
    void followPointer(const QPoint& viewportPoint);

    QueryBuilder& m_builder;
    QGraphicsScene* m_scene = nullptr;
    std::vector<BoxItems> m_boxes;
    std::vector<JoinItems> m_joins;

    // A field drag: pending from a press until the pointer moves, then going.
    enum class FieldDrag { None, Pending, Going };
    FieldDrag m_fieldDrag = FieldDrag::None;
    ListHit m_dragFrom;
    QPoint m_pressPoint;
    bool m_pressPassedOn = false;
    QGraphicsRectItem* m_dragProxy = nullptr;
    QGraphicsSimpleTextItem* m_dragText = nullptr;
    QGraphicsLineItem* m_dragLine = nullptr;

    // A box move.
    int m_movingBox = 0;
    QPointF m_grab;  // pointer inside the box, pixels
};

} // namespace maintenance
