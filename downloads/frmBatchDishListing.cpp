#include "downloads/frmBatchDishListing.h"

#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "core/controls/BoundBox.h"
#include "downloads/PaymentBatches.h"
#include "downloads/frmPaymentImport.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace {

ListingWindow::Settings batchListingSettings()
{
    using Col = ListingWindow::GridColumn;
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmBatchDishListing");
    s.caption = QStringLiteral("Payment Batches");
    s.listingSql = QStringLiteral("SELECT * FROM [tblPayments] ORDER BY [EndDate] DESC, [BatchPaymentNum] DESC");
    s.keys = {{QStringLiteral("BatchPaymentNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Payment Batch");
    s.entryWindow = QStringLiteral("frmBatchDishAdd");
    s.indexTable = QStringLiteral("tblPayments");
    s.indexColumns = {QStringLiteral("EndDate")};
    s.columns = {Col{QStringLiteral("BatchPaymentNum"), QStringLiteral("Batch Num")},
                 Col{QStringLiteral("ProgrammingProviderDescription"), QStringLiteral("Provider")},
                 Col{QStringLiteral("StartDate"), QStringLiteral("Start Date")},
                 Col{QStringLiteral("EndDate"), QStringLiteral("End Date")},
                 Col{QStringLiteral("NumberofPayments"), QStringLiteral("# of Payments")},
                 Col{QStringLiteral("PaymentTotal"), QStringLiteral("Payment Total")},
                 Col{QStringLiteral("DateEntered"), QStringLiteral("Date Entered")},
                 Col{QStringLiteral("Enteredby"), QStringLiteral("Entered By")},
                 Col{QStringLiteral("Reconciled"), QStringLiteral("Reconciled"), true}};
    return s;
}

} // namespace

frmBatchDishListing::frmBatchDishListing(QWidget* parent) : ListingWindow(batchListingSettings(), parent)
{
    // A batch is made by importing its statement, not typed in.
    cmdAdd()->hide();
    m_cmdImport = named(new QPushButton(QStringLiteral("&Import Statement"), this), "cmdImport");
    buttonBand()->insertWidget(0, m_cmdImport);
    connect(m_cmdImport, &QPushButton::clicked, this, &frmBatchDishListing::cmdImport_Click);
}

void frmBatchDishListing::cmdImport_Click()
{
    try {
        const std::shared_ptr<dao::Database> db = dataDatabase();
        QWidget* window = windowOpeners().show(QStringLiteral("frmPaymentImport"), {}, [db](QWidget& w) {
            if (auto* importWindow = qobject_cast<frmPaymentImport*>(&w)) { importWindow->setDataDatabase(db); }
        });
        if (auto* importWindow = qobject_cast<frmPaymentImport*>(window)) {
            connect(importWindow, &frmPaymentImport::imported, this, &frmBatchDishListing::refresh,
                    Qt::UniqueConnection);
        }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmBatchDishListing.cmdImport_Click"), e);
    }
}

void frmBatchDishListing::deleteCurrentRow(dao::Recordset& rs)
{
    const long batch = vb::CLng(rs.Fields(QStringLiteral("BatchPaymentNum")).Value());
    if (!downloads::deleteBatch(*rs.database(), batch)) {
        MsgBox(QStringLiteral("A reconciled Payment Batch cannot be deleted."), MsgButtons::Information,
               QStringLiteral("Delete Option"));
    }
    rs.Requery();
}
