#include "payouts/frmInstallerAdd.h"

#include "core/Globals.h"
#include "core/ReportDatabases.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/CardNumberBox.h"
#include "core/controls/GridCombo.h"
#include "core/controls/LongEdit.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/ChildList.h"
#include "core/entry/RecordGrid.h"
#include "payouts/InstallerRecords.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/VbValue.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace {

// Prints the installer's outstanding units on the report file of that name
// in the database folder, through the report engine.
void printOutstandingEquipment(qint32 location, qint32 installer)
{
    report::Application application;
    const std::shared_ptr<report::Report> report =
        application.OpenReport(reportFilePath(payouts::kOutstandingEquipmentReport));
    report->setRecordSelectionFormula(payouts::outstandingEquipmentSelection(location, installer));
    report->PrintOut();
}

const QString kCheckOutWindow = QStringLiteral("frmInvCheckOutAdd");
const QString kReportOptionsWindow = QStringLiteral("frmPrint");

EntryWindow::Settings installerSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmInstallerAdd");
    s.table = QStringLiteral("tlkpInstaller");
    // The location comes from the opener; the number is drawn.
    s.keys = {{QStringLiteral("LocationNum"), KeyKind::Long, {}, {}, false}, {QStringLiteral("InstallerID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Installer");
    s.counterCode = QStringLiteral("InstallerID");
    s.promptOnClose = true;
    return s;
}

ChildList::Settings servedZipCodeListSettings()
{
    ChildList::Settings s;
    s.gridName = QStringLiteral("gridZipCodes");
    s.addButton.name = QStringLiteral("cmdAddZipCode");
    s.editButton.name = QStringLiteral("cmdEditZipCode");
    s.deleteButton.name = QStringLiteral("cmdDeleteZipCode");
    s.entryWindow = QStringLiteral("frmInstallerZipCodes");
    s.sql = payouts::servedZipCodesSql();
    s.parentKeys = {QStringLiteral("LocationNum"), QStringLiteral("InstallerID")};
    s.rowKeys = {{QStringLiteral("ZipCode"), KeyKind::Text}};
    s.shownFields = {QStringLiteral("ZipCode"), QStringLiteral("City"), QStringLiteral("StateCode")};
    s.deleteQuestion = QStringLiteral("Do you want to DELETE this Zip Code?");
    s.saveParentFirst = QStringLiteral("Please Save Installer Record First");
    s.saveParentFirstTitle = QStringLiteral("Save Installer Record:");
    s.addProcedure = QStringLiteral("frmInstallerAdd.cmdAddZipCode_Click");
    s.editProcedure = QStringLiteral("frmInstallerAdd.cmdEditZipCode_Click");
    s.deleteProcedure = QStringLiteral("frmInstallerAdd.cmdDeleteZipCode_Click");
    return s;
}

// A grid of the installer's other lists: some fields shown, read-only.
RecordGrid* listGrid(const char* name, QStringList shownFields)
{
    auto* grid = new RecordGrid;
    grid->setObjectName(QLatin1String(name));
    grid->setShownFields(std::move(shownFields));
    return grid;
}

QPushButton* button(const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A list page: the grid above, its buttons in a row below.
QWidget* listPage(QTableView* grid, const QList<QPushButton*>& buttons)
{
    auto* page = new QWidget;
    grid->setParent(page);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) {
        b->setParent(page);
        row->addWidget(b);
    }
    row->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addLayout(row);
    return page;
}

} // namespace

