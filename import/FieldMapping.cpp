#include "import/FieldMapping.h"

#include "import/modFieldMapper.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QRandomGenerator>
#include <cmath>

namespace qximport {

namespace {

const QString kAskAnyway = QStringLiteral("\r\n\r\nDo you wish to make the mapping anyway?");

} // namespace

void Connector::Draw(long fromX1, long fromY1, long toX2, long toY2, int IndexA, int IndexB, quint32 lngColor)
{
    FromX = fromX1;
    FromY = fromY1;
    ToX = toX2;
    ToY = toY2;
    if (lngColor != 0) { m_color = lngColor; }
    if (IndexA != 0) { Index1 = IndexA; }
    if (IndexB != 0) { Index2 = IndexB; }
    if (fromX1 == toX2) { return; }

    const long a = std::labs(fromX1 - toX2);
    const long b = std::lrint(a / 4.0);  // halves to the even neighbour
    const long c = a - 3 * b;
    const double fx = fromX1, fy = fromY1, tx = toX2, ty = toY2;
    const double s = fromX1 < toX2 ? 1 : -1;  // the direction from the from end to the to end
    const double fromStub = fromX1 < toX2 ? b : c;
    const double toStub = fromX1 < toX2 ? c : b;
    m_lines[0] = {fx, fy, fx + s * fromStub, fy};
    m_lines[1] = {tx - s * toStub, ty, tx, ty};
    m_lines[2] = {fx + s * fromStub, fy, tx - s * toStub, ty};
    m_lines[3] = {tx, ty + 67.5, tx - s * 50, ty};
    m_lines[4] = {tx, ty - 67.5, tx - s * 50, ty};
    m_lines[5] = {fx, fy + 67.5, fx + s * 50, fy};
    m_lines[6] = {fx, fy - 67.5, fx + s * 50, fy};
}

FieldMapper::FieldMapper()
{
    NextColor = [this] {
        quint32 color = 0;
        do {
            color = static_cast<quint32>(std::lrint(QRandomGenerator::global()->generateDouble() * 8777215));
        } while (color == backgroundColor);
        return color;
    };
}

bool FieldMapper::listDisabled(ListSide side) const
{
    if (!listsLoaded()) { return true; }
    return (side == ListSide::Source && m_dragState == 1) || (side == ListSide::Target && m_dragState == 2);
}

bool FieldMapper::KeyExists(int KeyVal, int WhichKey) const
{
    for (const Mapping& m : m_mappings) {
        if ((WhichKey == 1 ? m.connector->Index1 : m.connector->Index2) == KeyVal) { return true; }
    }
    return false;
}

int FieldMapper::IndexXY(ListSide side, double y) const
{
    const FieldListState& l = list(side);
    if (y < 0) { return 0; }
    const int row = l.topIndex + int(std::lrint(y) / RowPitch);
    return std::min(row, l.rowCount() - 1);
}

bool FieldMapper::Within(const FieldListState& l, double x, double y)
{
    return l.left <= x && x <= l.left + l.width && l.top <= y && y <= l.top + l.height;
}

int FieldMapper::hListIndex() const
{
    return m_from.rowCount() < m_to.rowCount() ? m_to.currentRow : m_from.currentRow;
}

long FieldMapper::rowCentreY(ListSide side, int row) const
{
    const FieldListState& l = list(side);
    return l.top + RowCentre + (row - l.topIndex) * RowPitch;
}

std::shared_ptr<Connector> FieldMapper::newConnector()
{
    auto c = std::make_shared<Connector>();
    for (int i = 0; i < 7; ++i) { c->m_names.append(QStringLiteral("Line%1").arg(++m_lineCount)); }
    return c;
}

void FieldMapper::ClearLines()
{
    while (!m_mappings.isEmpty()) {
        m_mappings.last().connector->setVisible(false);
        m_mappings.removeLast();
    }
}

void FieldMapper::removeMappingsOf(ListSide side, int row)
{
    for (int i = int(m_mappings.size()) - 1; i >= 0; --i) {
        const Connector& c = *m_mappings[i].connector;
        if ((side == ListSide::Source ? c.Index1 : c.Index2) == row) {
            m_mappings[i].connector->setVisible(false);
            m_mappings.removeAt(i);
        }
    }
}

void FieldMapper::AutoMap()
{
    if (!autoMapTicked) { return; }
    for (int i = 0; i < m_from.rowCount(); ++i) {
        const QString& source = m_from.lines[i];
        // Fields pair by name, whatever their sizes: a value too long for its
        // field is named when the rows are verified, before anything is loaded.
        const QString name = lineFieldName(source);
        int j = -1;
        for (int k = 0; k < m_to.rowCount() && j < 0; ++k) {
            if (lineFieldName(m_to.lines[k]).compare(name, Qt::CaseInsensitive) == 0) { j = k; }
        }
        if (j < 0) { continue; }
        const QString sourceType = lineTypeName(source);
        const QString targetType = lineTypeName(m_to.lines[j]);
        if (sourceType != targetType && FieldTypesCompatible(sourceType, targetType) == Refused) { continue; }
        if (KeyExists(j, 2) || KeyExists(i, 1)) { continue; }
        auto c = newConnector();
        c->Draw(sourceAnchorX, 0, targetAnchorX, 0, i, j, NextColor());
        m_mappings.append({QString::number(m_to.rowCount() > m_from.rowCount() ? j : i), c});
        adjustTargetEnds();
        adjustSourceEnds();
    }
}

void FieldMapper::adjustEnds(ListSide side)
{
    const FieldListState& l = list(side);
    const long anchor = side == ListSide::Source ? sourceAnchorX : targetAnchorX;
    for (const Mapping& m : m_mappings) {
        Connector& c = *m.connector;
        const int r = side == ListSide::Source ? c.Index1 : c.Index2;
        const int t = l.topIndex;
        long y = 0;
        if (r < t) {
            y = l.top;
        } else if (r <= t + visibleRows) {
            y = rowCentreY(side, r);
        } else {
            y = l.top + l.height;
        }
        // The end at the source list is the from end when the from end lies left.
        const bool fromEnd = (side == ListSide::Source) == (c.FromX < c.ToX);
        if (fromEnd) {
            c.Draw(anchor, y, c.ToX, c.ToY);
        } else {
            c.Draw(c.FromX, c.FromY, anchor, y);
        }
    }
}

void FieldMapper::adjustSourceEnds()
{
    adjustEnds(ListSide::Source);
}

void FieldMapper::adjustTargetEnds()
{
    adjustEnds(ListSide::Target);
}

void FieldMapper::ReDrawLines()
{
    adjustTargetEnds();
    adjustSourceEnds();
}

bool FieldMapper::MapThem()
{
    const QString source = m_from.lines.value(m_drag->Index1);
    const QString target = m_to.lines.value(m_drag->Index2);
    const QString sourceType = lineTypeName(source);
    const QString targetType = lineTypeName(target);
    switch (FieldTypesCompatible(sourceType, targetType)) {
    case Refused:
        MsgBox(QStringLiteral("The fields you are trying to map are not of compatible types."), MsgButtons::Critical);
        return false;
    case PossibleLoss:
        return MsgBox(QStringLiteral("This mapping may result in a loss of data upon transfer because of the "
                                     "difference in field types.") + kAskAnyway,
                      MsgButtons::YesNo | MsgButtons::Critical) == MsgAnswer::Yes;
    default:
        if (!sourceSizesKnown || TextSizeFits(sourceType, targetType, lineSizeText(source), lineSizeText(target))) {
            return true;
        }
        return MsgBox(QStringLiteral("The size of the field you are mapping to is smaller than the field you are "
                                     "mapping from. This could result in a loss of data upon transfer.") + kAskAnyway,
                      MsgButtons::YesNo | MsgButtons::Critical) == MsgAnswer::Yes;
    }
}

void FieldMapper::endDrag()
{
    m_dropPointer = false;
}

void FieldMapper::leftPressOnList(ListSide side, double x, double y)
{
    if ((side == ListSide::Target && m_dragState == 1) || (side == ListSide::Source && m_dragState == 2)) {
        completeDrawing(side, y);
        return;
    }
    FieldListState& l = list(side);
    if (l.rowCount() == 0 || listDisabled(side)) { return; }
    const int r = IndexXY(side, y - l.top);
    l.currentRow = r;
    if (KeyExists(r, side == ListSide::Source ? 1 : 2)) {
        MsgBox(alreadyMappedText(), MsgButtons::Exclamation);
        m_drag.reset();
        m_dragState = 0;
        endDrag();
        return;
    }
    m_drag = newConnector();
    if (side == ListSide::Source) {
        m_drag->Draw(sourceAnchorX, rowCentreY(side, r), std::lrint(x), std::lrint(y), r, 0, NextColor());
        m_dragState = 1;
    } else {
        m_drag->Draw(targetAnchorX, rowCentreY(side, r), std::lrint(x), std::lrint(y), 0, r, NextColor());
        m_dragState = 2;
    }
}

void FieldMapper::rightPressOnList(ListSide side)
{
    const int row = list(side).currentRow;
    if (row >= 0 && KeyExists(row, side == ListSide::Source ? 1 : 2)) { removeMappingsOf(side, row); }
}

void FieldMapper::moveOverList(ListSide side, double x, double y)
{
    FieldListState& l = list(side);
    if (m_dragState == 0) {
        if (l.rowCount() > 0) { l.currentRow = IndexXY(side, y - l.top); }
        return;
    }
    const ListSide origin = m_dragState == 1 ? ListSide::Source : ListSide::Target;
    if (side == origin) {
        // The list the drawing began in takes no events: the page reports the move.
        moveOverWindow(x, y);
        return;
    }
    if (l.rowCount() == 0) { return; }
    m_dropPointer = true;
    l.currentRow = IndexXY(side, y - l.top);
    long end = rowCentreY(side, l.currentRow);
    if (end < l.top) { end = l.top + RowCentre; }
    const long anchor = side == ListSide::Source ? sourceAnchorX : targetAnchorX;
    m_drag->Draw(m_drag->FromX, m_drag->FromY, anchor, end);
}

void FieldMapper::releaseOverList(ListSide side, double x, double y)
{
    if ((side == ListSide::Target && m_dragState == 1) || (side == ListSide::Source && m_dragState == 2)) {
        completeDrawing(side, y);
        return;
    }
    releaseOnWindow(x, y);
}

void FieldMapper::moveOverWindow(double x, double y)
{
    if (m_dragState == 0 || !m_drag) { return; }
    const ListSide origin = m_dragState == 1 ? ListSide::Source : ListSide::Target;
    const long anchor = origin == ListSide::Source ? sourceAnchorX : targetAnchorX;
    m_dropPointer = false;
    m_drag->Draw(anchor, rowCentreY(origin, list(origin).currentRow), std::lrint(x), std::lrint(y));
}

void FieldMapper::releaseOnWindow(double x, double y)
{
    if (m_dragState == 0) {
        endDrag();
        return;
    }
    const ListSide origin = m_dragState == 1 ? ListSide::Source : ListSide::Target;
    if (Within(list(origin), x, y)) {
        endDrag();
        m_dragState = 0;
        m_drag.reset();
    }
}

void FieldMapper::completeDrawing(ListSide side, double y)
{
    FieldListState& l = list(side);
    if (l.rowCount() == 0) { return; }
    const int r = IndexXY(side, y - l.top);
    if (KeyExists(r, side == ListSide::Target ? 2 : 1)) {
        MsgBox(alreadyMappedText(), MsgButtons::Exclamation);
    } else {
        if (side == ListSide::Target) {
            m_drag->Index2 = r;
        } else {
            m_drag->Index1 = r;
        }
        l.currentRow = r;
        if (MapThem()) {
            m_mappings.append({QString::number(hListIndex()), m_drag});
            // The loose end comes to rest on its row.
            const long anchor = side == ListSide::Source ? sourceAnchorX : targetAnchorX;
            m_drag->Draw(m_drag->FromX, m_drag->FromY, anchor, rowCentreY(side, r));
        }
    }
    m_drag.reset();
    m_dragState = 0;
    endDrag();
}

} // namespace qximport
