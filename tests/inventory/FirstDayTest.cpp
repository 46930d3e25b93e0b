// A shop's first day on a new data folder, as a new user goes: a model and a
// unit entered by hand, then an order's equipment line that takes the unit.
// The store is a real one, made and upgraded as the program makes it.

#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "inventory/frmInventoryAdd.h"
#include "inventory/frmModelAdd.h"
#include "orders/frmEquipmentAdd.h"
#include "schema/UpgradeSteps.h"
#include "tests/shell/StoreFolder.h"
#include "tests/support/WindowFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace {

// The store is a new shop's data, made and upgraded as the program makes it
// (once per test program, copied for each case): a data folder, or the
// shop's server.
class FirstDay : public WindowFixture, public ::testing::WithParamInterface<Store> {
protected:
    FirstDay() : WindowFixture({.userId = QStringLiteral("CLERK"), .dataDatabase = false}), store(GetParam()) {}

    void SetUp() override
    {
        WindowFixture::SetUp();
        store.open();
        // The check of the store's version stays with this store.
        setSchemaCheck({});
        ASSERT_TRUE(gclsData && gclsData->dbData());
        db = gclsData->dbData();
        ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    }

    void TearDown() override
    {
        db.reset();
        WindowFixture::TearDown();
        QSettings().remove(QStringLiteral("Database"));
    }

    StoreFolder store;
};

INSTANTIATE_TEST_SUITE_P(, FirstDay, everyStore(), storeName);

TEST_P(FirstDay, AUnitEnteredByHandIsTakenOnTheFirstOrder)
{
    // The folder is at the version the program requires.
    EXPECT_EQ(gclsData->dbSystem()->OpenRecordset(QStringLiteral("SELECT DBVersion FROM DBVersion"))->Fields(0).Value().toInt(),
              schema::kSystemDBVersion);

    frmModelAdd model;
    model.setModelID(-1);
    model.setPushedButton(0);
    model.Display();
    model.txtModelNumber->setText(QStringLiteral("DX-100"));
    model.txtModelDesc->setText(QStringLiteral("HD receiver"));
    model.cboProductTypeCode->setValue(QStringLiteral("REC"));
    model.cboItemType->setValue(QStringLiteral("Serialized"));
    model.chkActive->setChecked(true);
    model.cmdNew()->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT ProductLineID FROM tlkpModel WHERE ModelNumber = 'DX-100'").toInt(), 1);

    const struct {
        const char* serial;
        const char* card;
    } units[] = {{"R001", "C001"}, {"R002", "C002"}};
    for (const auto& u : units) {
        frmInventoryAdd unit;
        unit.setLocationNum(1);
        unit.setItemNum(-1);
        unit.setPushedButton(0);
        unit.Display();
        EXPECT_EQ(unit.cboProductLineID->Rows(), 2);
        unit.txtModelNumber->setText(QStringLiteral("DX-100"));
        unit.txtProductTypeCode->setText(QStringLiteral("REC"));
        unit.txtSerialNumber->setText(QLatin1String(u.serial));
        unit.txtCardNumber->setText(QLatin1String(u.card));
        unit.cmdNew()->click();
        ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    }
    EXPECT_EQ(rowsAs("SELECT ProductLineID, CardNumber FROM tblInventory ORDER BY CardNumber", "%1:%2"),
              QStringLiteral("1:C001 1:C002"));

    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, OrderStatusID) VALUES "
         "(1, 1, 1, 'Carter', 0)");
    const auto newLine = [] {
        auto line = std::make_unique<frmEquipmentAdd>();
        line->setLocationNum(1);
        line->setCustNum(1);
        line->setOrderNum(1);
        line->setPromoID(0);
        line->setProgrammingProviderID(1);
        line->setPushedButton(0);
        line->Display();
        line->cboProductTypeCode->setValue(QStringLiteral("REC"));
        line->cboProductTypeCode_Click();
        line->cboModelNumber->setValue(QStringLiteral("DX-100"));
        return line;
    };
    auto line = newLine();
    line->txtCardNumber->setText(QStringLiteral("C001"));
    line->txtCardNumber_LostFocus();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(line->txtSerialNumber->text(), QStringLiteral("R001"));
    line->chkActivated->setChecked(true);
    line->datActivationDate->setDate(QDate::currentDate());
    line->cmdNew_Click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(rowsAs("SELECT AssignedToCustomer, OrderNum FROM tblInventory WHERE CardNumber = 'C001'", "%1 %2"),
              QStringLiteral("-1 1"));

    // The same unit cannot go on a second line of the order.
    auto second = newLine();
    second->txtCardNumber->setText(QStringLiteral("C001"));
    second->txtCardNumber_LostFocus();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().title, QStringLiteral("Unit already on this Order:"));
}

