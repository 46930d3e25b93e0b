#include "reports/designer/DesignCanvas.h"

#include "platform/report/ReportXml.h"

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPageSize>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QGraphicsTextItem>
#include <cmath>
#include <utility>

namespace designer {

namespace {

constexpr double kHandle = 6.0;   // the size of an item's resize corner, in scene units
constexpr double kBandEdge = 4.0; // how near a band's lower edge a drag takes its height
const QColor kBandColour(0xE8, 0xEC, 0xF4);
const QColor kSelectedColour(0x20, 0x60, 0xD0);

double units(double twips) { return twips / DesignCanvas::TwipsPerUnit; }
double twips(double sceneUnits) { return sceneUnits * DesignCanvas::TwipsPerUnit; }

QSizeF paperTwips(const report::PageSetup& page)
{
    QPageSize size(QPageSize::Letter);
    if (page.paper.compare(QLatin1String("Legal"), Qt::CaseInsensitive) == 0) { size = QPageSize(QPageSize::Legal); }
    if (page.paper.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) { size = QPageSize(QPageSize::A4); }
    QSizeF points = size.size(QPageSize::Point);
    if (page.orientation == 2) { points.transpose(); }
    return points * 20.0;
}

// What an item shows on the page while it is designed.
QString itemLabel(const report::ReportItem& item)
{
    switch (item.kind) {
    case report::ItemKind::Text: return item.text;
    case report::ItemKind::Field: return item.source;
    case report::ItemKind::Special: return QLatin1Char('[') + report::specialFieldName(item.special) + QLatin1Char(']');
    case report::ItemKind::Summary: return QStringLiteral("Σ %1").arg(item.source.isEmpty() ? QStringLiteral("count") : item.source);
    case report::ItemKind::BarCode: return QStringLiteral("||| %1").arg(item.source);
    case report::ItemKind::Subreport: return QStringLiteral("[Subreport %1]").arg(item.name);
    case report::ItemKind::Line:
    case report::ItemKind::Box: return {};
    }
    return {};
}

} // namespace

DesignCanvas::DesignCanvas(DesignDocument& doc, QWidget* parent)
    : QGraphicsView(parent), m_doc(doc), m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("CRDesignerCtrl1"));
    setScene(m_scene);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(QColor(0xA0, 0xA0, 0xA0));
    connect(&m_doc, &DesignDocument::changed, this, &DesignCanvas::rebuild);
    rebuild();
}

double DesignCanvas::pageWidth() const
{
    const report::PageSetup& page = m_doc.definition().page;
    return std::max(1440.0, paperTwips(page).width() - page.left - page.right);
}

double DesignCanvas::bandTop(int section) const
{
    return m_bandTops.at(static_cast<std::size_t>(section));
}

