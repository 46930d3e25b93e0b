#include "shell/frmDatabaseLocation.h"

#include "core/CommonDialog.h"
#include "core/FileFunctions.h"
#include "core/ItemExists.h"
#include "core/ListingWindows.h"
#include "core/MessageBoxes.h"
#include "core/ProgressWindow.h"
#include "core/ShopServer.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/controls/BoxEvents.h"
#include "core/controls/ServerSettingsBox.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/ServerSettings.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/TableDef.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "schema/NewShop.h"
#include "schema/ShopGrants.h"
#include "shell/LoginSession.h"
#include "shell/frmLogin.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString Access = QStringLiteral("ACCESS");
const QString Odbc = QStringLiteral("ODBC");
// The name the text box shows after the folder; the file is found without
// regard to case.
const QString SystemFileName = QStringLiteral("SYSTEM.MDB");
// The filter of the folder dialogs: a pattern no file matches, so only folders show.
const QString FoldersFilter = QStringLiteral("Folders") + QChar(0) + QStringLiteral("*.~#!") + QChar(0);
constexpr qint32 CustomFilter = 7;

frmDatabaseLocation::QuickBooksAccess g_quickBooksAccess;
frmDatabaseLocation::FirstUserRunner g_firstUserRunner;

QLineEdit* readOnlyBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setMinimumWidth(380);
    return box;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

void frmDatabaseLocation::setQuickBooksAccess(QuickBooksAccess request)
{
    g_quickBooksAccess = std::move(request);
}

void frmDatabaseLocation::setFirstUserRunner(FirstUserRunner runner)
{
    g_firstUserRunner = std::move(runner);
}

QString frmDatabaseLocation::bookDialogTitle() { return QStringLiteral("Select the Shop's GnuCash Book"); }

QString frmDatabaseLocation::bookDialogFilter()
{
    return QStringLiteral("GnuCash Books") + QChar(0) + QStringLiteral("*.gnucash") + QChar(0);
}

frmDatabaseLocation::frmDatabaseLocation(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDatabaseLocation"));
    setWindowTitle(QStringLiteral("Set System Database Location"));
    createControls();
}

frmDatabaseLocation::~frmDatabaseLocation() = default;

