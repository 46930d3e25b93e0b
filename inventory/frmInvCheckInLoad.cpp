#include "inventory/frmInvCheckInLoad.h"

#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "inventory/CheckScanPass.h"
#include "inventory/NumberCaptions.h"
#include "inventory/ScanGrid.h"
#include "platform/dao/Database.h"
#include "platform/runtime/MessageService.h"
#include "reports/cPrintColumnCollectionSWB.h"

frmInvCheckInLoad::frmInvCheckInLoad(QWidget* parent)
    : CheckScanWindow("frmInvCheckInLoad", QStringLiteral("Equipment Check In"), QStringLiteral("Units to Check In"),
                      QStringLiteral("Check &In"), parent)
{
}

void frmInvCheckInLoad::cmdAccept_Click()
{
    const WaitCursor hourglass;
    cPrintColumnCollectionSWB errorLog;
    errorLog.setReportTitle(QStringLiteral("Inventory CheckIn Report - Error Log"));
    errorLog.AddColumn(QStringLiteral("SerialNum"), inventory::serialNumberCaption(), 0, 30, 10);
    errorLog.AddColumn(QStringLiteral("CardNum"), inventory::cardNumberCaption(), 1, 30, 10);
    errorLog.AddColumn(QStringLiteral("Assignment"), QStringLiteral("Assignment"), 2, 40, 10);
    if (gridInventory->Rows() == 0) {
        MsgBox(QStringLiteral("No Units have been added to Check In"), MsgButtons::Information,
               QStringLiteral("Input Required:"));
        gridInventory->setFocus(Qt::OtherFocusReason);
        return;
    }
    inventory::CheckScanOutcome outcome;
    try {
        outcome = inventory::checkInScannedRows(*database(), scanMode(), QDate::currentDate(), gridInventory->scannedRows());
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("frmInvCheckInLoad.cmdAccept_Click"), e);
        return;
    }
    setItemCounter(ItemCounter() + static_cast<qint32>(outcome.moved));
    int row = 0;
    for (const inventory::ErrorLine& line : outcome.refused) {
        ++row;
        errorLog.AddRow(QStringLiteral("SerialNum"), row, line.serial);
        errorLog.AddRow(QStringLiteral("CardNum"), row, line.card);
        errorLog.AddRow(QStringLiteral("Assignment"), row, line.assignment);
    }
    // What went through is said before any error log is printed.
    if (outcome.moved > 0) {
        MsgBox(QStringLiteral("%1 Unit(s) Checked In").arg(outcome.moved), MsgButtons::Information,
               QStringLiteral("Check In Complete:"));
    }
    if (errorLog.RecordCount() > 0) {
        errorLog.setSubTitle(QStringLiteral("Already Assigned/Not Found Equipment"));
        errorLog.setPaperOrientation(1);
        errorLog.PrintBatch(1, 0, QString(), QString());
    }
    accept();
}
