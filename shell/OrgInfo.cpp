#include "shell/OrgInfo.h"

#include "core/RequireDatabase.h"
#include "core/ListingWindows.h"
#include "core/MessageBoxes.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/BoxEvents.h"
#include "core/controls/GridCombo.h"
#include "core/controls/KeyboardOrder.h"
#include "core/controls/NumericEdit.h"
#include "core/controls/TextLimit.h"
#include "core/entry/TemplateWindow.h"
#include "core/funcDAOResultset.h"
#include "platform/dao/Database.h"
#include "platform/dao/FieldTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "shell/OrganisationRow.h"
#include "shell/WindowData.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString LabelsWindow = QStringLiteral("OrgLab");
const QString ZipCodeRadius = QStringLiteral("ZipCode Radius");

struct TextRow {
    const char* name;
    const char* caption;
    const char* field;
};

struct CheckRow {
    const char* name;
    const char* caption;
    const char* field;
};

// The fixed lists: code and description.
struct Choice {
    int code;
    const char* description;
};

QLineEdit* textBox(QWidget* parent, const TextRow& row)
{
    return boundTo(new QLineEdit(parent), row.field, row.name);
}

QCheckBox* checkBox(QWidget* parent, const CheckRow& row)
{
    return boundTo(new QCheckBox(QLatin1String(row.caption), parent), row.field, row.name);
}

// A drop-down list of a field that shows column `shown` of its rows.
GridCombo* listOf(QWidget* parent, const char* field, const char* name, int shown)
{
    auto* list = boundTo(new GridCombo(parent), field, name);
    list->setListColumn(shown);
    return list;
}

GridCombo* fixedList(QWidget* parent, const char* field, const char* name, std::initializer_list<Choice> choices)
{
    GridCombo* list = listOf(parent, field, name, 1);
    for (const Choice& choice : choices) {
        list->AddItem(QString::number(choice.code) + u'\t' + QLatin1String(choice.description));
    }
    return list;
}

void addRows(QFormLayout& form, QWidget* parent, std::initializer_list<TextRow> rows)
{
    for (const TextRow& row : rows) { form.addRow(QLatin1String(row.caption), textBox(parent, row)); }
}

std::shared_ptr<dao::Database> database(bool system)
{
    const QString window = QStringLiteral("OrgInfo");
    return system ? requireSystemDatabase(window) : requireDataDatabase(window);
}

OrgInfo::AccountingLoader& accountingLoader()
{
    static OrgInfo::AccountingLoader loader;
    return loader;
}

} // namespace

void OrgInfo::setAccountingLoader(AccountingLoader loader) { accountingLoader() = std::move(loader); }

OrgInfo::OrgInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OrgInfo"));
    setWindowTitle(QStringLiteral("Organization Information"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("vseTab"));
    m_tabs->addTab(createOrganisationTab(), QStringLiteral("&Organization Info"));
    m_tabs->addTab(createSystemTab(), QStringLiteral("&System Defaults"));
    m_tabs->addTab(createOtherTab(), QStringLiteral("Other &Info"));

    m_cmdApply = new QPushButton(QStringLiteral("A&pply"), this);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    m_cmdPrint = new QPushButton(QStringLiteral("&Print Labels (5161)"), this);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_okButton = new QPushButton(QStringLiteral("&Close"), this);
    m_okButton->setObjectName(QStringLiteral("OkButton"));
    m_cmdApply->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdPrint);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdApply);
    buttons->addWidget(m_okButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    connect(m_cmdApply, &QPushButton::clicked, this, &OrgInfo::cmdApply_Click);
    connect(m_okButton, &QPushButton::clicked, this, &OrgInfo::OkButton_Click);
    connect(m_cmdPrint, &QPushButton::clicked, this, &OrgInfo::cmdPrint_Click);
    // The labels are printed by a window of the reports; until it is there the button waits.
    const auto updatePrint = [this] { m_cmdPrint->setEnabled(windowOpeners().hasOpener(LabelsWindow)); };
    connect(&windowOpeners(), &WindowOpeners::openersChanged, this, updatePrint);
    updatePrint();
    connectChanges();
    TemplateWindow::onActivated(*this, [this] {
        run("Form_Activate", [this] { m_cmdApply->setEnabled(false); });
    });
}

