#pragma once
// The designer's page: the report's sections as bands one under the other,
// each headed by its caption, the items drawn where they print. Items are
// chosen with the mouse, moved by dragging them (into another band too) or by
// the arrow keys, resized by their lower right corner or by Shift and the
// arrow keys, deleted with Delete; a band's height is dragged at its lower
// edge. Fields dragged from the data sources are dropped onto a band. Every
// change goes to the document, one undo step each.

#include "reports/designer/DesignDocument.h"

#include <QtWidgets/QGraphicsView>

class QGraphicsRectItem;
class QGraphicsScene;

namespace designer {

class DesignCanvas : public QGraphicsView {
    Q_OBJECT

public:
    // Twips per scene unit at 100 %: one pixel of a 96 dpi screen.
    static constexpr double TwipsPerUnit = 15.0;
    static constexpr double BandCaptionHeight = 18.0;
    // The mime type of a dragged field: its reference "{table.field}", and
    // the database after a tab.
    static QString fieldMimeType() { return QStringLiteral("application/x-quenzar-report-field"); }

    explicit DesignCanvas(DesignDocument& doc, QWidget* parent = nullptr);

    DesignDocument& document() const { return m_doc; }
    ItemAddress selectedItem() const { return m_selected; }
    void selectItem(ItemAddress at);
    int selectedSection() const { return m_selectedSection; }
    void selectSection(int section);
    // The band (section index) and the place in it (twips) of a point of the viewport.
    std::pair<int, QPointF> sectionAt(const QPoint& viewportPoint) const;
    // The viewport point of a place (twips) in a section.
    QPoint viewportPoint(int section, const QPointF& twips) const;
    // The width of the page between its margins, in twips.
    double pageWidth() const;

    // Drops a field (reference, database) at a viewport point: a field item there.
    ItemAddress dropField(const QString& reference, const QString& database, const QPoint& viewportPoint);

Q_SIGNALS:
    void selectionChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    void rebuild();
    // The top of a band's drawing area (below its caption), in scene units.
    double bandTop(int section) const;
    ItemAddress itemAt(const QPointF& scenePoint) const;
    QRectF itemRect(ItemAddress at) const;

    DesignDocument& m_doc;
    QGraphicsScene* m_scene;
    std::vector<double> m_bandTops;
    ItemAddress m_selected;
    int m_selectedSection = -1;
    Drag m_drag = Drag::None;
    QPointF m_dragStart;
    QRectF m_dragRect;
    int m_dragSection = -1;
    QGraphicsRectItem* m_ghost = nullptr;
};

} // namespace designer
