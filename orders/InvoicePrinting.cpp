#include "orders/InvoicePrinting.h"

#include "core/FileFunctions.h"
#include "core/Globals.h"
#include "core/MailMergeFile.h"
#include "core/ProgramPrinter.h"
#include "core/ReportDatabases.h"
#include "core/ReportsFolder.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/print/PrintDialogs.h"
#include "platform/print/PrintOutput.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "platform/word/WordProcessor.h"

#include <QtCore/QFileInfo>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <optional>

namespace orders {

namespace {

const QString kCustomersCopy = QStringLiteral("Quenzar: Invoice - Customer's Copy");
const QString kInstallersCopy = QStringLiteral("Quenzar: Invoice - Installer's Copy");

[[noreturn]] void notSet()
{
    raiseRuntimeError(RuntimeError::ObjectNotSet, QStringLiteral("Quenzar"));
}

clsData& globalData()
{
    if (!gclsData) { notSet(); }
    return *gclsData;
}

std::shared_ptr<dao::Database> opened(std::shared_ptr<dao::Database> db)
{
    if (!db) { notSet(); }
    return db;
}

// Previews or prints one report file for the order as the output mode says.
void output(report::Application& application, const QString& fileName, const QString& selection, int mode,
            const QString& title)
{
    const std::shared_ptr<report::Report> paper = application.OpenReport(reportFilePath(fileName));
    paper->setRecordSelectionFormula(selection);
    if (mode == 0 || mode == 1) {
        paper->Preview(title);
    } else if (mode == 2 || mode == 3) {
        paper->PrintOut(false);
    }
}

// The merged document printed on the printer of Printer Setup; with "Save as
// PDF" chosen there, saved where the person says (nothing when cancelled).
void printMerged(const QString& document, const QString& dataFile)
{
    QPrinter& printer = programPrinter();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        QString path = printer.outputFileName();
        if (path.isEmpty()) {
            const std::optional<QString> chosen =
                print::printDialogs().pdfFileName(print::pdfFileNameFor(QFileInfo(document).completeBaseName()));
            if (!chosen) { return; }
            path = *chosen;
        }
        word::mergeToPdf(document, dataFile, path);
        return;
    }
    print::PrinterOutput(printer).checkReady();
    const QString name = printer.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : printer.printerName();
    word::mergeAndPrint(document, dataFile, name);
}

// The Word path: the data file, then the merge document in the word processor
// as the output mode says.
void openWordInvoice(clsData& data, dao::Database& db, const OrderPapers& papers, dao::Recordset& provider)
{
    const auto text = [&provider](const char* field) {
        const QVariant v = provider.Fields(QLatin1String(field)).Value();
        return vb::IsNull(v) ? QString() : vb::CStr(v);
    };
    const std::optional<double> promotionType = vb::parseNumber(papers.promotionTypeID.trimmed());
    QString documentName;
    if (promotionType && *promotionType == 1) {
        documentName = text("WordInvoiceDoc");
    } else if (promotionType && *promotionType == 2) {
        documentName = text("ServiceDoc");
    }
    auto rows = db.OpenRecordset(QStringLiteral("qryReport_WordInvoice1"), dao::dbOpenSnapshot, dao::dbReadOnly,
                                 {{QStringLiteral("parmLocationNum"), vb::CLng(papers.locationNum)},
                                  {QStringLiteral("parmCustNum"), vb::CLng(papers.custNum)},
                                  {QStringLiteral("parmOrderNum"), vb::CLng(papers.orderNum)}});
    if (!data.CreateWordInvoiceFile(*rows, mailMergeDataFile())) {
        MsgBox(QStringLiteral("Error Creating Word Merge File"), MsgButtons::OKOnly | MsgButtons::Information,
               QStringLiteral("Contact Support:"));
        return;
    }
    const int mode = data.PrintInvoicesToScreen();
    if (mode < 0 || mode > 2) { return; }
    const QString document = funcFile::ResolvedPath(mailMergeFolder() + documentName);
    if (documentName.isEmpty() || !QFileInfo(document).isFile()) {
        throw AppError(word::WordError::MissingDocument, QStringLiteral("Quenzar"),
                       QStringLiteral("The merge document \"%1\" is not in the mail-merge documents folder %2.")
                           .arg(documentName, mailMergeFolder()));
    }
    switch (mode) {
    case 0: word::showNewDocument(document); break;
    case 1: word::mergeAndShow(document, mailMergeDataFile()); break;
    default: printMerged(document, mailMergeDataFile()); break;
    }
}

} // namespace

QString orderSelection(const QString& locationNum, const QString& orderNum)
{
    return QStringLiteral("{tblOrderHeader.LocationNum} = ") + QString::number(vb::CLng(locationNum)) +
           QStringLiteral(" AND {tblOrderHeader.OrderNum} = ") + QString::number(vb::CLng(orderNum));
}

void printOrderPapers(const OrderPapers& papers)
{
    clsData& data = globalData();
    const std::shared_ptr<dao::Database> db = opened(data.dbData());
    auto provider = db->OpenRecordset(QStringLiteral("SELECT UseWordInvoice, WordInvoiceDoc, PrintOurContract, WordContractDoc, "
                                                     "ServiceDoc FROM tlkpProgrammingProviders WHERE ProgrammingProviderID = "
                                                     ":ProgrammingProviderID"),
                                      dao::dbOpenSnapshot, dao::dbReadOnly,
                                      {{QStringLiteral("ProgrammingProviderID"), papers.programmingProviderID}});
    const QVariant useWord = provider->Fields(QStringLiteral("UseWordInvoice")).Value();
    if (vb::IsNull(useWord) || vb::CBool(useWord)) {
        openWordInvoice(data, *db, papers, *provider);
        return;
    }

    const QString selection = orderSelection(papers.locationNum, papers.orderNum);
    const int mode = data.PrintInvoicesToScreen();
    report::Application application;
    output(application, kInvoiceReport, selection, mode, kCustomersCopy);

    auto defaults = opened(data.dbSystem())->OpenRecordset(
        QStringLiteral("SELECT PrintInstallerWorksheet FROM Defaults WHERE [DefaultModule] = ") +
            QString::number(data.LocationNum()),
        dao::dbOpenSnapshot, dao::dbReadOnly);
    if (!defaults->EOF_()) {
        const QVariant worksheet = defaults->Fields(QStringLiteral("PrintInstallerWorksheet")).Value();
        if (!vb::IsNull(worksheet) && vb::CBool(worksheet)) {
            output(application, kWorksheetReport, selection, mode, kInstallersCopy);
        }
    }
}

} // namespace orders