// Pictures of the same road for a person to look at: the unit window of a
// new folder, the line that names the unit without Activated and what the
// window then says, and the line that takes it. Run by hand in a real window
// system (xvfb-run -a, empty HOME):
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/inventory/test_inventory
//     --gtest_also_run_disabled_tests --gtest_filter='FirstDay*Screenshots*'
TEST_P(FirstDay, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    QSettings().remove(QStringLiteral("FormPositions"));
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    const auto shoot = [&out](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        QWidget* frame = w.parentWidget() ? w.parentWidget() : &w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(name)));
    };
    // What the scripted message service was asked to show, as the person sees it.
    const auto shootMessage = [&](const char* name) {
        ASSERT_FALSE(messages.shown().isEmpty());
        QMessageBox box(QMessageBox::Information, messages.last().title, messages.last().text);
        box.show();
        shoot(box, name);
        box.hide();
        area.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
    };

    auto* unit = new frmInventoryAdd;
    area.setActiveSubWindow(area.addSubWindow(unit));
    unit->parentWidget()->show();
    unit->setLocationNum(1);
    unit->setItemNum(-1);
    unit->setPushedButton(0);
    unit->Display();
    QTest::qWait(50);
    unit->txtSerialNumber->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(unit->txtSerialNumber, QStringLiteral("r001"));
    QTest::keyClicks(unit->txtCardNumber, QStringLiteral("c001"));
    QTest::keyClicks(unit->txtModelNumber, QStringLiteral("dx-100"));
    shoot(*unit, "firstday-unit-new.png");
    unit->cmdNew()->click();
    shootMessage("firstday-unit-unknown-model.png");
    unit->txtModelNumber->clear();
    messages.clear();
    unit->cmdNew()->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    shoot(*unit, "firstday-unit-saved.png");

    exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, OrderStatusID) VALUES "
         "(1, 1, 1, 'Carter', 0)");
    auto* line = new frmEquipmentAdd;
    area.setActiveSubWindow(area.addSubWindow(line));
    line->parentWidget()->show();
    line->setLocationNum(1);
    line->setCustNum(1);
    line->setOrderNum(1);
    line->setProgrammingProviderID(1);
    line->setPushedButton(0);
    line->Display();
    QTest::qWait(50);
    line->txtCardNumber->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(line->txtCardNumber, QStringLiteral("c001"));
    QTest::keyClick(line->txtCardNumber, Qt::Key_Tab);
    EXPECT_EQ(line->txtSerialNumber->text(), QStringLiteral("R001"))
        << texts().join(u'|').toStdString() << " focus: "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    shoot(*line, "firstday-line-found.png");
    line->cmdNew()->click();
    shootMessage("firstday-line-not-activated.png");
    shoot(*line, "firstday-line-saved.png");
    messages.clear();
    line->cmdRelease->click();
    line->chkActivated->setChecked(true);
    line->datActivationDate->setDate(QDate::currentDate());
    line->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    shoot(*line, "firstday-line-activated.png");
}

} // namespace
