#include "downloads/frmPaymentImport.h"

#include "core/CommonDialog.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/RequireDatabase.h"
#include "core/WaitCursor.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/DateCombo.h"
#include "core/entry/EntryWindow.h"
#include "core/entry/TemplateWindow.h"
#include "downloads/StatementTemplate.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kProviderTemplateRole = Qt::UserRole + 1;
const QString kImportTitle = QStringLiteral("Import Statement");

QString importLineText(const downloads::LineProblem& p)
{
    return QStringLiteral("Line %1: %2").arg(p.line).arg(p.reason);
}

} // namespace

frmPaymentImport::frmPaymentImport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPaymentImport"));
    setWindowTitle(QStringLiteral("Import Provider Statement"));

    m_cboProvider = named(new QComboBox(this), "cboProvider");
    m_cboProvider->setMinimumContentsLength(24);
    m_cboTemplate = named(new QComboBox(this), "cboTemplate");
    m_cboTemplate->setMinimumContentsLength(16);
    m_txtFileName = named(new QLineEdit(this), "txtFileName");
    m_txtFileName->setMinimumWidth(320);
    m_cmdBrowse = named(new QPushButton(QStringLiteral("&Browse..."), this), "cmdBrowse");
    m_datStartDate = named(new DateCombo(this), "datStartDate");
    m_datEndDate = named(new DateCombo(this), "datEndDate");
    m_cmdImport = named(new QPushButton(QStringLiteral("&Import"), this), "cmdImport");
    m_cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    m_prgImport = named(new QProgressBar(this), "prgImport");
    m_prgImport->setRange(0, 1000);
    m_prgImport->setValue(0);
    m_prgImport->setTextVisible(false);
    m_lblResult = named(new QLabel(this), "lblResult");
    m_lblResult->setWordWrap(true);
    m_lstLines = named(new QListWidget(this), "lstLines");
    m_lstLines->setAccessibleName(QStringLiteral("Lines not imported"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_txtFileName, 1);
    fileRow->addWidget(m_cmdBrowse);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(m_datStartDate);
    auto* lblEnd = new QLabel(QStringLiteral("E&nd Date:"), this);
    lblEnd->setBuddy(m_datEndDate);
    periodRow->addWidget(lblEnd);
    periodRow->addWidget(m_datEndDate);
    periodRow->addStretch(1);

    auto* form = new QFormLayout;
    const auto addRow = [&](const QString& caption, QWidget* buddy, QLayout* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(buddy);
        if (field) { form->addRow(label, field); } else { form->addRow(label, buddy); }
    };
    addRow(QStringLiteral("&Provider:"), m_cboProvider, nullptr);
    addRow(QStringLiteral("&Template:"), m_cboTemplate, nullptr);
    addRow(QStringLiteral("Statement &File:"), m_txtFileName, fileRow);
    addRow(QStringLiteral("&Start Date:"), m_datStartDate, periodRow);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_prgImport, 1);
    buttons->addWidget(m_cmdImport);
    buttons->addWidget(m_cmdClose);

    auto* linesCaption = new QLabel(QStringLiteral("&Lines not imported:"), this);
    linesCaption->setBuddy(m_lstLines);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_lblResult);
    layout->addWidget(linesCaption);
    layout->addWidget(m_lstLines, 1);

    connect(m_cboProvider, &QComboBox::activated, this, &frmPaymentImport::cboProvider_Click);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &frmPaymentImport::cmdBrowse_Click);
    connect(m_cmdImport, &QPushButton::clicked, this, &frmPaymentImport::cmdImport_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { TemplateWindow::closeWithFrame(*this); });
    m_cmdImport->setDefault(true);
}

frmPaymentImport::~frmPaymentImport() = default;

std::shared_ptr<dao::Database> frmPaymentImport::dataDatabase() const
{
    return ownOrOpenDataDatabase(m_db);
}

void frmPaymentImport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Load();
}

