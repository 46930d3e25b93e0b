#include "reports/RptLst.h"

#include "core/ReportsFolder.h"
#include "core/RequireDatabase.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/ReportDatabases.h"
#include "core/WaitCursor.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEntry.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

ListingWindow::Settings reportListSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("RptLst");
    s.caption = QStringLiteral("Setup Reports");
    s.heading = QStringLiteral("Report Listing");
    s.keys = {{QStringLiteral("RptName"), KeyKind::Text}};
    s.recordKind = QStringLiteral("report");
    s.entryWindow = QStringLiteral("RptAdd");
    s.showPrint = true;
    s.rowCountShown = false;
    s.deleteByRight = true;
    s.columns = {{QStringLiteral("RptName"), QStringLiteral("RptName")},
                 {QStringLiteral("Report_Description"), QStringLiteral("Report Description")},
                 {QStringLiteral("Database"), QStringLiteral("Database")},
                 {QStringLiteral("ReportType"), QStringLiteral("Report Type")},
                 {QStringLiteral("NumOfLabels"), QStringLiteral("NumofLabels")},
                 {QStringLiteral("ReportUsage"), QStringLiteral("Report Usage")},
                 {QStringLiteral("Module"), QStringLiteral("Module")},
                 {QStringLiteral("DateRange"), QStringLiteral("Date Range")},
                 {QStringLiteral("DateField"), QStringLiteral("Date Field")}};
    return s;
}

} // namespace

RptLst::RptLst(QWidget* parent) : ListingWindow(reportListSettings(), parent)
{
    cmdEdit()->setText(QStringLiteral("&Modify"));
    cmdEdit()->setObjectName(QStringLiteral("ModifyButton"));
    cmdAdd()->setText(QStringLiteral("&Add"));
    cmdAdd()->setObjectName(QStringLiteral("AddRecord"));
    cmdDelete()->setText(QStringLiteral("&Delete"));
    cmdDelete()->setObjectName(QStringLiteral("DeleteRecord"));
    cmdPrint()->setText(QStringLiteral("&Print Report Listing"));
    cmdPrint()->setObjectName(QStringLiteral("cmdReport"));
    cmdClose()->setObjectName(QStringLiteral("CloseForm"));
    cmdEditReport = new QPushButton(QStringLiteral("&Edit Report"), this);
    cmdEditReport->setObjectName(QStringLiteral("cmdEditReport"));
    buttonBand()->insertWidget(buttonBand()->indexOf(cmdPrint()), cmdEditReport);

    // The entry window of this list is a modal dialog of its own modes: Add,
    // Modify and Delete are this window's, not the template's.
    QObject::disconnect(cmdAdd(), SIGNAL(clicked(bool)), this, nullptr);
    QObject::disconnect(cmdEdit(), SIGNAL(clicked(bool)), this, nullptr);
    QObject::disconnect(cmdDelete(), SIGNAL(clicked(bool)), this, nullptr);
    QObject::disconnect(gridTable(), SIGNAL(doubleClicked(QModelIndex)), this, nullptr);
    connect(cmdAdd(), &QPushButton::clicked, this, &RptLst::AddRecord_Click);
    connect(cmdEdit(), &QPushButton::clicked, this, &RptLst::ModifyButton_Click);
    connect(gridTable(), &QTableView::doubleClicked, this, [this] {
        if (cmdEdit()->isEnabled()) { ModifyButton_Click(); }
    });
    connect(cmdDelete(), &QPushButton::clicked, this, &RptLst::DeleteRecord_Click);
    connect(cmdEditReport, &QPushButton::clicked, this, &RptLst::cmdEditReport_Click);
}

void RptLst::openListing()
{
    showRows(ReportCatalogue::listedReports(*requireSystemDatabase(QStringLiteral("RptLst"))));
}

dao::Recordset* RptLst::currentRow()
{
    const std::shared_ptr<dao::Recordset> rs = recordset();
    if (!rs || (rs->BOF() && rs->EOF_())) { return nullptr; }
    if (gridTable()->currentIndex().isValid()) { model()->setCurrentRow(gridTable()->currentIndex().row()); }
    if (rs->BOF() || rs->EOF_()) { return nullptr; }
    return rs.get();
}

void RptLst::readAgain()
{
    refresh();
}

void RptLst::AddRecord_Click()
{
    try {
        windowOpeners().openModal(QStringLiteral("RptAdd"), {{QStringLiteral("PushedButton"), QStringLiteral("Add")}});
        readAgain();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("RptLst.AddRecordClick"), e);
    }
}

void RptLst::ModifyButton_Click()
{
    try {
        dao::Recordset* row = currentRow();
        if (!row) { return; }
        const QString name = row->Fields(QStringLiteral("RptName")).Value().toString();
        windowOpeners().openModal(QStringLiteral("RptAdd"), {{QStringLiteral("PushedButton"), QStringLiteral("Modify")},
                                                             {QStringLiteral("RptName"), name}});
        readAgain();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("RptLst.ModifyButtonClick"), e);
    }
}

void RptLst::DeleteRecord_Click()
{
    try {
        // Only a user with the delete right removes a report from the catalogue.
        if (!gbDeleteAuthority) { return; }
        dao::Recordset* row = currentRow();
        if (!row) { return; }
        const QString description = row->Fields(QStringLiteral("Report_Description")).Value().toString();
        const int answer = MsgBox(QStringLiteral("Do you want to DELETE this report?") + QStringLiteral("\n\n") + description,
                                  MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                  QStringLiteral("Delete Option"));
        if (answer != MsgAnswer::Yes) { return; }
        row->Delete();
        readAgain();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("RptLst.DeleteRecordClick"), e);
    }
}

void RptLst::printListing()
{
    try {
        if (!gclsData) { raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("RptLst")); }
        report::Application application;
        const std::shared_ptr<report::Report> list =
            application.OpenReport(ReportCatalogue::reportFile(reportsFolder(), QStringLiteral("RptLst.rpt")));
        list->PrintOut();
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("RptLst.cmdReportClick"), e);
    }
}

void RptLst::cmdEditReport_Click()
{
    const WaitCursor hourglass;
    try {
        dao::Recordset* row = currentRow();
        if (!row) { return; }
        const QString name = row->Fields(QStringLiteral("RptName")).Value().toString();
        const QString path = ReportCatalogue::reportFile(reportsFolder(), name);
        if (!QFileInfo(path).isFile()) {
            MsgBox(QStringLiteral("The Selected Report cannot be Found!"), MsgButtons::OKOnly | MsgButtons::Information,
                   QStringLiteral("Invalid Report Name:"));
            return;
        }
        // The program's own designer is its report writer, whatever the
        // organisation's setting for an outside one says.
        windowOpeners().show(QStringLiteral("frmReportDesigner"),
                             {{QStringLiteral("UserID"), gclsData ? gclsData->DBUserID() : QString()},
                              {QStringLiteral("PASSWORD"), gclsData ? gclsData->DBPassword() : QString()},
                              {QStringLiteral("ReportName"), path},
                              {QStringLiteral("LogonServer"), QStringLiteral("Quenzar")}},
                             [](QWidget& designer) {
                                 designer.setWindowTitle(QStringLiteral("Quenzar - Report Designer"));
                                 QMetaObject::invokeMethod(&designer, "OpenReport");
                             });
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("RptLst.cmdEditReportClick"), e);
    }
}
