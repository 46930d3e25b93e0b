#include "accounting/frmQBIntegrationWizard.h"

#include "accounting/AccountingWindows.h"
#include "accounting/clsQuickBooks.h"
#include "core/AccountingSystemChange.h"
#include "core/CommonDialog.h"
#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/MessageBoxes.h"
#include "core/Registry.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "payouts/PayeeListing.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "shell/RegistrySettings.h"
#include "shell/frmDatabaseLocation.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr qint32 kCustomFilter = 7;
constexpr int kQuickBooks = 1;


// The instruction lines of a page, one label each.
void addLines(QVBoxLayout* layout, QWidget* page, std::initializer_list<const char*> lines)
{
    for (const char* line : lines) {
        // Each line as it is written: some continue the line before.
        auto* label = new QLabel(QString::fromUtf8(line), page);
        layout->addWidget(label);
    }
}

GridCombo* accountCombo(QWidget* parent, const char* name)
{
    auto* combo = new GridCombo(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // Keeps the list identifier, shows the account's name.
    combo->setListColumn(1);
    combo->setMinimumWidth(320);
    return combo;
}

dao::Database& systemDatabase()
{
    if (!gclsData || !gclsData->dbSystem()) {
        throw AppError(91, QStringLiteral("frmQBIntegrationWizard"), QStringLiteral("No databases are open."));
    }
    return *gclsData->dbSystem();
}

int locationNum() { return gclsData ? gclsData->LocationNum() : 0; }

} // namespace

