#include "core/entry/RecordGrid.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <algorithm>

namespace {

void readEveryRow(dao::RecordsetModel& model)
{
    while (model.canFetchMore(QModelIndex())) { model.fetchMore(QModelIndex()); }
}

// The widest a column of a grid of shown fields opens.
constexpr int kWidestShownColumn = 220;

// Dates read as the rest of the program writes them: "3/1/2024", with the
// time only when there is one.
class DateAsWritten : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        if (value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid()) {
            return vb::CStr(value);
        }
        return QStyledItemDelegate::displayText(value, locale);
    }
};

} // namespace

RecordGrid::RecordGrid(QList<GridColumns::Column> columns, QWidget* parent) : FittingTable(parent)
{
    m_rows = new dao::RecordsetModel(this);
    if (columns.isEmpty()) {
        setModel(m_rows);
    } else {
        m_columns = new GridColumns(std::move(columns), this);
        m_columns->setSourceModel(m_rows);
        setModel(m_columns);
    }
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.row() >= 0 && current.row() != m_rows->currentRow()) { m_rows->setCurrentRow(current.row()); }
    });
}

RecordGrid::~RecordGrid() = default;

void RecordGrid::setShownFields(QStringList fields)
{
    m_shownFields = std::move(fields);
    setItemDelegate(new DateAsWritten(this));
    horizontalHeader()->setStretchLastSection(false);
    applyShownFields();
}

void RecordGrid::open(dao::Database& db, const QString& sql, int type, const QVariantMap& params, Widths widths)
{
    showRows(db.OpenRecordset(sql, type, type == dao::dbOpenDynaset ? dao::dbSeeChanges : 0, params), widths);
}

void RecordGrid::showRows(std::shared_ptr<dao::Recordset> rs, Widths widths)
{
    m_rows->setRecordset(std::move(rs));
    readEveryRow(*m_rows);
    applyShownFields();
    // Sizing looks at every cell of the rows (FittingTable lays out only the
    // widest): a grid of a few thousand rows spent most of its showing there.
    if (widths == Widths::Fit || !m_fittedToRows) {
        resizeColumnsToContents();
        if (!m_shownFields.isEmpty()) {
            for (int c = 0; c < m_rows->columnCount(); ++c) {
                if (columnWidth(c) > kWidestShownColumn) { setColumnWidth(c, kWidestShownColumn); }
            }
        }
        m_fittedToRows = m_rows->rowCount() > 0;
    }
    showRow(0);
}

void RecordGrid::applyShownFields()
{
    if (m_shownFields.isEmpty() || m_columns) { return; }
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        const QString field = m_rows->headerData(c, Qt::Horizontal).toString();
        setColumnHidden(c, !m_shownFields.contains(field, Qt::CaseInsensitive));
    }
}

void RecordGrid::requery()
{
    const std::shared_ptr<dao::Recordset> rs = recordset();
    if (!rs || !rs->isOpen()) { return; }
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    rs->Requery();
    m_rows->refresh();
    readEveryRow(*m_rows);
    applyShownFields();
    showRow(row);
}

void RecordGrid::close() { m_rows->setRecordset(nullptr); }

void RecordGrid::showRow(int row)
{
    const int rows = m_rows->rowCount();
    if (rows <= 0) { return; }
    const int target = std::clamp(row, 0, rows - 1);
    m_rows->setCurrentRow(target);
    setCurrentIndex(model()->index(target, 0));
}

std::shared_ptr<dao::Recordset> RecordGrid::recordset() const { return m_rows->recordset(); }

bool RecordGrid::hasRows() const
{
    const std::shared_ptr<dao::Recordset> rs = recordset();
    return rs && rs->isOpen() && !(rs->BOF() && rs->EOF_());
}

bool RecordGrid::toSelectedRow()
{
    if (!hasRows()) { return false; }
    if (currentIndex().isValid()) { m_rows->setCurrentRow(currentIndex().row()); }
    const std::shared_ptr<dao::Recordset> rs = recordset();
    return !rs->BOF() && !rs->EOF_();
}

QVariant RecordGrid::selectedValue(const QString& field)
{
    if (!toSelectedRow()) { return vb::Null(); }
    return recordset()->Fields(field).Value();
}
