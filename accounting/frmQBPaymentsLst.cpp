#include "accounting/frmQBPaymentsLst.h"

#include "accounting/PayoutPosting.h"
#include "core/MessageBoxes.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

namespace {

ListingWindow::Settings batchListing()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmQBPaymentsLst");
    s.caption = QStringLiteral("QB Payments Listing");
    s.heading = QStringLiteral("QuickBooks Payments Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tblQBPostBatches] WHERE [BATCHTYPE] = :batchType Order by "
                                  "[PeriodEndingDate] DESC");
    s.keys = {{QStringLiteral("QBBatchNum"), KeyKind::Long}};
    // The one question for both kinds of batch.
    s.recordKind = QStringLiteral("Installer's Payout");
    s.entryWindow = QStringLiteral("frmQBPaymentAdd");
    s.showPrint = true;
    return s;
}

} // namespace

frmQBPaymentsLst::frmQBPaymentsLst(QWidget* parent) : ListingWindow(batchListing(), parent) {}

void frmQBPaymentsLst::setBatchType(const QString& type)
{
    const bool changed = type != m_batchType;
    m_batchType = type;
    if (!changed || !m_opened) { return; }
    try {
        openListing();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("tplLst.FormLoad"), e);
    }
}

void frmQBPaymentsLst::openListing()
{
    m_opened = true;
    showRows(database()->OpenRecordset(settings().listingSql, dao::dbOpenDynaset, dao::dbSeeChanges,
                                       {{QStringLiteral("batchType"), m_batchType}}));
}

QVariantMap frmQBPaymentsLst::newRowProperties() const
{
    QVariantMap properties = ListingWindow::newRowProperties();
    properties.insert(QStringLiteral("BatchType"), m_batchType);
    return properties;
}

void frmQBPaymentsLst::displayEntryWindow(QWidget& window, bool adding)
{
    // The posting window lays its grid out by the batch type before it loads.
    window.setProperty("BatchType", m_batchType);
    ListingWindow::displayEntryWindow(window, adding);
}

void frmQBPaymentsLst::deleteCurrentRow(dao::Recordset& rs)
{
    // The row's own batch type says whose payouts are unposted.
    const QString batchType = rs.Fields(QStringLiteral("BatchType")).Value().toString().toUpper();
    const qint32 batch = vb::CLng(rs.Fields(QStringLiteral("QBBatchNum")).Value());
    accounting::unpostBatch(*rs.database(), batch, batchType);
    rs.Requery();
    MsgBox(QStringLiteral("The Payouts of Batch %1 are no longer Posted. The Checks that were Posted into QuickBooks "
                          "stay there: delete or void them in QuickBooks before these Payouts are Posted again.")
               .arg(batch),
           MsgButtons::Information, QStringLiteral("Batch Deleted:"));
}