frmQBIntegrationWizard::frmQBIntegrationWizard(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQBIntegrationWizard"));
    setWindowTitle(QStringLiteral("Accounting System Integration Wizard"));
    vseIntegrationWizard = new QTabWidget(this);
    vseIntegrationWizard->setObjectName(QStringLiteral("vseIntegrationWizard"));

    // 1: Link to QB.
    auto* link = new QWidget(vseIntegrationWizard);
    {
        auto* layout = new QVBoxLayout(link);
        addLines(layout, link,
                 {"The first step in the Integration Process is to Select QuickBooks as your Accounting System:",
                  "Quenzar then posts the Installer and Sales Rep Checks into the shop's GnuCash book."});
        auto* form = new QFormLayout;
        cboAccountingSystem = new GridCombo(link);
        cboAccountingSystem->setObjectName(QStringLiteral("cboAccountingSystem"));
        cboAccountingSystem->setListColumn(1);
        form->addRow(QStringLiteral("Accounting System:"), cboAccountingSystem);
        layout->addLayout(form);
        addLines(layout, link,
                 {"Now choose the GnuCash book to integrate Quenzar with: press Browse and pick its .gnucash file,",
                  "then press Request Access to check that Quenzar can open it. Every workstation that posts checks",
                  "must reach the book by the same path; GnuCash lets one program at a time open it, so close the",
                  "book in GnuCash before you post."});
        vseQuickBooks = new QGroupBox(link);
        vseQuickBooks->setObjectName(QStringLiteral("vseQuickBooks"));
        auto* grid = new QGridLayout(vseQuickBooks);
        txtQuickBooksLocation = new QLineEdit(vseQuickBooks);
        txtQuickBooksLocation->setObjectName(QStringLiteral("txtQuickBooksLocation"));
        txtQuickBooksLocation->setMinimumWidth(360);
        auto* bookLabel = new QLabel(QStringLiteral("GnuCash Book:"), vseQuickBooks);
        bookLabel->setBuddy(txtQuickBooksLocation);
        grid->addWidget(bookLabel, 0, 0, 1, 3);
        grid->addWidget(txtQuickBooksLocation, 1, 0, 1, 3);
        auto* browse = namedButton(vseQuickBooks, QStringLiteral("Browse"), "cmdBrowseQuickBooksLocation");
        auto* request =
            namedButton(vseQuickBooks, QStringLiteral("Request Access to QuickBooks"), "cmdRequestAccessQB");
        auto* clear = namedButton(vseQuickBooks, QStringLiteral("Clear"), "cmdClear");
        grid->addWidget(browse, 2, 0);
        grid->addWidget(request, 2, 1);
        grid->addWidget(clear, 2, 2);
        layout->addWidget(vseQuickBooks);
        layout->addStretch(1);
        auto* next = namedButton(link, QStringLiteral("&Next"), "cmdNext1");
        layout->addWidget(next, 0, Qt::AlignRight);
        connect(browse, &QPushButton::clicked, this, &frmQBIntegrationWizard::cmdBrowseQuickBooksLocation_Click);
        connect(request, &QPushButton::clicked, this, &frmQBIntegrationWizard::cmdRequestAccessQB_Click);
        connect(clear, &QPushButton::clicked, this, &frmQBIntegrationWizard::cmdClear_Click);
        connect(next, &QPushButton::clicked, this, [this] { cmdNext_Click(1); });
        connect(cboAccountingSystem, &GridCombo::closeUp, this, &frmQBIntegrationWizard::applyAccountingSystemRule);
        connect(cboAccountingSystem, &GridCombo::valueChanged, this, &frmQBIntegrationWizard::applyAccountingSystemRule);
    }
    vseIntegrationWizard->addTab(link, QStringLiteral("1: Link to QB"));

    // 2: Select Accounts.
    auto* accounts = new QWidget(vseIntegrationWizard);
    {
        auto* layout = new QVBoxLayout(accounts);
        auto* form = new QFormLayout;
        cboAccountingSystemBankAccount = accountCombo(accounts, "cboAccountingSystemBankAccount");
        cboInstallerExpenseAccount = accountCombo(accounts, "cboInstallerExpenseAccount");
        cboSalesRepExpenseAccount = accountCombo(accounts, "cboSalesRepExpenseAccount");
        chkPostInstallerPayintoQB = new QCheckBox(QStringLiteral("Post Installer Pay into QB"), accounts);
        chkPostInstallerPayintoQB->setObjectName(QStringLiteral("chkPostInstallerPayintoQB"));
        chkPostSalesRepPayintoQB = new QCheckBox(QStringLiteral("Post Sales Rep Pay into QB"), accounts);
        chkPostSalesRepPayintoQB->setObjectName(QStringLiteral("chkPostSalesRepPayintoQB"));
        cboAccountingSystemClass = new GridCombo(accounts);
        cboAccountingSystemClass->setObjectName(QStringLiteral("cboAccountingSystemClass"));
        lblClass = new QLabel(QStringLiteral("Class:"), accounts);
        lblClass->setObjectName(QStringLiteral("lblClass"));
        form->addRow(QStringLiteral("Bank Account:"), cboAccountingSystemBankAccount);
        form->addRow(QStringLiteral("Installer (Exp) Acct:"), cboInstallerExpenseAccount);
        form->addRow(QString(), chkPostInstallerPayintoQB);
        form->addRow(QStringLiteral("Sales Rep (Exp) Acct:"), cboSalesRepExpenseAccount);
        form->addRow(QString(), chkPostSalesRepPayintoQB);
        form->addRow(lblClass, cboAccountingSystemClass);
        layout->addLayout(form);
        layout->addStretch(1);
        auto* next = namedButton(accounts, QStringLiteral("&Next"), "cmdNext2");
        layout->addWidget(next, 0, Qt::AlignRight);
        connect(next, &QPushButton::clicked, this, [this] { cmdNext_Click(2); });
    }
    vseIntegrationWizard->addTab(accounts, QStringLiteral("2: Select Accounts"));

    // 3: Setup Installers.
    auto* installers = new QWidget(vseIntegrationWizard);
    {
        auto* layout = new QVBoxLayout(installers);
        layout->addWidget(new QLabel(QStringLiteral("GnuCash Vendor Type:  INSTALLER"), installers));
        addLines(layout, installers,
                 {"You must have a Vendor in the GnuCash book for Each Installer that you will be linking to from Quenzar",
                  "Each Vendor must also have its type set to INSTALLER: in GnuCash choose Business, Vendor, Find Vendor,",
                  "edit the Vendor and write INSTALLER as the first line of its Notes.",
                  "You are now ready to Add/Edit the Installer in the Installer Listing to Set a Link to the GnuCash book",
                  "The Installer Listing button will take you to the Installer Listing where you can either Add New Installers",
                  "or Edit existing ones.  You will be presented with a dropdown box (QB Link),  where you can link the Quenzar",
                  "Record to its GnuCash Vendor to Complete the Linking Process",
                  "Note:  from the QB Link Dropdown, only the active Vendors whose Notes begin with INSTALLER will show"});
        layout->addStretch(1);
        auto* row = new QHBoxLayout;
        auto* listing = namedButton(installers, QStringLiteral("&Installer Listing"), "cmdInstallerListing");
        auto* next = namedButton(installers, QStringLiteral("&Next"), "cmdNext3");
        row->addWidget(listing);
        row->addStretch(1);
        row->addWidget(next);
        layout->addLayout(row);
        connect(listing, &QPushButton::clicked, this, &frmQBIntegrationWizard::cmdInstallerListing_Click);
        connect(next, &QPushButton::clicked, this, [this] { cmdNext_Click(3); });
    }
    vseIntegrationWizard->addTab(installers, QStringLiteral("3: Setup Installers"));

    // 4: Setup Sales Reps.
    auto* reps = new QWidget(vseIntegrationWizard);
    {
        auto* layout = new QVBoxLayout(reps);
        layout->addWidget(new QLabel(QStringLiteral("GnuCash Vendor Type:  SALESREP"), reps));
        addLines(layout, reps,
                 {"You must have a Vendor in the GnuCash book for Each Sales Rep that you will be linking to from Quenzar",
                  "Each Vendor must also have its type set to SALESREP: in GnuCash choose Business, Vendor, Find Vendor,",
                  "edit the Vendor and write SALESREP as the first line of its Notes.",
                  "You are now ready to Add/Edit the Sales Rep in the Sales Rep Listing to Set a Link to the GnuCash book",
                  "The Sales Rep Listing button will take you to the Sales Rep Listing where you can either Add New Sales Reps",
                  "or Edit existing ones.  You will be presented with a dropdown box (QB Link), where you can link the Quenzar",
                  "Record to its GnuCash Vendor to Complete the Linking Process",
                  "Note:  from the QB Link Dropdown, only the active Vendors whose Notes begin with SALESREP will show"});
        layout->addStretch(1);
        auto* row = new QHBoxLayout;
        auto* listing = namedButton(reps, QStringLiteral("&Sales Rep Listing"), "cmdSalesRepListing");
        auto* next = namedButton(reps, QStringLiteral("&Next"), "cmdNext4");
        row->addWidget(listing);
        row->addStretch(1);
        row->addWidget(next);
        layout->addLayout(row);
        connect(listing, &QPushButton::clicked, this, &frmQBIntegrationWizard::cmdSalesRepListing_Click);
        connect(next, &QPushButton::clicked, this, [this] { cmdNext_Click(4); });
    }
    vseIntegrationWizard->addTab(reps, QStringLiteral("4: Setup Sales Reps"));

    // 5: Run Payroll/Post Checks.
    auto* payroll = new QWidget(vseIntegrationWizard);
    {
        auto* layout = new QVBoxLayout(payroll);
        addLines(layout, payroll,
                 {"You can proceed to Paying your Installers and Sales Rep via Quenzar.  ",
                  "To Pay Installers, from the Main Menu Select:  Accounting, Installation Payout, Pay Installer. ",
                  "To Pay Sales Reps, from the Main Menu Select:  Accounting, Sales Rep Commissions, Pay Sales Rep. ",
                  "Once you have created the Payout Batches for the Installers and Sales Reps, you can then process to the ",
                  "Step to Post the Actual Payments into the GnuCash book, from where you Print the Checks",
                  "To Post the Installer Checks, from the Main Menu Select:  Accounting, Installation Payout, Post Payment Into QB",
                  "To Post the Sales Rep Checks, from the Main Menu Select:  Accounting, Sales Rep Commissions, Post Payment into QB",
                  "Once you complete the steps to create the Post Batches, open the book in GnuCash, open the register of",
                  "the Bank Account, select the Checks (numbered \"To Print\") and choose File, Print Checks..."});
        layout->addStretch(1);
        auto* finished = namedButton(payroll, QStringLiteral("&Finished"), "cmdFinished");
        layout->addWidget(finished, 0, Qt::AlignRight);
        connect(finished, &QPushButton::clicked, this, &frmQBIntegrationWizard::cmdFinished_Click);
    }
    vseIntegrationWizard->addTab(payroll, QStringLiteral(" 5: Run Payroll/Post Checks"));

    auto* close = namedButton(this, QStringLiteral("&Close"), "cmdClose");
    connect(close, &QPushButton::clicked, this, &frmQBIntegrationWizard::cmdClose_Click);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vseIntegrationWizard, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(vseIntegrationWizard, &QTabWidget::currentChanged, this, &frmQBIntegrationWizard::vseIntegrationWizard_Switch);

    Form_Load();
}

