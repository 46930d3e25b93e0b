#include "reports/RptAdd.h"

#include "core/ReportsFolder.h"
#include "core/RequireDatabase.h"
#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "core/controls/BoundBox.h"
#include "core/controls/BoundControls.h"
#include "core/controls/GridCombo.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEntry.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QIntValidator>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {


GridCombo* typedCombo(QWidget* parent, const char* field, const char* name)
{
    auto* combo = boundTo(new GridCombo(parent), field, name);
    combo->setMinimumContentsLength(20);
    return combo;
}

void fillCombo(GridCombo* combo, const std::shared_ptr<dao::Recordset>& rows, const QStringList& columns)
{
    combo->RemoveAll();
    for (; !rows->EOF_(); rows->MoveNext()) {
        QStringList parts;
        for (const QString& c : columns) { parts.append(rows->Fields(c).Value().toString()); }
        combo->AddItem(parts.join(QLatin1Char('\t')));
    }
}

void fillCombo(GridCombo* combo, const QStringList& choices)
{
    combo->RemoveAll();
    for (const QString& c : choices) { combo->AddItem(c); }
}

const QString kSaveQuestion = QStringLiteral("Do you want to Save this Record First?");

} // namespace

RptAdd::RptAdd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RptAdd"));
    setWindowTitle(QStringLiteral("Add Report"));

    fldRptName = textBox(this, "RptName", "fldRptName", 120);
    fldRptDesc = textBox(this, "Report_Description", "fldRptDesc", 200);
    fldDatabase = typedCombo(this, "Database", "fldDatabase");
    fldReportType = typedCombo(this, "ReportType", "fldReportType");
    fldReportUsage = typedCombo(this, "ReportUsage", "fldReportUsage");
    fldModule = typedCombo(this, "Module", "fldModule");
    fldNumOfLabels = textBox(this, "NumOfLabels", "fldNumOfLabels", 6);
    fldNumOfLabels->setValidator(new QIntValidator(0, 32767, fldNumOfLabels));
    lblNumOfLabels = new QLabel(QStringLiteral("Number of Labels:"), this);
    lblNumOfLabels->setBuddy(fldNumOfLabels);
    cboPrinterType = typedCombo(this, "PrinterType", "cboPrinterType");
    cboOrientation = typedCombo(this, "Orientation", "cboOrientation");

    vseDateFrame = new QGroupBox(this);
    vseDateFrame->setObjectName(QStringLiteral("vseDateFrame"));
    fldDateRange = lookupCombo(vseDateFrame, "DateRange", "fldDateRange");
    fldDateField = textBox(vseDateFrame, "DateField", "fldDateField", 255);
    auto* dateForm = new QFormLayout(vseDateFrame);
    dateForm->addRow(QStringLiteral("Date Range:"), fldDateRange);
    dateForm->addRow(QStringLiteral("Date Field:"), fldDateField);

    vseMailMergeFrame = new QGroupBox(QStringLiteral("Editing an existing Mail Merge Document Setup"), this);
    vseMailMergeFrame->setObjectName(QStringLiteral("vseMailMergeFrame"));
    cboMergeDocumentType = lookupCombo(vseMailMergeFrame, "MergeDocumentType", "cboMergeDocumentType");
    auto* mergeForm = new QFormLayout(vseMailMergeFrame);
    mergeForm->addRow(QStringLiteral("Merge Type:"), cboMergeDocumentType);

    OkAdd = new QPushButton(QStringLiteral("&Ok"), this);
    OkAdd->setObjectName(QStringLiteral("OkAdd"));
    OkAdd->setDefault(true);
    CancelAdd = new QPushButton(QStringLiteral("&Close"), this);
    CancelAdd->setObjectName(QStringLiteral("CancelAdd"));

    cboStartFrom = new QComboBox(this);
    cboStartFrom->setObjectName(QStringLiteral("cboStartFrom"));
    // As wide as the other boxes; its list opens wide enough for the longest
    // description and file name it offers.
    cboStartFrom->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboStartFrom->setMinimumContentsLength(32);
    lblStartFrom = new QLabel(QStringLiteral("Start From:"), this);
    lblStartFrom->setBuddy(cboStartFrom);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Report Name:"), fldRptName);
    form->addRow(QStringLiteral("Report Description:"), fldRptDesc);
    form->addRow(QStringLiteral("Database:"), fldDatabase);
    form->addRow(QStringLiteral("Report Type:"), fldReportType);
    form->addRow(lblNumOfLabels, fldNumOfLabels);
    form->addRow(QStringLiteral("Report Usage"), fldReportUsage);
    form->addRow(QStringLiteral("Module:"), fldModule);
    form->addRow(QStringLiteral("Printer Type:"), cboPrinterType);
    form->addRow(QStringLiteral("Report Orientation"), cboOrientation);
    form->addRow(lblStartFrom, cboStartFrom);
    lblStartFrom->hide();
    cboStartFrom->hide();
    lblNumOfLabels->hide();
    fldNumOfLabels->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkAdd);
    buttons->addWidget(CancelAdd);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(vseDateFrame);
    layout->addWidget(vseMailMergeFrame);
    layout->addLayout(buttons);

    connect(OkAdd, &QPushButton::clicked, this, &RptAdd::OkAdd_Click);
    connect(CancelAdd, &QPushButton::clicked, this, &RptAdd::reject);
    connect(cboStartFrom, &QComboBox::currentIndexChanged, this, [this] {
        try {
            cboStartFrom->setToolTip(cboStartFrom->currentText());
            takeSettingsOf(cboStartFrom->currentData().toString());
        } catch (const std::exception& e) {
            ShowErrorBox(QStringLiteral("RptAdd.cboStartFrom_Click"), e);
        }
    });
    connect(fldReportType, &GridCombo::valueChanged, this, [this] {
        try {
            showNumberOfLabels();
        } catch (const std::exception& e) {
            ShowErrorBox(QStringLiteral("RptAdd.fldReportType_LostFocus"), e);
        }
    });
}

