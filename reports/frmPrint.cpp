#include "reports/frmPrint.h"

#include "core/CommonDialog.h"
#include "core/RequireDatabase.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ReportDatabases.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/clsData.h"
#include "core/controls/BoxEvents.h"
#include "core/controls/DateCombo.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/print/PrintPreview.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRender.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportPrintOptions.h"
#include "reports/ReportWorkbook.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kRptNameRole = Qt::UserRole;
constexpr int kDateRangeRole = Qt::UserRole + 1;
const QString kWorkbook = QStringLiteral("Workbook");

QString descriptionText(dao::Recordset& rs, const char* field)
{
    const QVariant v = rs.Fields(QLatin1String(field)).Value();
    return v.isNull() ? QString() : v.toString();
}


} // namespace

frmPrint::frmPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Daily Report Print Options"));

    fldReportDescription = new QComboBox(this);
    fldReportDescription->setObjectName(QStringLiteral("fldReportDescription"));
    fldReportDescription->setMinimumContentsLength(40);
    fldDestination = new QComboBox(this);
    fldDestination->setObjectName(QStringLiteral("fldDestination"));
    fldDestination->setEditable(true);
    fldDestination->addItems({QStringLiteral("Display"), QStringLiteral("Printer")});
    fldDestination->setCurrentIndex(-1);

    Frame1 = new QGroupBox(QStringLiteral("Date Option"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    optSingleDate = new QRadioButton(QStringLiteral("Single Date"), Frame1);
    optSingleDate->setObjectName(QStringLiteral("Option1_0"));
    optDateRange = new QRadioButton(QStringLiteral("Date Range"), Frame1);
    optDateRange->setObjectName(QStringLiteral("Option1_1"));
    optSingleDate->setChecked(true);
    auto* options = new QVBoxLayout(Frame1);
    options->addWidget(optSingleDate);
    options->addWidget(optDateRange);

    Frame2 = new QGroupBox(QStringLiteral("Single Date"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    fldDate = new DateCombo(Frame2);
    fldDate->setObjectName(QStringLiteral("fldDate"));
    auto* single = new QFormLayout(Frame2);
    single->addRow(QStringLiteral("Date:"), fldDate);

    Frame3 = new QGroupBox(QStringLiteral("Date Range"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    fldBeginDate = new DateCombo(Frame3);
    fldBeginDate->setObjectName(QStringLiteral("fldBeginDate"));
    fldEndDate = new DateCombo(Frame3);
    fldEndDate->setObjectName(QStringLiteral("fldEndDate"));
    auto* range = new QFormLayout(Frame3);
    range->addRow(QStringLiteral("Begin Date:"), fldBeginDate);
    range->addRow(QStringLiteral("End Date:"), fldEndDate);
    Frame3->hide();
    for (QGroupBox* frame : {Frame1, Frame2, Frame3}) { frame->setEnabled(false); }

    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* choice = new QFormLayout;
    choice->addRow(QStringLiteral("Report Description:"), fldReportDescription);
    choice->addRow(QStringLiteral("Destination:"), fldDestination);
    auto* dates = new QHBoxLayout;
    dates->addWidget(Frame1);
    dates->addWidget(Frame2, 1);
    dates->addWidget(Frame3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(dates);
    layout->addLayout(buttons);

    connect(fldReportDescription, &QComboBox::currentIndexChanged, this, &frmPrint::reportChosen);
    // The dates shown follow the option chosen, by the mouse, the keyboard or a screen reader.
    BoxEvents::onChosen(optSingleDate, [this] { dateOptionClicked(); });
    BoxEvents::onChosen(optDateRange, [this] { dateOptionClicked(); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmPrint::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrint::cmdCancel_Click);
}

frmPrint::~frmPrint() = default;

void frmPrint::showEvent(QShowEvent* event)
{
    Load();
    QDialog::showEvent(event);
}

void frmPrint::Load()
{
    if (m_loaded) { return; }
    m_loaded = true;
    try {
        CenterForm(*this);
        const auto rows = ReportCatalogue::moduleReports(*requireSystemDatabase(QStringLiteral("DailyPrt")), m_module);
        const QSignalBlocker quiet(fldReportDescription);
        fldReportDescription->clear();
        for (; !rows->EOF_(); rows->MoveNext()) {
            fldReportDescription->addItem(descriptionText(*rows, "Report_Description"));
            const int i = fldReportDescription->count() - 1;
            fldReportDescription->setItemData(i, descriptionText(*rows, "RptName"), kRptNameRole);
            fldReportDescription->setItemData(i, rows->Fields(QStringLiteral("DateRange")).Value(), kDateRangeRole);
        }
        fldReportDescription->setCurrentIndex(-1);
        fldDestination->setCurrentText(reports::openingDestination());
        fldDate->setDate(QDate::currentDate());
        m_application = std::make_unique<report::Application>();
    } catch (const AppError& e) {
        ShowErrorBox(QStringLiteral("DailyPrt.FormLoad"), e);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("DailyPrt.FormLoad"), e);
    }
}

void frmPrint::reportChosen()
{
    const QVariant range = fldReportDescription->currentData(kDateRangeRole);
    // A row without a date range takes no date.
    const bool dated = fldReportDescription->currentIndex() >= 0 && !range.isNull() && range.toInt() != 0;
    for (QGroupBox* frame : {Frame1, Frame2, Frame3}) { frame->setEnabled(dated); }
    // A report whose row promises its rows in a workbook offers that destination too.
    const int workbook = fldDestination->findText(kWorkbook);
    const bool offered = fldReportDescription->currentIndex() >= 0 && reports::exportsToWorkbook(fldReportDescription->currentText());
    if (offered && workbook < 0) {
        fldDestination->addItem(kWorkbook);
    } else if (!offered && workbook >= 0) {
        const QString typed = fldDestination->currentText();
        fldDestination->removeItem(workbook);
        fldDestination->setCurrentText(typed == kWorkbook ? QString() : typed);
    }
}

void frmPrint::dateOptionClicked()
{
    try {
        const bool single = optSingleDate->isChecked();
        Frame2->setVisible(single);
        Frame3->setVisible(!single);
        if (single) {
            fldDate->setDate(QDate::currentDate());
        } else {
            fldBeginDate->setDate(QDate::currentDate());
            fldEndDate->setDate(QDate::currentDate());
        }
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Option1Click:  ") + QString::fromUtf8(e.what()));
    }
}

void frmPrint::cmdPrint_Click()
{
    const QString procedure = QStringLiteral("DailyPrt.cmdPrintClick");
    try {
        if (fldReportDescription->currentIndex() < 0) {
            MsgBox(QStringLiteral("You must select a Report to Print!!"));
            return;
        }
        const std::shared_ptr<dao::Database> system = requireSystemDatabase(QStringLiteral("DailyPrt"));
        const auto settings = ReportCatalogue::printSettings(*system, fldReportDescription->currentData(kRptNameRole).toString());
        if (settings->EOF_()) {
            throw AppError(3021, QStringLiteral("DAO.Recordset"), QStringLiteral("No current record."));
        }
        const QString rptName = descriptionText(*settings, "RptName");
        const QString dateField = descriptionText(*settings, "DateField");
        const QString orientation = descriptionText(*settings, "Orientation");
        const QString printerType = descriptionText(*settings, "PrinterType");
        const QString description = descriptionText(*settings, "Report_Description");

        const reports::Destination destination = reports::destinationOf(fldDestination->currentText());
        if (destination == reports::Destination::None) {
            MsgBox(QStringLiteral("Please Select Output Type!!"));
            return;
        }
        reports::rememberDestination(destination);
        reports::PrintRequest request;
        request.companyName = gclsData ? ReportCatalogue::companyName(*system, gclsData->LocationNum()) : QString();
        request.dateField = dateField;
        if (optSingleDate->isChecked()) {
            request.dates = {reports::DateOption::SingleDate, fldDate->date(), {}, {}};
        } else {
            request.dates = {reports::DateOption::DateRange, {}, fldBeginDate->date(), fldEndDate->date()};
        }
        request.forInstaller = m_module == QLatin1String("Installer");
        request.installerId = m_installerId;

        if (!m_application) { m_application = std::make_unique<report::Application>(); }
        m_report = m_application->OpenReport(reportFilePath(rptName));
        reports::applyPrintRequest(*m_report, request);
        if (destination == reports::Destination::Workbook) {
            exportWorkbook(description);
            return;
        }

        const auto user = system->OpenRecordset(QStringLiteral("SELECT * FROM USERS WHERE [USERID] = :UserID"),
                                                dao::dbOpenSnapshot, 0, {{QStringLiteral("UserID"), gsUserID}});
        const reports::ProfilePrinter printer = reports::profilePrinter(user.get(), printerType);
        if (printer.notice) {
            MsgBox(reports::profilePrinterNotice(), MsgButtons::OKOnly | MsgButtons::Information,
                   QStringLiteral("Invalid Printer Information:"));
        } else if (printer.selected) {
            m_report->SelectPrinter(printer.driver, printer.name, printer.port);
        }
        m_report->setPaperOrientation(reports::orientationOf(orientation));
        if (m_report->HasSavedData() &&
            MsgBox(QStringLiteral("This Report has Saved Data, Do you want to Refresh Data?"),
                   MsgButtons::YesNo | MsgButtons::Information, QStringLiteral("Report Contains Saved Data:")) ==
                MsgAnswer::Yes) {
            m_report->DiscardSavedData();
        }
        const WaitCursor hourglass;
        if (destination == reports::Destination::Print) {
            m_report->PrintOut();
        } else {
            // Shown over this modal window, so that the person can page through it.
            print::PrintPreviewWindow* preview = m_report->Preview(description);
            preview->hide();
            preview->setWindowModality(Qt::ApplicationModal);
            preview->showMaximized();
        }
    } catch (const AppError& e) {
        if (e.number() == report::ReportError::DatabaseLocation) {
            ShowErrorBox(QStringLiteral("CountPrt.OkButtonClick"), e,
                         QStringLiteral("\rSolution: Open the Report with Edit Report in Setup Reports and Update "
                                        "the Database Location of its Tables"));
        } else if (e.number() == report::ReportError::FormulaError) {
            ShowErrorBox(QStringLiteral("CountPrt.OkButtonClick"), e,
                         QStringLiteral("\rSolution: Open the Report with Edit Report in Setup Reports and Preview "
                                        "it there, this will help you debug the Report's Formulas.\rYou could have "
                                        "a formula dividing by Zero."));
        } else {
            ShowErrorBox(procedure, e);
        }
    } catch (const std::exception& e) {
        ShowErrorBox(procedure, e);
    }
}

void frmPrint::exportWorkbook(const QString& description)
{
    FileDialogRequest save;
    save.kind = FileDialogRequest::Save;
    save.title = QStringLiteral("Save the Report's Rows as a Workbook");
    save.nameFilters = {QStringLiteral("Excel Workbook (*.xlsx)")};
    save.owner = this;
    std::optional<QString> path = fileDialogService().getFileName(save);
    if (!path) { return; }
    if (!path->endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) { *path += QStringLiteral(".xlsx"); }
    const WaitCursor hourglass;
    const report::ReportRows rows = m_report->ExportRows();
    reports::writeReportWorkbook(rows, description, *path);
    MsgBox(QStringLiteral("%1 row(s) of \"%2\" were written to the workbook %3.").arg(rows.rows.size()).arg(description, *path),
           MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Workbook Written:"));
}

void frmPrint::cmdCancel_Click()
{
    try {
        const WaitCursor hourglass;
        close();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("DailyPrt.cmdCancelClick"), e);
    }
}
