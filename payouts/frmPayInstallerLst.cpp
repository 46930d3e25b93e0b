#include "payouts/frmPayInstallerLst.h"

#include "core/clsData.h"
#include "payouts/PayoutStore.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

namespace payouts {

namespace {

ListingWindow::Settings payoutListing(const PayoutKind& kind, const QString& windowName, const QString& caption,
                                      const QString& recordKind, const QString& entryWindow)
{
    ListingWindow::Settings s;
    s.windowName = windowName;
    s.caption = caption;
    s.listingSql = QStringLiteral("SELECT * FROM [%1] Order by [DatePaid] DESC").arg(kind.payoutTable);
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Long}, {kind.numberField, KeyKind::Long}};
    s.recordKind = recordKind;
    s.entryWindow = entryWindow;
    s.indexTable = kind.payoutTable;
    s.indexColumns = {QStringLiteral("DatePaid")};
    return s;
}

} // namespace

PayoutListing::PayoutListing(const PayoutKind& kind, Settings settings, QWidget* parent)
    : ListingWindow(std::move(settings), parent), m_kind(kind)
{
}

QVariantMap PayoutListing::newRowProperties() const
{
    QVariantMap properties = ListingWindow::newRowProperties();
    // A new payout belongs to the workstation's location.
    properties.insert(QStringLiteral("LocationNum"), gclsData ? gclsData->LocationNum() : 0);
    return properties;
}

void PayoutListing::deleteCurrentRow(dao::Recordset& rs)
{
    const qint32 location = vb::CLng(rs.Fields(QStringLiteral("LocationNum")).Value());
    const qint32 number = vb::CLng(rs.Fields(m_kind.numberField).Value());
    switch (deletePayout(*rs.database(), m_kind, location, number)) {
    case PayoutDeletion::Posted:
        MsgBox(QStringLiteral("This Payout has been Posted into QB and cannot be Deleted."), MsgButtons::Information,
               QStringLiteral("Delete Option"));
        return;
    case PayoutDeletion::Deleted:
    case PayoutDeletion::Missing:
        break;
    }
    rs.Requery();
}

} // namespace payouts

frmPayInstallerLst::frmPayInstallerLst(QWidget* parent)
    : PayoutListing(payouts::installerPayouts(),
                    payouts::payoutListing(payouts::installerPayouts(), QStringLiteral("frmPayInstallerLst"),
                                           QStringLiteral("Payout Installer Listing"),
                                           QStringLiteral("Installer's Payout"), QStringLiteral("frmPayInstallerAdd")),
                    parent)
{
}

frmPaySalesRepLst::frmPaySalesRepLst(QWidget* parent)
    : PayoutListing(payouts::salesRepPayouts(),
                    payouts::payoutListing(payouts::salesRepPayouts(), QStringLiteral("frmPaySalesRepLst"),
                                           QStringLiteral("Payout Sales Rep Listing"),
                                           QStringLiteral("Sales Rep's Payout"), QStringLiteral("frmPaySalesRepAdd")),
                    parent)
{
}
