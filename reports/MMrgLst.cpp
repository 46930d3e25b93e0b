#include "reports/MMrgLst.h"

#include "core/ReportsFolder.h"
#include "core/RequireDatabase.h"
#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/MailMergeFile.h"
#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "core/WindowHelpers.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

namespace {

ListingWindow::Settings mailMergeListSettings()
{
    ListingWindow::Settings s;
    s.windowName = QStringLiteral("MMrgLst");
    s.caption = QStringLiteral("Mail Merge Document Listing");
    s.listingSql = QStringLiteral("SELECT * FROM Reports INNER JOIN Modules ON Reports.Module = Modules.Modules WHERE "
                                  "(((Reports.ReportType)='MailMerge'));");
    s.keys = {{QStringLiteral("RptName"), KeyKind::Text}};
    s.recordKind = QStringLiteral("Mail Merge Document");
    s.entryWindow = QStringLiteral("RptAdd");
    s.variant = ListingWindow::Variant::Plain;
    s.deleteByRight = false;
    s.deleteForEveryone = true;
    s.rowCountShown = false;
    s.columns = {{QStringLiteral("RptName"), QStringLiteral("Document Name")},
                 {QStringLiteral("Database"), QStringLiteral("Database")},
                 {QStringLiteral("Report_Description"), QStringLiteral("Document Description")},
                 {QStringLiteral("ReportType"), QStringLiteral("Report Type")},
                 {QStringLiteral("NumOfLabels"), QStringLiteral("NumofLabels")},
                 {QStringLiteral("ReportUsage"), QStringLiteral("Report Usage")},
                 {QStringLiteral("Module"), QStringLiteral("Module")},
                 {QStringLiteral("DateRange"), QStringLiteral("Date Range")},
                 {QStringLiteral("DateField"), QStringLiteral("Date Field")}};
    return s;
}

QString textOf(dao::Recordset& row, const char* field)
{
    const QVariant value = row.Fields(QLatin1String(field)).Value();
    return vb::IsNull(value) ? QString() : vb::CStr(value);
}

QString documentPath(const QString& rptName) { return funcFile::ResolvedPath(mailMergeFolder() + rptName); }

void shortBox(const char* procedure, const std::exception& e)
{
    const auto* app = dynamic_cast<const AppError*>(&e);
    MsgBox(QLatin1String(procedure) + QStringLiteral(":  ") + (app ? app->description() : QString::fromUtf8(e.what())));
}

} // namespace

MMrgLst::MMrgLst(QWidget* parent) : ListingWindow(mailMergeListSettings(), parent)
{
    if (gclsData) { setDataDatabase(gclsData->dbSystem()); }
    cmdAdd()->setText(QStringLiteral("&Add"));
    cmdEdit()->setText(QStringLiteral("&Modify"));
    cmdEdit()->setObjectName(QStringLiteral("cmdModify"));
    cmdDelete()->setText(QStringLiteral("&Delete"));
    cmdCopy = new QPushButton(QStringLiteral("Copy Merge &Document"), this);
    cmdCopy->setObjectName(QStringLiteral("cmdCopy"));
    cmdEditDocument = new QPushButton(QStringLiteral("&Edit Word Mail Merge Document"), this);
    cmdEditDocument->setObjectName(QStringLiteral("cmdEditDocument"));
    buttonBand()->insertWidget(buttonBand()->indexOf(cmdEdit()) + 1, cmdCopy);
    buttonBand()->insertWidget(buttonBand()->indexOf(cmdCopy) + 1, cmdEditDocument);

    // The entry window is a modal dialog of its own modes: the commands are this window's.
    QObject::disconnect(cmdAdd(), SIGNAL(clicked(bool)), this, nullptr);
    QObject::disconnect(cmdEdit(), SIGNAL(clicked(bool)), this, nullptr);
    QObject::disconnect(cmdDelete(), SIGNAL(clicked(bool)), this, nullptr);
    QObject::disconnect(gridTable(), SIGNAL(doubleClicked(QModelIndex)), this, nullptr);
    connect(cmdAdd(), &QPushButton::clicked, this, &MMrgLst::cmdAdd_Click);
    connect(cmdEdit(), &QPushButton::clicked, this, &MMrgLst::cmdModify_Click);
    connect(gridTable(), &QTableView::doubleClicked, this, &MMrgLst::cmdModify_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &MMrgLst::cmdCopy_Click);
    connect(cmdEditDocument, &QPushButton::clicked, this, &MMrgLst::cmdEditDocument_Click);
    connect(cmdDelete(), &QPushButton::clicked, this, &MMrgLst::cmdDelete_Click);
}

