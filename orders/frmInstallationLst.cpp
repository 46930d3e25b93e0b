#include "orders/frmInstallationLst.h"

#include "core/MessageBoxes.h"
#include "core/ReportDatabases.h"
#include "core/controls/DateCombo.h"
#include "core/controls/BoxEvents.h"
#include "orders/OrderWindowLink.h"
#include "orders/rules/InstallationWindow.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

const QString kListedColumns = QStringLiteral(
    "SELECT tblOrderHeader.LocationNum, tblOrderHeader.CustNum, tblOrderHeader.OrderNum, tblOrderHeader.NamePrefix, "
    "tblOrderHeader.LastName, tblOrderHeader.FirstName, tblOrderHeader.MiddleInitial, tblOrderHeader.NameSuffix, "
    "tblOrderHeader.Address1, tblOrderHeader.Address2, tblOrderHeader.City, tblOrderHeader.StateCode, "
    "tblOrderHeader.HomePhoneNumber, tblOrderHeader.WorkPhoneNumber, tblOrderHeader.AlternativePhoneNumber, "
    "tblOrderHeader.PromoName, tblOrderHeader.InitialInstallationDate, "
    "tlkpProgrammingProviders.ProgrammingProviderDescription, tlkpInstallTime.InstallDesc, "
    "tblOrderHeader.InstallationCompleted"
    " FROM (tblOrderHeader LEFT JOIN tlkpProgrammingProviders"
    " ON tblOrderHeader.ProgrammingProviderID = tlkpProgrammingProviders.ProgrammingProviderID)"
    " LEFT JOIN tlkpInstallTime ON tblOrderHeader.InitialInstallationTimeSlot = tlkpInstallTime.InstallTimeID");

const QString kAll = QStringLiteral("All");

QString listingSql(const orders::InstallationWindow::Condition& condition)
{
    return kListedColumns + u' ' + condition.where;
}

