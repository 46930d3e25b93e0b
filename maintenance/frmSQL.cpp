#include "maintenance/frmSQL.h"

#include "core/controls/BoundBox.h"

#include "core/CommonDialog.h"
#include "core/DatabaseReopen.h"
#include "core/MessageBoxes.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "core/controls/GridCombo.h"
#include "core/funcDAOResultset.h"
#include "maintenance/AppSettings.h"
#include "maintenance/ArchiveWindow.h"
#include "maintenance/DataManager.h"
#include "maintenance/EngineCatalogue.h"
#include "maintenance/QueryBuilderPage.h"
#include "maintenance/SpreadsheetExport.h"
#include "core/WaitCursor.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/dao/StatementGuard.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"

#include <QtCore/QSettings>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>
#include <optional>

namespace maintenance {

namespace {

const QString kExcelSection = QStringLiteral("Excel Files");
const QString kReadDirectory = QStringLiteral("Read Directory");
const QString kOpenAfterExport = QStringLiteral("Open After Export");
constexpr int kBuilderPage = 0;
constexpr int kResultsPage = 1;

[[noreturn]] void raiseNoObject()
{
    raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
}

} // namespace

// The grid's rows: read-only, or written back field by field when the result
// is an updatable dynaset.
class ResultModel : public dao::RecordsetModel {
public:
    using dao::RecordsetModel::RecordsetModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = dao::RecordsetModel::flags(index);
        if (index.isValid() && recordset() && recordset()->isOpen() && recordset()->Updatable()) {
            flags |= Qt::ItemIsEditable;
        }
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) { return false; }
        const auto& rs = recordset();
        try {
            rs->setAbsolutePosition(index.row());
            rs->Edit();
            rs->Fields(index.column()).setValue(value);
            rs->Update();
        } catch (const std::exception& error) {
            try {
                if (rs->EditMode() != 0) { rs->CancelUpdate(); }
            } catch (const std::exception&) {
                // The first failure is the one to show.
            }
            ShowErrorBox(QStringLiteral("frmSQL.gridTable"), error);
            return false;
        }
        Q_EMIT dataChanged(index, index);
        return true;
    }
};

frmSQL::frmSQL(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSQL"));
    setWindowTitle(QStringLiteral("Database Maintenance"));
    createControls();
    DatabaseReopen& reopen = DatabaseReopen::notifier();
    connect(&reopen, &DatabaseReopen::closing, this, [this] { databasesClosing(); });
    connect(&reopen, &DatabaseReopen::reopened, this, [this] { databasesReopened(); });
    // 9600 by 7900 twips; below 7000 by 5000 the layout no longer shrinks.
    setMinimumSize(466, 333);
    resize(640, 527);
}

frmSQL::~frmSQL() = default;