OrgInfo::~OrgInfo() = default;

QWidget* OrgInfo::createOrganisationTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    addRows(*form, page,
            {{"fldChurchName", "Company Name:", "CompanyName"},
             {"fldStreet1", "Address1:", "Address1"},
             {"fldStreet2", "Address2:", "Address2"},
             {"fldCity", "City:", "City"},
             {"fldState", "State:", "State"},
             {"fldZipCode", "Zip Code:", "CompanyZipCode"},
             {"txtMainPhone", "Main Phone:", "MainPhone"},
             {"txtAltPhone", "Alt Phone:", "AltPhone"},
             {"txtFax", "Fax Phone:", "Fax"},
             {"fldTaxNumber", "Tax ID:", "TAX_ID_Number"},
             {"txtDivision", "Division:", "Division"},
             {"txtServicePhone", "Service Phone:", "ServicePhone"},
             {"txtAreaCode", "Def - Area Cde:", "AreaCode"},
             {"txtStateCode", "Def - State Cde:", "StateCode"},
             {"txtZipCode", "Def - Zip Code:", "DefaultZipCode"}});
    return page;
}

QWidget* OrgInfo::createSystemTab()
{
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* flags = new QVBoxLayout;
    for (const CheckRow& row : {CheckRow{"chkUseShiptoAddress", "Use Ship To Address", "UseShipToAddress"},
                                CheckRow{"chkGeneratePayoutsAfterIncomeIn", "Generate Payouts After Income In",
                                         "GeneratePayoutsAfterIncomeIn"},
                                CheckRow{"chkPrintErrorReportsToScreen", "Print Error Reports To Screen",
                                         "PrintErrorReportsToScreen"},
                                CheckRow{"chkDoYouChargeSalesTax", "Do You Charge Sales Tax", "DoYouChargeSalesTax"},
                                CheckRow{"chkPrintInstallerWorksheet", "Print Installer Worksheet",
                                         "PrintInstallerWorksheet"},
                                CheckRow{"chkEquipmentPickedupByInstaller", "Equipment Pickup by Installer",
                                         "EquipmentPickedupByInstaller"}}) {
        flags->addWidget(checkBox(page, row));
    }
    auto* retailers = new QFormLayout;
    addRows(*retailers, page,
            {{"txtRetailerIDDirecTV", "Vazururi ID DirecTV:", "RetailerIDDirecTV"},
             {"txtRetailerIDDishNetwork", "Vazururi ID Dish Network:", "RetailerIDDishNetwork"},
             {"txtRetailerIDPegasus", "Vazururi ID Pegasus:", "RetailerIDPegasus"}});
    flags->addLayout(retailers);
    flags->addStretch(1);

    auto* form = new QFormLayout;
    m_cboTaxGroupCode = listOf(page, "TaxGroupCode", "cboTaxGroupCode", 0);
    form->addRow(QStringLiteral("Tax Group Code:"), m_cboTaxGroupCode);
    m_cboFilterInstallersBy = listOf(page, "FilterInstallersBy", "cboFilterInstallersBy", 0);
    for (const char* filter : {"No Filter", "State", "ZipCode Radius", "Zip Code"}) {
        m_cboFilterInstallersBy->AddItem(QLatin1String(filter));
    }
    form->addRow(QStringLiteral("Filter Installers By"), m_cboFilterInstallersBy);
    m_dbZipCodeRadius = boundTo(new NumericEdit(page), "ZipCodeRadius", "dbZipCodeRadius");
    m_dbZipCodeRadius->setDecimalPlaces(0);
    m_lblZipCodeRadius = new QLabel(QStringLiteral("ZipCode Radius:"), page);
    m_lblZipCodeRadius->setObjectName(QStringLiteral("lblZipCodeRadius"));
    form->addRow(m_lblZipCodeRadius, m_dbZipCodeRadius);
    m_cboDefaultLocationNum = lookupCombo(page, "DefaultLocationNum", "cboDefaultLocationNum");
    form->addRow(QStringLiteral("Default Location:"), m_cboDefaultLocationNum);
    m_dbCancellationFee = boundTo(new NumericEdit(page), "NoPriorNoticeAppointmentCancellationFee",
                                  "dbNoPriorNoticeAppointmentCancellationFee");
    m_dbCancellationFee->setDecimalPlaces(2);
    form->addRow(QStringLiteral("NoPriorNoticeAppointmentCancellationFee:"), m_dbCancellationFee);
    form->addRow(QStringLiteral("Check Out/In Inv Scan:"),
                 fixedList(page, "CheckOutInInvScan", "cboCheckOutInInvScan",
                           {{1, "CAID/Card Num"}, {2, "CAID/Card Num  and Serial Num"}, {3, "Rcvr/Serial Num"}}));
    form->addRow(QStringLiteral("Default Provider Inv Label:"),
                 fixedList(page, "DefaultProvider", "cboDefaultProvider",
                           {{1, "Dish Network"}, {2, "Direct TV"}, {3, "Dish/Direct"}, {4, "Direct/Dish"}}));
    form->addRow(QStringLiteral("Print Invoices to Screen"),
                 fixedList(page, "PrintInvoicesToScreen", "cboPrintInvoicesToScreen",
                           {{0, "Print to Screen"},
                            {1, "Print to Screen - AutoMerge"},
                            {2, "Print to Printer (Default Printer)"},
                            {3, "Print to Printer (Quenzar Printer)"}}));
    form->addRow(QStringLiteral("Match Receiver On:"),
                 fixedList(page, "MatchOnID", "cboMatchOnID", {{1, "Serial Num and Card Num"}, {2, "Card Num"}}));
    columns->addLayout(flags);
    columns->addLayout(form, 1);
    return page;
}