dao::Recordset* MMrgLst::currentRow()
{
    const std::shared_ptr<dao::Recordset> rs = recordset();
    if (!rs || (rs->BOF() && rs->EOF_())) { return nullptr; }
    if (gridTable()->currentIndex().isValid()) { model()->setCurrentRow(gridTable()->currentIndex().row()); }
    if (rs->BOF() || rs->EOF_()) { return nullptr; }
    return rs.get();
}

void MMrgLst::openEntry(const QString& mode, bool presets, const QString& procedure)
{
    try {
        QVariantMap properties{{QStringLiteral("PushedButton"), mode}, {QStringLiteral("CallingForm"), QStringLiteral("MMRGLST")}};
        if (dao::Recordset* row = currentRow()) {
            properties.insert(QStringLiteral("RptName"), textOf(*row, "RptName"));
            if (presets) {
                properties.insert(QStringLiteral("Database"), textOf(*row, "Database"));
                properties.insert(QStringLiteral("Module"), textOf(*row, "Module"));
                properties.insert(QStringLiteral("ReportType"), textOf(*row, "ReportType"));
                properties.insert(QStringLiteral("ReportUsage"), textOf(*row, "ReportUsage"));
            }
        } else if (mode != QLatin1String("AddCopy")) {
            return;
        }
        windowOpeners().openModal(QStringLiteral("RptAdd"), properties);
        refresh();
    } catch (const std::exception& e) {
        shortBox(procedure.toLatin1().constData(), e);
    }
}

void MMrgLst::cmdAdd_Click() { openEntry(QStringLiteral("AddCopy"), true, QStringLiteral("cmdAddClick")); }

void MMrgLst::cmdCopy_Click() { openEntry(QStringLiteral("Copy"), true, QStringLiteral("cmdCopyClick")); }

void MMrgLst::cmdModify_Click() { openEntry(QStringLiteral("Modify"), false, QStringLiteral("cmdModifyClick")); }

void MMrgLst::cmdDelete_Click()
{
    try {
        dao::Recordset* row = currentRow();
        if (!row) { return; }
        if (MsgBox(QStringLiteral("All information will be Lost for this Mail Merge Document.\nChoose Yes to Delete this Document."),
                   MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2, QStringLiteral("Record Delete:")) !=
            MsgAnswer::Yes) {
            return;
        }
        const QString name = textOf(*row, "RptName");
        const bool withFile = MsgBox(QStringLiteral("Do you want to Delete the WORD Document from the Hard Drive?"),
                                     MsgButtons::YesNo | MsgButtons::Critical | MsgButtons::DefaultButton2,
                                     QStringLiteral("Word Document Delete:")) == MsgAnswer::Yes;
        if (withFile && !name.isEmpty()) {
            // The one file of that name, taken literally: never a pattern.
            const QString path = documentPath(name);
            if (QFileInfo(path).isFile() && !QFile::remove(path)) {
                throw AppError(75, QStringLiteral("Quenzar"), QStringLiteral("Path/File access error (%1)").arg(path));
            }
        }
        // Only the catalogue's row goes; its module stays.
        dataDatabase()->Execute(QStringLiteral("DELETE FROM Reports WHERE RptName = :RptName"),
                     {{QStringLiteral("RptName"), name}});
        refresh();
    } catch (const std::exception& e) {
        shortBox("cmdDeleteClick", e);
    }
}

void MMrgLst::cmdEditDocument_Click()
{
    const WaitCursor hourglass;
    try {
        dao::Recordset* row = currentRow();
        if (!row) {
            MsgBox(QStringLiteral("Please Select Mail Merge Document"), MsgButtons::OKOnly | MsgButtons::Information,
                   QStringLiteral("Selection Required:"));
            return;
        }
        const QString document = documentPath(textOf(*row, "RptName"));
        const auto sample = requireDataDatabase()->OpenRecordset(QStringLiteral("qryReport_WordInvoice1ForEditing"),
                                                              dao::dbOpenSnapshot, dao::dbReadOnly);
        if (!gclsData->CreateWordInvoiceFile(*sample, mailMergeDataFile())) {
            MsgBox(QStringLiteral("Error Creating Word Merge File"), MsgButtons::OKOnly | MsgButtons::Information,
                   QStringLiteral("Contact Support:"));
            return;
        }
        if (!QFileInfo(document).isFile()) {
            throw AppError(5174, QStringLiteral("Quenzar"), QStringLiteral("Sorry, we couldn't find your file (%1).").arg(document));
        }
        if (!shellService().openUrl(QUrl::fromLocalFile(document))) {
            MsgBox(QStringLiteral("MS Office/Word 97 or Higher is Required to Mail Merge"),
                   MsgButtons::OKOnly | MsgButtons::Information, QStringLiteral("Cannot Complete Merge:"));
        }
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("fldStatusFilterCloseUpErr"), e);
    }
}