void frmDatabaseLocation::createControls()
{
    auto* grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const QString& label, QWidget* field, QPushButton* browse) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1);
        if (browse) { grid->addWidget(browse, row, 2); }
        ++row;
    };

    // The database type is kept by the combo; the person chooses it by the
    // place of the shop's data.
    m_cboDBType = new QComboBox(this);
    m_cboDBType->setObjectName(QStringLiteral("cboDBType"));
    m_cboDBType->setEditable(true);
    m_cboDBType->addItem(Access);
    m_cboDBType->addItem(Odbc);
    m_cboDBType->setCurrentIndex(-1);
    m_cboDBType->hide();
    connect(m_cboDBType, &QComboBox::activated, this, [this] { setDBType(m_cboDBType->currentText()); });
    connect(m_cboDBType, &QComboBox::editTextChanged, this, [this](const QString& text) { m_dbType = text; });

    auto* place = new QWidget(this);
    {
        auto* layout = new QHBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
        m_optFolder = new QRadioButton(QStringLiteral("A data &folder on this computer"), place);
        m_optFolder->setObjectName(QStringLiteral("optFolder"));
        m_optServer = new QRadioButton(QStringLiteral("The shop's &server"), place);
        m_optServer->setObjectName(QStringLiteral("optServer"));
        layout->addWidget(m_optFolder);
        layout->addWidget(m_optServer);
        layout->addStretch();
        // The boxes of the place follow the option chosen, by the mouse, the
        // keyboard or a screen reader.
        BoxEvents::onChosen(m_optFolder, [this] { setDBType(Access); });
        BoxEvents::onChosen(m_optServer, [this] { setDBType(Odbc); });
    }
    addRow(QStringLiteral("The Shop's Data:"), place, nullptr);

    m_txtSystemDatabaseLocation = readOnlyBox(QStringLiteral("txtSystemDatabaseLocation"), this);
    auto* browseSystem = button(QStringLiteral("cmdBrowseSysDatabase"), QStringLiteral("Browse"), this);
    addRow(QStringLiteral("System Database Location:"), m_txtSystemDatabaseLocation, browseSystem);
    connect(browseSystem, &QPushButton::clicked, this, &frmDatabaseLocation::cmdBrowseSysDatabase_Click);
    m_folderRow = browseSystem;

    grid->addWidget(createServerControls(), row++, 0, 1, 3);

    m_txtImportLocation = readOnlyBox(QStringLiteral("txtImportLocation"), this);
    auto* browseImport = button(QStringLiteral("cmdImportLocation"), QStringLiteral("Browse"), this);
    addRow(QStringLiteral("Import Documents Location:"), m_txtImportLocation, browseImport);
    connect(browseImport, &QPushButton::clicked, this, &frmDatabaseLocation::cmdImportLocation_Click);

    m_txtCrystalReportsLocation = readOnlyBox(QStringLiteral("txtCrystalReportsLocation"), this);
    auto* browseReports = button(QStringLiteral("cmdBrowseCRWLocation"), QStringLiteral("Browse"), this);
    addRow(QStringLiteral("Crystal Reports Executable Location:"), m_txtCrystalReportsLocation, browseReports);
    connect(browseReports, &QPushButton::clicked, this, &frmDatabaseLocation::cmdBrowseCRWLocation_Click);

    m_txtMailMergeDocumentsLocation = readOnlyBox(QStringLiteral("txtMailMergeDocumentsLocation"), this);
    auto* browseMerge = button(QStringLiteral("cmdBroweMailMerge"), QStringLiteral("Browse"), this);
    addRow(QStringLiteral("Word MailMerge Documents Location:"), m_txtMailMergeDocumentsLocation, browseMerge);
    connect(browseMerge, &QPushButton::clicked, this, &frmDatabaseLocation::cmdBroweMailMerge_Click);

    m_vseQuickBooks = new QGroupBox(this);
    m_vseQuickBooks->setObjectName(QStringLiteral("vseQuickBooks"));
    {
        auto* layout = new QGridLayout(m_vseQuickBooks);
        // The book's path may be typed or pasted as well as chosen.
        m_txtQuickBooksLocation = readOnlyBox(QStringLiteral("txtQuickBooksLocation"), m_vseQuickBooks);
        m_txtQuickBooksLocation->setReadOnly(false);
        connect(m_txtQuickBooksLocation, &QLineEdit::textEdited, this,
                [this](const QString& text) { m_quickBooksLocation = text.trimmed(); });
        auto* browse = button(QStringLiteral("cmdBrowerQuickBooks"), QStringLiteral("Browse"), m_vseQuickBooks);
        auto* request = button(QStringLiteral("cmdRequestAccessQB"), QStringLiteral("Request Access to QuickBooks"),
                               m_vseQuickBooks);
        layout->addWidget(new QLabel(QStringLiteral("GnuCash Book:"), m_vseQuickBooks), 0, 0);
        layout->addWidget(m_txtQuickBooksLocation, 0, 1);
        layout->addWidget(browse, 0, 2);
        layout->addWidget(request, 1, 1, Qt::AlignLeft);
        connect(browse, &QPushButton::clicked, this, &frmDatabaseLocation::cmdBrowerQuickBooks_Click);
        connect(request, &QPushButton::clicked, this, &frmDatabaseLocation::cmdRequestAccessQB_Click);
    }
    m_vseQuickBooks->hide();
    grid->addWidget(m_vseQuickBooks, row++, 0, 1, 3);

    m_vsePeachTree = new QGroupBox(this);
    m_vsePeachTree->setObjectName(QStringLiteral("vsePeachTree"));
    {
        auto* layout = new QGridLayout(m_vsePeachTree);
        m_txtPeachTreeLocation = readOnlyBox(QStringLiteral("txtPeachTreeLocation"), m_vsePeachTree);
        auto* browse = button(QStringLiteral("cmdBrowsePeachTree"), QStringLiteral("Browse"), m_vsePeachTree);
        layout->addWidget(new QLabel(QStringLiteral("PeachTree Directory Location"), m_vsePeachTree), 0, 0);
        layout->addWidget(m_txtPeachTreeLocation, 0, 1);
        layout->addWidget(browse, 0, 2);
        connect(browse, &QPushButton::clicked, this, &frmDatabaseLocation::cmdBrowsePeachTree_Click);
    }
    m_vsePeachTree->hide();
    grid->addWidget(m_vsePeachTree, row++, 0, 1, 3);

    auto* ok = button(QStringLiteral("cmdOk"), QStringLiteral("&Ok"), this);
    auto* close = button(QStringLiteral("cmdClose"), QStringLiteral("&Close"), this);
    connect(ok, &QPushButton::clicked, this, &frmDatabaseLocation::cmdOk_Click);
    connect(close, &QPushButton::clicked, this, &frmDatabaseLocation::cmdClose_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* frmDatabaseLocation::createServerControls()
{
    m_fraServer = new ServerSettingsBox(this);
    connect(m_fraServer, &ServerSettingsBox::testRequested, this, &frmDatabaseLocation::cmdTestServer_Click);
    // Files are not rows: every workstation reads the shop's report files
    // and documents from one folder it reaches at the same place.
    m_txtServerReportsFolder = new QLineEdit(m_fraServer);
    m_txtServerReportsFolder->setObjectName(QStringLiteral("txtServerReportsFolder"));
    m_txtServerReportsFolder->setPlaceholderText(QStringLiteral("a folder every workstation reaches at the same place"));
    m_txtServerReportsFolder->setToolTip(QStringLiteral("The shop's report files, mail-merge documents and holiday file"));
    auto* browseShared = button(QStringLiteral("cmdBrowseReportsFolder"), QStringLiteral("Browse"), m_fraServer);
    m_fraServer->addRow(QStringLiteral("S&hared Reports Folder:"), m_txtServerReportsFolder, browseShared);
    connect(browseShared, &QPushButton::clicked, this, &frmDatabaseLocation::cmdBrowseReportsFolder_Click);
    m_fraServer->hide();
    return m_fraServer;
}

QGroupBox* frmDatabaseLocation::fraServer() const { return m_fraServer; }
QLineEdit* frmDatabaseLocation::txtServerHost() const { return m_fraServer->txtServerHost(); }
QSpinBox* frmDatabaseLocation::txtServerPort() const { return m_fraServer->txtServerPort(); }
QLineEdit* frmDatabaseLocation::txtServerDatabase() const { return m_fraServer->txtServerDatabase(); }
QLineEdit* frmDatabaseLocation::txtServerRole() const { return m_fraServer->txtServerRole(); }
QLineEdit* frmDatabaseLocation::txtServerSecret() const { return m_fraServer->txtServerSecret(); }
QComboBox* frmDatabaseLocation::cboServerTls() const { return m_fraServer->cboServerTls(); }
QLineEdit* frmDatabaseLocation::txtServerRootCert() const { return m_fraServer->txtServerRootCert(); }

dao::server::Settings frmDatabaseLocation::ServerSettings() const
{
    return m_fraServer->settings();
}

void frmDatabaseLocation::setServerSettings(const dao::server::Settings& settings)
{
    m_fraServer->setSettings(settings);
}

QString frmDatabaseLocation::ReportsFolder() const
{
    QString folder = m_txtServerReportsFolder->text().trimmed();
    if (!folder.isEmpty() && !folder.endsWith(u'/')) { folder += u'/'; }
    return folder;
}

void frmDatabaseLocation::setReportsFolder(const QString& value)
{
    m_txtServerReportsFolder->setText(value);
}

void frmDatabaseLocation::showChosenPlace()
{
    const bool server = m_dbType == Odbc;
    const QSignalBlocker folderBlocker(m_optFolder);
    const QSignalBlocker serverBlocker(m_optServer);
    // Neither is checked for a type the program does not know.
    m_optFolder->setAutoExclusive(false);
    m_optServer->setAutoExclusive(false);
    m_optFolder->setChecked(m_dbType == Access);
    m_optServer->setChecked(server);
    m_optFolder->setAutoExclusive(true);
    m_optServer->setAutoExclusive(true);
    m_txtSystemDatabaseLocation->setEnabled(!server);
    m_folderRow->setEnabled(!server);
    m_fraServer->setVisible(server);
}

bool frmDatabaseLocation::reportsFolderReachable()
{
    const QString folder = ReportsFolder();
    if (folder.isEmpty() || QFileInfo(folder).isDir()) { return true; }
    MsgBox(QStringLiteral("The shared reports folder %1 cannot be found on this computer.\n\n").arg(folder)
               + QStringLiteral("Check that the shop's shared folder is mounted at that place, or leave the box empty."),
           MsgButtons::OKOnly | MsgButtons::Exclamation, QStringLiteral("The Shop's Server:"));
    m_txtServerReportsFolder->setFocus();
    return false;
}

bool frmDatabaseLocation::tryServer(bool keep)
{
    dao::server::Settings chosen = ServerSettings();
    const QString secret = txtServerSecret()->text();
    dao::server::Settings trial = chosen;
    if (!secret.isEmpty()) { trial.password = secret; }
    try {
        // A database without a shop's data yet is offered a new shop's.
        const bool empty = [&trial] {
            WaitCursor wait;
            return shopServer::holdsNoShop(trial);
        }();
        if (empty && !offerNewShop(trial, keep)) { return false; }
        {
            WaitCursor wait;
            shopServer::tryServer(trial);
        }
        if (keep && !firstUserOfTheShop(trial)) { return false; }
    } catch (const AppError& error) {
        // The message names what to check; the choice made before stays.
        MsgBox(error.description(), MsgButtons::OKOnly | MsgButtons::Exclamation, QStringLiteral("The Shop's Server:"));
        return false;
    }
    // Neither the role nor the secret typed is kept: each person logs on as
    // himself at the login.
    if (keep) { m_fraServer->keptSettings(); }
    return true;
}

bool frmDatabaseLocation::firstUserOfTheShop(const dao::server::Settings& trial)
{
    const auto system = dao::Database::openServer(trial, dao::server::ShopDatabase::System);
    // A shop whose users' table is missing is the schema check's to offer
    // again when it opens; there is nobody to make until then.
    if (!ItemExists(system->TableDefs(), QStringLiteral("Users"))
        || !ItemExists(system->TableDefs(), QStringLiteral("Defaults"))) {
        return true;
    }
    // The shop's location, as the data object reads it when it opens.
    qint16 location = 0;
    {
        auto rs = system->OpenRecordset(QStringLiteral("SELECT DefaultModule FROM [DEFAULTS]"), dao::dbOpenSnapshot);
        if (!rs->EOF_()) { location = qint16(vb::CInt(rs->Fields(0).Value())); }
        rs->Close();
    }
    if (users::locationHasUsers(*system, location)) { return true; }
    // A shop an older program made has no logins yet: the roles its first
    // user's login is made among come first (as the owner, who tries it).
    schema::establishShopRoles(trial);
    const std::optional<QString> password =
        g_firstUserRunner ? g_firstUserRunner(*system, location) : [&]() -> std::optional<QString> {
        frmFirstUser dialog(*system, location, this);
        dialog.exec();
        if (!dialog.created()) { return std::nullopt; }
        return dialog.txtPassword()->text();
    }();
    system->Close();
    if (password) {
        users::keepFirstUserPassword(*password);
        return true;
    }
    MsgBox(QStringLiteral("The shop's data on the server has no user for this location yet, and on the shop's server "
                          "each person logs on as a user of the shop: its first user is needed before the program "
                          "can work there."),
           MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("The Shop's Server:"));
    return false;
}

bool frmDatabaseLocation::offerNewShop(const dao::server::Settings& trial, bool keep)
{
    const QString where = QStringLiteral("The database \"%1\" on the shop's server at %2:%3 holds no shop's data yet.")
                              .arg(trial.database, trial.host, QString::number(trial.port));
    if (!keep) {
        MsgBox(where + QStringLiteral("\n\nOK offers to make a new shop's data there."),
               MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("The Shop's Server:"));
        return false;
    }
    if (MsgBox(where
                   + QStringLiteral("\n\nMake a new shop's data there now? Its tables are made with the rows a new "
                                    "data folder starts with, and the program works there from now on."),
               MsgButtons::YesNo | MsgButtons::Question, QStringLiteral("The Shop's Server:"))
        != MsgAnswer::Yes) {
        return false;
    }
    WaitCursor wait;
    ProgressWindow window(QStringLiteral("The Shop's Server:"), this);
    shopServer::makeNewShop(trial, QString(), window.progress());
    return true;
}

void frmDatabaseLocation::cmdTestServer_Click()
{
    run(QStringLiteral("cmdTestServer_Click"), [this] {
        if (tryServer(false)) {
            MsgBox(QStringLiteral("The shop's server answers, and its database holds a shop's data."),
                   MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("The Shop's Server:"));
        }
    });
}

void frmDatabaseLocation::cmdBrowseReportsFolder_Click()
{
    run(QStringLiteral("cmdBrowseReportsFolder_Click"), [this] {
        const QString folder = browseFolder(QStringLiteral("Select the Shop's Shared Reports Folder"), ReportsFolder());
        if (!folder.isEmpty()) { setReportsFolder(folder); }
    });
}

void frmDatabaseLocation::setSystemDatabaseLocation(const QString& value)
{
    m_systemDatabaseLocation = value;
    m_txtSystemDatabaseLocation->setText(value + SystemFileName);
}

void frmDatabaseLocation::setCrystalReportsLocation(const QString& value)
{
    m_crystalReportsLocation = value;
    m_txtCrystalReportsLocation->setText(value);
}

void frmDatabaseLocation::setMailMergeDocumentsLocation(const QString& value)
{
    m_mailMergeDocumentsLocation = value;
    m_txtMailMergeDocumentsLocation->setText(value);
}

void frmDatabaseLocation::setDBType(const QString& value)
{
    m_dbType = value;
    const QSignalBlocker blocker(m_cboDBType);
    const int index = m_cboDBType->findText(value);
    m_cboDBType->setCurrentIndex(index);
    m_cboDBType->setEditText(value);
    showChosenPlace();
}

void frmDatabaseLocation::setImportLocation(const QString& value)
{
    m_importLocation = value;
    m_txtImportLocation->setText(value);
}

void frmDatabaseLocation::setPeachTreeLocation(const QString& value)
{
    m_peachTreeLocation = value;
    m_txtPeachTreeLocation->setText(value);
}

void frmDatabaseLocation::setQuickBooksLocation(const QString& value)
{
    m_quickBooksLocation = value;
    m_txtQuickBooksLocation->setText(value);
}

void frmDatabaseLocation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frmDatabaseLocation::Form_Load()
{
    run(QStringLiteral("Form_Load"), [this] {
        CenterForm(*this);
        CheckAccountingSystemIntegration();
    });
}

void frmDatabaseLocation::run(const QString& handler, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmDatabaseLocation.") + handler, error);
    }
}