QWidget* OrgInfo::createOtherTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // The choices say what each does: "JRO" and "DAO" alone name nothing a shop knows.
    GridCombo* replication =
        fixedList(page, "ReplicationType", "cboReplicationType",
                  {{0, "No Replication"},
                   {1, "Direct Sync - with the master files in the Master Path"},
                   {2, "Internet Sync - with the stores' master, closing the files meanwhile (JRO, Default)"},
                   {3, "Internet Sync - with the stores' master, the files staying open (DAO)"}});
    replication->setToolTip(QStringLiteral(
        "Synchronize Database exchanges this location's changes and the rows every store shares.\n"
        "Direct Sync: with the design master files in the Master Path, over the shop's network.\n"
        "Internet Sync: with the stores' master server that this computer's settings name "
        "(the Replication Server must be filled in). JRO closes this computer's databases while it runs; "
        "DAO leaves them open. Either way the open windows read their rows again afterwards."));
    form->addRow(QStringLiteral("Replication Type:"), replication);
    addRows(*form, page,
            {{"txtMasterPath", "Master Path:", "MasterPath"},
             {"txtReplicationServer", "Replication Server:", "ReplicationServer"}});
    form->addRow(checkBox(page, {"chkUseSameNameonBackup", "Use Same Name on Backup", "UseSameNameonBackup"}));
    form->addRow(QStringLiteral("Accounting System:"),
                 fixedList(page, "AccountingSystem", "cboAccountingSystem", {{0, "None"}, {1, "QuickBooks"}}));
    // Filled only from the accounting link.
    auto account = [page](const char* field, const char* name) {
        GridCombo* list = listOf(page, field, name, 1);
        list->setEnabled(false);
        return list;
    };
    form->addRow(QStringLiteral("Bank Account:"), account("BankAccount", "cboAccountingSystemBankAccount"));
    form->addRow(checkBox(page, {"chkPostInstallerPayintoQB", "Post Installer Pay into QB", "PostInstallerPayintoQB"}));
    form->addRow(QStringLiteral("Installer (Exp) Acct:"),
                 account("InstallerExpenseAccount", "cboInstallerExpenseAccount"));
    form->addRow(checkBox(page, {"chkPostSalesRepPayintoQB", "Post Sales Rep Pay into QB", "PostSalesRepPayintoQB"}));
    form->addRow(QStringLiteral("Sales Rep (Exp) Acct:"),
                 account("SalesRepExpenseAccount", "cboSalesRepExpenseAccount"));
    GridCombo* classes = account("AccountingSystemClass", "cboAccountingSystemClass");
    classes->setListColumn(0);
    form->addRow(QStringLiteral("Class:"), classes);
    m_classCaption = form->labelForField(classes);
    form->addRow(checkBox(page, {"chkUseIntegratedCrystalReports", "Use Integrated Crystal Reports",
                                 "UseIntegratedCrystalReports"}));
    return page;
}

