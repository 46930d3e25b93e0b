#include "inventory/frmInvCheckOutLst.h"

#include "core/clsData.h"
#include "core/controls/BoundBox.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace {

ListingWindow::Settings checkOutListingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmInvCheckOutLst");
    s.caption = QStringLiteral("Inventory CheckOut Listing");
    s.heading = QStringLiteral("Inventory Checkout Listing");
    s.listingSql = QStringLiteral("SELECT * FROM [tblInvCheckOut] Order by [DateCheckedOut] DESC");
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Integer}, {QStringLiteral("InvCheckOutNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Inventory CheckOut");
    s.entryWindow = QStringLiteral("frmInvCheckOutAdd");
    s.columns = {{QStringLiteral("InvCheckOutNum"), QStringLiteral("Checkout #")},
                 {QStringLiteral("Installer"), QStringLiteral("Installer")},
                 {QStringLiteral("DateCheckedOut"), QStringLiteral("Date Checked Out")},
                 {QStringLiteral("NumberofUnits"), QStringLiteral("Units")},
                 {QStringLiteral("DateEntered"), QStringLiteral("Date Entered")},
                 {QStringLiteral("Enteredby"), QStringLiteral("Entered By")}};
    return s;
}

} // namespace

frmInvCheckOutLst::frmInvCheckOutLst(QWidget* parent) : ListingWindow(checkOutListingSettings(), parent)
{
    m_cmdRefresh = named(new QPushButton(QStringLiteral("Refresh"), this), "cmdRefresh");
    // Beside Delete, before the stretch that keeps Close at the right.
    QHBoxLayout* band = buttonBand();
    const int at = band->indexOf(cmdDelete());
    band->insertWidget(at >= 0 ? at + 1 : band->count(), m_cmdRefresh);
    connect(m_cmdRefresh, &QPushButton::clicked, this, &ListingWindow::refresh);
}

QVariantMap frmInvCheckOutLst::newRowProperties() const
{
    QVariantMap properties = ListingWindow::newRowProperties();
    // A new batch starts at the workstation's location.
    properties.insert(QStringLiteral("LocationNum"), gclsData ? gclsData->LocationNum() : 0);
    return properties;
}