frmQBIntegrationWizard::~frmQBIntegrationWizard() = default;

void frmQBIntegrationWizard::Form_Load()
{
    cboAccountingSystem->AddItem(QStringLiteral("0\tNone"));
    cboAccountingSystem->AddItem(QStringLiteral("1\tQuickBooks"));
    try {
        readDefaults(true);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmQBIntegrationWizard.Form_Load"), e);
    }
    applyAccountingSystemRule();
    txtQuickBooksLocation->setText(gsQuickBooksFile);
    if (!gbQBIntegrationDone) {
        for (int page = 1; page < vseIntegrationWizard->count(); ++page) { vseIntegrationWizard->setTabEnabled(page, false); }
    }
    // In the middle of the screen.
    adjustSize();
    // Every page's tab in sight.
    resize(qMax(width(), vseIntegrationWizard->tabBar()->sizeHint().width() + 40), height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void frmQBIntegrationWizard::applyAccountingSystemRule()
{
    const int system = cboAccountingSystem->Value().toInt();
    if (system == kQuickBooks) {
        vseQuickBooks->show();
    } else if (system != 2) {
        vseQuickBooks->hide();
    }
}

void frmQBIntegrationWizard::readDefaults(bool withAccountingSystem)
{
    auto rs = systemDatabase().OpenRecordset(
        QStringLiteral("Select AccountingSystem, BankAccount, InstallerExpenseAccount, PostInstallerPayintoQB, "
                       "SalesRepExpenseAccount, PostSalesRepPayintoQB, AccountingSystemClass FROM [Defaults] Where "
                       "[DefaultModule] = :location"),
        dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), locationNum()}});
    if (rs->EOF_()) { return; }
    const auto text = [&rs](const char* field) { return rs->Fields(QLatin1String(field)).Value(); };
    if (withAccountingSystem) { cboAccountingSystem->setValue(text("AccountingSystem").toInt()); }
    cboAccountingSystemBankAccount->setValue(text("BankAccount"));
    cboInstallerExpenseAccount->setValue(text("InstallerExpenseAccount"));
    chkPostInstallerPayintoQB->setChecked(text("PostInstallerPayintoQB").toInt() != 0);
    cboSalesRepExpenseAccount->setValue(text("SalesRepExpenseAccount"));
    chkPostSalesRepPayintoQB->setChecked(text("PostSalesRepPayintoQB").toInt() != 0);
    cboAccountingSystemClass->setValue(text("AccountingSystemClass"));
}

