#include "reports/clsPrintPaymentRex.h"

#include "platform/print/PrinterObject.h"
#include "platform/runtime/VbValue.h"

#include <QtCore/QAbstractItemModel>
#include <QtGui/QColor>

using print::PrinterObject;

namespace {

const QString kTitle = QStringLiteral("Payment Reconciliation (IncomeIn)");

// Caption and share of the printed width of each printed column.
struct PrintedColumn {
    const char* caption;
    int share;
};
constexpr std::array<PrintedColumn, 9> kColumns{{{"Last Name", 13},
                                                 {"First Name", 13},
                                                 {"Serial #", 15},
                                                 {"Card #", 15},
                                                 {"Amount", 10},
                                                 {"ACT Dte", 10},
                                                 {"INT Dte", 10},
                                                 {"Cust #", 7},
                                                 {"Order #", 7}}};
constexpr int kAmountColumn = 4;

void printAt(PrinterObject& printer, int x, int y, const QString& text)
{
    printer.setCurrentX(x);
    printer.setCurrentY(y);
    printer.Print(text);
}

QString dollars(Currency amount) { return vb::Format(QVariant::fromValue(amount), QStringLiteral("$#,##0.00")); }

} // namespace

void clsPrintPaymentRex::PrintBatch(const QString& txtDate, int NumCopies)
{
    PrinterObject& printer = print::Printer();
    for (int copy = 1; copy <= NumCopies; ++copy) {
        const bool printed = runPrintStep("PrintBatch", [&] {
            try {
                printer.setScaleMode(1);
                printer.setPrintQuality(-4);
                printer.setOrientation(2);
                printer.setDrawWidth(2);
                printer.setFontName(QStringLiteral("arial"));
                printer.setFontTransparent(true);
                printer.setDocName(kTitle);
                m_page.FindMargins(printer);
                runPrintStep("PrintMainHeader", [&] { PrintMainHeader(printer, txtDate); });
                runPrintStep("PrintRecords", [&] { PrintRecords(printer); });
                printer.EndDoc();
            } catch (...) {
                printer.KillDoc();
                throw;
            }
        });
        if (!printed) { return; }
    }
}

void clsPrintPaymentRex::PrintMainHeader(PrinterObject& printer, const QString& txtDate)
{
    m_page.CurrentLineY = m_page.TopMargin;
    printer.setForeColor(Qt::black);

    printer.setFontSize(12);
    printAt(printer, m_page.LeftMargin, m_page.CurrentLineY, kTitle);
    m_page.SetNewY(clsPrintComm::twips(printer.TextHeight(kTitle)), 50);

    printer.setFontSize(11);
    const QString providerLine = m_provider + u' ' + m_paymentType;
    const int room = clsPrintComm::twips((m_page.PrintWidth - m_page.LeftMargin) / 2.0 - 400);
    const int lineHeight = m_page.printHeaderText(printer, providerLine, room);
    m_page.printRightAligned(printer, QStringLiteral("Date: ") + txtDate, m_page.CurrentLineY);
    m_page.SetNewY(lineHeight, 50);

    printer.setFontSize(9);
    const int y1 = m_page.CurrentLineY;
    printAt(printer, m_page.LeftMargin, y1, QStringLiteral("Period Ending Date:"));
    printAt(printer, 2520, y1, m_periodEnding);
    printAt(printer, 5040, y1, QStringLiteral("# of Installs"));
    printAt(printer, 6480, y1, QStringLiteral("Commission"));
    printAt(printer, 7920, y1, QStringLiteral("Charge Back"));
    printAt(printer, 9360, y1, QStringLiteral("Net Amount"));
    m_page.SetNewY(clsPrintComm::twips(printer.TextHeight(m_periodEnding)), 50);

    const int y2 = m_page.CurrentLineY;
    printAt(printer, m_page.LeftMargin, y2, QStringLiteral("Date Paid:"));
    printAt(printer, 2520, y2, m_datePaid);
    printAt(printer, 5040, y2, QString::number(m_installs));
    printAt(printer, 6480, y2, dollars(m_commission));
    printAt(printer, 7920, y2, dollars(m_chargeBack));
    printAt(printer, 9360, y2, dollars(m_netAmount));
    m_page.SetNewY(clsPrintComm::twips(printer.TextHeight(m_datePaid)), 50);
}

std::array<PrintColumnLayout, 9> clsPrintPaymentRex::columns() const
{
    const double unit = (m_page.PrintWidth - m_page.LeftMargin) / 100.0;
    std::array<PrintColumnLayout, 9> layout;
    for (size_t k = 0; k < layout.size(); ++k) {
        layout[k].ColumnCaption = QString::fromLatin1(kColumns[k].caption);
        layout[k].ColumnWidth = clsPrintComm::twips(kColumns[k].share * unit);
        layout[k].ColumnXstartingPoint =
            k == 0 ? m_page.LeftMargin
                   : clsPrintComm::twips(kColumns[k - 1].share * unit + layout[k - 1].ColumnXstartingPoint);
    }
    return layout;
}

void clsPrintPaymentRex::PrintRecords(PrinterObject& printer)
{
    std::array<PrintColumnLayout, 9> layout = columns();
    m_page.PrintColumnHeader(printer, layout, 9);
    clsPrintComm::setRowFont(printer);
    const int rows = m_grid ? m_grid->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < 9; ++k) {
            const QModelIndex cell = m_grid->index(r, k + 1);
            layout[k].ColumnValue = k == kAmountColumn
                ? vb::Format(m_grid->data(cell, Qt::EditRole), QStringLiteral("#,##0.00"))
                : m_grid->data(cell, Qt::DisplayRole).toString();
        }
        const int rowHeight = m_page.measureRow(printer, layout);
        m_page.breakPageFor(printer, layout, rowHeight, 9);
        m_page.printRow(printer, layout, rowHeight, false);
    }
}