void OrgInfo::connectChanges()
{
    const QList<QWidget*> bound = BoundControls::boundControls(this);
    for (QWidget* control : bound) {
        if (control == m_dbCancellationFee) {
            // The fee alone leaves Apply as it is; it is still written with the row.
            connect(m_dbCancellationFee, &QLineEdit::textChanged, this, [this] {
                if (!m_showing) { m_unwritten = true; }
            });
        } else if (control == m_cboFilterInstallersBy) {
            connect(m_cboFilterInstallersBy, &GridCombo::valueChanged, this, &OrgInfo::filterInstallersChanged);
        } else if (auto* list = qobject_cast<GridCombo*>(control)) {
            connect(list, &GridCombo::valueChanged, this, &OrgInfo::changed);
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            BoxEvents::onCheckedChange(check, [this](bool) { changed(); });
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            connect(box, &QLineEdit::textChanged, this, &OrgInfo::changed);
        }
    }
}

QWidget* OrgInfo::control(const QString& field) const
{
    const QList<QWidget*> bound = BoundControls::boundControls(this);
    for (QWidget* c : bound) {
        if (BoundControls::GetDataField(c).compare(field, Qt::CaseInsensitive) == 0) { return c; }
    }
    return nullptr;
}

void OrgInfo::run(const char* procedure, const std::function<void()>& action)
{
    windowData::run(objectName(), procedure, action);
}

void OrgInfo::showEvent(QShowEvent* event)
{
    Form_Load();
    QWidget::showEvent(event);
    if (m_placed) { return; }
    m_placed = true;
    arrangeForKeyboard(*this);
    TemplateWindow::placeOnOpening(*this, sizeHint());
}

void OrgInfo::Form_Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_showing = true;
    run("Form_Load", [this] {
        const auto data = database(false);
        auto fill = [&data](GridCombo* list, const QString& sql) {
            auto rs = data->OpenRecordset(sql, dao::dbOpenSnapshot);
            funcDAOResultset::FillListFromRecordset(list, *rs, false);
            rs->Close();
        };
        fill(m_cboTaxGroupCode, QStringLiteral("SELECT TaxGroupCode, Description, TotalTaxRate FROM [tlkpTaxGroup]"));
        fill(m_cboDefaultLocationNum, QStringLiteral("SELECT LocationNum, Description FROM [tlkpLocations]"));
        m_row = std::make_unique<organisation::OrganisationRow>(
            organisation::OrganisationRow::read(*database(true), qint16(gclsData->LocationNum())));
        showRow();
        CheckAccountingSoftwareIntegration();
    });
    m_showing = false;
    QApplication::restoreOverrideCursor();
}

void OrgInfo::showRow()
{
    const QList<QWidget*> bound = BoundControls::boundControls(this);
    for (QWidget* control : bound) {
        const QString field = BoundControls::GetDataField(control);
        // A setting the store's tables do not hold has nothing to show or keep.
        if (!m_row->has(field)) {
            control->setEnabled(false);
            continue;
        }
        if (m_row->type(field) == dao::dbText && m_row->size(field) > 0) { limitTextLength(control, m_row->size(field)); }
        BoundControls::showValue(control, m_row->type(field), m_row->value(field));
    }
    showRadius();
}

