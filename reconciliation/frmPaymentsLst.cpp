#include "reconciliation/frmPaymentsLst.h"

#include "core/controls/DateCombo.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "core/MessageBoxes.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace {

ListingWindow::Settings paymentListing()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmPaymentsLst");
    s.caption = QStringLiteral("Program Provider Payment Listing");
    s.heading = QStringLiteral("Programming Provider Payment Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tblIncomePayments] ORDER BY [PeriodEndingDate] DESC");
    s.keys = {{QStringLiteral("IncomePaymentNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Income Payment");
    s.entryWindow = QStringLiteral("frmPaymentsAdd");
    // An income payment is never deleted from here, whatever the user's rights.
    s.deleteByRight = false;
    s.indexTable = QStringLiteral("tblIncomePayments");
    s.indexColumns = {QStringLiteral("PeriodEndingDate")};
    return s;
}

} // namespace

frmPaymentsLst::frmPaymentsLst(QWidget* parent) : ListingWindow(paymentListing(), parent)
{
    datDatePaid = new DateCombo(this);
    datDatePaid->setObjectName(QStringLiteral("datDatePaid"));
    datDatePaid->setAllowNullDate(true);
    headingBand()->addWidget(datDatePaid);
    cmdRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    buttonBand()->insertWidget(buttonBand()->indexOf(cmdDelete()) + 1, cmdRefresh);
    connect(cmdRefresh, &QPushButton::clicked, this, &ListingWindow::refresh);
    connect(datDatePaid, &DateCombo::valueChanged, this, &frmPaymentsLst::datDatePaid_Change);
}

void frmPaymentsLst::openListing()
{
    if (!m_period.isValid()) {
        ListingWindow::openListing();
        return;
    }
    // The date is bound as a date, never as the box's text.
    showRows(database()->OpenRecordset(QStringLiteral("SELECT * FROM [tblIncomePayments] WHERE [PeriodEndingDate] ="
                                                      " :period ORDER BY [PeriodEndingDate] DESC"),
                                       dao::dbOpenDynaset, dao::dbSeeChanges, {{QStringLiteral("period"), m_period}}));
}

void frmPaymentsLst::datDatePaid_Change()
{
    if (datDatePaid->isNull()) { return; }
    try {
        m_period = datDatePaid->date();
        openListing();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmPaymentsLst.datDatePaid_Change"), e);
    }
}
