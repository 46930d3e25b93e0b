#pragma once
// The inventory's tables with those of purchase orders, bulk rows and
// check-out batches, the counters receiving draws from, three models (a
// receiver scanned by serial and card, a card scanned by card alone, cable
// counted in bulk), two locations and an installer.

#include "core/controls/GridCombo.h"
#include "tests/inventory/InventoryFixture.h"
#include "tests/orders/CatalogueTables.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

class ReceivingFixture : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        createCatalogueTables(*db, {QStringLiteral("tblInventoryBulk"), QStringLiteral("tblInvCheckOut"),
                                    QStringLiteral("tblPurchases")});
        exec("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('InventoryBulkNum', 500), "
             "('InvCheckOutNum', 900), ('PurchaseOrderNum', 340)");
        exec("INSERT INTO tlkpLocations (LocationNum, Description) VALUES (1, 'Main Location'), (2, 'North Store')");
        exec("INSERT INTO tlkpInstaller (LocationNum, InstallerID, Installer, ACTIVE) VALUES "
             "(1, 12, 'Main Twelve', -1), (2, 12, 'Ned North', -1)");
        exec("INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc, ProductTypeCode, BarCodeScanNum, ItemType, "
             "ACTIVE) VALUES (1, 'RX-300', 'Receiver 300', 'REC', 3, 'Serialized', -1), "
             "(2, 'CARD-A', 'Access Card', 'CRD', 4, 'Serialized', -1), "
             "(3, 'SER-1', 'Serial Only', 'LNB', 1, 'Serialized', -1), "
             "(4, 'CABLE', 'Coax Cable', 'CBL', 5, 'Bulk', -1), "
             "(5, 'OLD-1', 'Retired', 'REC', 2, 'Serialized', 0)");
    }

    // The units as "location/item:serial/card/receiver/quantity" in item order.
    QString receivedUnits()
    {
        return rowsAs("SELECT LocationNum, ItemNum, SerialNumber, CardNumber, ReceiverNumber, Quantity FROM tblInventory "
                      "ORDER BY ItemNum",
                      "%1/%2:%3/%4/%5/%6");
    }
    // The bulk rows as "location/item:model/quantity/purchase order".
    QString bulkRows()
    {
        return rowsAs("SELECT LocationNum, ItemNum, ModelNumber, Quantity, PurchaseOrderNum FROM tblInventoryBulk "
                      "ORDER BY ItemNum",
                      "%1/%2:%3/%4/%5");
    }
    // A stored unit with the numbers, at the location, with the flags.
    void storeUnit(int location, int item, const char* serial, const char* card, bool checkedOut = false,
                   bool assigned = false, int purchaseOrder = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO tblInventory (LocationNum, ItemNum, ModelNumber, SerialNumber, CardNumber, "
                                   "Quantity, CheckedOutToInstaller, AssignedToCustomer, OrderNum, PurchaseOrderNum) "
                                   "VALUES (%1, %2, 'RX-300', %3, %4, 1, %5, %6, %7, %8)")
                        .arg(location)
                        .arg(item)
                        .arg(serial ? QStringLiteral("'%1'").arg(QLatin1String(serial)) : QStringLiteral("NULL"),
                             card ? QStringLiteral("'%1'").arg(QLatin1String(card)) : QStringLiteral("NULL"))
                        .arg(checkedOut ? -1 : 0)
                        .arg(assigned ? -1 : 0)
                        .arg(assigned ? 77 : 0)
                        .arg(purchaseOrder),
                    dao::dbFailOnError);
    }

    // Drops the model list down and clicks the model with the mouse.
    static void clickModel(GridCombo& list, const QString& model)
    {
        list.showPopup();
        QAbstractItemView* view = list.view();
        int row = -1;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            if (view->model()->index(r, 0).data().toString() == model) { row = r; }
        }
        ASSERT_GE(row, 0) << model.toStdString();
        const QPoint at = view->visualRect(view->model()->index(row, list.modelColumn())).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    // Each number typed where the keyboard is, ended with Enter, as a scanner types.
    static void scanAtFocus(const QStringList& numbers)
    {
        for (const QString& number : numbers) {
            QWidget* at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            QTest::keyClicks(at, number);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
    }
};
