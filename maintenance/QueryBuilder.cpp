#include "maintenance/QueryBuilder.h"

#include "maintenance/DataManager.h"
#include "maintenance/EngineCatalogue.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"

#include <QtCore/QRegularExpression>
#include <cmath>
#include <limits>

namespace maintenance {

namespace {

// The hidden box every table box is copied from.
constexpr TwipRect kTemplateFrame{-2400, QueryBuilder::kBoxesTop, 2535, 3405};
constexpr double kListInset = 60;
constexpr double kCaptionHeight = 240;
constexpr double kListWidth = 2415;
constexpr double kListHeight = 2985;
constexpr double kMarkerGap = 252;
constexpr double kMarkerBesideBox = 250;
constexpr double kFirstColumnWidth = 1550;
constexpr double kAddedColumnWidth = 1500;

// A marker top as the window keeps it: a whole number in 16 bits.
int markerTop(double top)
{
    const double rounded = std::nearbyint(top);
    return int(qint16(qBound(double(std::numeric_limits<qint16>::min()), rounded,
                             double(std::numeric_limits<qint16>::max()))));
}

QString qualified(const QString& table, const QString& field)
{
    return Brkts(table) + QLatin1Char('.') + Brkts(field);
}

// A criterion as typed, with "=" in front when it does not begin with an
// operator of its own: 'Keller' asks for the rows equal to it.
QString withOperator(const QString& criterion)
{
    static const QRegularExpression startsWithOperator(
        QStringLiteral("^(=|<|>|!|(like|not|in|between|is)(\\s|\\(|$))"), QRegularExpression::CaseInsensitiveOption);
    return startsWithOperator.match(criterion).hasMatch() ? criterion : QStringLiteral("= ") + criterion;
}

} // namespace

QString Brkts(const QString& rObjname)
{
    if (!rObjname.startsWith(QLatin1Char('['))
        && (rObjname.contains(QLatin1Char(' ')) || rObjname.contains(QLatin1Char('-')))) {
        return QLatin1Char('[') + rObjname + QLatin1Char(']');
    }
    return rObjname;
}

QStringList builderObjectNames(dao::Database& db)
{
    ensureEngineCatalogue(db);
    QStringList names;
    auto rs = db.OpenRecordset(objectsSql(), dao::dbOpenSnapshot);
    for (; !rs->EOF_(); rs->MoveNext()) { names << rs->Fields(QStringLiteral("Name")).Value().toString(); }
    rs->Close();
    return names;
}

QStringList builderFieldNames(dao::Database& db, const QString& name)
{
    QStringList names;
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + Brkts(name), dao::dbOpenSnapshot);
    for (int i = 0; i < rs->FieldCount(); ++i) { names << rs->Fields(i).Name(); }
    rs->Close();
    return names;
}

QString joinKindWord(JoinKind kind)
{
    switch (kind) {
    case JoinKind::Left: return QStringLiteral("left");
    case JoinKind::Right: return QStringLiteral("right");
    case JoinKind::Inner: break;
    }
    return QStringLiteral("inner");
}

QString GridColumn::cell(int row) const
{
    switch (row) {
    case QueryBuilder::FieldRow: return field;
    case QueryBuilder::TableRow: return table;
    case QueryBuilder::CriteriaRow: return criteria;
    case QueryBuilder::VisibleRow: return visible;
    case QueryBuilder::SortRow: return sort;
    default: return {};
    }
}

const QStringList& QueryBuilder::gridRowCaptions()
{
    static const QStringList captions = {QStringLiteral("Field:"), QStringLiteral("Table:"),
                                         QStringLiteral("Criteria:"), QStringLiteral("Visible:"),
                                         QStringLiteral("Sort:")};
    return captions;
}

const QStringList& QueryBuilder::sortChoices()
{
    static const QStringList choices = {QStringLiteral("Ascending"), QStringLiteral("Descending"),
                                        QStringLiteral("none")};
    return choices;
}

double QueryBuilder::tallestBoxHeight()
{
    return kTemplateFrame.height;
}