RptAdd::~RptAdd() = default;

void RptAdd::showNumberOfLabels()
{
    // Nothing hides the box again: a count typed for a label stays in the row.
    if (fldReportType->Value().toString() == QLatin1String("Label")) {
        lblNumOfLabels->show();
        fldNumOfLabels->show();
    }
}

void RptAdd::Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    try {
        dao::Database& system = *requireSystemDatabase(QStringLiteral("RptAdd"));
        fillCombo(fldDatabase, ReportCatalogue::databases(system), {QStringLiteral("Database_Name")});
        if (mailMergeMode()) {
            const auto modules = system.OpenRecordset(QStringLiteral("SELECT * FROM Modules WHERE [MailMergeModule] <> 0 "
                                                                     "ORDER BY [Modules]"),
                                                      dao::dbOpenSnapshot);
            fillCombo(fldModule, modules, {QStringLiteral("Modules")});
        } else {
            fillCombo(fldModule, ReportCatalogue::modules(system), {QStringLiteral("Modules")});
        }
        fillCombo(fldDateRange, ReportCatalogue::dateRanges(system),
                  {QStringLiteral("Range_Code"), QStringLiteral("Range_Description")});
        if (mailMergeMode()) {
            fillCombo(fldReportType, {QStringLiteral("MailMerge")});
            vseDateFrame->hide();
            vseMailMergeFrame->show();
            fillCombo(cboMergeDocumentType, ReportCatalogue::mergeDocumentTypes(system),
                      {QStringLiteral("MergeDocumentType"), QStringLiteral("Description")});
        } else {
            fillCombo(fldReportType, {QStringLiteral("Label"), QStringLiteral("Report")});
            vseDateFrame->show();
            vseMailMergeFrame->hide();
        }
        if (!mailMergeMode() && m_mode == QLatin1String("Add")) {
            // A new report's file: empty, or a copy of a listed report whose file is there.
            cboStartFrom->addItem(QStringLiteral("An empty report"), QString());
            const QString folder = reportsFolder();
            for (const auto rows = ReportCatalogue::listedReports(system); !rows->EOF_(); rows->MoveNext()) {
                const QString name = rows->Fields(QStringLiteral("RptName")).Value().toString();
                if (!QFileInfo(ReportCatalogue::reportFile(folder, name)).isFile()) { continue; }
                cboStartFrom->addItem(QStringLiteral("A copy of %1 (%2)")
                                          .arg(rows->Fields(QStringLiteral("Report_Description")).Value().toString(), name),
                                      name);
            }
            cboStartFrom->view()->setMinimumWidth(cboStartFrom->view()->sizeHintForColumn(0) +
                                                  cboStartFrom->view()->verticalScrollBar()->sizeHint().width());
            lblStartFrom->show();
            cboStartFrom->show();
        }
        fillCombo(fldReportUsage, {QStringLiteral("User"), QStringLiteral("System")});
        fillCombo(cboPrinterType, {QStringLiteral("LaserPrinter"), QStringLiteral("LabelPrinter")});
        fillCombo(cboOrientation, {QStringLiteral("Portrait"), QStringLiteral("Landscape")});
        const auto all = ReportCatalogue::allReports(system);
        for (int i = 0; i < all->FieldCount(); ++i) { m_fieldTypes.insert(all->Fields(i).Name(), all->Fields(i).Type()); }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("RptAdd.FormLoad"), e);
    }
}