void frmDatabaseLocation::CheckAccountingSystemIntegration()
{
    run(QStringLiteral("CheckAccountingSystemIntegration"), [this] {
        if (!gclsData || !gclsData->dbSystem()) { return; }
        auto rs = gclsData->dbSystem()->OpenRecordset(
            QStringLiteral("SELECT AccountingSystem FROM [DEFAULTS] WHERE DefaultModule = :location"),
            dao::dbOpenSnapshot, 0, {{QStringLiteral("location"), gclsData->LocationNum()}});
        int system = 0;
        if (!rs->EOF_()) {
            const QVariant value = rs->Fields(QStringLiteral("AccountingSystem")).Value();
            system = vb::IsNull(value) || !value.isValid() ? 0 : vb::CInt(value);
        }
        rs->Close();
        if (system == 1) {
            m_vseQuickBooks->show();
        } else if (system == 2) {
            m_vsePeachTree->show();
        } else {
            m_vseQuickBooks->hide();
            m_vsePeachTree->hide();
        }
    });
}

void frmDatabaseLocation::cmdBrowseSysDatabase_Click()
{
    run(QStringLiteral("cmdBrowseSysDatabase_Click"), [this] {
        cCommonDialog dialog;
        dialog.setTitle(QStringLiteral("Select System Database"));
        dialog.setStartDirectory(m_systemDatabaseLocation);
        dialog.setFilter(CustomFilter);
        dialog.setCustomFilter(QStringLiteral("System Database") + QChar(0) + QStringLiteral("System.MDB") + QChar(0));
        if (!dialog.ShowOpen()) { return; }
        // Folder names of this system are case-sensitive: the path keeps its case.
        m_systemDatabaseLocation = cCommonDialog::GetFolderOfPath(dialog.Filename());
        m_txtSystemDatabaseLocation->setText(dialog.Filename());
    });
}

