#include "reports/BarCodeLabels.h"

#include "core/RequireDatabase.h"
#include "core/Globals.h"
#include "core/ReportDatabases.h"
#include "core/clsData.h"
#include "core/controls/NumericEdit.h"
#include "platform/dao/Counter.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Transaction.h"
#include "platform/report/ReportEngine.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/MessageService.h"
#include "platform/runtime/VbValue.h"
#include "reports/OrgLab.h"
#include "reports/RunWorkTable.h"

#include <QtWidgets/QPushButton>
#include <limits>

namespace reports {

namespace {

// The definition's row, held for the caller's transaction until it ends.
std::shared_ptr<dao::Recordset> definitionRow(dao::Database& system, int barCodeId)
{
    return system.OpenRecordset(QStringLiteral("SELECT * FROM [tlkpBarcodeLabel] WHERE [BarcodeID] = :BarcodeID"),
                                dao::dbOpenDynaset, dao::dbLockRows, {{QStringLiteral("BarcodeID"), barCodeId}});
}

qint32 storedLastNumber(dao::Recordset& row)
{
    const QVariant value = row.Fields(QStringLiteral("BarcodeLastNum")).Value();
    return vb::IsNull(value) ? 0 : vb::CLng(value);
}

// The label numbers are 32-bit whole numbers.
void refusePastLastNumber(qint64 number)
{
    if (number > std::numeric_limits<qint32>::max()) {
        throw AppError(6, QStringLiteral("Quenzar"), QStringLiteral("Overflow: the label numbers would pass %1.")
                                                         .arg(std::numeric_limits<qint32>::max()));
    }
}

void storeLastNumber(dao::Recordset& row, qint64 number)
{
    refusePastLastNumber(number);
    row.Edit();
    row.Fields(QStringLiteral("BarcodeLastNum")).setValue(static_cast<qint32>(number));
    row.Update();
}

} // namespace

int labelPositions(int perSheet, int sheets)
{
    const qint64 total = static_cast<qint64>(perSheet) * sheets;
    if (total > std::numeric_limits<qint16>::max() || total < std::numeric_limits<qint16>::min()) {
        throw AppError(6, QStringLiteral("Quenzar"), QStringLiteral("Overflow"));
    }
    return static_cast<int>(total);
}

QList<QVariant> barCodeLabelRows(const QString& prefix, const QString& suffix, qint32 firstNumber, int positions,
                                 int startingLabel)
{
    QList<QVariant> rows;
    if (startingLabel < 1 || startingLabel > positions) { return rows; }
    rows.reserve(positions);
    for (int i = 1; i < startingLabel; ++i) { rows.append(QVariant()); }
    const int count = labelsNumbered(positions, startingLabel);
    for (int i = 0; i < count; ++i) {
        rows.append(prefix + QString::number(static_cast<qint64>(firstNumber) + i) + suffix);
    }
    return rows;
}

qint32 takeLabelNumbers(dao::Database& system, int barCodeId, int count)
{
    // The engine's counter draw: a second workstation drawing at once numbers
    // on from what this one took. A label that never had a number counts from 0.
    dao::Transaction take(system);
    dao::Counter counter = dao::Counter::row(QStringLiteral("tlkpBarcodeLabel"), QStringLiteral("BarcodeLastNum"),
                                             QStringLiteral("BarcodeID"), barCodeId);
    counter.nullCountsAsZero = true;
    qint64 first = 0;
    try {
        first = system.DrawNumbers(counter, count);
    } catch (const AppError& error) {
        if (error.number() != dao::Err::NoCurrentRecord) { throw; }
        throw AppError(3021, QStringLiteral("Quenzar"),
                       QStringLiteral("The bar code label %1 is no longer there.").arg(barCodeId));
    }
    refusePastLastNumber(first - 1 + count);
    take.commit();
    return static_cast<qint32>(first);
}

void giveBackLabelNumbers(dao::Database& system, int barCodeId, qint32 firstNumber, int count)
{
    dao::Transaction giveBack(system);
    const auto row = definitionRow(system, barCodeId);
    if (row->EOF_() || storedLastNumber(*row) != static_cast<qint64>(firstNumber) - 1 + count) { return; }
    storeLastNumber(*row, static_cast<qint64>(firstNumber) - 1);
    giveBack.commit();
}

void fillBarCodeLabelRows(dao::Database& system, const QList<QVariant>& rows)
{
    dao::Transaction fill(system);
    startRunWorkTable(system, kBarCodeLabelWorkTable);
    const auto table = system.OpenRecordset(QStringLiteral("SELECT * FROM [tmpGenerateBarCodeLabels]"), dao::dbOpenDynaset);
    for (const QVariant& text : rows) {
        table->AddNew();
        table->Fields(QStringLiteral("RecordNum")).setValue(1);
        if (!vb::IsNull(text)) { table->Fields(QStringLiteral("BarCodeNum")).setValue(text); }
        table->Update();
    }
    table->Close();
    fill.commit();
}

} // namespace reports

frmBarCodeLabels::frmBarCodeLabels(QWidget* parent)
    : LabelSheetDialog(QStringLiteral("frmBarCodeLabels"), QStringLiteral("Generate Bar Code Labels"), parent)
{
    // More than one sheet is only for sheets fed from their first label.
    connect(fldLabel, &QLineEdit::editingFinished, this, [this] {
        bool number = false;
        const double start = fldLabel->text().trimmed().toDouble(&number);
        if (!number) { return; }
        if (start > 1) { fldCopies->setText(QStringLiteral("1")); }
        fldCopies->setReadOnly(start > 1);
    });
}

void frmBarCodeLabels::OkButton_Click()
{
    try {
        const std::shared_ptr<dao::Database> systemDb = requireSystemDatabase(objectName());
        dao::Database& system = *systemDb;
        report::Application application;
        const int positions = reports::labelPositions(LabelCount, vb::CInt(fldCopies->text()));
        const int start = vb::CInt(fldLabel->text());
        if (start < 1 || start > positions) {
            MsgBox(reports::startingLabelRange(positions));
            return;
        }
        const int count = reports::labelsNumbered(positions, start);
        const bool toPrinter = OutPut == QLatin1String("Printer");
        // A print takes its numbers first; a preview shows the next ones.
        const qint32 first = toPrinter ? reports::takeLabelNumbers(system, BarCodeId, count) : LastNum + 1;
        try {
            reports::fillBarCodeLabelRows(system, reports::barCodeLabelRows(BarCodePrefix, BarCodeSuffix, first, positions, start));
            const std::shared_ptr<report::Report> labels = application.OpenReport(reportFilePath(ReportName));
            if (toPrinter) {
                labels->PrintOut(false, 1, true);
            } else {
                labels->Preview(QStringLiteral("Quenzar: Inventory Labels"));
            }
        } catch (...) {
            if (toPrinter) { reports::giveBackLabelNumbers(system, BarCodeId, first, count); }
            throw;
        }
        accept();
    } catch (const AppError& e) {
        MsgBox(QStringLiteral("OkButtonClick:  ") + e.description());
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("OkButtonClick:  ") + QString::fromUtf8(e.what()));
    }
}