void RptAdd::takeSettingsOf(const QString& source)
{
    if (source.isEmpty() || !m_activated) { return; }
    const auto row = ReportCatalogue::reportRow(*requireSystemDatabase(QStringLiteral("RptAdd")), source);
    if (row->BOF() && row->EOF_()) { return; }
    // The copy reads what its source reads, for the same dates and on the
    // same printer; its name and description are the person's own.
    for (QWidget* control : boundControls()) {
        const QString field = BoundControls::GetDataField(control);
        if (field.compare(QLatin1String("RptName"), Qt::CaseInsensitive) == 0 ||
            field.compare(QLatin1String("Report_Description"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        BoundControls::showValue(control, row->Fields(field).Type(), row->Fields(field).Value());
    }
    showNumberOfLabels();
}

QList<QWidget*> RptAdd::boundControls() const { return BoundControls::boundControls(this); }

void RptAdd::Activate()
{
    if (m_activated) { return; }
    m_activated = true;
    try {
        for (QWidget* control : boundControls()) {
            BoundControls::blankControl(control, m_fieldTypes.value(BoundControls::GetDataField(control), 10));
        }
        if (m_mode == QLatin1String("Copy") || m_mode == QLatin1String("AddCopy")) {
            fldDatabase->setValue(m_presetDatabase);
            fldModule->setValue(m_presetModule);
            fldReportType->setValue(m_presetReportType);
            fldReportUsage->setValue(m_presetReportUsage);
            vseMailMergeFrame->setTitle(
                (m_mode == QLatin1String("Copy") ? QStringLiteral("Creating New MailMerge Document from existing document: ")
                                                 : QStringLiteral("Add New MailMerge Document using settings from existing "
                                                                  "document: ")) +
                m_rptName);
        } else if (m_mode != QLatin1String("Add")) {
            const auto row = ReportCatalogue::reportRow(*requireSystemDatabase(QStringLiteral("RptAdd")), m_rptName);
            if (!(row->BOF() && row->EOF_())) {
                for (QWidget* control : boundControls()) {
                    const QString field = BoundControls::GetDataField(control);
                    BoundControls::showValue(control, row->Fields(field).Type(), row->Fields(field).Value());
                }
            }
            showNumberOfLabels();
        }
        m_shown = snapshot();
        fldRptName->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("RptAdd.FormActivate"), e);
    }
}

void RptAdd::showEvent(QShowEvent* event)
{
    Load();
    QDialog::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        place();
    }
    Activate();
}

void RptAdd::place()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) {
        CenterForm(*this);
        return;
    }
    // Over the main window, within its area, at the size its controls ask for.
    const QRect room = owner->geometry();
    // The title bar and borders, once the window has them.
    const QRect outside = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outside.left(), inner.top() - outside.top(), outside.right() - inner.right(),
                         outside.bottom() - inner.bottom());
    const QSize inside = room.size().shrunkBy(frame);
    resize(sizeHint().expandedTo(minimumSizeHint()).boundedTo(inside));
    const QSize outer = size().grownBy(frame);
    const int x = room.left() + std::max(0, (room.width() - outer.width()) / 2);
    const int y = room.top() + std::max(0, (room.height() - outer.height()) / 2);
    move(x, y);
}

QVariantMap RptAdd::controlValues() const
{
    QVariantMap values;
    for (QWidget* control : boundControls()) {
        const QString field = BoundControls::GetDataField(control);
        QVariant value = BoundControls::readBack(control, m_fieldTypes.value(field, 10));
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) { value = QVariant(); }
        values.insert(field, value);
    }
    return values;
}

QVariantMap RptAdd::snapshot() const
{
    QVariantMap values;
    for (QWidget* control : boundControls()) {
        values.insert(BoundControls::GetDataField(control), BoundControls::controlValue(control));
    }
    return values;
}

bool RptAdd::changed() const { return snapshot() != m_shown; }

bool RptAdd::saveRow(const QString& procedure)
{
    try {
        reports::saveReportRow(*requireSystemDatabase(QStringLiteral("RptAdd")), m_mode == QLatin1String("Modify") ? m_rptName : QString(),
                               controlValues());
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(procedure, e);
        return false;
    }
}