ListingWindow::Settings installationListingSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("frmInstallationLst");
    s.caption = QStringLiteral("Installer Listing");
    // The menu and the desktop call it the installation listing: the band at
    // the top says so, under the caption of old.
    s.heading = QStringLiteral("Installation Listing");
    s.listingSql = listingSql(orders::InstallationWindow::condition(kAll, QDate()));
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Long}, {QStringLiteral("OrderNum"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Order");
    s.entryWindow = orders::kOrderWindow;
    s.showPrint = true;
    s.addEnabled = false;
    s.deleteByRight = false;
    return s;
}

QLabel* buddyLabel(const QString& text, const char* name, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

frmInstallationLst::frmInstallationLst(QWidget* parent) : ListingWindow(installationListingSettings(), parent)
{
    auto* vseTopLeft = new QWidget(this);
    vseTopLeft->setObjectName(QStringLiteral("vseTopLeft"));
    m_cboFilterBy = new QComboBox(vseTopLeft);
    m_cboFilterBy->setObjectName(QStringLiteral("cboFilterBy"));
    m_datScheduledDate = new DateCombo(vseTopLeft);
    m_datScheduledDate->setObjectName(QStringLiteral("datScheduledDate"));
    m_cboStatus = new QComboBox(vseTopLeft);
    m_cboStatus->setObjectName(QStringLiteral("cboStatus"));
    for (QComboBox* list : {m_cboFilterBy, m_cboStatus}) { list->setMinimumContentsLength(7); }
    auto* row = new QHBoxLayout(vseTopLeft);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buddyLabel(QStringLiteral("Filter by:"), "lblFilterBy", m_cboFilterBy, vseTopLeft));
    row->addWidget(m_cboFilterBy);
    row->addWidget(m_datScheduledDate);
    row->addSpacing(12);
    row->addWidget(buddyLabel(QStringLiteral("Status:"), "lblStatus", m_cboStatus, vseTopLeft));
    row->addWidget(m_cboStatus);
    headingBand()->insertWidget(0, vseTopLeft);

    connect(m_cboFilterBy, &QComboBox::activated, this, &frmInstallationLst::cboFilterBy_Click);
    BoxEvents::onKeyRelease(m_cboFilterBy, [this] { cboFilterBy_Click(); });
    connect(m_datScheduledDate, &DateCombo::closeUp, this, &frmInstallationLst::datScheduledDate_CloseUp);
    BoxEvents::onKeyRelease(m_datScheduledDate->lineEdit(), [this] { datScheduledDate_CloseUp(); });
    connect(m_cboStatus, &QComboBox::activated, this, &frmInstallationLst::cboStatus_Click);
    BoxEvents::onKeyRelease(m_cboStatus, [this] { cboStatus_Click(); });
}

void frmInstallationLst::loadControls()
{
    m_cboFilterBy->clear();
    m_cboFilterBy->addItems({kAll, QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")});
    m_cboFilterBy->setCurrentIndex(0);
    m_cboStatus->clear();
    m_cboStatus->addItems({kAll, QStringLiteral("Open"), QStringLiteral("Closed")});
    m_cboStatus->setCurrentIndex(0);
    m_datScheduledDate->setEnabled(false);
}

void frmInstallationLst::openListing() { listWindowOf(kAll, QDate()); }

void frmInstallationLst::listWindowOf(const QString& filterBy, const QDate& picked)
{
    const std::shared_ptr<dao::Database> db = database();
    const orders::InstallationWindow::Condition condition = orders::InstallationWindow::condition(filterBy, picked);
    m_base = db->OpenRecordset(listingSql(condition), dao::dbOpenDynaset, dao::dbSeeChanges, condition.params);
    m_cboStatus->setCurrentIndex(0);
    applyStatus();
}

void frmInstallationLst::cboFilterBy_Click()
{
    if (m_cboFilterBy->currentText() == kAll) {
        // Every active order again, and the base result with it, so that
        // "Status:" and Print work on what is listed.
        m_datScheduledDate->setEnabled(false);
        try {
            listWindowOf(kAll, QDate());
        } catch (const std::exception& e) {
            ShowErrorBox(QStringLiteral("frmInstallationLst.cboFilterBy"), e);
        }
        return;
    }
    // The new window applies once a date is picked.
    m_datScheduledDate->setEnabled(true);
}

void frmInstallationLst::datScheduledDate_CloseUp()
{
    if (m_datScheduledDate->isNull() || m_datScheduledDate->hasInvalidText()) { return; }
    try {
        listWindowOf(m_cboFilterBy->currentText(), m_datScheduledDate->date());
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmInstallationLst.datScheduledDate_CloseUp"), e);
    }
}

QString frmInstallationLst::statusFilter() const
{
    const QString status = m_cboStatus->currentText();
    if (status == QLatin1String("Open")) { return QStringLiteral("InstallationCompleted = FALSE"); }
    if (status == QLatin1String("Closed")) { return QStringLiteral("InstallationCompleted = TRUE"); }
    return {};
}

void frmInstallationLst::applyStatus()
{
    if (!m_base) { return; }
    m_base->setFilter(statusFilter());
    showRows(m_base->OpenRecordset(dao::dbOpenDynaset, dao::dbSeeChanges));
}

void frmInstallationLst::cboStatus_Click()
{
    try {
        applyStatus();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmInstallationLst.cboStatus"), e);
    }
}

bool frmInstallationLst::printsListing() const { return true; }

void frmInstallationLst::printListing()
{
    if (!m_base) { return; }
    try {
        report::Application application;
        const std::shared_ptr<report::Report> listing = application.OpenReport(reportFilePath(orders::kInstallationReport));
        // The report gets the rows as listed: the date window and the status shown.
        listing->Database().Tables().Item(1).SetPrivateData(3, m_base->OpenRecordset(dao::dbOpenSnapshot));
        listing->PrintOut();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmOrderNew.cmdPrint_Click"), e);
    }
}