void DesignCanvas::rebuild()
{
    const report::ReportDefinition& def = m_doc.definition();
    if (m_selected.valid() && (m_selected.section >= static_cast<int>(def.sections.size()) ||
                               m_selected.item >= static_cast<int>(def.sections[static_cast<std::size_t>(m_selected.section)].items.size()))) {
        m_selected = {};
    }
    if (m_selectedSection >= static_cast<int>(def.sections.size())) { m_selectedSection = -1; }
    m_ghost = nullptr;
    m_scene->clear();
    m_bandTops.clear();
    const double width = units(pageWidth());
    double top = 0;
    for (std::size_t s = 0; s < def.sections.size(); ++s) {
        const report::ReportSection& section = def.sections[s];
        auto* caption = m_scene->addRect(0, top, width, BandCaptionHeight, QPen(Qt::NoPen), kBandColour);
        auto* captionText = new QGraphicsSimpleTextItem(m_doc.sectionCaption(static_cast<int>(s)), caption);
        captionText->setPos(4, top + 2);
        if (static_cast<int>(s) == m_selectedSection && !m_selected.valid()) { caption->setBrush(kSelectedColour.lighter(170)); }
        top += BandCaptionHeight;
        m_bandTops.push_back(top);
        const double height = units(section.height);
        m_scene->addRect(0, top, width, height, QPen(QColor(0xC0, 0xC0, 0xC0)), Qt::white);
        for (std::size_t i = 0; i < section.items.size(); ++i) {
            const report::ReportItem& item = section.items[i];
            const QRectF r(units(item.x), top + units(item.y), std::max(1.0, units(item.width)), std::max(1.0, units(item.height)));
            const bool selected = m_selected == ItemAddress{static_cast<int>(s), static_cast<int>(i)};
            if (item.kind == report::ItemKind::Line) {
                m_scene->addLine(QLineF(r.topLeft(), QPointF(r.left() + units(item.width), r.top() + units(item.height))),
                                 QPen(item.color, std::max(1.0, units(item.penWidth))));
            } else if (item.kind == report::ItemKind::Box) {
                m_scene->addRect(r, QPen(item.color, std::max(1.0, units(item.penWidth))),
                                 item.filled ? QBrush(item.color) : QBrush(Qt::NoBrush));
            } else {
                auto* frame = m_scene->addRect(r, QPen(QColor(0x90, 0x90, 0xC0), 0, Qt::DotLine));
                auto* text = new QGraphicsSimpleTextItem(itemLabel(item), frame);
                QFont font(item.font.family);
                font.setPointSizeF(item.font.points);
                font.setBold(item.font.bold);
                font.setItalic(item.font.italic);
                font.setUnderline(item.font.underline);
                text->setFont(font);
                text->setBrush(item.color);
                const double textWidth = text->boundingRect().width();
                double x = r.left();
                if (item.align == report::Align::Center) { x = r.left() + (r.width() - textWidth) / 2; }
                if (item.align == report::Align::Right) { x = r.right() - textWidth; }
                text->setPos(x, r.top());
                frame->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
            }
            if (selected) {
                m_scene->addRect(r.adjusted(-1, -1, 1, 1), QPen(kSelectedColour, 1));
                m_scene->addRect(QRectF(r.bottomRight() - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle)),
                                 QPen(kSelectedColour), kSelectedColour);
            }
        }
        top += height;
    }
    m_scene->setSceneRect(-10, -10, width + 20, top + 40);
    Q_EMIT selectionChanged();
}

void DesignCanvas::selectItem(ItemAddress at)
{
    m_selected = at;
    if (at.valid()) { m_selectedSection = at.section; }
    rebuild();
}

void DesignCanvas::selectSection(int section)
{
    m_selected = {};
    m_selectedSection = section;
    rebuild();
}

std::pair<int, QPointF> DesignCanvas::sectionAt(const QPoint& viewportPoint) const
{
    const QPointF p = mapToScene(viewportPoint);
    const auto& sections = m_doc.definition().sections;
    int found = -1;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (p.y() >= m_bandTops[s] - BandCaptionHeight) { found = static_cast<int>(s); }
    }
    if (found < 0) { return {-1, {}}; }
    return {found, QPointF(twips(p.x()), twips(p.y() - bandTop(found)))};
}

QPoint DesignCanvas::viewportPoint(int section, const QPointF& place) const
{
    return mapFromScene(QPointF(units(place.x()), bandTop(section) + units(place.y())));
}

QRectF DesignCanvas::itemRect(ItemAddress at) const
{
    const report::ReportItem& item = m_doc.item(at);
    return QRectF(units(item.x), bandTop(at.section) + units(item.y), std::max(2.0, units(item.width)),
                  std::max(2.0, units(item.height)));
}

ItemAddress DesignCanvas::itemAt(const QPointF& p) const
{
    const auto& sections = m_doc.definition().sections;
    // The last drawn (topmost) first.
    for (int s = static_cast<int>(sections.size()) - 1; s >= 0; --s) {
        for (int i = static_cast<int>(sections[static_cast<std::size_t>(s)].items.size()) - 1; i >= 0; --i) {
            if (itemRect({s, i}).adjusted(-2, -2, kHandle, kHandle).contains(p)) { return {s, i}; }
        }
    }
    return {};
}

ItemAddress DesignCanvas::dropField(const QString& reference, const QString& database, const QPoint& point)
{
    const auto [section, place] = sectionAt(point);
    if (section < 0) { return {}; }
    const QString table = DesignDocument::tableOf(reference);
    if (!table.isEmpty() && !database.isEmpty()) { m_doc.ensureTable(database, table); }
    report::ReportItem item;
    item.kind = report::ItemKind::Field;
    item.source = reference;
    item.x = std::max(0.0, std::round(place.x()));
    item.y = std::max(0.0, std::round(place.y()));
    item.width = 1800;
    item.height = 260;
    const ItemAddress at = m_doc.addItem(section, item);
    selectItem(at);
    return at;
}

