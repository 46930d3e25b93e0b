// Pictures of the inventory listing, the item window and the model window at
// their opening sizes, for a person to look at, written as PNG files into the
// folder named by QUENZAR_SCREENSHOTS. Run by hand:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/inventory/test_inventory
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "core/controls/GridCombo.h"
#include "inventory/frmInventoryAdd.h"
#include "inventory/frmInventoryLst.h"
#include "inventory/frmModelAdd.h"
#include "inventory/frmModelLst.h"
#include "tests/inventory/InventoryFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTableView>

namespace {

class InventoryScreens : public InventoryFixture {};

TEST_F(InventoryScreens, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    exec("INSERT INTO tlkpLocations (LocationNum, Description) VALUES (1, 'Main Location'), (2, 'North Store')");
    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName) VALUES "
         "(1, 40, 501, 'Quinn', 'Florence'), (2, 41, 500, 'Abernathy-Whitfield', 'Jonathan')");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
         "INSERT INTO tblInventory (LocationNum, ItemNum, ProductLineID, ProductTypeCode, ModelNumber, SerialNumber, "
         "CardNumber, AssignedToCustomer, CheckedOutToInstaller, OrderNum) "
         "SELECT 1 + i % 2, i, 1, CASE WHEN i % 3 = 0 THEN 'DSH' ELSE 'REC' END, 'DX-' || (200 + i % 7), "
         "'R00' || (4512300 + i), '0001-' || (77120 + i) || '-9', CASE WHEN i IN (4, 9) THEN -1 ELSE 0 END, "
         "CASE WHEN i % 5 = 0 THEN -1 ELSE 0 END, CASE WHEN i = 4 THEN 501 WHEN i = 9 THEN 500 ELSE 0 END FROM n");
    exec("INSERT INTO tlkpManufacturer (ManufacturerID, CompanyName) VALUES (1, 'Acme Dish Works')");
    exec("INSERT INTO tlkpProductTypeCode (ProductTypeCode, Description) VALUES ('REC', 'Receiver'), ('DSH', 'Dish')");
    exec("INSERT INTO tlkpProductLine (ProductLineID, Description) VALUES (1, 'Satellite')");
    exec("INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc, ManufacturerID, ProductTypeCode, ProductLineID, "
         "ItemType, BarCodeScanNum, Price, ACTIVE) VALUES (3, 'DX-203', 'Two-room HD receiver', 1, 'REC', 1, "
         "'Serialized', 2, 199.95, -1)");

    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1280, 860);
    main.show();
    windowOpeners().setMdiArea(area);
    const auto shoot = [&](QWidget* w, const char* file) {
        QCoreApplication::processEvents();
        QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(file)));
    };

    // The listings get the test's database before they are shown, as the
    // program's get the data folder's.
    auto* listing = new frmInventoryLst;
    listing->setDataDatabase(db);
    area->addSubWindow(listing)->show();
    shoot(listing, "frmInventoryLst.png");
    listing->cboFilterBy()->setCurrentText(QStringLiteral("In Store Equipment Inventory"));
    listing->cboFilterBy_Click();
    listing->cboLocations()->setValue(2);
    listing->cboLocations_Click();
    shoot(listing, "frmInventoryLst-filtered.png");

    listing->gridTable()->setCurrentIndex(listing->model()->index(1, 2));
    listing->cmdEdit_Click();
    shoot(lastOpened<frmInventoryAdd>(), "frmInventoryAdd.png");

    auto* models = new frmModelLst;
    models->setDataDatabase(db);
    area->addSubWindow(models)->show();
    models->cmdEdit_Click();
    shoot(lastOpened<frmModelAdd>(), "frmModelAdd.png");
    shoot(models, "frmModelLst.png");
    shoot(&main, "main.png");

    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    for (QWidget* w : windowOpeners().openWindows()) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
    }
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
