#include "imaging/Pagelift.h"

#include "core/ComponentClasses.h"
#include "imaging/PageStore.h"
#include "imaging/frmTiffView.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"

Pagelift::Pagelift(QObject* parent) : QObject(parent) {}

Pagelift::~Pagelift() = default;

frmTiffView* Pagelift::viewer() const
{
    return m_viewer;
}

void Pagelift::setDBObject(std::shared_ptr<dao::Database> value)
{
    m_db = std::move(value);
}

void Pagelift::OpenViewer()
{
    auto window = std::make_unique<frmTiffView>();
    if (!m_db) {
        raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Pagelift"));
    }
    const imaging::OrderPagesKey key{m_tableName, m_fieldName, m_locationNum, m_orderNum};
    std::shared_ptr<dao::Recordset> rows = m_db->OpenRecordset(imaging::orderPagesSql(key), dao::dbOpenDynaset);

    window->setLocationNum(m_locationNum);
    window->setOrderNum(m_orderNum);
    window->setTableName(m_tableName);
    window->setFieldName(m_fieldName);
    window->setFormCaption(m_formCaption);
    window->setOrderDocuments(rows);
    window->setDBObject(m_db);
    // Showing the window loads it: an error while its pages are read leaves no window.
    window->Form_Load();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();

    m_rows = std::move(rows);
    m_viewer = window.release();
}

namespace imaging {

void registerClasses()
{
    componentClasses().registerClass(Pagelift::className(), [] { return std::make_unique<Pagelift>(); });
}

} // namespace imaging
