#include "orders/InvoicePrinting.h"

#include "core/Globals.h"
#include "core/ReportDatabases.h"
#include "core/clsData.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/VbValue.h"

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
        // The provider's invoices are Word mail-merge documents.
        throw AppError(429, QStringLiteral("Quenzar"),
                       QStringLiteral("The provider's invoices are Word mail-merge documents, which this program cannot print."));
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