frmInstallerAdd::frmInstallerAdd(QWidget* parent) : EntryWindow(installerSettings(), parent)
{
    setWindowTitle(QStringLiteral("Installer Add/Edit"));
    vsTab = new QTabWidget(body());
    vsTab->setObjectName(QStringLiteral("vsTab"));
    // Every tab in sight at the opening size.
    vsTab->setUsesScrollButtons(false);
    vsTab->addTab(buildInfoTab(), QStringLiteral("Installer &Info"));
    vsTab->addTab(buildPaymentTab(), QStringLiteral("&Payment Info"));
    vsTab->addTab(buildZipCodeTab(), QStringLiteral("&Zip Codes Served"));
    vsTab->addTab(buildCheckOutTab(), QStringLiteral("C&heck Out"));
    vsTab->addTab(buildEquipmentTab(), QStringLiteral("&Outstanding Equipment"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vsTab, 1);

    cmdOtherReports = button(QStringLiteral("&Show Other Reports"), "cmdOtherReports");
    cmdOtherReports->setParent(this);
    buttonBand()->insertWidget(0, cmdOtherReports);

    connect(cmdOtherReports, &QPushButton::clicked, this, &frmInstallerAdd::cmdOtherReports_Click);
    connect(cmdEditCheckOut, &QPushButton::clicked, this, &frmInstallerAdd::cmdEditCheckOut_Click);
    connect(cmdPrintEquipment, &QPushButton::clicked, this, &frmInstallerAdd::cmdPrintEquipment_Click);
    connect(m_checkOuts, &QTableView::doubleClicked, this, [this] {
        if (cmdEditCheckOut->isEnabled()) { cmdEditCheckOut_Click(); }
    });
    connect(&windowOpeners(), &WindowOpeners::openersChanged, this, &frmInstallerAdd::updateCheckOutButton);
    updateCheckOutButton();
}

frmInstallerAdd::~frmInstallerAdd() = default;

QWidget* frmInstallerAdd::buildInfoTab()
{
    auto* page = new QWidget;
    txtInstallerID = boundTo(new QLineEdit(page), "InstallerID", "txtInstallerID");
    txtInstaller = boundTo(new QLineEdit(page), "Installer", "txtInstaller");
    txtDriversLicenseNumber = boundTo(new CardNumberBox(page), "DriversLicenseNumber", "txtDriversLicenseNumber");
    txtDriversLicenseNumber->setShown(CardNumberBox::shownToUser());
    cboDriversLicenseStateCode = boundTo(new GridCombo(page), "DriversLicenseStateCode", "cboDriversLicenseStateCode");
    dbInstallationsPerDay = boundTo(new NumericEdit(page), "InstallationsPerDay", "dbInstallationsPerDay");
    dbInstallationsPerDay->setDecimalPlaces(0);
    payouts::showCharacters(txtInstaller, 30);
    // Bound but never shown: the opener's location, written with a new row.
    txtLocationNum = boundTo(new QLineEdit(page), "LocationNum", "txtLocationNum");
    txtLocationNum->hide();

    auto* address = new QFormLayout;
    address->addRow(QStringLiteral("Installer ID:"), txtInstallerID);
    address->addRow(QStringLiteral("Installer:"), txtInstaller);
    auto* contact = new QFormLayout;
    payouts::addContactControls(payee, page, address, contact);
    contact->addRow(QStringLiteral("Drivers License #:"), txtDriversLicenseNumber);
    contact->addRow(QStringLiteral("License State:"), cboDriversLicenseStateCode);
    contact->addRow(QStringLiteral("Installations Per Day:"), dbInstallationsPerDay);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(address, 1);
    columns->addLayout(contact, 1);
    return page;
}

QWidget* frmInstallerAdd::buildPaymentTab()
{
    auto* page = new QWidget;
    txtReportsToInstallerID = boundTo(new LongEdit(page), "ReportsToInstallerID", "txtReportsToInstallerID");
    auto* form = new QFormLayout;
    payouts::addPaymentControls(payee, page, form, QStringLiteral("Reports To Installer ID:"), txtReportsToInstallerID);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(form);
    columns->addStretch(1);
    return page;
}

QWidget* frmInstallerAdd::buildZipCodeTab()
{
    m_zipCodes = new ChildList(servedZipCodeListSettings(), *this);
    m_zipCodes->deleteLine = [this](dao::Recordset& line) {
        payouts::deleteServedZipCode(*database(), LocationNum(), InstallerID(),
                                     line.Fields(QStringLiteral("ZipCode")).Value().toString());
    };
    cmdAddZipCode = m_zipCodes->cmdAdd();
    cmdEditZipCode = m_zipCodes->cmdEdit();
    cmdDeleteZipCode = m_zipCodes->cmdDelete();
    return m_zipCodes;
}

QWidget* frmInstallerAdd::buildCheckOutTab()
{
    m_checkOuts = listGrid("gridCheckOut", {QStringLiteral("InvCheckOutNum"), QStringLiteral("DateCheckedOut"),
                                            QStringLiteral("NumberofUnits"), QStringLiteral("DateEntered"),
                                            QStringLiteral("Enteredby")});
    cmdEditCheckOut = button(QStringLiteral("&Edit"), "cmdEditCheckOut");
    return listPage(m_checkOuts, {cmdEditCheckOut});
}

QWidget* frmInstallerAdd::buildEquipmentTab()
{
    m_equipment = listGrid("gridEquipment", {QStringLiteral("ItemNum"), QStringLiteral("ModelNumber"),
                                             QStringLiteral("ProductTypeCode"), QStringLiteral("SerialNumber"),
                                             QStringLiteral("CardNumber"), QStringLiteral("ReceiverNumber"),
                                             QStringLiteral("InvCheckOutNum"), QStringLiteral("DateCheckedOut")});
    cmdPrintEquipment = button(QStringLiteral("P&rint"), "cmdPrintEquipment");
    return listPage(m_equipment, {cmdPrintEquipment});
}

qint32 frmInstallerAdd::LocationNum() const { return keyValue(QStringLiteral("LocationNum")).toInt(); }

void frmInstallerAdd::setLocationNum(qint32 location) { setKeyValue(QStringLiteral("LocationNum"), location); }

qint32 frmInstallerAdd::InstallerID() const { return keyValue().toInt(); }

void frmInstallerAdd::setInstallerID(qint32 installer) { setKeyValue(installer); }

RecordGrid& frmInstallerAdd::zipCodes() const { return *m_zipCodes->grid(); }

void frmInstallerAdd::updateCheckOutButton()
{
    cmdEditCheckOut->setEnabled(windowOpeners().hasOpener(kCheckOutWindow));
    cmdOtherReports->setEnabled(windowOpeners().hasOpener(kReportOptionsWindow) && PushedButton() == 1);
}

void frmInstallerAdd::loadControls()
{
    m_loaded = true;
    cmdDeleteZipCode->setEnabled(gbDeleteAuthority);
    if (!m_filterInstallersBy) {
        const std::shared_ptr<dao::Database> system = gclsData ? gclsData->dbSystem() : nullptr;
        m_filterInstallersBy = system ? payouts::filterInstallersBy(*system, gclsData->LocationNum()) : QString();
    }
    const bool byZipCode = payouts::servesByZipCode(*m_filterInstallersBy);
    vsTab->setTabEnabled(ZipCodeTab, byZipCode);
    vsTab->setTabToolTip(ZipCodeTab, byZipCode ? QString()
                                               : QStringLiteral("Used where the location filters installers by Zip Code"));
    const std::shared_ptr<dao::Database> db = database();
    payouts::fillPayeeLists(payee, *db, QStringLiteral("INSTALLER"));
    payouts::fillStates(*cboDriversLicenseStateCode, *db);
}

bool frmInstallerAdd::PostLoad(std::shared_ptr<dao::Recordset>& rsIn)
{
    if (!EntryWindow::PostLoad(rsIn)) { return false; }
    // A new installer is one the order and payout windows offer.
    if (PushedButton() == 0) { payee.chkActive->setChecked(true); }
    updateCheckOutButton();
    openLists();
    return true;
}

bool frmInstallerAdd::PreSave() { return payouts::checkCommissionScale(payee); }

void frmInstallerAdd::openLists()
{
    const std::shared_ptr<dao::Database> db = database();
    m_zipCodes->open();
    m_checkOuts->showRows(payouts::openCheckOutBatches(*db, LocationNum(), InstallerID()));
    m_equipment->showRows(payouts::openOutstandingEquipment(*db, LocationNum(), InstallerID()));
}

void frmInstallerAdd::windowActivated()
{
    if (!m_loaded) { return; }
    guarded(QStringLiteral("Form_Activate"), [this] {
        const std::shared_ptr<dao::Database> db = database();
        m_checkOuts->showRows(payouts::openCheckOutBatches(*db, LocationNum(), InstallerID()));
        m_equipment->showRows(payouts::openOutstandingEquipment(*db, LocationNum(), InstallerID()));
    }, false);
}

void frmInstallerAdd::openEntryWindow(const QString& name, const QVariantMap& properties)
{
    // The other window works on this window's database when it was given one.
    ::openEntryWindow(name, properties, dataDatabase());
}

void frmInstallerAdd::cmdPrintEquipment_Click()
{
    guarded(QStringLiteral("cmdPrintEquipment_Click"),
            [this] { printOutstandingEquipment(LocationNum(), InstallerID()); });
}

void frmInstallerAdd::cmdOtherReports_Click()
{
    guarded(QStringLiteral("cmdOtherReports_Click"), [this] {
        windowOpeners().openModal(kReportOptionsWindow, {{QStringLiteral("ReportingModule"), QStringLiteral("Installer")},
                                                         {QStringLiteral("InstallerID"), qint16(InstallerID())}});
    }, false);
}

void frmInstallerAdd::cmdEditCheckOut_Click()
{
    guarded(QStringLiteral("cmdEditCheckOut_Click"), [this] {
        if (!m_checkOuts->toSelectedRow()) { return; }
        dao::Recordset& row = *m_checkOuts->recordset();
        openEntryWindow(kCheckOutWindow,
                        {{QStringLiteral("LocationNum"), vb::CLng(row.Fields(QStringLiteral("LocationNum")).Value())},
                         {QStringLiteral("InvCheckOutNum"), vb::CLng(row.Fields(QStringLiteral("InvCheckOutNum")).Value())},
                         {QStringLiteral("PushedButton"), 1}});
    }, false);
}
