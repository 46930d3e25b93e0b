#include "inventory/frmInvCheckOutLoad.h"

#include "core/MessageBoxes.h"
#include "core/WaitCursor.h"
#include "inventory/CheckScanPass.h"
#include "inventory/ScanGrid.h"
#include "platform/dao/Database.h"
#include "platform/runtime/MessageService.h"
#include "inventory/WindowParts.h"
#include "reports/colcPrintInvMatched.h"

frmInvCheckOutLoad::frmInvCheckOutLoad(QWidget* parent)
    : CheckScanWindow("frmInvCheckOutLoad", QStringLiteral("Checkout Scanned Inventory"),
                      QStringLiteral("Units to Checkout"), QStringLiteral("Acce&pt"), parent)
{
}

void frmInvCheckOutLoad::cmdAccept_Click()
{
    const WaitCursor hourglass;
    colcPrintInvMatched errorLog;
    errorLog.setReportTitle(QStringLiteral("Inventory Checkout Report - Error Log"));
    if (gridInventory->Rows() == 0) {
        MsgBox(QStringLiteral("No Units have been added for Checkout"), MsgButtons::Information,
               QStringLiteral("Input Required:"));
        gridInventory->setFocus(Qt::OtherFocusReason);
        return;
    }
    inventory::CheckScanOutcome outcome;
    try {
        const inventory::CheckOutBatch batch{InvCheckOutNum(), InstallerID(), DateCheckedOut()};
        outcome = inventory::checkOutScannedRows(*database(), scanMode(), batch, gridInventory->scannedRows());
    } catch (const std::exception& e) {
        // No unit of the pass moved: the rows stay for another try.
        ShowErrorBox(QStringLiteral("frmInvCheckOutLoad.cmdAccept_Click"), e);
        return;
    }
    setItemCounter(ItemCounter() + static_cast<qint32>(outcome.moved));
    for (const inventory::ErrorLine& line : outcome.refused) { errorLog.Add(line.serial, line.card, line.assignment); }
    if (errorLog.Count() > 0 && inventory::printErrorReport([&] {
            errorLog.PrintBatch(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")),
                                QStringLiteral("Already Assigned/Not Found Equipment"), 1, 2,
                                QString::number(InvCheckOutNum()), QString());
        })) {
        MsgBox(QStringLiteral("Some of the Equipment did not Check Out Properly\n\n"
                              "Please Check your Default Printer for the Error Report"),
               MsgButtons::Information, QStringLiteral("Error Report Generated:"));
    }
    accept();
}
