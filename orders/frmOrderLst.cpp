#include "orders/frmOrderLst.h"

#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "core/controls/BoxEvents.h"
#include "orders/ListingColumns.h"
#include "orders/OrderDelete.h"
#include "orders/OrderWindowLink.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace {

const QString kActive = QStringLiteral("WHERE [OrderStatusID] < 90 ORDER BY [OrderDate] DESC");
const QString kInactive = QStringLiteral("WHERE [OrderStatusID] > 89 ORDER BY [OrderDate] DESC");

ListingWindow::Settings orderListingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmOrderLst");
    s.caption = QStringLiteral("Order Listing");
    s.listingSql = QStringLiteral("SELECT ")
        + orders::listedColumns({QStringLiteral("LocationNum"), QStringLiteral("CustNum"), QStringLiteral("OrderNum"),
                                 QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MiddleInitial"),
                                 QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("City"),
                                 QStringLiteral("StateCode"), QStringLiteral("ZipCode"), QStringLiteral("HomePhoneNumber"),
                                 QStringLiteral("WorkPhoneNumber"), QStringLiteral("SalesManCode"),
                                 QStringLiteral("EnteredBy"), QStringLiteral("PromoName"), QStringLiteral("ActivationDate"),
                                 QStringLiteral("ClaimIDNum"), QStringLiteral("PrimaryReceiverCardNumber"),
                                 QStringLiteral("PrimaryReceiverSerialNumber"), QStringLiteral("CreditCardNumber"),
                                 QStringLiteral("Comments")})
        + QStringLiteral(" FROM [tblOrderHeader] ") + kActive;
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Long}, {QStringLiteral("OrderNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Order");
    s.entryWindow = orders::kOrderWindow;
    s.variant = ListingWindow::Variant::Search;
    s.showPrint = true;
    s.searchSql = QStringLiteral(
        "SELECT [SearchBy], [SearchTypeID] FROM [tlkpSearchBy] WHERE [Table] = 'OrderHeader' ORDER BY [OrderBy]");
    s.searchTag = QStringLiteral("OrderHeader");
    s.filterBanner = QStringLiteral("Order Filter On - Click Here to Clear");
    // Newest orders first, read from the top of an index rather than sorted.
    s.indexTable = QStringLiteral("tblOrderHeader");
    s.indexColumns = {QStringLiteral("OrderDate")};
    return s;
}

} // namespace

frmOrderLst::frmOrderLst(QWidget* parent) : ListingWindow(orderListingSettings(), parent)
{
    auto* vseTopLeft = new QWidget(this);
    vseTopLeft->setObjectName(QStringLiteral("vseTopLeft"));
    auto* lblFilterBy = new QLabel(QStringLiteral("Filter by:"), vseTopLeft);
    lblFilterBy->setObjectName(QStringLiteral("lblFilterBy"));
    m_cboFilterBy = new QComboBox(vseTopLeft);
    m_cboFilterBy->setObjectName(QStringLiteral("cboFilterBy"));
    m_cboFilterBy->addItems({QStringLiteral("All"), QStringLiteral("Active Orders"), QStringLiteral("Inactive Orders")});
    m_cboFilterBy->setCurrentIndex(-1);
    m_cboFilterBy->setMinimumContentsLength(14);
    auto* row = new QHBoxLayout(vseTopLeft);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lblFilterBy);
    row->addWidget(m_cboFilterBy);
    headingBand()->insertWidget(0, vseTopLeft);

    connect(m_cboFilterBy, &QComboBox::activated, this, &frmOrderLst::cboFilterBy_Click);
    BoxEvents::onKeyRelease(m_cboFilterBy, [this] { cboFilterBy_Click(); });
}

QString frmOrderLst::everyOrder(const QString& rest) const
{
    const std::shared_ptr<dao::Database> db = database();
    return orders::selectEveryField(*db, QStringLiteral("tblOrderHeader"), rest);
}

void frmOrderLst::cboFilterBy_Click()
{
    try {
        const QString choice = m_cboFilterBy->currentText();
        if (choice == QLatin1String("Active Orders")) {
            showRows(everyOrder(kActive));
        } else if (choice == QLatin1String("Inactive Orders")) {
            showRows(everyOrder(kInactive));
        } else {
            showRows(everyOrder());
        }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmOrderLst.cboFilterBy_Click"), e);
    }
}

QString frmOrderLst::clearFilterSql() const { return everyOrder(); }

QVariantMap frmOrderLst::newRowProperties() const
{
    return {{QStringLiteral("LocationNum"), orders::workstationLocation()},
            {QStringLiteral("OrderNum"), -1},
            {QStringLiteral("CustomerType"), 0},
            {QStringLiteral("PushedButton"), 0}};
}

void frmOrderLst::displayEntryWindow(QWidget& window, bool adding)
{
    invokeDisplay(window);
    if (adding) { orders::setCurrentTab(window, QStringLiteral("vsTab"), 0); }
}

void frmOrderLst::deleteCurrentRow(dao::Recordset& rs)
{
    const std::shared_ptr<dao::Database> db = database();
    orders::DeleteOrder(*db, orders::orderKeyOf(rs), &rs);
}
