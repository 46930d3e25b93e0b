#include "maintenance/QueryCanvas.h"

#include "maintenance/QueryBuilder.h"

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <cmath>
#include <QtWidgets/QStyleOptionGraphicsItem>

namespace maintenance {

namespace {

constexpr double kPx = QueryCanvas::kTwipsPerPixel;
// A list row is 210 twips high, as the builder's model counts rows.
constexpr int kRowPixels = int(QueryBuilder::kRowHeight / QueryCanvas::kTwipsPerPixel);
const QColor kLineColour(0x40, 0x40, 0x40);

double px(double twips)
{
    return twips / kPx;
}

QRectF pxRect(const TwipRect& r)
{
    return {px(r.left), px(r.top), px(r.width), px(r.height)};
}

} // namespace

// The framed panel of a table box with the table's name as its caption.
class BoxFrameItem : public QGraphicsItem {
public:
    explicit BoxFrameItem(const QString& caption) : m_caption(caption) {}
    void setSize(const QSizeF& size)
    {
        prepareGeometryChange();
        m_size = size;
    }
    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        const QPalette palette = widget ? widget->palette() : QApplication::palette();
        const QRectF box = boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(palette.color(QPalette::Mid));
        painter->setBrush(palette.color(QPalette::Button));
        painter->drawRoundedRect(box, 3, 3);
        QFont font = painter->font();
        font.setBold(true);
        font.setPixelSize(11);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::ButtonText));
        painter->drawText(QRectF(5, 0, m_size.width() - 10, px(240)), Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(m_caption, Qt::ElideRight, int(m_size.width() - 10)));
        Q_UNUSED(option);
    }

private:
    QString m_caption;
    QSizeF m_size;
};

// A join marker: the normal picture, or the outer-join picture of a marker on
// the left or the right side of its pair (an arrow pointing away from the
// table whose rows are all kept).
class JoinMarkerItem : public QGraphicsItem {
public:
    JoinMarkerItem(int join, bool target) : m_join(join), m_target(target)
    {
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Click to switch the join between inner and outer"));
    }
    int join() const { return m_join; }
    bool target() const { return m_target; }
    void setPicture(MarkerPicture picture)
    {
        m_picture = picture;
        update();
    }
    QRectF boundingRect() const override
    {
        return {0, 0, px(QueryBuilder::kMarkerSize), px(QueryBuilder::kMarkerSize)};
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF r = boundingRect().adjusted(1, 1, -1, -1);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(kLineColour, 1));
        if (m_picture == MarkerPicture::Normal) {
            painter->setBrush(Qt::white);
            painter->drawRect(r);
            painter->setBrush(kLineColour);
            painter->drawEllipse(r.center(), r.width() / 5, r.height() / 5);
            return;
        }
        painter->setBrush(QColor(0x1f, 0x4e, 0x9a));
        painter->drawRect(r);
        QPainterPath arrow;
        const double m = r.width() / 4;
        if (m_picture == MarkerPicture::JoinLeft) {
            arrow.moveTo(r.left() + m, r.center().y());
            arrow.lineTo(r.right() - m, r.top() + m);
            arrow.lineTo(r.right() - m, r.bottom() - m);
        } else {
            arrow.moveTo(r.right() - m, r.center().y());
            arrow.lineTo(r.left() + m, r.top() + m);
            arrow.lineTo(r.left() + m, r.bottom() - m);
        }
        arrow.closeSubpath();
        painter->fillPath(arrow, Qt::white);
    }

private:
    int m_join;
    bool m_target;
    MarkerPicture m_picture = MarkerPicture::Normal;
};

QueryCanvas::QueryCanvas(QueryBuilder& builder, QWidget* parent) : QGraphicsView(parent), m_builder(builder)
{
    setObjectName(QStringLiteral("vseCanvas"));
    setAcceptDrops(true);
    m_scene = new QGraphicsScene(this);
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setObjectName(QStringLiteral("FlatScrollBar1"));
    setBackgroundBrush(palette().color(QPalette::Window));
    setFrameShape(QFrame::NoFrame);
    updateSceneRect();
}

QueryCanvas::~QueryCanvas() = default;

QSize QueryCanvas::sizeHint() const
{
    const double twips = QueryBuilder::tallestBoxHeight() + 2 * QueryBuilder::kBoxesTop;
    return {QGraphicsView::sizeHint().width(),
            static_cast<int>(std::ceil(twips / kTwipsPerPixel)) + 2 * frameWidth()};
}

