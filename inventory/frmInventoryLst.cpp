#include "inventory/frmInventoryLst.h"

#include "core/controls/BoundBox.h"
#include "core/MessageBoxes.h"
#include "core/SqlLiterals.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "core/funcDAOResultset.h"
#include "inventory/UnitStatus.h"
#include "core/controls/BoxEvents.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace {

const QString kEveryUnit = QStringLiteral("SELECT * FROM [sysQuery_InventoryStatus]");

struct StatusView {
    const char* status;
    const char* statement;
};

const StatusView kStatusViews[] = {
    {"All", "SELECT * FROM [sysQuery_InventoryStatus]"},
    {"Checked Out to Installer",
     "SELECT * FROM [sysQuery_InventoryStatus_Installer] WHERE [CheckedOuttoInstaller] = true"},
    {"In Store Equipment Inventory",
     "SELECT * FROM [sysQuery_InventoryStatus] WHERE [CheckedOuttoInstaller] = false and [AssignedToCustomer] = false"},
    {"Assigned to Customer", "SELECT * FROM [sysQuery_InventoryStatus] WHERE [AssignedToCustomer] = true"},
};

ListingWindow::Settings inventoryListingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmInventoryLst");
    s.caption = QStringLiteral("Inventory Listing");
    s.listingSql = kEveryUnit;
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Integer}, {QStringLiteral("ItemNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Item");
    s.entryWindow = QStringLiteral("frmInventoryAdd");
    s.variant = ListingWindow::Variant::Search;
    // The status query finds each unit's order by location and order number.
    s.indexTable = QStringLiteral("tblOrderHeader");
    s.indexColumns = {QStringLiteral("LocationNum"), QStringLiteral("OrderNum")};
    s.searchSql = QStringLiteral("SELECT [SearchBy] FROM [tlkpSearchBy] WHERE [Table] = 'Inventory' ORDER BY [OrderBy]");
    s.searchTag = QStringLiteral("Inventory");
    s.filterBanner = QStringLiteral("Inventory Filter On - Click Here to Clear");
    s.columns = {{QStringLiteral("LastName"), QStringLiteral("Last Name")},
                 {QStringLiteral("FirstName"), QStringLiteral("First Name")},
                 {QStringLiteral("ItemNum"), QStringLiteral("Item Num")},
                 {QStringLiteral("ProductLineID"), QStringLiteral("Produc Line ID")},
                 {QStringLiteral("ProductTypeCode"), QStringLiteral("Type Code")},
                 {QStringLiteral("ModelNumber"), QStringLiteral("ModelNumber")},
                 {QStringLiteral("SerialNumber"), QStringLiteral("Serial Number")},
                 {QStringLiteral("CardNumber"), QStringLiteral("Card Number")},
                 {QStringLiteral("OrderNum"), QStringLiteral("Order Num")},
                 {QStringLiteral("AssignedToCustomer"), QStringLiteral("Assigned To Customer"), true}};
    return s;
}


} // namespace

frmInventoryLst::frmInventoryLst(QWidget* parent) : ListingWindow(inventoryListingSettings(), parent)
{
    auto* filters = named(new QWidget(this), "vseFilters");
    auto* lblFilterBy = named(new QLabel(QStringLiteral("Filter by:"), filters), "lblFilterBy");
    m_cboFilterBy = named(new QComboBox(filters), "cboFilterBy");
    m_cboFilterBy->setMinimumContentsLength(24);
    auto* lblLocations = named(new QLabel(QStringLiteral("Location:"), filters), "lblLocations");
    m_cboLocations = named(new GridCombo(filters, 1), "cboLocations");
    m_cboLocations->setMinimumContentsLength(16);
    lblFilterBy->setBuddy(m_cboFilterBy);
    lblLocations->setBuddy(m_cboLocations);
    auto* row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lblFilterBy);
    row->addWidget(m_cboFilterBy);
    row->addSpacing(12);
    row->addWidget(lblLocations);
    row->addWidget(m_cboLocations);
    headingBand()->insertWidget(0, filters);

    connect(m_cboFilterBy, &QComboBox::activated, this, &frmInventoryLst::cboFilterBy_Click);
    connect(m_cboLocations, &GridCombo::closeUp, this, &frmInventoryLst::cboLocations_Click);
    BoxEvents::onKeyRelease(m_cboLocations, [this] { cboLocations_Click(); });
}