void OrgInfo::CheckAccountingSoftwareIntegration()
{
    const std::optional<int> system = organisation::accountingSystem(*database(true), qint16(gclsData->LocationNum()));
    if (!system) {
        MsgBox(QStringLiteral("Please Check Organization Record"), MsgButtons::OKOnly);
        return;
    }
    if (*system != 1 || !accountingLoader()) { return; }
    auto list = [this](const char* field) { return qobject_cast<GridCombo*>(control(QLatin1String(field))); };
    GridCombo* bank = list("BankAccount");
    GridCombo* installerExpense = list("InstallerExpenseAccount");
    GridCombo* salesRepExpense = list("SalesRepExpenseAccount");
    GridCombo* classes = list("AccountingSystemClass");
    ShowFilterStatus(true, QStringLiteral("Please Wait, Loading QuickBooks Chart of Account Info ..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const std::optional<bool> tracksClasses = [&] {
        const auto clearStatus = qScopeGuard([] { ShowFilterStatus(false, QString()); });
        return accountingLoader()({*installerExpense, *salesRepExpense, *bank, *classes});
    }();
    if (!tracksClasses) { return; }
    // Filled, a list offers its accounts where the row has a place for them.
    for (GridCombo* filled : {bank, installerExpense, salesRepExpense, classes}) {
        filled->setEnabled(m_row && m_row->has(BoundControls::GetDataField(filled)));
    }
    if (!*tracksClasses) {
        classes->setEnabled(false);
        classes->hide();
        if (QWidget* caption = m_classCaption) { caption->hide(); }
    }
}

void OrgInfo::changed()
{
    if (m_showing) { return; }
    m_unwritten = true;
    m_cmdApply->setEnabled(true);
}

void OrgInfo::filterInstallersChanged()
{
    if (m_showing) { return; }
    showRadius();
    m_dbZipCodeRadius->setValue(0);
    changed();
}

void OrgInfo::showRadius()
{
    const bool radius = m_cboFilterInstallersBy->Value().toString().trimmed() == ZipCodeRadius;
    m_lblZipCodeRadius->setEnabled(radius);
    m_dbZipCodeRadius->setEnabled(radius && m_row && m_row->has(QStringLiteral("ZipCodeRadius")));
}

bool OrgInfo::writeRow(const char* procedure)
{
    bool written = false;
    run(procedure, [this, &written] {
        if (!m_row) { raiseRuntimeError(RuntimeError::ObjectNotSet, objectName()); }
        const QList<QWidget*> bound = BoundControls::boundControls(this);
        for (QWidget* control : bound) {
            const QString field = BoundControls::GetDataField(control);
            if (!m_row->has(field)) { continue; }
            m_row->setValue(field, BoundControls::readBack(control, m_row->type(field)));
        }
        m_row->write(*database(true));
        organisation::takeSessionDefaults(*m_row);
        m_unwritten = false;
        written = true;
    });
    return written;
}

void OrgInfo::cmdApply_Click()
{
    const QWidget* name = control(QStringLiteral("CompanyName"));
    if (BoundControls::defaultValue(name).toString().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Company Name is Required."), MsgButtons::OKOnly | MsgButtons::Information,
               QStringLiteral("Required Data:"));
        return;
    }
    if (writeRow("cmdApply_Click")) { m_cmdApply->setEnabled(false); }
}

void OrgInfo::OkButton_Click()
{
    if (m_cmdApply->isEnabled()) {
        const int answer = MsgBox(QStringLiteral("Your Default Settings have been changed!\n\nDo you want to update "
                                                 "your Default Setting?"),
                                  MsgButtons::YesNo | MsgButtons::Question | MsgButtons::DefaultButton2);
        if (answer == MsgAnswer::Yes) { cmdApply_Click(); }
    }
    TemplateWindow::closeWithFrame(*this);
}

void OrgInfo::closeEvent(QCloseEvent* event)
{
    if (m_unwritten) {
        const int answer = MsgBox(QStringLiteral("Do you want to Save this Record First?"),
                                  MsgButtons::YesNoCancel | MsgButtons::Information | MsgButtons::DefaultButton2,
                                  QStringLiteral("Save Option"));
        // A write that fails keeps the window open with its values: its error
        // box said why, and nothing typed is lost.
        if (answer == MsgAnswer::Yes && !writeRow("Form_QueryUnload")) {
            event->ignore();
            return;
        }
        m_unwritten = false;
    }
    TemplateWindow::rememberPlace(*this);
    QWidget::closeEvent(event);
}

void OrgInfo::cmdPrint_Click()
{
    run("cmdPrint_Click", [] { windowOpeners().openModal(LabelsWindow); });
}