int QueryBuilder::AddTableFrame(const QString& name, const QStringList& fields)
{
    const TwipRect& previous = m_boxes.isEmpty() ? kTemplateFrame : m_boxes.last().frame;
    TableBox box;
    box.caption = name;
    box.frame = kTemplateFrame;
    box.frame.left = previous.width * 1.2 + previous.left;
    box.list = {box.frame.left + kListInset, box.frame.top + kCaptionHeight, kListWidth, kListHeight};
    box.fields = fields;
    box.ticked = QList<bool>(fields.size(), false);
    // A short list gets a box just high enough; a long one scrolls.
    if (fields.size() <= 10) {
        const double height = (box.list.height / 10) * double(fields.size()) + kCaptionHeight;
        box.frame.height = height;
        box.list.height = height;
    }
    m_boxes.append(box);
    return TableCount();
}

bool QueryBuilder::passesWidth(double width) const
{
    for (const TableBox& box : m_boxes) {
        if (box.frame.right() > width) { return true; }
    }
    return false;
}

void QueryBuilder::moveMarker(JoinMarker& marker, int& storedTop, double left, double shift)
{
    marker.left = left;
    marker.top += shift;
    // The tops a list scroll starts from move with the box, so a scroll after
    // the move keeps the marker at its row.
    storedTop = markerTop(storedTop + shift);
}

void QueryBuilder::moveBox(int k, double pointerX, double x, double top)
{
    TableBox& box = m_boxes[k - 1];
    const double shift = top - box.frame.top;
    box.frame.top = top;
    box.frame.left = x - pointerX;
    box.list.left = box.frame.left + kListInset;
    box.list.top = box.frame.top + kCaptionHeight;
    const QString name = Brkts(box.caption);
    for (Join& join : m_joins) {
        if (name == join.sources) {
            moveMarker(join.sourceMarker, join.sourceMarkerTop, box.frame.left - kMarkerBesideBox, shift);
        }
        if (name == join.targets) {
            moveMarker(join.targetMarker, join.targetMarkerTop, box.frame.left - kMarkerBesideBox, shift);
        }
    }
}

void QueryBuilder::scrollList(int k, int topIndex)
{
    TableBox& box = m_boxes[k - 1];
    box.topIndex = topIndex;
    const QString name = Brkts(box.caption);
    for (Join& join : m_joins) {
        const auto follow = [&](JoinMarker& marker, int stored) {
            const int top = int(qint16(stored - topIndex * int(kRowHeight)));
            // A row scrolled above the box leaves its marker where it was.
            if (box.list.top - kCaptionHeight < top) { marker.top = top; }
        };
        if (name == join.sources) {
            follow(join.sourceMarker, join.sourceMarkerTop);
        } else if (name == join.targets) {
            follow(join.targetMarker, join.targetMarkerTop);
        }
    }
}

void QueryBuilder::setCurrentRow(int k, int row)
{
    TableBox& box = m_boxes[k - 1];
    if (row >= 0 && row < box.fields.size()) { box.currentRow = row; }
}

void QueryBuilder::startFieldDrag(int s, int row, double y)
{
    setCurrentRow(s, row);
    const TableBox& box = m_boxes[s - 1];
    m_dragX = box.list.right();
    m_dragY = box.list.top + y;
    m_dragIndex = s;
}

int QueryBuilder::dropField(int t, int row, double x, double y)
{
    const int s = m_dragIndex;
    m_dragIndex = 0;
    if (s == 0 || t == s) { return 0; }
    setCurrentRow(t, row);
    if (m_boxes[s - 1].currentRow < 0 || m_boxes[t - 1].currentRow < 0) { return 0; }
    const TwipRect& target = m_boxes[t - 1].list;
    double targetLeft = 0;
    double sourceLeft = m_dragX;
    if (target.left + x >= m_dragX) {
        targetLeft = target.left - kMarkerGap;
    } else {
        targetLeft = target.right();
        sourceLeft = m_dragX - m_boxes[s - 1].list.width - kMarkerGap;
    }
    Join join;
    join.source = s;
    join.target = t;
    join.targetMarker.left = targetLeft;
    join.targetMarker.top = target.top + y - 100;
    join.sourceMarker.left = sourceLeft;
    join.sourceMarker.top = m_dragY;
    const bool targetRight = join.targetMarker.left > join.sourceMarker.left;
    join.targetMarker.side = targetRight ? QStringLiteral("righ") : QStringLiteral("left");
    join.sourceMarker.side = targetRight ? QStringLiteral("left") : QStringLiteral("righ");
    join.sourceMarkerTop = markerTop(join.sourceMarker.top);
    join.targetMarkerTop = markerTop(join.targetMarker.top);
    m_joins.append(join);
    buildJoin(t);
    return JoinCount();
}