void frmQBIntegrationWizard::writeDefaults()
{
    // Nothing chosen is stored as Null: these fields take no empty text.
    const auto value = [](const GridCombo* combo) {
        const QString v = combo->Value().toString().trimmed();
        return v.isEmpty() ? QVariant() : QVariant(v);
    };
    systemDatabase().Execute(
        QStringLiteral("UPDATE [DEFAULTS] SET [AccountingSystem] = :system, [BankAccount] = :bank, "
                       "[InstallerExpenseAccount] = :installer, [PostInstallerPayintoQB] = :postInstaller, "
                       "[SalesRepExpenseAccount] = :rep, [PostSalesRepPayintoQB] = :postRep, "
                       "[AccountingSystemClass] = :class WHERE [DefaultModule] = :location"),
        {{QStringLiteral("system"), cboAccountingSystem->Value().toInt()},
         {QStringLiteral("bank"), value(cboAccountingSystemBankAccount)},
         {QStringLiteral("installer"), value(cboInstallerExpenseAccount)},
         {QStringLiteral("postInstaller"), chkPostInstallerPayintoQB->isChecked() ? -1 : 0},
         {QStringLiteral("rep"), value(cboSalesRepExpenseAccount)},
         {QStringLiteral("postRep"), chkPostSalesRepPayintoQB->isChecked() ? -1 : 0},
         {QStringLiteral("class"), value(cboAccountingSystemClass)},
         {QStringLiteral("location"), locationNum()}});
}

void frmQBIntegrationWizard::cmdBrowseQuickBooksLocation_Click()
{
    try {
        cCommonDialog dialog;
        dialog.setTitle(frmDatabaseLocation::bookDialogTitle());
        dialog.setStartDirectory(gsQuickBooksFile);
        dialog.setFilter(kCustomFilter);
        dialog.setCustomFilter(frmDatabaseLocation::bookDialogFilter());
        if (!dialog.ShowOpen()) { return; }
        gsQuickBooksFile = dialog.Filename();
        txtQuickBooksLocation->setText(gsQuickBooksFile);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmDatabaseLocation.cmdBrowseQuickBooksLocation_Click"), e);
    }
}

