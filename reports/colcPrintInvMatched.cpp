#include "reports/colcPrintInvMatched.h"

#include "core/clsData.h"
#include "platform/print/PrinterObject.h"

using print::PrinterObject;


colcPrintInvMatched::colcPrintInvMatched() = default;
colcPrintInvMatched::~colcPrintInvMatched() = default;

std::shared_ptr<clsPrintInvMatched> colcPrintInvMatched::Add(const QString& sSerialNum, const QString& sCardNum,
                                                             const QString& sAssignment)
{
    auto line = std::make_shared<clsPrintInvMatched>();
    line->setSerialNum(sSerialNum);
    line->setCardNum(sCardNum);
    line->setAssignment(sAssignment);
    return m_lines.addOrShow({sSerialNum, sCardNum}, line);
}

void colcPrintInvMatched::PrintBatch(const QString& txtDate, const QString& txtTitle, int NumCopies, int iPrintOther,
                                     const QString& sPaymentBatchNum, const QString& sEndingPeriodDate)
{
    PrinterObject& printer = print::Printer();
    for (int copy = 1; copy <= NumCopies; ++copy) {
        const bool printed = runPrintStep("PrintBatch", [&] {
            try {
                printer.setScaleMode(1);
                printer.setPrintQuality(-4);
                printer.setDrawWidth(2);
                printer.setFontName(QStringLiteral("arial"));
                printer.setFontTransparent(true);
                printer.setDocName(m_reportTitle);
                m_page.FindMargins(printer);
                runPrintStep("PrintMainHeader", [&] {
                    PrintMainHeader(printer, txtDate, txtTitle, iPrintOther, sPaymentBatchNum, sEndingPeriodDate);
                });
                runPrintStep("PrintRecords", [&] { PrintRecords(printer); });
                printer.EndDoc();
            } catch (...) {
                // Nothing of a copy that failed is printed, and nothing of it
                // is left for the next document.
                printer.KillDoc();
                throw;
            }
        });
        if (!printed) { return; }
    }
}

void colcPrintInvMatched::PrintMainHeader(PrinterObject& printer, const QString& txtDate, const QString& txtTitle,
                                          int iPrintOther, const QString& sPaymentBatchNum,
                                          const QString& sEndingPeriodDate)
{
    m_page.CurrentLineY = m_page.TopMargin;
    printer.setForeColor(Qt::black);

    printer.setFontSize(20);
    printer.setCurrentX(m_page.LeftMargin);
    printer.setCurrentY(m_page.CurrentLineY);
    printer.Print(m_reportTitle);
    const int titleHeight = clsPrintComm::twips(printer.TextHeight(m_reportTitle));

    printer.setFontSize(15);
    m_page.printRightAligned(printer, QStringLiteral("Records: ") + QString::number(Count()), m_page.CurrentLineY);
    m_page.SetNewY(titleHeight, 50);

    const QString dateText = QStringLiteral("Date: ") + txtDate;
    const int room = (m_page.PrintWidth - m_page.LeftMargin) - clsPrintComm::twips(printer.TextWidth(dateText));
    int subHeight = m_page.printHeaderText(printer, txtTitle, room);
    m_page.printRightAligned(printer, dateText, m_page.CurrentLineY);

    const QString batchText = QStringLiteral("Batch #: ") + sPaymentBatchNum;
    if (iPrintOther == 1 || iPrintOther == 2) {
        m_page.SetNewY(subHeight, 50);
        printer.setCurrentX(m_page.LeftMargin);
        printer.setCurrentY(m_page.CurrentLineY);
        printer.Print(batchText);
        subHeight = clsPrintComm::twips(printer.TextHeight(batchText));
        if (iPrintOther == 1) {
            m_page.printRightAligned(printer, QStringLiteral("Ending Period: ") + sEndingPeriodDate,
                                     m_page.CurrentLineY);
        }
    }
    m_page.SetNewY(subHeight, 50);
}

std::array<PrintColumnLayout, 3> colcPrintInvMatched::columns() const
{
    const double unit = (m_page.PrintWidth - m_page.LeftMargin) / 100.0;
    std::array<PrintColumnLayout, 3> columns;
    columns[0].ColumnWidth = clsPrintComm::twips(40 * unit);
    columns[0].ColumnXstartingPoint = m_page.LeftMargin;
    columns[1].ColumnWidth = clsPrintComm::twips(40 * unit);
    columns[1].ColumnXstartingPoint = clsPrintComm::twips(40 * unit + columns[0].ColumnXstartingPoint);
    columns[2].ColumnWidth = clsPrintComm::twips(20 * unit);
    columns[2].ColumnXstartingPoint = clsPrintComm::twips(40 * unit + columns[1].ColumnXstartingPoint);
    return columns;
}

void colcPrintInvMatched::PrintRecords(PrinterObject& printer)
{
    std::array<PrintColumnLayout, 3> layout = columns();
    // The captions the location's provider gives its numbers (none without a data folder open).
    if (gclsData) {
        layout[0].ColumnCaption = gclsData->SerialNumberCaption();
        layout[1].ColumnCaption = gclsData->CardNumberCaption();
    }
    layout[2].ColumnCaption = QStringLiteral("Assignment");
    m_page.PrintColumnHeader(printer, layout, 13);
    clsPrintComm::setRowFont(printer);

    bool shade = false;
    for (const auto& line : m_lines.items()) {
        layout[0].ColumnValue = line->SerialNum();
        layout[1].ColumnValue = line->CardNum();
        layout[2].ColumnValue = line->Assignment();
        const int rowHeight = m_page.measureRow(printer, layout);
        m_page.breakPageFor(printer, layout, rowHeight, 13);
        m_page.printRow(printer, layout, rowHeight, shade);
        shade = !shade;
    }
}
