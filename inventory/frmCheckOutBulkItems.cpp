#include "inventory/frmCheckOutBulkItems.h"

#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/funcDAOResultset.h"
#include "inventory/CheckOutBatches.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

enum BulkModelColumn { BulkModelDescColumn, BulkModelNumberColumn, BulkProductTypeCodeColumn, BulkProductLineColumn };

} // namespace

frmCheckOutBulkItems::frmCheckOutBulkItems(QWidget* parent) : InventoryDialog(parent)
{
    setObjectName(QStringLiteral("frmCheckOutBulkItems"));
    setWindowTitle(QStringLiteral("Check Out Bulk Items"));
    cboModel = named(new GridCombo(this), "cboModel");
    cboModel->setMinimumWidth(280);
    dbQuantity = named(new LongEdit(this), "dbQuantity");
    dbQuantity->setMaximumWidth(100);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Select Model:"), cboModel);
    form->addRow(QStringLiteral("Quantity:"), dbQuantity);
    cmdCheckOut = named(new QPushButton(QStringLiteral("Check Out"), this), "cmdCheckOut");
    cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdCheckOut);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(bottom);
    connect(cmdCheckOut, &QPushButton::clicked, this, &frmCheckOutBulkItems::cmdCheckOut_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 150);
}

frmCheckOutBulkItems::~frmCheckOutBulkItems() = default;

qint32 frmCheckOutBulkItems::LocationNum() const
{
    if (m_locationNum >= 0) { return m_locationNum; }
    return gclsData ? gclsData->LocationNum() : 0;
}

void frmCheckOutBulkItems::Load()
{
    m_loaded = true;
    try {
        const std::shared_ptr<dao::Database> db = database();
        auto models = db->OpenRecordset(QStringLiteral("SELECT ModelDesc, ModelNumber, ProductTypeCode, ProductLineID "
                                                       "FROM [tlkpModel] WHERE ACTIVE = TRUE AND [ItemType] = 'Bulk' "
                                                       "ORDER BY [ModelDesc]"),
                                        dao::dbOpenSnapshot);
        funcDAOResultset::FillListFromRecordset(cboModel, *models, false);
        if (auto* list = qobject_cast<QStandardItemModel*>(cboModel->model())) {
            list->setHorizontalHeaderLabels({QStringLiteral("ModelDesc"), QStringLiteral("Model Number"),
                                             QStringLiteral("Product Type Code"), QStringLiteral("ProductLineID")});
        }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmCheckOutBulkItems.Form_Load"), e);
    }
}

void frmCheckOutBulkItems::cmdCheckOut_Click()
{
    const WaitCursor hourglass;
    try {
        // Text that names no bulk model of the list has no values to check out.
        const QString modelText = cboModel->selectedRow() >= 0 ? cboModel->currentText() : QString();
        const QVariant quantity = dbQuantity->Value();
        const qint64 units = quantity.isValid() && !quantity.isNull() ? quantity.toLongLong() : 0;
        if (const auto refusal = inventory::bulkCheckOutRefusal(modelText, units)) {
            MsgBox(refusal->text, refusal->title.isEmpty() ? MsgButtons::OKOnly : MsgButtons::Information, refusal->title);
            return;
        }
        const std::shared_ptr<dao::Database> db = database();
        const inventory::BulkModel model{cboModel->Columns(BulkModelNumberColumn).Value.toString(),
                                         cboModel->Columns(BulkProductTypeCodeColumn).Value.toString(),
                                         cboModel->Columns(BulkProductLineColumn).Value};
        inventory::checkOutBulkItems(*db, LocationNum(), m_invCheckOutNum, model, static_cast<qint32>(units));
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmCheckOutBulkItems.cmdCheckOut_Click"), e);
        return;
    }
    accept();
}
