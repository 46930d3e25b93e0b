#include "reports/cPrintColumnCollectionSWB.h"

#include "core/RequireDatabase.h"
#include "core/MessageBoxes.h"
#include "core/clsData.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/print/PrinterObject.h"
#include "platform/print/SWBPrintEngine.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <cmath>

using print::SWBPrintEngine;

namespace {

const QString Arial = QStringLiteral("Arial");

// The screen's size in twips.
QSizeF screenTwips()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) { return QSizeF(1024, 768) * 15.0; }
    return QSizeF(screen->size()) * (1440.0 / screen->logicalDotsPerInch());
}

// A cell's text: a Null cell prints empty.
QString cellText(const QVariant& value)
{
    return vb::IsNull(value) || vb::IsEmpty(value) ? QString() : vb::CStr(value);
}

} // namespace

// ---- cells ---------------------------------------------------------------

std::shared_ptr<cPrintColumnObjectRow> cPrintColumnObject::AddRow(const QString& sColumnName, int lColumnRow,
                                                                  const QVariant& vColumnValue)
{
    auto cell = std::make_shared<cPrintColumnObjectRow>();
    cell->setColumnName(sColumnName);
    cell->setColumnRow(lColumnRow);
    cell->setColumnValue(vColumnValue);
    if (!m_cells.addOrShow({sColumnName, QString::number(lColumnRow)}, cell)) { return nullptr; }
    m_rowCount = lColumnRow;
    return cell;
}

std::shared_ptr<cPrintColumnObjectRow> cPrintColumnObject::cell(const QString& columnName, int row) const
{
    return m_cells.find({columnName, QString::number(row)});
}

// ---- the report ------------------------------------------------------------

cPrintColumnCollectionSWB::cPrintColumnCollectionSWB()
    : m_engine(std::make_unique<SWBPrintEngine>()), m_cells(std::make_shared<cPrintColumnObject>())
{
}

cPrintColumnCollectionSWB::~cPrintColumnCollectionSWB()
{
    m_engine->Close();
}

std::shared_ptr<cPrintColumnObject> cPrintColumnCollectionSWB::AddColumn(const QString& sColumnName,
                                                                         const QString& sColumnCaption,
                                                                         int iColumnNumber,
                                                                         double dColumnWidthPercentage,
                                                                         int dtColumnDataType)
{
    auto column = std::make_shared<cPrintColumnObject>();
    column->setColumnName(sColumnName);
    column->setColumnCaption(sColumnCaption);
    column->setColumnNumber(iColumnNumber);
    column->setColumnWidthPercentage(dColumnWidthPercentage);
    column->setColumnDataType(dtColumnDataType);
    return m_columns.addOrShow({sColumnName}, column);
}

std::shared_ptr<cPrintColumnObjectRow> cPrintColumnCollectionSWB::AddRow(const QString& sColumnName, int lColumnRow,
                                                                         const QVariant& vColumnValue)
{
    return m_cells->AddRow(sColumnName, lColumnRow, vColumnValue);
}

int cPrintColumnCollectionSWB::RecordCount() const
{
    return m_cells->RowCount();
}

void cPrintColumnCollectionSWB::Clear()
{
    m_columns.clear();
    m_cells = std::make_shared<cPrintColumnObject>();
}

void cPrintColumnCollectionSWB::printAt(double x, const QVariant& value)
{
    m_engine->setCurrentX(x);
    m_engine->PrintText(m_engine->CurrentX(), value);
}