void RptAdd::OkAdd_Click()
{
    const QString procedure = QStringLiteral("RptAdd.OkAddClick");
    try {
        const bool copy = m_mode == QLatin1String("Copy");
        if (copy || m_mode == QLatin1String("AddCopy")) {
            const QString name = fldRptName->text();
            if (name.isEmpty()) {
                MsgBox(QStringLiteral("Please Enter New Document Name"));
                fldRptName->setFocus();
                return;
            }
            // A document lies directly in the documents folder.
            if (!reports::isPlainFileName(name)) {
                throw AppError(52, QStringLiteral("Quenzar"), QStringLiteral("Bad file name or number: ") + name);
            }
            const QString target = ReportCatalogue::mailMergeDocument(mailMergeFolder(), name);
            if (copy) {
                // Copying a document onto itself would delete it first.
                if (name.compare(m_rptName, Qt::CaseInsensitive) == 0) {
                    throw AppError(58, QStringLiteral("Quenzar"),
                                   QStringLiteral("File already exists: the copy needs a name other than ") + m_rptName);
                }
                if (funcFile::FileExists(target)) {
                    if (MsgBox(QStringLiteral("Do you want to Overwrite the Existing Document?"),
                               MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                               QStringLiteral("Word Document Already Exist:")) != MsgAnswer::Yes) {
                        MsgBox(QStringLiteral("File Copy Operation has been Cancel"));
                        return;
                    }
                }
                reports::copyDocument(mailMergeFolder(), m_rptName, name);
            } else if (!funcFile::FileExists(target)) {
                // The folder named, so that the person knows where to put it.
                MsgBox(QStringLiteral("Please copy your Word Document into the Merge Document Folder.\n\n") +
                           mailMergeFolder(),
                       MsgButtons::OKCancel | MsgButtons::Information, QStringLiteral("Word Document Document Does not Exist:"));
                return;
            }
        }
        if (!mailMergeMode() && m_mode == QLatin1String("Add")) {
            if (!addReport(procedure)) { return; }
        } else if (!saveRow(procedure)) {
            return;
        }
        m_closing = true;
        accept();
    } catch (const std::exception& e) {
        ShowErrorBox(procedure, e);
    }
}

bool RptAdd::addReport(const QString& procedure)
{
    const QString name = fldRptName->text();
    if (!reports::isPlainFileName(name)) {
        throw AppError(52, QStringLiteral("Quenzar"), QStringLiteral("Bad file name or number: ") + name);
    }
    const QString folder = reportsFolder();
    const QString source = cboStartFrom->currentData().toString();
    const QString existing = ReportCatalogue::reportFile(folder, name);
    const bool there = QFileInfo(existing).isFile();
    if (!source.isEmpty()) {
        if (source.compare(name, Qt::CaseInsensitive) == 0) {
            throw AppError(58, QStringLiteral("Quenzar"),
                           QStringLiteral("File already exists: the copy needs a name other than ") + source);
        }
        if (there && MsgBox(QStringLiteral("The report file %1 already exists.").arg(QFileInfo(existing).fileName()) +
                                QStringLiteral("\n\nDo you want to replace it with a copy of %1?").arg(source),
                            MsgButtons::YesNo | MsgButtons::Exclamation | MsgButtons::DefaultButton2,
                            QStringLiteral("Replace Report File:")) != MsgAnswer::Yes) {
            return false;
        }
    }
    // An empty report leaves a file already there as it is: the row names it.
    const bool makeFile = !source.isEmpty() || !there;
    if (makeFile) { reports::startReportFile(folder, name, source, fldRptDesc->text()); }
    if (saveRow(procedure)) { return true; }
    // The row could not be saved: a file made for it alone goes again.
    if (makeFile && !there) { QFile::remove(ReportCatalogue::reportFile(folder, name)); }
    return false;
}

void RptAdd::reject()
{
    if (!m_closing && !settleChanges()) { return; }
    m_closing = true;
    QDialog::reject();
}

bool RptAdd::settleChanges()
{
    try {
        if (m_mode != QLatin1String("Modify") || !m_activated || !changed()) { return true; }
        const int answer = MsgBox(kSaveQuestion, MsgButtons::YesNoCancel | MsgButtons::Information | MsgButtons::DefaultButton2,
                                  QStringLiteral("Save Option"));
        if (answer == MsgAnswer::Cancel) { return false; }
        return answer != MsgAnswer::Yes || saveRow(QStringLiteral("RptAdd.CancelAdd_Click"));
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("RptAdd.CancelAdd_Click"), e);
        return false;
    }
}