void DesignCanvas::keyPressEvent(QKeyEvent* event)
{
    if (!m_selected.valid()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    const double step = event->modifiers() & Qt::ControlModifier ? 150 : 15;
    double dx = 0;
    double dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete: {
        const ItemAddress gone = m_selected;
        m_selected = {};
        m_doc.removeItem(gone);
        return;
    }
    default: QGraphicsView::keyPressEvent(event); return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        const report::ReportItem& item = m_doc.item(m_selected);
        m_doc.resizeItem(m_selected, item.width + dx, item.height + dy, true);
    } else {
        m_doc.nudgeItem(m_selected, dx, dy);
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    const QPointF p = mapToScene(event->position().toPoint());
    m_dragStart = p;
    const ItemAddress hit = itemAt(p);
    if (hit.valid()) {
        const QRectF r = itemRect(hit);
        m_selected = hit;
        m_selectedSection = hit.section;
        m_dragRect = r;
        m_dragSection = hit.section;
        const QPointF corner = r.bottomRight();
        m_drag = (std::abs(p.x() - corner.x()) <= kHandle && std::abs(p.y() - corner.y()) <= kHandle) ? Drag::Resize : Drag::Move;
        rebuild();
        m_ghost = m_scene->addRect(r, QPen(kSelectedColour, 1, Qt::DashLine));
        return;
    }
    const auto& sections = m_doc.definition().sections;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const double bottom = m_bandTops[s] + units(sections[s].height);
        if (std::abs(p.y() - bottom) <= kBandEdge) {
            m_drag = Drag::BandHeight;
            m_dragSection = static_cast<int>(s);
            selectSection(m_dragSection);
            return;
        }
    }
    const int section = sectionAt(event->position().toPoint()).first;
    m_drag = Drag::None;
    selectSection(section);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = mapToScene(event->position().toPoint());
    const QPointF delta = p - m_dragStart;
    if (m_drag == Drag::Move && m_ghost) {
        m_ghost->setRect(m_dragRect.translated(delta));
    } else if (m_drag == Drag::Resize && m_ghost) {
        m_ghost->setRect(QRectF(m_dragRect.topLeft(), m_dragRect.size() + QSizeF(delta.x(), delta.y())).normalized());
    } else if (m_drag == Drag::None) {
        QGraphicsView::mouseMoveEvent(event);
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const Drag drag = std::exchange(m_drag, Drag::None);
    const QPointF p = mapToScene(event->position().toPoint());
    const QPointF delta = p - m_dragStart;
    if (drag == Drag::None || delta.manhattanLength() < 1) {
        if (drag != Drag::None) { rebuild(); }
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    if (drag == Drag::Move) {
        const QRectF moved = m_dragRect.translated(delta);
        // The band the item's top left corner ends in takes it.
        const auto [section, place] = sectionAt(mapFromScene(moved.topLeft() + QPointF(0.5, 0.5)));
        const int target = section < 0 ? m_selected.section : section;
        const double y = twips(moved.top() - bandTop(target));
        m_selected = m_doc.placeItem(m_selected, target, twips(moved.left()), y);
        rebuild();
    } else if (drag == Drag::Resize) {
        m_doc.resizeItem(m_selected, twips(m_dragRect.width() + delta.x()), twips(m_dragRect.height() + delta.y()));
    } else if (drag == Drag::BandHeight) {
        const double height = m_doc.definition().sections[static_cast<std::size_t>(m_dragSection)].height;
        m_doc.setSectionHeight(m_dragSection, height + twips(delta.y()));
    }
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(fieldMimeType())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(fieldMimeType()) && sectionAt(event->position().toPoint()).first >= 0) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void DesignCanvas::dropEvent(QDropEvent* event)
{
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(fieldMimeType())).split(QLatin1Char('\t'));
    if (dropField(parts.value(0), parts.value(1), event->position().toPoint()).valid()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

} // namespace designer