void frmQBIntegrationWizard::cmdRequestAccessQB_Click()
{
    try {
        ShowFilterStatus(true, QStringLiteral("Please Wait, Requesting Access to QuickBooks ..."));
        const auto clearStatus = qScopeGuard([] { ShowFilterStatus(false, QString()); });
        clsQuickBooks link;
        const auto close = qScopeGuard([&link] { link.CloseQuickBooks(); });
        gsQuickBooksFile = txtQuickBooksLocation->text();
        if (link.OpenQuickBooks()) {
            txtQuickBooksLocation->setText(gsQuickBooksFile);
            SaveQuickBooksFileSetting();
            MsgBox(QStringLiteral("The Quenzar Integration Link with QuickBooks has been Established Successfully"),
                   MsgButtons::Information, QStringLiteral("QuickBooks Link is Active:"));
        }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmDatabaseLocation.cmdRequestAccessQB_Click"), e);
    }
}

void frmQBIntegrationWizard::cmdClear_Click() { txtQuickBooksLocation->clear(); }

bool frmQBIntegrationWizard::bookChosen()
{
    if (cboAccountingSystem->Value().toInt() != kQuickBooks) { return true; }
    // The book named in the box is the one the accounts are read from,
    // typed there or chosen with Browse.
    gsQuickBooksFile = txtQuickBooksLocation->text().trimmed();
    if (!gsQuickBooksFile.isEmpty()) { return true; }
    MsgBox(QStringLiteral("No GnuCash book is chosen yet.") + QChar(10) + QChar(10)
               + QStringLiteral("Press Browse and pick the shop's GnuCash book (its .gnucash file), or type its path "
                                "into the GnuCash Book box, then press Next again."),
           MsgButtons::Information, QStringLiteral("No GnuCash Book Chosen:"));
    txtQuickBooksLocation->setFocus();
    return false;
}

void frmQBIntegrationWizard::cmdNext_Click(int page)
{
    if (page < 1 || page >= vseIntegrationWizard->count()) { return; }
    if (page == 1 && !bookChosen()) { return; }
    vseIntegrationWizard->setTabEnabled(page, true);
    vseIntegrationWizard->setCurrentIndex(page);
}

void frmQBIntegrationWizard::vseIntegrationWizard_Switch(int page)
{
    if (page != 1 || m_switching) { return; }
    const QScopedValueRollback<bool> guard(m_switching, true);
    if (!bookChosen()) {
        vseIntegrationWizard->setCurrentIndex(0);
        return;
    }
    if (m_accountsLoaded) {
        const int answer = MsgBox(QStringLiteral("Do you want to Refresh the QuickBooks Information?") + QChar(10) + QChar(10)
                                      + QStringLiteral("Selecting Yes will reload the QuickBooks Field with any new values."),
                                  MsgButtons::YesNo | MsgButtons::Question | MsgButtons::DefaultButton2,
                                  QStringLiteral("Refresh Option"));
        if (answer != MsgAnswer::Yes) { return; }
    }
    try {
        // A reload keeps what the person chose so far.
        const QVariant bank = cboAccountingSystemBankAccount->Value();
        const QVariant installer = cboInstallerExpenseAccount->Value();
        const QVariant rep = cboSalesRepExpenseAccount->Value();
        const QVariant accountingClass = cboAccountingSystemClass->Value();
        if (gclsData) { gclsData->setAccountingSystem(cboAccountingSystem->Value().toInt()); }
        CheckAccountingSoftwareIntegration();
        if (m_accountsLoaded) {
            cboAccountingSystemBankAccount->setValue(bank);
            cboInstallerExpenseAccount->setValue(installer);
            cboSalesRepExpenseAccount->setValue(rep);
            cboAccountingSystemClass->setValue(accountingClass);
        } else {
            // The stored choices shown on the lists just loaded; the
            // accounting system stays as chosen on the first page.
            readDefaults(false);
        }
        m_accountsLoaded = true;
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmQBIntegrationWizard.vseIntegrationWizard_Switch"), e);
    }
}