void frmDatabaseLocation::cmdBrowseCRWLocation_Click()
{
    run(QStringLiteral("cmdBrowseCRWLocation_Click"), [this] {
        cCommonDialog dialog;
        dialog.setTitle(QStringLiteral("Select Crystal Reports (EXE)"));
        dialog.setStartDirectory(m_crystalReportsLocation);
        dialog.setFilter(CustomFilter);
        dialog.setCustomFilter(QStringLiteral("Crystal Reports") + QChar(0) + QStringLiteral("CRW32.EXE") + QChar(0));
        if (!dialog.ShowOpen()) { return; }
        setCrystalReportsLocation(dialog.Filename());
    });
}

void frmDatabaseLocation::cmdBrowerQuickBooks_Click()
{
    run(QStringLiteral("cmdBrowerQuickBooks_Click"), [this] {
        cCommonDialog dialog;
        dialog.setTitle(bookDialogTitle());
        dialog.setStartDirectory(m_quickBooksLocation);
        dialog.setFilter(CustomFilter);
        dialog.setCustomFilter(bookDialogFilter());
        if (!dialog.ShowOpen()) { return; }
        setQuickBooksLocation(dialog.Filename());
    });
}

QString frmDatabaseLocation::browseFolder(const QString& title, const QString& initialFolder)
{
    cCommonDialog dialog;
    dialog.setTitle(title);
    dialog.setStartDirectory(initialFolder);
    dialog.setFilename(QStringLiteral("Select a Directory"));
    dialog.setFilter(CustomFilter);
    dialog.setCustomFilter(FoldersFilter);
    if (!dialog.ShowSave() || dialog.Filename().isEmpty()) { return QString(); }
    return cCommonDialog::GetFolderOfPath(dialog.Filename());
}