void QueryBuilder::buildJoin(int t)
{
    Join& join = m_joins.last();
    TableBox& source = m_boxes[join.source - 1];
    TableBox& target = m_boxes[t - 1];
    join.sourceField = source.fields[source.currentRow];
    join.targetField = target.fields[target.currentRow];
    join.sources = Brkts(source.caption);
    join.targets = Brkts(target.caption);
    const QString right = QStringLiteral("right");
    const QString left = QStringLiteral("left");
    if (JoinCount() == 1) {
        join.form = 1;
        source.joined = true;
        target.joined = true;
    } else if (!source.joined) {
        join.form = 2;
        source.joined = true;
    } else if (join.sources == m_joins.first().sources && join.targets == m_joins.first().targets) {
        join.form = 3;
        target.joined = true;
    } else {
        join.form = 4;
        target.joined = true;
        m_joins.first().openings += 1;
    }
    const bool targetKeepsOther = join.form <= 2;
    join.targetMarker.kindWord = targetKeepsOther ? right : left;
    join.sourceMarker.kindWord = targetKeepsOther ? left : right;
}

QString QueryBuilder::JoinTexts(int j) const
{
    const Join& join = m_joins[j - 1];
    const QString word = joinKindWord(join.kind) + QStringLiteral(" join ");
    const QString source = Brkts(m_boxes[join.source - 1].caption);
    const QString target = Brkts(m_boxes[join.target - 1].caption);
    const QString sourceField = qualified(m_boxes[join.source - 1].caption, join.sourceField);
    const QString targetField = qualified(m_boxes[join.target - 1].caption, join.targetField);
    switch (join.form) {
    case 1:
        return QString(join.openings, QLatin1Char('(')) + target + QLatin1Char(' ') + word + source
            + QStringLiteral(" on ") + targetField + QStringLiteral(" = ") + sourceField;
    case 2:
        return QLatin1Char(' ') + word + source + QStringLiteral(" on ") + targetField + QStringLiteral(" = ")
            + sourceField;
    case 3:
        return QStringLiteral(" and ") + sourceField + QStringLiteral(" = ") + targetField;
    default:
        return QStringLiteral(") ") + word + target + QStringLiteral(" on ") + sourceField + QStringLiteral(" = ")
            + targetField;
    }
}

void QueryBuilder::clickMarker(int j, bool targetMarker)
{
    Join& join = m_joins[j - 1];
    if (join.form == 3) { return; }
    JoinMarker& clicked = targetMarker ? join.targetMarker : join.sourceMarker;
    JoinMarker& partner = targetMarker ? join.sourceMarker : join.targetMarker;
    JoinKind kind = JoinKind::Inner;
    if (clicked.picture == MarkerPicture::Normal) {
        clicked.picture = clicked.side.startsWith(QLatin1String("left")) ? MarkerPicture::JoinLeft
                                                                          : MarkerPicture::JoinRight;
        partner.picture = MarkerPicture::Normal;
        kind = clicked.kindWord == QLatin1String("left") ? JoinKind::Left : JoinKind::Right;
    } else {
        clicked.picture = MarkerPicture::Normal;
        partner.picture = MarkerPicture::Normal;
    }
    SetJoinKind(j, kind);
}

void QueryBuilder::SetJoinKind(int j, JoinKind kind)
{
    // The kind is kept apart from the names, so a name holding "inner",
    // "left" or "right" is never rewritten.
    m_joins[j - 1].kind = kind;
}

JoinLine QueryBuilder::joinLine(int j) const
{
    const Join& join = m_joins[j - 1];
    const JoinMarker& target = join.targetMarker;
    const JoinMarker& source = join.sourceMarker;
    const double sourceMiddle = source.top + kMarkerSize / 2;
    const double targetMiddle = target.top + kMarkerSize / 2;
    if (source.left > target.left) { return {source.left, sourceMiddle, target.left + kMarkerSize, targetMiddle}; }
    return {source.left + kMarkerSize, sourceMiddle, target.left, targetMiddle};
}

void QueryBuilder::resetGrid(int count)
{
    m_grid = QList<GridColumn>(count);
    m_columnFields.clear();
    m_fieldColumnCount = 0;
}