void frmQBIntegrationWizard::CheckAccountingSoftwareIntegration()
{
    if (cboAccountingSystem->Value().toInt() != kQuickBooks) { return; }
    ShowFilterStatus(true, QStringLiteral("Please Wait, Loading QuickBooks Chart of Account Info ..."));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const auto clearStatus = qScopeGuard([] { ShowFilterStatus(false, QString()); });
    // A reload replaces the rows.
    cboInstallerExpenseAccount->RemoveAll();
    cboSalesRepExpenseAccount->RemoveAll();
    cboAccountingSystemClass->RemoveAll();
    cboAccountingSystemBankAccount->RemoveAll();
    const std::optional<bool> tracksClasses = accounting::loadAccountingLists(
        *cboInstallerExpenseAccount, *cboSalesRepExpenseAccount, *cboAccountingSystemBankAccount, *cboAccountingSystemClass);
    if (tracksClasses.has_value() && !*tracksClasses) {
        lblClass->hide();
        cboAccountingSystemClass->hide();
        cboAccountingSystemClass->setEnabled(false);
    }
}

void frmQBIntegrationWizard::openListing(const QString& name)
{
    QWidget* listing = windowOpeners().openNew(name, {{QStringLiteral("CallingFormIntegrationWizard"), true}});
    if (auto* payees = qobject_cast<PayeeListing*>(listing)) {
        connect(payees, &PayeeListing::ShowIntegrationWizard, this,
                &frmQBIntegrationWizard::ofrmInstallerLst_ShowIntegrationWizard);
    }
    // Out of the way while the listing is open; the wizard's modal run goes on.
    m_parked = true;
    hide();
}

void frmQBIntegrationWizard::cmdInstallerListing_Click()
{
    try {
        openListing(QStringLiteral("frmInstallerLst"));
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmQBIntegrationWizard.cmdInstallerListing_Click"), e);
    }
}

void frmQBIntegrationWizard::cmdSalesRepListing_Click()
{
    try {
        openListing(QStringLiteral("frmSalesmanLst"));
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmQBIntegrationWizard.cmdSalesRepListing_Click"), e);
    }
}

void frmQBIntegrationWizard::ofrmInstallerLst_ShowIntegrationWizard()
{
    if (auto* listing = qobject_cast<PayeeListing*>(sender())) { listing->Hide(); }
    m_parked = false;
    show();
    raise();
    activateWindow();
}

void frmQBIntegrationWizard::setVisible(bool visible)
{
    // Parked for a listing: hidden without ending the wizard's modal run.
    if (!visible && m_parked) {
        QWidget::setVisible(false);
        return;
    }
    QDialog::setVisible(visible);
}

void frmQBIntegrationWizard::cmdFinished_Click()
{
    // The book chosen on the first page is the one of the next start too.
    if (cboAccountingSystem->Value().toInt() == kQuickBooks && !txtQuickBooksLocation->text().trimmed().isEmpty()) {
        try {
            SaveQuickBooksFileSetting();
        } catch (const std::exception& e) {
            ShowErrorBox(QStringLiteral("CRWRPT.SetRegistryInfo"), e);
        }
    }
    gbQBIntegrationDone = true;
    Q_EMIT FinishIntegration();
    finish(QDialog::Accepted);
}

void frmQBIntegrationWizard::cmdClose_Click()
{
    try {
        SaveQuickBooksFileSetting();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("CRWRPT.SetRegistryInfo"), e);
    }
    finish(QDialog::Rejected);
}

void frmQBIntegrationWizard::closeEvent(QCloseEvent* event)
{
    m_parked = false;
    QDialog::closeEvent(event);
}

void frmQBIntegrationWizard::done(int result)
{
    if (!m_written) {
        m_written = true;
        try {
            writeDefaults();
            // The posting commands follow the system chosen, without a new start.
            AccountingSystemChange::notifier().announce(cboAccountingSystem->Value().toInt());
        } catch (const std::exception& e) {
            ShowErrorBox(QStringLiteral("frmQBIntegrationWizard.Form_Unload"), e);
        }
    }
    m_parked = false;
    QDialog::done(result);
}

void frmQBIntegrationWizard::finish(int result) { done(result); }

void frmQBIntegrationWizard::SaveQuickBooksFileSetting()
{
    const qint32 root = GetOSVersion() == QLatin1String("NT") ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    cRegistry registry;
    if (registry.OpenKey(settingsKeyName(), root)) {
        registry.SetStringValue(QStringLiteral("QuickBooksFile"), txtQuickBooksLocation->text());
        gsQuickBooksFile = txtQuickBooksLocation->text();
        return;
    }
    // The program goes on; only the path stays unsaved.
    MsgBox(QStringLiteral("Admin Access to the System is Required to Update the Registry Setting") + QChar(10) + QChar(10)
               + QStringLiteral("Please Register using Administrative Access"),
           MsgButtons::Critical, QStringLiteral("Cannot Update Registry Settings:"));
}