void QueryCanvas::addBox(int k)
{
    const TableBox& model = m_builder.box(k);
    BoxItems items;
    items.frame = new BoxFrameItem(model.caption);
    items.frame->setToolTip(model.caption);
    items.frame->setCursor(Qt::SizeAllCursor);
    m_scene->addItem(items.frame);
    items.list = new QListWidget;
    items.list->setObjectName(QStringLiteral("List%1").arg(k));
    QFont font = items.list->font();
    font.setPixelSize(11);
    items.list->setFont(font);
    items.list->setUniformItemSizes(true);
    items.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    items.list->setFrameShape(QFrame::Box);
    for (const QString& field : model.fields) {
        auto* item = new QListWidgetItem(field, items.list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(QSize(int(px(model.list.width)) - 4, kRowPixels));
    }
    items.proxy = m_scene->addWidget(items.list);
    items.proxy->setZValue(1);
    connect(items.list, &QListWidget::itemChanged, this, [this, k](QListWidgetItem* item) {
        QListWidget* list = m_boxes[std::size_t(k - 1)].list;
        const int row = list->row(item);
        if (row < 0 || bool(m_builder.box(k).ticked.value(row)) == (item->checkState() == Qt::Checked)) { return; }
        Q_EMIT fieldTicked(k, row, item->checkState() == Qt::Checked);
    });
    connect(items.list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, k](int value) {
        m_builder.scrollList(k, value);
        DrawLines();
    });
    connect(items.list, &QListWidget::currentRowChanged, this, [this, k](int row) { m_builder.setCurrentRow(k, row); });
    m_boxes.push_back(items);
    placeBox(k);
    updateSceneRect();
    // The new box in sight.
    ensureVisible(items.frame, 10, 10);
}

void QueryCanvas::placeBox(int k)
{
    const TableBox& model = m_builder.box(k);
    BoxItems& items = m_boxes[std::size_t(k - 1)];
    QRectF frame = pxRect(model.frame);
    const QRectF list = pxRect(model.list);
    // The list is laid over the box as high as the box itself; the frame is
    // drawn round all of it.
    frame.setBottom(qMax(frame.bottom(), list.bottom() + px(60)));
    items.frame->setPos(frame.topLeft());
    items.frame->setSize(frame.size());
    items.proxy->setPos(list.topLeft());
    items.list->setFixedSize(list.size().toSize());
}

void QueryCanvas::DrawLines()
{
    for (int k = 1; k <= int(m_boxes.size()); ++k) { placeBox(k); }
    for (int j = 1; j <= m_builder.JoinCount(); ++j) {
        if (j > int(m_joins.size())) {
            JoinItems items;
            items.line = m_scene->addLine(QLineF(), QPen(kLineColour, 1));
            items.line->setZValue(2);
            items.target = new JoinMarkerItem(j, true);
            items.source = new JoinMarkerItem(j, false);
            for (JoinMarkerItem* marker : {items.target, items.source}) {
                marker->setZValue(3);
                m_scene->addItem(marker);
            }
            m_joins.push_back(items);
        }
        const Join& join = m_builder.join(j);
        JoinItems& items = m_joins[std::size_t(j - 1)];
        items.target->setPos(px(join.targetMarker.left), px(join.targetMarker.top));
        items.target->setPicture(join.targetMarker.picture);
        items.source->setPos(px(join.sourceMarker.left), px(join.sourceMarker.top));
        items.source->setPicture(join.sourceMarker.picture);
        const JoinLine line = m_builder.joinLine(j);
        items.line->setLine(px(line.x1), px(line.y1), px(line.x2), px(line.y2));
        items.line->setToolTip(m_builder.JoinTexts(j).trimmed());
    }
    updateSceneRect();
}

void QueryCanvas::clearAll()
{
    m_fieldDrag = FieldDrag::None;
    m_movingBox = 0;
    // The lists go with the scene; nothing they say on the way reaches the
    // model, which no longer has their boxes.
    for (const BoxItems& items : m_boxes) {
        items.list->disconnect(this);
        items.list->verticalScrollBar()->disconnect(this);
    }
    m_scene->clear();
    m_boxes.clear();
    m_joins.clear();
    m_dragProxy = nullptr;
    m_dragText = nullptr;
    m_dragLine = nullptr;
    updateSceneRect();
}

void QueryCanvas::updateSceneRect()
{
    QRectF rect(0, 0, 1, 1);
    for (const BoxItems& items : m_boxes) {
        rect |= items.frame->sceneBoundingRect();
        rect |= items.proxy->sceneBoundingRect();
    }
    for (const JoinItems& items : m_joins) {
        rect |= items.target->sceneBoundingRect();
        rect |= items.source->sceneBoundingRect();
    }
    rect.setTopLeft(QPointF(qMin(0.0, rect.left()), qMin(0.0, rect.top())));
    m_scene->setSceneRect(rect.adjusted(0, 0, 10, 10));
}

