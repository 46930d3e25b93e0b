#include "promotions/frmProgrammingProviderAdd.h"

#include "platform/runtime/FailureLog.h"
#include "core/Globals.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/GridCombo.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

EntryWindow::Settings providerSettings()
{
    EntryWindow::Settings s;
    s.windowName = QStringLiteral("frmProgrammingProviderAdd");
    s.table = QStringLiteral("tlkpProgrammingProviders");
    s.keys = {{QStringLiteral("ProgrammingProviderID"), KeyKind::Long}};
    s.recordKind = QStringLiteral("Programming Providers");
    s.counterCode = QStringLiteral("ProgrammingProviderID");
    return s;
}

// A list that stores and shows the same one column.
GridCombo* nameList(QWidget* parent, const char* field, const char* name)
{
    auto* combo = boundTo(new GridCombo(parent), field, name);
    combo->setListColumn(0);
    return combo;
}

} // namespace

frmProgrammingProviderAdd::frmProgrammingProviderAdd(QWidget* parent) : EntryWindow(providerSettings(), parent)
{
    QWidget* page = body();
    txtProgrammingProviderID = textBox(page, "ProgrammingProviderID", "txtProgrammingProviderID", 8);
    txtProgrammingProviderDescription =
        textBox(page, "ProgrammingProviderDescription", "txtProgrammingProviderDescription", 50);
    txtContact = textBox(page, "Contact", "txtContact", 50);
    txtCustomerServicePhone = textBox(page, "CustomerServicePhone", "txtCustomerServicePhone", 0);
    ContactBoxes::Options contact;
    contact.stateByName = true;
    makeContactBoxes(page, contact);

    auto* grid = new QGridLayout;
    int row = 0;
    const auto pair = [&](const char* caption, QWidget* box, int column, int span = 1) {
        grid->addWidget(new QLabel(QLatin1String(caption), page), row, column);
        grid->addWidget(box, row, column + 1, 1, span);
    };
    pair("Programming Provider ID:", txtProgrammingProviderID, 0);
    ++row;
    pair("Provider Description:", txtProgrammingProviderDescription, 0, 3);
    ++row;
    pair("Contact:", txtContact, 0, 3);
    ++row;
    pair("Main Phone:", txtMainPhone, 0);
    pair("Alt Phone:", txtAltPhone, 2);
    ++row;
    pair("Fax Phone:", txtFaxPhone, 0);
    pair("Customer Service Phone:", txtCustomerServicePhone, 2);
    ++row;
    pair("Email Address:", txtEmailAddress, 0, 3);
    ++row;
    pair("Address 1:", txtAddress1, 0, 3);
    ++row;
    pair("Address 2:", txtAddress2, 0, 3);
    ++row;
    pair("City:", txtCity, 0, 3);
    ++row;
    pair("State Code:", cboState, 0);
    pair("Zip Code:", txtZipCode, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    vsTab = new QTabWidget(page);
    vsTab->setObjectName(QStringLiteral("vsTab"));
    vsTab->addTab(buildPaymentTab(), QStringLiteral("Payment Defaults"));
    vsTab->addTab(buildInvoicingTab(), QStringLiteral("Invoicing Info"));

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addWidget(vsTab, 1);

    cmdNew()->setText(QStringLiteral("Sa&ve "));
}

frmProgrammingProviderAdd::~frmProgrammingProviderAdd() = default;

QWidget* frmProgrammingProviderAdd::buildPaymentTab()
{
    auto* page = new QWidget;
    cboPaymentTemplate = nameList(page, "PaymentTemplate", "cboPaymentTemplate");
    cboIncomeInPaymentType = lookupCombo(page, "IncomeInPaymentType", "cboIncomeInPaymentType");
    cboStartofWeekID = lookupCombo(page, "StartofWeekID", "cboStartofWeekID");
    chkAutomatedReconciliation = boundTo(new QCheckBox(QStringLiteral("Automated Reconciliation"), page),
                                         "AutomatedReconciliation", "chkAutomatedReconciliation");
    chkOverRidePayments = boundTo(new QCheckBox(QStringLiteral("Automatically Over Ride Payments"), page),
                                  "OverRidePayments", "chkOverRidePayments");
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Payment Import Template:"), cboPaymentTemplate);
    form->addRow(QStringLiteral("Income In Payment Type"), cboIncomeInPaymentType);
    form->addRow(QStringLiteral("Start of Week:"), cboStartofWeekID);
    form->addRow(QString(), chkAutomatedReconciliation);
    form->addRow(QString(), chkOverRidePayments);
    return page;
}

QWidget* frmProgrammingProviderAdd::buildInvoicingTab()
{
    auto* page = new QWidget;
    chkUseWordInvoice = boundTo(new QCheckBox(page), "UseWordInvoice", "chkUseWordInvoice");
    cboWordInvoiceDoc = nameList(page, "WordInvoiceDoc", "cboWordInvoiceDoc");
    chkPrintOurContract = boundTo(new QCheckBox(page), "PrintOurContract", "chkPrintOurContract");
    cboWordContractDoc = nameList(page, "WordContractDoc", "cboWordContractDoc");
    cboServiceDoc = nameList(page, "ServiceDoc", "cboServiceDoc");
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Use Word for Invoicing:"), chkUseWordInvoice);
    form->addRow(QStringLiteral("Word Invoice Doc:"), cboWordInvoiceDoc);
    form->addRow(QStringLiteral("Print Our Contract:"), chkPrintOurContract);
    form->addRow(QStringLiteral("Word Contract Doc:"), cboWordContractDoc);
    form->addRow(QStringLiteral("Service Doc:"), cboServiceDoc);
    return page;
}

void frmProgrammingProviderAdd::loadControls()
{
    fillLookup(*cboState, QLatin1String(kStateListSql));
    fillLookup(*cboStartofWeekID, QStringLiteral("SELECT StartOfWeekID, Description FROM [tlkpStartofWeekID]"));
    fillLookup(*cboPaymentTemplate, QStringLiteral("SELECT TAG_TYPE FROM [tblFileStructureHeader] ORDER BY TAG_TYPE"));
    fillLookup(*cboIncomeInPaymentType,
               QStringLiteral("SELECT IncomeInPaymentTypeID, Description FROM [tlkpIncomeInPaymentType]"));
    // The mail-merge documents are a choice of the system database: without
    // them the provider is kept all the same, and the failure is logged.
    const std::shared_ptr<dao::Database> system = m_systemDb ? m_systemDb : gclsData ? gclsData->dbSystem() : nullptr;
    if (!system) { return; }
    try {
        auto documents =
            system->OpenRecordset(QStringLiteral("SELECT RptName FROM [Reports] WHERE ReportType = 'MailMerge'"),
                                  dao::dbOpenSnapshot);
        for (GridCombo* list : {cboWordInvoiceDoc, cboWordContractDoc, cboServiceDoc}) {
            funcDAOResultset::FillListFromRecordset(list, *documents, false);
        }
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("frmProgrammingProviderAdd.Form_Load"), e);
    }
}