QString frmInventoryLst::statusStatement(const QString& status)
{
    for (const StatusView& view : kStatusViews) {
        if (status == QLatin1String(view.status)) { return QLatin1String(view.statement); }
    }
    return QLatin1String(kStatusViews[0].statement);
}

void frmInventoryLst::loadControls()
{
    m_cboFilterBy->clear();
    for (const StatusView& view : kStatusViews) { m_cboFilterBy->addItem(QLatin1String(view.status)); }
    m_cboFilterBy->setCurrentIndex(-1);

    const std::shared_ptr<dao::Database> db = database();
    m_cboLocations->RemoveAll();
    auto locations = db->OpenRecordset(QStringLiteral("SELECT LocationNum, Description FROM [tlkpLocations]"),
                                       dao::dbOpenSnapshot);
    funcDAOResultset::FillListFromRecordset(m_cboLocations, *locations, false);

    // The numbers are named as the location's programming provider names them.
    if (gclsData) {
        if (!gclsData->SerialNumberCaption().isEmpty()) {
            setColumnCaption(QStringLiteral("SerialNumber"), gclsData->SerialNumberCaption());
        }
        if (!gclsData->CardNumberCaption().isEmpty()) {
            setColumnCaption(QStringLiteral("CardNumber"), gclsData->CardNumberCaption());
        }
    }
    m_statusSelection = kEveryUnit;
}

void frmInventoryLst::showStatusSelection(const QString& sql)
{
    showRows(sql);
    m_statusSelection = sql;
}

void frmInventoryLst::cboFilterBy_Click()
{
    try {
        showStatusSelection(statusStatement(m_cboFilterBy->currentText()));
        m_cboLocations->setValue(QVariant());
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmInventoryLst.cboFilterBy_CloseUp"), e);
    }
}

void frmInventoryLst::cboLocations_Click()
{
    try {
        const QVariant location = m_cboLocations->Value();
        if (location.toString().trimmed().isEmpty() || m_statusSelection.isEmpty()) { return; }
        const std::shared_ptr<dao::Database> db = dataDatabase();
        if (!db) { return; }
        auto selection = db->OpenRecordset(m_statusSelection, dao::dbOpenDynaset, dao::dbSeeChanges);
        if (selection->BOF() && selection->EOF_()) { return; }
        selection->setFilter(QStringLiteral("LocationNum = ") + SQLNumber(location));
        showRows(selection->OpenRecordset());
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmInventoryLst.cboLocations_CloseUp"), e);
    }
}

void frmInventoryLst::clearFilter()
{
    ListingWindow::clearFilter();
    m_statusSelection = kEveryUnit;
}

QString frmInventoryLst::clearFilterSql() const { return kEveryUnit; }

QVariantMap frmInventoryLst::newRowProperties() const
{
    return {{QStringLiteral("LocationNum"), QVariant::fromValue(static_cast<qint16>(gclsData ? gclsData->LocationNum() : 0))},
            {QStringLiteral("ItemNum"), -1},
            {QStringLiteral("PushedButton"), 0}};
}

void frmInventoryLst::deleteCurrentRow(dao::Recordset& rs)
{
    const QVariant orderNum = rs.Fields(QStringLiteral("OrderNum")).Value();
    const QVariant checkedOut = rs.Fields(QStringLiteral("CheckedOutToInstaller")).Value();
    inventory::Refusal refusal = inventory::Refusal::Assigned;
    if (inventory::mayDeleteFromListing(orderNum, checkedOut)) {
        const std::shared_ptr<dao::Database> db = database();
        // Tested again as it is deleted: another workstation may have assigned
        // or checked it out since the row was read.
        const inventory::UnitKey unit{static_cast<qint16>(vb::CInt(rs.Fields(QStringLiteral("LocationNum")).Value())),
                                      static_cast<qint32>(vb::CLng(rs.Fields(QStringLiteral("ItemNum")).Value()))};
        refusal = inventory::deleteUnitFromListing(*db, unit);
    }
    if (refusal == inventory::Refusal::Assigned || refusal == inventory::Refusal::CheckedOut) {
        MsgBox(QStringLiteral("Cannot Delete Item from Inventory\n\nAlready Assigned Customer or Checked Out to an Installer"),
               MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Equipment is Assigned:"));
    }
    rs.Requery();
}