void frmPaymentImport::Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    try {
        const std::shared_ptr<dao::Database> db = dataDatabase();
        if (!db) { return; }
        m_cboProvider->clear();
        auto providers = db->OpenRecordset(
            QStringLiteral("SELECT [ProgrammingProviderID], [ProgrammingProviderDescription], [PaymentTemplate] FROM "
                           "[tlkpProgrammingProviders] ORDER BY [ProgrammingProviderDescription]"),
            dao::dbOpenSnapshot);
        for (; !providers->EOF_(); providers->MoveNext()) {
            m_cboProvider->addItem(providers->Fields(1).Value().toString(), providers->Fields(0).Value());
            m_cboProvider->setItemData(m_cboProvider->count() - 1, providers->Fields(2).Value(), kProviderTemplateRole);
        }
        m_cboProvider->setCurrentIndex(-1);
        m_cboTemplate->clear();
        m_cboTemplate->addItems(downloads::templateNames(*db));
        m_cboTemplate->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmPaymentImport.Form_Load"), e);
    }
}

void frmPaymentImport::cboProvider_Click()
{
    const QString providerTemplate = m_cboProvider->currentData(kProviderTemplateRole).toString();
    const int found = m_cboTemplate->findText(providerTemplate, Qt::MatchFixedString);
    if (found >= 0) { m_cboTemplate->setCurrentIndex(found); }
}

void frmPaymentImport::cmdBrowse_Click()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = QStringLiteral("Select Statement File");
    request.startDirectory = m_txtFileName->text().isEmpty() ? gsImportLocation
                                                             : QFileInfo(m_txtFileName->text()).absolutePath();
    request.nameFilters = {QStringLiteral("Statement Files (*.txt *.csv *.dat *.xls)"), QStringLiteral("All Files (*)")};
    request.owner = this;
    if (const std::optional<QString> chosen = fileDialogService().getFileName(request)) {
        m_txtFileName->setText(*chosen);
    }
}

bool frmPaymentImport::buildRequest(downloads::ImportRequest& request)
{
    if (m_cboProvider->currentIndex() < 0) {
        MsgBox(QStringLiteral("Please select the Programming Provider of the statement."), MsgButtons::Information,
               kImportTitle);
        m_cboProvider->setFocus();
        return false;
    }
    if (m_cboTemplate->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Please select the statement's Template."), MsgButtons::Information, kImportTitle);
        m_cboTemplate->setFocus();
        return false;
    }
    const QString file = m_txtFileName->text().trimmed();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        MsgBox(QStringLiteral("Please select the Statement File to import."), MsgButtons::Information, kImportTitle);
        m_txtFileName->setFocus();
        return false;
    }
    request.templateName = m_cboTemplate->currentText();
    request.fileName = file;
    request.providerId = m_cboProvider->currentData().toInt();
    request.providerDescription = m_cboProvider->currentText();
    request.startDate = m_datStartDate->Date();
    request.endDate = m_datEndDate->Date();
    request.enteredBy = gsUserID;
    // The statement is archived in the history folder of the import folder,
    // or of its own folder where no import folder is set.
    const QString importFolder = gsImportLocation.isEmpty() ? QFileInfo(file).absolutePath() + u'/' : gsImportLocation;
    request.historyFolder = importFolder + (importFolder.endsWith(u'/') ? QString() : QStringLiteral("/"))
                            + QStringLiteral("History/");
    return true;
}