void cPrintColumnCollectionSWB::PrintBatch(int iNumCopies, int iPrintOther, const QString& sPaymentBatchNum,
                                           const QString& sEndingPeriodDate)
{
    runPrintStep("PrintBatch", [&] {
        auto defaults = requireSystemDatabase()->OpenRecordset(
            QStringLiteral("SELECT PrintErrorReportsToScreen FROM [Defaults] WHERE DefaultModule = ") +
                QString::number(gclsData->LocationNum()),
            dao::dbOpenSnapshot, dao::dbReadOnly);

        SWBPrintEngine& engine = *m_engine;
        engine.StartDoc();
        engine.setUnit(1);
        engine.setOrientation(m_paperOrientation);
        engine.setCopies(iNumCopies);
        engine.setLineSpacing(1.3);
        engine.setPageNumbers(true);
        engine.setFontName(Arial);
        engine.setFontSize(13);
        engine.setFontBold(1);

        print::PrinterObject& printer = print::Printer();
        printer.setOrientation(m_paperOrientation);
        m_page.FindMargins(printer);

        engine.setTopLimit(m_page.TopMargin);
        engine.setBottomLimit(m_page.PrintHeight);
        engine.setTitle(m_reportTitle);
        if (!vb::Trim(m_subTitle).isEmpty()) {
            engine.setSubTitle(m_subTitle);
            engine.setCurrentY(1831.5);
        } else {
            engine.setCurrentY(1461);
        }
        runPrintStep("PrintMainHeader", [&] { PrintMainHeader(iPrintOther, sPaymentBatchNum, sEndingPeriodDate); });
        runPrintStep("PrintRecords", [&] { PrintRecords(); });

        engine.EndDoc();
        engine.setPrintDialog(!m_skipPrintDialog);

        if (defaults->EOF_()) { dao::raise(dao::Err::NoCurrentRecord); }
        const QVariant toScreen = defaults->Fields(QStringLiteral("PrintErrorReportsToScreen")).Value();
        if (!vb::IsNull(toScreen) && vb::CBool(toScreen)) {
            const QSizeF screen = screenTwips();
            engine.setPreviewSettings(true, clsPrintComm::twips(screen.height() * 0.75),
                                      clsPrintComm::twips(screen.width() * 0.75), false, true, 0);
            engine.setPrintDialog(true);
            engine.Preview();
        } else {
            // The notice follows only a document that was printed: not one
            // whose print dialog was cancelled, nor one that failed.
            const bool printed = engine.PrintOut();
            if (printed && !m_skipPrintDialog) {
                MsgBox(QStringLiteral("All Equipment that was Included in the Automatic Payment was not matched "
                                      "against the Quenzar Orders\n\nPlease Check your Default Printer for the "
                                      "Missing Equipment Report"),
                       MsgButtons::Information, QStringLiteral("Missing Equipment Report Generated:"));
            }
        }
    });
}

void cPrintColumnCollectionSWB::PrintMainHeader(int iPrintOther, const QString& sPaymentBatchNum,
                                                const QString& sEndingPeriodDate)
{
    SWBPrintEngine& engine = *m_engine;
    const QString records = QStringLiteral("Records:  ") + QString::number(RecordCount());
    printAt(m_page.PrintWidth - engine.TextWidth(records), records);
    if (iPrintOther == 1) {
        engine.NewLine();
        printAt(m_page.LeftMargin, QString(QStringLiteral("Batch #: ") + sPaymentBatchNum));
        const QString period = QStringLiteral("Ending Period: ") + sEndingPeriodDate;
        printAt(m_page.PrintWidth - engine.TextWidth(period), period);
    } else if (iPrintOther == 2) {
        engine.NewLine();
        printAt(m_page.LeftMargin, QString(QStringLiteral("Batch #: ") + sPaymentBatchNum));
    }
    engine.NewLine();
}

void cPrintColumnCollectionSWB::PrintColumnHeader()
{
    runPrintStep("PrintColumnHeader", [&] {
        SWBPrintEngine& engine = *m_engine;
        engine.setFont(Arial, 12, 1);
        const double y = engine.CurrentY();
        double b = 0;
        const int left = m_page.LeftMargin;
        const int right = m_page.PrintWidth;
        for (const auto& column : m_columns.items()) {
            if (column->ColumnNumber() == 0) {
                b = clsPrintComm::twips(engine.TextHeight(column->ColumnCaption()) + 100);
                engine.DrawLine(left, y, right, y);
                engine.DrawLine(left, y + b, right, y + b);
                m_rowTopY = clsPrintComm::twips(y + b);
                engine.DrawLine(left, y, left, y + b);
                engine.DrawLine(right, y, right, y + b);
            } else {
                engine.DrawLine(column->ColumnXstartingPoint(), y, column->ColumnXstartingPoint(), y + b);
            }
        }
        for (const auto& column : m_columns.items()) {
            const QString caption = column->ColumnCaption();
            printAt(column->ColumnXstartingPoint() +
                        clsPrintComm::twips(column->ColumnWidth() / 2.0 - engine.TextWidth(caption) / 2.0),
                    caption);
        }
        engine.NewLine();
    });
}

