#include "accounting/frmQBPaymentsLst.h"

#include "accounting/AccountingWindows.h"
#include "accounting/PayoutPosting.h"
#include "accounting/clsQuickBooks.h"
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
    // The batch's fields under the words a person reads.
    s.columns = {{QStringLiteral("QBBatchNum"), QStringLiteral("Batch #")},
                 {QStringLiteral("BatchType"), QStringLiteral("Batch Type")},
                 {QStringLiteral("PeriodEndingDate"), QStringLiteral("Period Ending")},
                 {QStringLiteral("DatePaid"), QStringLiteral("Date Paid")},
                 {QStringLiteral("Memo"), QStringLiteral("Memo")},
                 {QStringLiteral("PostedBy"), QStringLiteral("Posted By")}};
    return s;
}

QString payoutNames(const QString& batchType, const QList<accounting::StayingCheck>& staying)
{
    QStringList lines;
    for (const accounting::StayingCheck& s : staying) {
        lines.append(accounting::payoutName(batchType, s.payout) + QStringLiteral(":  ") + s.check.date + QStringLiteral("  ")
                     + s.check.payee + QStringLiteral("  ") + s.check.amount.toFixed(2) + QStringLiteral("  ")
                     + s.check.memo);
    }
    return lines.join(u'\n');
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
    if (const std::shared_ptr<dao::Database> data = database()) { accounting::settleLeftPostings(*data); }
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
    std::optional<accounting::BatchDeletion> deleted;
    // Whose checks are gone from the book only the book can say.
    accounting::withBook(QStringLiteral("Please Wait, Reading the Checks of the Batch from the GnuCash Book ..."),
                         [&](clsQuickBooks& link) { deleted = accounting::deleteBatch(*rs.database(), link, batch, batchType); });
    if (!deleted) { return; }
    rs.Requery();
    const QString settled = accounting::settlementText(deleted->settled);
    if (!settled.isEmpty()) { MsgBox(settled, MsgButtons::Information, QStringLiteral("Postings Settled:")); }
    if (deleted->batchDeleted) {
        MsgBox(QStringLiteral("Batch %1 is Deleted and its Payouts are no longer Posted: none of their Checks is in "
                              "the GnuCash book any more.")
                   .arg(batch),
               MsgButtons::Information, QStringLiteral("Batch Deleted:"));
        return;
    }
    MsgBox(QStringLiteral("These Checks of Batch %1 are still in the GnuCash book, so their Payouts stay Posted and "
                          "the Batch stays:\n\n%2\n\nVoid or delete them in GnuCash (in the register of the bank "
                          "account), then delete the Batch again.%3")
               .arg(batch)
               .arg(payoutNames(batchType, deleted->staying),
                    deleted->unposted.isEmpty() ? QString()
                                                : QStringLiteral("\n\nThe Batch's other Payouts are no longer Posted.")),
           MsgButtons::Exclamation, QStringLiteral("Checks Still in the Book:"));
}