QListWidget* QueryCanvas::fieldList(int k) const
{
    return m_boxes.at(std::size_t(k - 1)).list;
}

QPoint QueryCanvas::fieldPoint(int k, int row) const
{
    const BoxItems& items = m_boxes.at(std::size_t(k - 1));
    const QRect rect = items.list->visualItemRect(items.list->item(row));
    const QPoint inList = items.list->viewport()->mapTo(items.list, rect.center() + QPoint(rect.width() / 6, 0));
    return mapFromScene(items.proxy->mapToScene(QPointF(inList)));
}

QPoint QueryCanvas::captionPoint(int k) const
{
    const BoxItems& items = m_boxes.at(std::size_t(k - 1));
    return mapFromScene(items.frame->mapToScene(QPointF(items.frame->boundingRect().width() / 2, px(120))));
}

QPoint QueryCanvas::markerPoint(int j, bool targetMarker) const
{
    const JoinItems& items = m_joins.at(std::size_t(j - 1));
    const JoinMarkerItem* marker = targetMarker ? items.target : items.source;
    return mapFromScene(marker->sceneBoundingRect().center());
}

QueryCanvas::ListHit QueryCanvas::listAt(const QPoint& viewportPoint) const
{
    const QPointF scenePoint = mapToScene(viewportPoint);
    for (int k = int(m_boxes.size()); k >= 1; --k) {
        const BoxItems& items = m_boxes[std::size_t(k - 1)];
        if (!items.proxy->sceneBoundingRect().contains(scenePoint)) { continue; }
        const QPointF inList = items.proxy->mapFromScene(scenePoint);
        const QPoint inViewport = items.list->viewport()->mapFrom(items.list, inList.toPoint());
        const QModelIndex index = items.list->viewport()->rect().contains(inViewport)
                                      ? items.list->indexAt(inViewport)
                                      : QModelIndex();
        if (!index.isValid() && !items.list->viewport()->rect().contains(inViewport)) {
            // The list's own scroll bar and frame.
            return {k, -2, inList * kPx};
        }
        return {k, index.isValid() ? index.row() : -1, inList * kPx};
    }
    return {};
}

int QueryCanvas::boxCaptionAt(const QPoint& viewportPoint) const
{
    const QPointF scenePoint = mapToScene(viewportPoint);
    for (int k = int(m_boxes.size()); k >= 1; --k) {
        const BoxItems& items = m_boxes[std::size_t(k - 1)];
        if (items.frame->sceneBoundingRect().contains(scenePoint)
            && !items.proxy->sceneBoundingRect().contains(scenePoint)) {
            return k;
        }
    }
    return 0;
}

void QueryCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (auto* marker = dynamic_cast<JoinMarkerItem*>(itemAt(point)); marker && event->button() == Qt::LeftButton) {
        m_builder.clickMarker(marker->join(), marker->target());
        DrawLines();
        Q_EMIT joinsChanged();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        const ListHit hit = listAt(point);
        if (hit.box && hit.row >= 0) {
            m_fieldDrag = FieldDrag::Pending;
            m_dragFrom = hit;
            m_pressPoint = point;
            // The left button also ticks and chooses rows as lists do.
            m_pressPassedOn = event->button() == Qt::LeftButton;
            if (m_pressPassedOn) { QGraphicsView::mousePressEvent(event); }
            event->accept();
            return;
        }
        if (const int k = boxCaptionAt(point); k && event->button() == Qt::LeftButton) {
            m_movingBox = k;
            m_grab = m_boxes[std::size_t(k - 1)].frame->mapFromScene(mapToScene(point));
            event->accept();
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void QueryCanvas::followPointer(const QPoint& viewportPoint)
{
    // The canvas scrolls along when the pointer reaches its edge.
    const int edge = 20;
    QScrollBar* bar = horizontalScrollBar();
    if (viewportPoint.x() > viewport()->width() - edge) { bar->setValue(bar->value() + 10); }
    if (viewportPoint.x() < edge) { bar->setValue(bar->value() - 10); }
}

void QueryCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QPointF scenePoint = mapToScene(point);
    if (m_fieldDrag == FieldDrag::Pending
        && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        m_fieldDrag = FieldDrag::Going;
        m_builder.startFieldDrag(m_dragFrom.box, m_dragFrom.row, m_dragFrom.twips.y());
        const QString field = m_builder.box(m_dragFrom.box).fields.value(m_dragFrom.row);
        QFont small = font();
        small.setPixelSize(11);
        m_dragText = m_scene->addSimpleText(field, small);
        m_dragText->setZValue(5);
        const QRectF textRect = m_dragText->boundingRect().adjusted(-3, -1, 3, 1);
        m_dragProxy = m_scene->addRect(textRect, QPen(kLineColour, 1, Qt::DashLine), QColor(255, 255, 225));
        m_dragProxy->setZValue(4);
        m_dragLine = m_scene->addLine(QLineF(), QPen(kLineColour, 1, Qt::DotLine));
        m_dragLine->setZValue(4);
    }
    if (m_fieldDrag == FieldDrag::Going) {
        followPointer(point);
        const QPointF at = mapToScene(point) + QPointF(8, 4);
        m_dragText->setPos(at);
        m_dragProxy->setPos(at);
        const BoxItems& from = m_boxes[std::size_t(m_dragFrom.box - 1)];
        m_dragLine->setLine(QLineF(from.proxy->mapToScene(m_dragFrom.twips / kPx), mapToScene(point)));
        // The list under the pointer shows the field a drop would join.
        const ListHit hit = listAt(point);
        if (hit.box && hit.box != m_dragFrom.box && hit.row >= 0) {
            m_boxes[std::size_t(hit.box - 1)].list->setCurrentRow(hit.row);
        }
        event->accept();
        return;
    }
    if (m_fieldDrag == FieldDrag::Pending) {
        event->accept();
        return;
    }
    if (m_movingBox) {
        followPointer(point);
        BoxItems& items = m_boxes[std::size_t(m_movingBox - 1)];
        const QPointF shift = scenePoint - m_grab - items.frame->pos();
        items.frame->moveBy(shift.x(), shift.y());
        items.proxy->moveBy(shift.x(), shift.y());
        event->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void QueryCanvas::endFieldDrag(const QPoint& viewportPoint)
{
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(m_dragText), static_cast<QGraphicsItem*>(m_dragProxy),
                                static_cast<QGraphicsItem*>(m_dragLine)}) {
        m_scene->removeItem(item);
        delete item;
    }
    m_dragText = nullptr;
    m_dragProxy = nullptr;
    m_dragLine = nullptr;
    const ListHit hit = listAt(viewportPoint);
    // A drop beside every list ends the drag and makes nothing.
    if (!hit.box) { return; }
    if (hit.box != m_dragFrom.box && hit.row >= 0) { m_boxes[std::size_t(hit.box - 1)].list->setCurrentRow(hit.row); }
    if (m_builder.dropField(hit.box, hit.row, hit.twips.x(), hit.twips.y()) > 0) {
        DrawLines();
        Q_EMIT joinsChanged();
    }
}

void QueryCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_fieldDrag != FieldDrag::None) {
        const bool going = m_fieldDrag == FieldDrag::Going;
        m_fieldDrag = FieldDrag::None;
        if (going) { endFieldDrag(point); }
        // The list that took the press lets go of the pointer.
        if (m_pressPassedOn && event->button() == Qt::LeftButton) { QGraphicsView::mouseReleaseEvent(event); }
        m_pressPassedOn = false;
        event->accept();
        return;
    }
    if (m_movingBox) {
        const int k = m_movingBox;
        m_movingBox = 0;
        const QPointF scenePoint = mapToScene(point);
        m_builder.moveBox(k, m_grab.x() * kPx, scenePoint.x() * kPx, (scenePoint.y() - m_grab.y()) * kPx);
        DrawLines();
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void QueryCanvas::focusInEvent(QFocusEvent* event)
{
    QGraphicsView::focusInEvent(event);
    // Tab into the canvas reaches the first box's field list, where the
    // arrow keys choose a field and Space ticks it.
    if (!m_scene->focusItem() && !m_boxes.empty()) { m_boxes.front().proxy->setFocus(event->reason()); }
}

void QueryCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kTableMimeType))) {
        event->acceptProposedAction();
        return;
    }
    QGraphicsView::dragEnterEvent(event);
}

void QueryCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kTableMimeType))) {
        event->acceptProposedAction();
        return;
    }
    QGraphicsView::dragMoveEvent(event);
}

void QueryCanvas::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kTableMimeType))) {
        event->acceptProposedAction();
        Q_EMIT tableDropped(QString::fromUtf8(event->mimeData()->data(QLatin1String(kTableMimeType))));
        return;
    }
    QGraphicsView::dropEvent(event);
}

} // namespace maintenance