void cPrintColumnCollectionSWB::PrintRecords()
{
    SWBPrintEngine& engine = *m_engine;
    const std::vector<std::shared_ptr<cPrintColumnObject>> columns = m_columns.items();
    const double share = (m_page.PrintWidth - m_page.LeftMargin) / 100.0;
    double previousPercent = 0;
    double previousX = 0;
    for (const auto& column : columns) {
        column->setColumnWidth(clsPrintComm::twips(share * column->ColumnWidthPercentage()));
        column->setColumnXstartingPoint(column->ColumnNumber() == 0
                                            ? m_page.LeftMargin
                                            : clsPrintComm::twips(share * previousPercent + previousX));
        previousPercent = column->ColumnWidthPercentage();
        previousX = column->ColumnXstartingPoint();
    }

    PrintColumnHeader();
    engine.setFont(Arial, 10, 0);

    const int rows = RecordCount();
    for (int row = 1; row <= rows; ++row) {
        for (const auto& column : columns) {
            const auto cell = m_cells->cell(column->ColumnName(), row);
            if (!cell) { reports::raiseCollectionError(reports::CollectionError::NoSuchKey); }
            column->setColumnValue(cell->ColumnValue());
            column->setColumnHeight(PrintColumn(*column, false));
        }
        const int tallest = GetTallest();
        if (clsPrintComm::twips(tallest + engine.CurrentY() + 200) > m_page.PrintHeight) {
            engine.setCurrentY(m_page.TopMargin);
            engine.NewPage();
            PrintColumnHeader();
            engine.setFont(Arial, 10, 0);
        }
        for (const auto& column : columns) { PrintColumn(*column, true); }
        const double y = engine.CurrentY();
        const int left = m_page.LeftMargin;
        const int right = m_page.PrintWidth;
        for (const auto& column : columns) {
            if (column->ColumnNumber() == 0) {
                engine.DrawLine(left, y + tallest, right, y + tallest);
                engine.DrawLine(left, m_rowTopY, left, y + tallest);
                engine.DrawLine(right, m_rowTopY, right, y + tallest);
            } else {
                engine.DrawLine(column->ColumnXstartingPoint(), m_rowTopY, column->ColumnXstartingPoint(),
                                y + tallest);
            }
        }
        m_rowTopY = clsPrintComm::twips(tallest + y);
        engine.NewLine();
    }
}

int cPrintColumnCollectionSWB::PrintColumn(cPrintColumnObject& column, bool print)
{
    int height = 0;
    runPrintStep("PrintColumn", [&] {
        SWBPrintEngine& engine = *m_engine;
        const int room = column.ColumnWidth() - 150;
        const QString text = cellText(column.ColumnValue());
        const double x = column.ColumnXstartingPoint() + 75;
        if (clsPrintComm::twips(engine.TextWidth(text)) <= room) {
            if (print) { printAt(x, text); }
            height = clsPrintComm::twips(engine.TextHeight(text));
            return;
        }
        std::optional<QStringList> lines;
        runPrintStep("WrapTextE", [&] {
            lines = clsPrintComm::wrapLines(text, room, [&engine](const QString& s) { return engine.TextWidth(s); });
        });
        if (!lines) { raiseRuntimeError(RuntimeError::TypeMismatch); }
        const double start = engine.CurrentY();
        int below = 0;
        for (const QString& line : *lines) {
            if (print) {
                engine.setCurrentY(start + below);
                printAt(x, line);
            }
            below += clsPrintComm::twips(engine.TextHeight(line));
        }
        if (print) { engine.setCurrentY(start); }
        height = below;
    });
    return height;
}

int cPrintColumnCollectionSWB::GetTallest()
{
    int tallest = 0;
    runPrintStep("GetTallest", [&] {
        qint64 running = 0;
        for (const auto& column : m_columns.items()) {
            if (column->ColumnNumber() == 0) {
                running = column->ColumnHeight();
            } else if (column->ColumnHeight() > running) {
                running = column->ColumnHeight();
            }
        }
        tallest = clsPrintComm::twips(static_cast<double>(running) + 100);
    });
    return tallest;
}