void frmPaymentImport::cmdImport_Click()
{
    const std::shared_ptr<dao::Database> db = dataDatabase();
    if (!db) { return; }
    downloads::ImportRequest request;
    if (!buildRequest(request)) { return; }
    m_lstLines->clear();
    m_lblResult->clear();
    m_prgImport->setValue(0);
    m_cmdImport->setEnabled(false);
    try {
        downloads::PaymentImport import(*db);
        int shown = -1;
        import.setProgress([this, &shown](qint64 done, qint64 total) {
            const int value = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
            if (value - shown < 10 && value != 1000) { return; }
            shown = value;
            m_prgImport->setValue(value);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        {
            const WaitCursor hourglass;
            m_result = import.Import(request);
        }
        if (m_result.importedBefore > 0 && askImportAgain(m_result)) {
            request.importAgain = true;
            m_prgImport->setValue(0);
            const WaitCursor hourglass;
            m_result = import.Import(request);
        }
        showResult(m_result);
    } catch (const std::exception& e) {
        m_lblResult->setText(QStringLiteral("The statement was not imported."));
        ShowErrorBox(QStringLiteral("frmPaymentImport.cmdImport_Click"), e);
    }
    m_cmdImport->setEnabled(true);
}

bool frmPaymentImport::askImportAgain(const downloads::ImportResult& result)
{
    const QString entered = result.importedBeforeOn.isNull()
                                ? QString()
                                : QStringLiteral(" on ") + vb::Format(result.importedBeforeOn, QStringLiteral("mm/dd/yyyy"));
    const QString by = result.importedBeforeBy.isEmpty() ? QString() : QStringLiteral(" by ") + result.importedBeforeBy;
    return MsgBox(QStringLiteral("This statement was imported before: it went into payment batch %1 (imported%2%3).\n\n"
                                 "Do you want to import it again as a new batch?")
                      .arg(result.importedBefore)
                      .arg(entered, by),
                  MsgButtons::YesNo | MsgButtons::Question | MsgButtons::DefaultButton2,
                  QStringLiteral("Statement Imported Before"))
           == MsgAnswer::Yes;
}

void frmPaymentImport::showResult(const downloads::ImportResult& result)
{
    for (const downloads::LineProblem& p : result.badLines) { m_lstLines->addItem(importLineText(p)); }
    for (const downloads::LineProblem& p : result.leftOut) { m_lstLines->addItem(importLineText(p)); }
    if (!result.imported) {
        QString text;
        if (result.importedBefore > 0) {
            text = QStringLiteral("The statement was not imported again: it is payment batch %1.")
                       .arg(result.importedBefore);
        } else if (!result.badLines.isEmpty()) {
            text = QStringLiteral("The statement was not imported: %1 line(s) were refused. Nothing was saved.")
                       .arg(result.badLines.size());
        } else if (result.headerOnly) {
            text = QStringLiteral("The statement holds only its header line: it has no payment lines to import.");
        } else {
            text = QStringLiteral("The statement holds no payment lines to import.");
        }
        m_lblResult->setText(text);
        MsgBox(text, MsgButtons::OKOnly | MsgButtons::Exclamation, kImportTitle);
        return;
    }
    // Where the statement went: the person finds it there, not where it was.
    // How its names were read, where that is not UTF-8: the person can tell
    // a name that came out wrong from the code page, not from the import.
    m_lblResult->setText(QStringLiteral("Batch %1: %2 payment(s) imported, total %3.%4%5%6")
                             .arg(result.batchPaymentNum)
                             .arg(result.rows)
                             .arg(vb::Format(QVariant::fromValue(result.total), QStringLiteral("Currency")))
                             .arg(result.leftOut.isEmpty()
                                      ? QString()
                                      : QStringLiteral(" %1 line(s) left out.").arg(result.leftOut.size()))
                             .arg(result.readAsWindows1252
                                      ? QStringLiteral(" The statement is not in UTF-8: its text was read as "
                                                       "Windows-1252 (Western European).")
                                      : QString())
                             .arg(result.archivedAs.isEmpty()
                                      ? QString()
                                      : QStringLiteral(" The statement was moved to %1.")
                                            .arg(QDir::toNativeSeparators(result.archivedAs))));
    m_txtFileName->clear();
    Q_EMIT imported(result.batchPaymentNum);
    openEntryWindow(QStringLiteral("frmBatchDishAdd"),
                    {{QStringLiteral("BatchPaymentNum"), static_cast<qint32>(result.batchPaymentNum)},
                     {QStringLiteral("PushedButton"), 1}},
                    m_db);
}