void frmDatabaseLocation::cmdImportLocation_Click()
{
    run(QStringLiteral("cmdImportLocation_Click"), [this] {
        const QString folder = browseFolder(QStringLiteral("Select Import Directory"), m_importLocation);
        if (!folder.isEmpty()) { setImportLocation(folder); }
    });
}

void frmDatabaseLocation::cmdBroweMailMerge_Click()
{
    run(QStringLiteral("cmdBroweMailMerge_Click"), [this] {
        const QString folder = browseFolder(QStringLiteral("Select Word Document Folder"), m_mailMergeDocumentsLocation);
        if (!folder.isEmpty()) { setMailMergeDocumentsLocation(folder); }
    });
}

void frmDatabaseLocation::cmdBrowsePeachTree_Click()
{
    run(QStringLiteral("cmdBrowsePeachTree_Click"), [this] {
        const QString folder = browseFolder(QStringLiteral("Select PeachTree Directory Location"), m_peachTreeLocation);
        if (!folder.isEmpty()) { setPeachTreeLocation(folder); }
    });
}

void frmDatabaseLocation::cmdRequestAccessQB_Click()
{
    run(QStringLiteral("cmdRequestAccessQB_Click"), [this] {
        ShowFilterStatus(true, QStringLiteral("Please Wait, Requesting Access to QuickBooks ..."));
        // The book the dialog shows, before OK keeps it; an empty box is
        // filled with the book GnuCash opened last, when it opened.
        if (g_quickBooksAccess) {
            const QString opened = g_quickBooksAccess(m_quickBooksLocation);
            if (!opened.isEmpty() && m_quickBooksLocation.trimmed().isEmpty()) { setQuickBooksLocation(opened); }
        }
        ShowFilterStatus(false, QString());
    });
}

void frmDatabaseLocation::cmdOk_Click()
{
    run(QStringLiteral("cmdOk_Click"), [this] {
        // The text box always holds a file name; what must be there is the
        // folder chosen, and for the database files the system database in it.
        // The shop's server needs no folder; it is tried instead.
        if (m_dbType == Odbc) {
            if (!reportsFolderReachable() || !tryServer(true)) { return; }
            m_pushedButton = QStringLiteral("OK");
            accept();
            return;
        }
        if (m_cboDBType->currentText().trimmed().isEmpty() || m_systemDatabaseLocation.trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Database Type and System Database Location is Required!"),
                   MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Missing Information:"));
            return;
        }
        if (m_dbType == Access && !funcFile::FileExists(m_systemDatabaseLocation + SystemFileName)) {
            MsgBox(QStringLiteral("The System.mdb cannot by found!\n\n")
                       + QStringLiteral("Please Check your Driver Mapping and Network Connection ..."),
                   MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Invalid System Directory Path:"));
            return;
        }
        m_pushedButton = QStringLiteral("OK");
        accept();
    });
}

void frmDatabaseLocation::cmdClose_Click()
{
    m_pushedButton = QStringLiteral("CANCEL");
    reject();
}