void frmSQL::createControls()
{
    auto* selection = named(new QWidget(this), "vseDatabaseSelection");
    m_cboDatabase = named(new GridCombo(selection), "cboDatabase");
    m_cboDatabase->setMinimumWidth(220);
    auto* top = new QHBoxLayout(selection);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(named(new QLabel(QStringLiteral("Database:"), selection), "lblDatabase"));
    top->addWidget(m_cboDatabase);
    top->addStretch();

    m_vseTab = named(new QTabWidget(this), "vseTab");
    m_vseQueryBuilder = named(new QWidget(m_vseTab), "vseQueryBuilder");
    m_queryBuilder = new QueryBuilderPage(m_vseQueryBuilder);
    auto* builderLayout = new QVBoxLayout(m_vseQueryBuilder);
    builderLayout->setContentsMargins(0, 0, 0, 0);
    builderLayout->addWidget(m_queryBuilder);
    m_queryBuilder->setDatabaseSource([this] { return m_database; });
    connect(m_queryBuilder, &QueryBuilderPage::executeStatement, this, &frmSQL::runBuiltStatement);
    connect(m_queryBuilder, &QueryBuilderPage::closeRequested, this, &frmSQL::cmdClose_Click);
    auto* results = named(new QWidget(m_vseTab), "vseResults");
    m_vseTab->addTab(m_vseQueryBuilder, QStringLiteral("Visual Query Builder"));
    m_vseTab->addTab(results, QStringLiteral("Results"));
    m_vseTab->setCurrentIndex(kBuilderPage);

    auto* vseTop = named(new QWidget(results), "vseTop");
    m_txtSQLStatement = named(new QPlainTextEdit(vseTop), "txtSQLStatement");
    m_txtSQLStatement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtSQLStatement->setFixedHeight(73);
    auto* topLayout = new QVBoxLayout(vseTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_txtSQLStatement);

    m_gridTable = named(new QTableView(results), "gridTable");
    m_model = new ResultModel(this);
    m_gridTable->setModel(m_model);
    m_gridTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    m_gridTable->verticalHeader()->setDefaultSectionSize(m_gridTable->fontMetrics().height() + 6);
    connect(m_gridTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) { m_model->setCurrentRow(current.row()); }
            });

    auto* vseBottom = named(new QWidget(results), "vseBottom");
    const auto button = [vseBottom](const char* name, const char* caption) {
        return named(new QPushButton(QLatin1String(caption), vseBottom), name);
    };
    m_cmdExecuteSQL = button("cmdExecuteSQL", "&Execute");
    m_cmdClearSQL = button("cmdClearSQL", "&Clear");
    m_cmdObjects = button("cmdObjects", "Objects");
    m_cmdFields = button("cmdFields", "qryFields");
    m_cmdExport = button("cmdExport", "Export to Excel");
    m_cmdClose = button("cmdClose", "&Close");
    m_chkOpenAfterExport = named(new QCheckBox(QStringLiteral("Open after export"), vseBottom), "chkOpenAfterExport");
    m_chkOpenAfterExport->setChecked(QSettings().value(kExcelSection + QLatin1Char('/') + kOpenAfterExport).toBool());
    m_cmdExecuteSQL->setEnabled(false);
    auto* buttons = new QHBoxLayout(vseBottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {m_cmdExecuteSQL, m_cmdClearSQL, m_cmdObjects, m_cmdFields, m_cmdExport}) {
        buttons->addWidget(b);
    }
    buttons->addWidget(m_chkOpenAfterExport);
    buttons->addStretch();
    buttons->addWidget(m_cmdClose);

    auto* page = new QVBoxLayout(results);
    page->addWidget(vseTop);
    page->addWidget(m_gridTable, 1);
    page->addWidget(vseBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selection);
    layout->addWidget(m_vseTab, 1);

    connect(m_txtSQLStatement, &QPlainTextEdit::textChanged, this,
            [this] { m_cmdExecuteSQL->setEnabled(!m_txtSQLStatement->toPlainText().isEmpty()); });
    connect(m_cboDatabase, &GridCombo::closeUp, this, &frmSQL::cboDatabase_CloseUp);
    connect(m_cmdExecuteSQL, &QPushButton::clicked, this, &frmSQL::cmdExecuteSQL_Click);
    connect(m_cmdClearSQL, &QPushButton::clicked, this, &frmSQL::cmdClearSQL_Click);
    connect(m_cmdObjects, &QPushButton::clicked, this, &frmSQL::cmdObjects_Click);
    connect(m_cmdFields, &QPushButton::clicked, this, &frmSQL::cmdFields_Click);
    connect(m_cmdExport, &QPushButton::clicked, this, &frmSQL::cmdExport_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmSQL::cmdClose_Click);
    connect(m_chkOpenAfterExport, &QCheckBox::toggled, this, [](bool on) {
        QSettings().setValue(kExcelSection + QLatin1Char('/') + kOpenAfterExport, on);
    });
}

bool frmSQL::IsFldTypeOKEdit(qint32 inType)
{
    return maintenance::IsFldTypeOKEdit(inType);
}

bool frmSQL::IsFileThere(const QString& inFileSpec)
{
    return ArchiveWindow::IsFileThere(inFileSpec);
}

void frmSQL::DBErrMsgProc(const QString& MMSG, const std::exception& error)
{
    maintenance::DBErrMsgProc(MMSG, error);
}

void frmSQL::run(const char* procedure, const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        ShowErrorBox(QLatin1String(procedure), error);
    }
}

void frmSQL::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Form_Load();
}

void frmSQL::Form_Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    SetDb();
    try {
        m_queryBuilder->LoadObjectList();
        m_queryBuilder->resetGrid();
    } catch (const std::exception& error) {
        ShowErrorBox(QStringLiteral("frmSQL.Form_Load"), error);
    }
}

void frmSQL::SetDb()
{
    try {
        m_cboDatabase->setEditText(m_defaultDatabase);
        const QString name = m_cboDatabase->currentText();
        if (!gclsData) { raiseNoObject(); }
        m_database = databaseNamed(*gclsData, name);
        m_databaseName = name;
    } catch (const std::exception&) {
        // The window opens without a database; the choice gives one.
    }
}