void QueryBuilder::tickField(int k, int row, bool ticked)
{
    TableBox& box = m_boxes[k - 1];
    if (row < 0 || row >= box.fields.size()) { return; }
    box.currentRow = row;
    box.ticked[row] = ticked;
    const QString field = qualified(box.caption, box.fields[row]);
    const int found = int(m_columnFields.indexOf(field));
    if (found >= 0) {
        m_grid[found].visible = ticked ? QStringLiteral("Yes") : QStringLiteral("No");
        return;
    }
    if (!ticked) { return; }
    const int c = m_fieldColumnCount;
    if (c >= m_grid.size()) {
        GridColumn added;
        added.width = kAddedColumnWidth;
        m_grid.append(added);
    }
    m_grid[c].field = box.fields[row];
    m_grid[c].table = box.caption;
    m_grid[c].visible = QStringLiteral("Yes");
    m_columnFields.resize(c + 1);
    m_columnFields[c] = field;
    m_fieldColumnCount += 1;
}

bool QueryBuilder::cellEditable(int row, int column) const
{
    if (column < 0 || column >= m_grid.size() || m_grid[column].field.isEmpty()) { return false; }
    return row == CriteriaRow || row == SortRow;
}

void QueryBuilder::setCriteria(int column, const QString& text)
{
    m_grid[column].criteria = text.trimmed().isEmpty() ? QString() : text;
}

void QueryBuilder::setSort(int column, const QString& text)
{
    m_grid[column].sort = text == QLatin1String("Ongesorteerd") ? QString() : text;
}

QString QueryBuilder::cellToolTip(const QString& text)
{
    return text.size() > 20 ? text : QString();
}

QString QueryBuilder::BuildFieldList() const
{
    QString list;
    for (const TableBox& box : m_boxes) {
        for (int i = 0; i < box.fields.size(); ++i) {
            if (box.ticked[i]) { list += qualified(box.caption, box.fields[i]) + QLatin1Char(','); }
        }
    }
    if (list.isEmpty()) { return m_boxes.isEmpty() ? QString() : Brkts(m_boxes.first().caption) + QStringLiteral(".*"); }
    list.chop(1);
    return list;
}

QString QueryBuilder::BuildTableList() const
{
    QString list;
    for (const TableBox& box : m_boxes) { list += QStringLiteral(", ") + box.caption; }
    return list.mid(1);
}

QString QueryBuilder::BuildSQLStatement()
{
    QString sql = QStringLiteral("Select ") + BuildFieldList() + QStringLiteral(" from ");
    if (JoinCount() < 1) {
        sql += QLatin1Char('[') + BuildTableList().trimmed() + QLatin1Char(']');
    } else {
        for (int j = 1; j <= JoinCount(); ++j) { sql += QLatin1Char(' ') + JoinTexts(j) + QLatin1Char(' '); }
    }
    QString where;
    for (const GridColumn& column : m_grid) {
        if (column.criteria.isEmpty()) { continue; }
        // Several boxes may share a field's name: the field is then named with its box.
        const QString field = TableCount() > 1 ? qualified(column.table, column.field.trimmed())
                                               : QLatin1Char('[') + column.field.trimmed() + QLatin1Char(']');
        const QString condition = field + QLatin1Char(' ') + withOperator(column.criteria.trimmed());
        where = where.trimmed().isEmpty() ? condition : where + QStringLiteral(" and ") + condition;
    }
    if (where.size() > 5) { sql += QStringLiteral(" where ") + where; }
    QString order;
    for (const GridColumn& column : m_grid) {
        QString word;
        if (column.sort == QLatin1String("Ascending")) {
            word = QStringLiteral(" asc ");
        } else if (column.sort == QLatin1String("Descending")) {
            word = QStringLiteral(" desc ");
        } else {
            continue;
        }
        order += QStringLiteral(", ") + qualified(column.table, column.field) + word;
    }
    if (order.size() > 2) { sql += QStringLiteral(" order by ") + order.mid(2); }
    m_builtStatement = sql;
    return sql;
}

void QueryBuilder::clear()
{
    m_boxes.clear();
    m_joins.clear();
    for (GridColumn& column : m_grid) {
        const double width = column.width;
        column = GridColumn();
        column.width = width;
    }
    m_columnFields.clear();
    m_fieldColumnCount = 0;
    m_dragIndex = 0;
}

} // namespace maintenance
