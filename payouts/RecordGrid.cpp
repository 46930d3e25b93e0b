#include "payouts/RecordGrid.h"

#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>

namespace payouts {

namespace {

constexpr int kWidestColumn = 220;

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

RecordGrid::RecordGrid(QWidget* parent, const char* name, QStringList shownColumns)
    : m_view(new QTableView(parent)), m_model(new dao::RecordsetModel(m_view)), m_shown(std::move(shownColumns))
{
    m_view->setObjectName(QLatin1String(name));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new DateAsWritten(m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
}

std::shared_ptr<dao::Recordset> RecordGrid::recordset() const { return m_model->recordset(); }

void RecordGrid::show(std::shared_ptr<dao::Recordset> rows)
{
    m_model->setRecordset(std::move(rows));
    while (m_model->canFetchMore(QModelIndex())) { m_model->fetchMore(QModelIndex()); }
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString column = m_model->headerData(c, Qt::Horizontal).toString();
        m_view->setColumnHidden(c, !m_shown.contains(column, Qt::CaseInsensitive));
    }
    m_view->resizeColumnsToContents();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_view->columnWidth(c) > kWidestColumn) { m_view->setColumnWidth(c, kWidestColumn); }
    }
    if (m_model->rowCount() > 0) { m_view->setCurrentIndex(m_model->index(0, 0)); }
}

dao::Recordset* RecordGrid::chosenRow() const
{
    const std::shared_ptr<dao::Recordset> rs = m_model->recordset();
    if (!rs || m_model->rowCount() == 0) { return nullptr; }
    const QModelIndex current = m_view->currentIndex();
    m_model->setCurrentRow(current.isValid() ? current.row() : 0);
    return rs.get();
}

} // namespace payouts