void frmSQL::LoadCombo(const QString& sFieldName)
{
    Form_Load();
    if (!gclsData || !gclsData->dbSystem()) { raiseNoObject(); }
    auto rs = gclsData->dbSystem()->OpenRecordset(databaseListSql(sFieldName), dao::dbOpenSnapshot);
    funcDAOResultset::FillListFromRecordset(m_cboDatabase, *rs, false);
    rs->Close();
    if (auto* items = qobject_cast<QStandardItemModel*>(m_cboDatabase->model())) {
        items->setHorizontalHeaderLabels({QStringLiteral("Database Name")});
    }
    if (auto* list = qobject_cast<QTableView*>(m_cboDatabase->view())) { list->horizontalHeader()->show(); }
}

void frmSQL::cboDatabase_CloseUp()
{
    run("frmSql.cboDatabase_CloseUp", [this] {
        const QString name = m_cboDatabase->currentText();
        if (name.trimmed().isEmpty()) {
            m_database.reset();
            m_databaseName.clear();
        } else {
            if (!gclsData) { raiseNoObject(); }
            m_database = databaseNamed(*gclsData, name);
            m_databaseName = name;
        }
        reloadQueryBuilder();
    });
}

void frmSQL::reloadQueryBuilder()
{
    m_queryBuilder->ClearQueryBuilder();
    m_queryBuilder->LoadObjectList();
    m_queryBuilder->resetGrid();
}

void frmSQL::showResult(std::shared_ptr<dao::Recordset> result, const QString& source, int type)
{
    m_result = std::move(result);
    m_resultSource = source;
    m_resultType = type;
    if (!(m_result->BOF() && m_result->EOF_())) { m_gridBound = true; }
    m_model->setRecordset(m_gridBound ? m_result : nullptr);
    // The first rows at once; the view reads on as the person scrolls.
    if (m_model->canFetchMore(QModelIndex())) { m_model->fetchMore(QModelIndex()); }
    m_gridTable->resizeColumnsToContents();
}

void frmSQL::cmdExecuteSQL_Click()
{
    executeStatementBox(false);
}

void frmSQL::executeStatementBox(bool selectOnly)
{
    run("frmSQL.cmdExecuteSQL_Click", [this, selectOnly] {
        const QString sql = m_txtSQLStatement->toPlainText();
        if (sql.isEmpty()) { return; }
        if (!m_database) { raiseNoObject(); }
        const bool deleteAccess = gclsData && gclsData->DeleteAccess();
        const bool systemDatabase = gclsData && m_database == gclsData->dbSystem();
        std::shared_ptr<dao::Recordset> result;
        try {
            result = selectOnly ? runSelectOnly(*m_database, sql, deleteAccess)
                                : runStatement(*m_database, sql, deleteAccess, StatementRights::ofUser(), systemDatabase);
        } catch (const AppError& error) {
            if (error.number() != dao::Err::NoPermission) { throw; }
            // A refusal is no fault of the program: what was refused, and why.
            MsgBox(error.description(), MsgButtons::OKOnly | MsgButtons::Exclamation, QStringLiteral("Statement Refused"));
            return;
        }
        if (result) { showResult(std::move(result), sql, deleteAccess ? dao::dbOpenDynaset : dao::dbOpenSnapshot); }
    });
}

void frmSQL::runBuiltStatement(const QString& sql)
{
    // The hourglass while it runs; the arrow again however it ends.
    WaitCursor wait;
    try {
        cmdClearSQL_Click();
        m_txtSQLStatement->setPlainText(sql);
        m_vseTab->setCurrentIndex(kResultsPage);
        // Shows its own error box for a statement the engine refuses.
        executeStatementBox(true);
    } catch (const std::exception& error) {
        const auto* known = dynamic_cast<const AppError*>(&error);
        MsgBox(known ? known->description() : QString::fromUtf8(error.what()), MsgButtons::OKOnly);
    }
}

void frmSQL::cmdClearSQL_Click()
{
    m_txtSQLStatement->clear();
    m_result.reset();
    m_resultSource.clear();
    m_gridBound = false;
    m_model->setRecordset(nullptr);
}

void frmSQL::showSnapshot(const QString& sql)
{
    if (!m_database) { raiseNoObject(); }
    ensureEngineCatalogue(*m_database);
    showResult(m_database->OpenRecordset(sql, dao::dbOpenSnapshot), sql, dao::dbOpenSnapshot);
}

void frmSQL::cmdObjects_Click()
{
    run("frmSQL.cmdObjects_Click", [this] { showSnapshot(objectsSql()); });
}

void frmSQL::cmdFields_Click()
{
    run("frmSQL.cmdFields_Click", [this] {
        const QString name = m_txtSQLStatement->toPlainText();
        if (name.isEmpty()) { return; }
        showSnapshot(queryFieldsSql(name));
    });
}

void frmSQL::cmdExport_Click()
{
    std::optional<WaitCursor> wait;
    try {
        if (!m_result || (m_result->BOF() && m_result->EOF_())) {
            MsgBox(QStringLiteral("Selected table has no records"));
            return;
        }
        const QString folder = GetSetting(m_callingApp, kExcelSection, kReadDirectory, homeFolder());
        FileDialogRequest request;
        request.kind = FileDialogRequest::Save;
        request.title = QStringLiteral("Export to Excel");
        request.startDirectory = folder;
        request.nameFilters = {QStringLiteral("Excel Workbook (*.xlsx *.XLSX)")};
        request.owner = this;
        const std::optional<QString> chosen = fileDialogService().getFileName(request);
        // A cancelled dialog ends the export without a word.
        if (!chosen) { return; }
        QString fileName = *chosen;
        if (fileName.isEmpty()) {
            MsgBox(QStringLiteral("No File has been Selected"));
            return;
        }
        SaveSetting(m_callingApp, kExcelSection, kReadDirectory, GetPathDirectory(fileName));
        // The workbook is of the .xlsx kind; under another name the
        // spreadsheet program would take it for something else.
        if (!fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) { fileName += QStringLiteral(".xlsx"); }
        if (IsFileThere(fileName)
            && MsgBox(QStringLiteral("Excel file already exists.  Overwrite?"), MsgButtons::YesNo | MsgButtons::Question)
                != MsgAnswer::Yes) {
            return;
        }
        wait.emplace();
        if (m_result->BOF() && m_result->EOF_()) {
            wait.reset();
            MsgBox(QStringLiteral("Selected table has no records"));
            return;
        }
        m_result->MoveLast();
        const long records = m_result->RecordCount();
        m_result->MoveFirst();
        const int fields = m_result->FieldCount();
        if (fields == 0) {
            wait.reset();
            MsgBox(QStringLiteral("Selected table has no fields"));
            return;
        }
        if (records == 0) {
            wait.reset();
            MsgBox(QStringLiteral("Selected table has no record yet"));
            return;
        }
        writeWorkbook(*m_result, fileName);
        m_model->syncRows();
        wait.reset();
        MsgBox(QStringLiteral("Exported to ") + fileName);
        if (m_chkOpenAfterExport->isChecked()
            && !GShell(fileName, 1, QString(), QString(), QStringLiteral("open"), this)) {
            // No program of the desktop opens the workbook.
            const AppError error = lastGShellError().value_or(GShellError(31));
            MsgBox(errorBoxText(QStringLiteral("frmSql.cmdExport_Click"), error.number(), error.source(),
                                error.description())
                   + QStringLiteral("\r\rSolution:  ")
                   + QStringLiteral("Excel Needs to be installed on this Workstation in order to complete this process."));
        }
    } catch (const std::exception& error) {
        wait.reset();
        DBErrMsgProc(QString(), error);
    }
}

void frmSQL::cmdClose_Click()
{
    run("frmSQL.cmdClose_Click", [this] { windowFrame(*this).close(); });
}

void frmSQL::databasesClosing()
{
    // No recordset of this window stays on a file being replaced.
    m_model->setRecordset(nullptr);
    m_result.reset();
    m_database.reset();
}

void frmSQL::databasesReopened()
{
    if (m_databaseName.isEmpty() || !gclsData) { return; }
    try {
        m_database = databaseNamed(*gclsData, m_databaseName);
        if (m_database && !m_resultSource.isEmpty()) {
            ensureEngineCatalogue(*m_database);
            showResult(m_database->OpenRecordset(m_resultSource, m_resultType), m_resultSource, m_resultType);
        }
    } catch (const std::exception&) {
        // What cannot be read again stays empty until the next statement.
        m_result.reset();
        m_model->setRecordset(nullptr);
    }
}

} // namespace maintenance
