// The item window: a new unit numbered at the opener's location, a stored
// unit with its customer's name and its order lines, the number boxes in
// capitals, the status flags saved as ticked, and the question on closing.

#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "inventory/frmInventoryAdd.h"
#include "tests/inventory/InventoryFixture.h"

#include <QtGui/QCloseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class ItemWindow : public OnEveryStore<InventoryFixture> {
protected:
    void SetUp() override
    {
        OnEveryStore<InventoryFixture>::SetUp();
        if (HasFatalFailure()) { return; }
        exec("INSERT INTO tblOrderHeader (LocationNum, CustNum, OrderNum, LastName, FirstName) VALUES "
             "(2, 40, 500, 'Quinn', NULL), (1, 41, 500, 'Wrong', 'Place')");
        exec("INSERT INTO tblInventory (LocationNum, ItemNum, ProductLineID, ModelNumber, SerialNumber, CardNumber, "
             "AssignedToCustomer, OrderNum, DateAssigned) VALUES "
             "(2, 4, 1, 'DX-1', 'S''4', 'C4', -1, 500, '2024-04-01'), (2, 5, 1, 'DX-1', 'S5', 'C5', 0, 0, NULL)");
        exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, SerialNumber, CardNumber) "
             "VALUES (2, 40, 500, 1, 'S''4', 'C4'), (2, 40, 500, 2, 'S''4', 'C9'), (1, 41, 500, 1, 'S''4', 'C4')");
        exec("INSERT INTO tlkpProductLine (ProductLineID, Description) VALUES (1, 'Satellite Equipment'), "
             "(2, 'Other Equipment')");
        exec("INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc, ProductTypeCode, ACTIVE) VALUES "
             "(1, 'DX-1', 'Receiver', 'REC', -1), (2, 'DX-OLD', 'Retired receiver', 'REC', 0)");
    }

    std::unique_ptr<frmInventoryAdd> open(qint32 location, qint32 item, qint16 mode)
    {
        auto w = std::make_unique<frmInventoryAdd>();
        w->setDataDatabase(db);
        w->setLocationNum(location);
        w->setItemNum(item);
        w->setPushedButton(mode);
        w->Display();
        return w;
    }
};

TEST_P(ItemWindow, ANewUnitIsNumberedAtTheOpenersLocation)
{
    auto w = open(3, -1, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Inventory Item"));
    EXPECT_EQ(w->txtLocationNum->text(), QStringLiteral("3"));
    EXPECT_TRUE(w->txtLocationNum->isReadOnly()) << "only a transfer or an order moves a unit";
    EXPECT_TRUE(w->txtItemNum->isReadOnly());
    EXPECT_TRUE(w->txtLastName->text().isEmpty());
    EXPECT_EQ(w->orderLines()->rowCount(), 0);
    w->txtSerialNumber->setText(QStringLiteral("N1"));
    w->txtCardNumber->setText(QStringLiteral("K1"));
    w->chkCheckedoutToInstaller->setChecked(true);
    w->datDateCheckedOut->setDate(QDate(2024, 5, 6));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit ItemNum: 101"));
    EXPECT_EQ(w->PushedButton(), 1);
    EXPECT_EQ(w->ItemNum(), 101);
    EXPECT_EQ(w->txtItemNum->text(), QStringLiteral("101"));
    EXPECT_EQ(rowsAs("SELECT LocationNum, SerialNumber, CardNumber, OrderNum, AssignedToCustomer, CheckedOutToInstaller, "
                     "DateCheckedOut FROM tblInventory WHERE ItemNum = 101",
                     "%1 %2 %3 %4 %5 %6 %7"),
              QStringLiteral("3 N1 K1 0 0 -1 2024-05-06"));

    // The next Save changes the same unit and draws no number.
    w->txtWarranty->setText(QStringLiteral("TWO YEARS"));
    w->cmdNew()->click();
    EXPECT_EQ(rowsAs("SELECT count(*), max(Warranty) FROM tblInventory WHERE LocationNum = 3", "%1 %2"),
              QStringLiteral("1 TWO YEARS"));
    EXPECT_EQ(scalar("SELECT LastID FROM tblUniqueID WHERE UniqueIDCode = 'ItemNum'").toInt(), 101);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

// A unit entered by hand is chosen into a product line from the list, and
// starts in line 1, the line order entry takes its units from.
TEST_P(ItemWindow, ANewUnitStartsInTheProductLineOrderEntryTakesFrom)
{
    auto w = open(2, -1, 0);
    EXPECT_EQ(w->cboProductLineID->Rows(), 2);
    EXPECT_EQ(w->cboProductLineID->Value().toInt(), 1);
    EXPECT_EQ(w->cboProductLineID->currentText(), QStringLiteral("Satellite Equipment"));
    w->txtSerialNumber->setText(QStringLiteral("N1"));
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT ProductLineID FROM tblInventory WHERE SerialNumber = 'N1'").toInt(), 1);

    // Another line is the person's choice, and a stored unit shows its own.
    auto other = open(2, -1, 0);
    other->txtSerialNumber->setText(QStringLiteral("N2"));
    other->cboProductLineID->setValue(2);
    other->cmdNew()->click();
    EXPECT_EQ(scalar("SELECT ProductLineID FROM tblInventory WHERE SerialNumber = 'N2'").toInt(), 2);
    auto shown = open(2, other->ItemNum(), 1);
    EXPECT_EQ(shown->cboProductLineID->currentText(), QStringLiteral("Other Equipment"));
}

// A save refuses a model that the equipment models do not hold and a serial
// or card number that another unit has, says which and why, and stores
// nothing. A stored unit is checked only in what the person changed.
TEST_P(ItemWindow, AUnitWithAnUnknownModelOrAnotherUnitsNumberIsRefused)
{
    struct Case {
        const char* what;
        const char* model;
        const char* serial;
        const char* card;
        const char* title;  // "" when the unit is saved
        const char* text;
    };
    const Case cases[] = {
        {"unknown model", "DX-9", "N1", "K1", "Unknown Model Number:",
         "Model Number \"DX-9\" is not one of the equipment models.\n\nEnter the model under Equipment Models first, "
         "or type the number of a model that is there."},
        {"serial of item 5", "DX-1", "S5", "K1", "Duplicate Serial Number:",
         "Serial Number \"S5\" is already the number of Item Num 5 at location 2.\n\nEach unit has its own Serial "
         "Number: check the number typed, or put that unit right first."},
        {"serial of item 5 in small letters", "", "s5", "K1", "Duplicate Serial Number:", nullptr},
        {"card of item 4", "", "N1", "C4", "Duplicate Card Number:", nullptr},
        {"a model that is no longer active", "DX-OLD", "N1", "K1", "", nullptr},
        {"no model, new numbers", "", "N1", "K1", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM tblInventory WHERE ItemNum > 100");
        auto w = open(2, -1, 0);
        w->txtModelNumber->setText(QLatin1String(c.model));
        w->txtSerialNumber->setText(QLatin1String(c.serial));
        w->txtCardNumber->setText(QLatin1String(c.card));
        messages.clear();
        w->cmdNew()->click();
        const bool refused = *c.title != 0;
        EXPECT_EQ(scalar("SELECT count(*) FROM tblInventory WHERE ItemNum > 100").toInt(), refused ? 0 : 1);
        if (!refused) {
            EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
        EXPECT_EQ(messages.last().title, QLatin1String(c.title));
        if (c.text) { EXPECT_EQ(messages.last().text, QLatin1String(c.text)); }
        EXPECT_EQ(w->PushedButton(), 0);
        EXPECT_EQ(w->txtSerialNumber->text(), QLatin1String(c.serial)) << "what was typed stays";
    }

    // Two stored units that share a serial number (from before): a save of
    // another field passes, a change to another unit's card does not.
    exec("UPDATE tblInventory SET SerialNumber = 'S5' WHERE ItemNum = 4");
    auto w = open(2, 4, 1);
    w->txtWarranty->setText(QStringLiteral("ONE YEAR"));
    messages.clear();
    w->cmdNew()->click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(scalar("SELECT Warranty FROM tblInventory WHERE ItemNum = 4"), QVariant(QStringLiteral("ONE YEAR")));
    w->txtCardNumber->setText(QStringLiteral("C5"));
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().title, QStringLiteral("Duplicate Card Number:"));
    EXPECT_EQ(scalar("SELECT CardNumber FROM tblInventory WHERE ItemNum = 4"), QVariant(QStringLiteral("C4")));
}

TEST_P(ItemWindow, WithoutItsCounterANewUnitIsNotSavedUnderNumberZero)
{
    exec("DELETE FROM tblUniqueID WHERE UniqueIDCode = 'ItemNum'");
    auto w = open(3, -1, 0);
    w->txtSerialNumber->setText(QStringLiteral("N1"));
    w->cmdNew()->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QLatin1String("ItemNum"))) << messages.last().text.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM tblInventory WHERE LocationNum = 3").toInt(), 0);
    EXPECT_EQ(w->PushedButton(), 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enter New Inventory Item"));

    exec("INSERT INTO tblUniqueID (UniqueIDCode, LastID) VALUES ('ItemNum', 300)");
    w->cmdNew()->click();
    EXPECT_EQ(scalar("SELECT ItemNum FROM tblInventory WHERE LocationNum = 3").toInt(), 301);
}

TEST_P(ItemWindow, AStoredUnitShowsItsCustomerAndItsOrderLines)
{
    struct Case {
        int item;
        const char* lastName;
        const char* firstName;
        QStringList lines;
    };
    const Case cases[] = {
        // The name of the order of the unit's own location; the lines of
        // every order that bear both numbers.
        {4, "Quinn", "", {"2:1", "1:1"}},
        {5, "", "", {}},
    };
    for (const Case& c : cases) {
        auto w = open(2, c.item, 1);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit ItemNum: %1").arg(c.item));
        EXPECT_EQ(w->txtLastName->text(), QLatin1String(c.lastName));
        EXPECT_EQ(w->txtFirstName->text(), QLatin1String(c.firstName));
        QStringList lines;
        auto rs = w->orderLines()->recordset();
        for (int r = 0; r < w->orderLines()->rowCount(); ++r) {
            lines.append(QStringLiteral("%1:%2").arg(rs->rowValue(r, 0).toString(), rs->rowValue(r, 3).toString()));
        }
        EXPECT_EQ(lines, c.lines) << c.item;
        EXPECT_EQ(w->lblSerialNumber->text(), QStringLiteral("Serial Number:"));
    }

    // Taken off the order: the name goes with it.
    auto w = open(2, 4, 1);
    w->txtOrderNum->setText(QStringLiteral("0"));
    w->chkAssignedToCustomer->setChecked(false);
    w->cmdNew()->click();
    EXPECT_TRUE(w->txtLastName->text().isEmpty());
    EXPECT_EQ(rowsAs("SELECT OrderNum, AssignedToCustomer FROM tblInventory WHERE ItemNum = 4", "%1 %2"),
              QStringLiteral("0 0"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(ItemWindow, NumbersAreTypedInCapitals)
{
    auto w = open(2, -1, 0);
    struct Case {
        QLineEdit* box;
        const char* shown;
    };
    const Case cases[] = {
        {w->txtModelNumber, "AB-1x"}, {w->txtSerialNumber, "AB-1x"}, {w->txtCardNumber, "AB-1x"},
        {w->txtReceiverNumber, "AB-1x"}, {w->txtOtherNumber, "AB-1x"}, {w->txtWarranty, "AB-1x"},
        {w->txtInvoiceNum, "ab-1x"},   {w->txtProductTypeCode, "ab-1x"},
    };
    for (const Case& c : cases) {
        QTest::keyClicks(c.box, QStringLiteral("ab-1"));
        // Pasted text stays as it was.
        c.box->insert(QStringLiteral("x"));
        EXPECT_EQ(c.box->text(), QLatin1String(c.shown)) << c.box->objectName().toStdString();
    }
}

TEST_P(ItemWindow, ClosingAChangedStoredUnitAsksFirst)
{
    struct Case {
        int answer;
        bool staysOpen;
        const char* warranty;
    };
    const Case cases[] = {
        {MsgAnswer::Cancel, true, ""},
        {MsgAnswer::No, false, ""},
        {MsgAnswer::Yes, false, "CHANGED"},
    };
    for (const Case& c : cases) {
        messages.clear();
        exec("UPDATE tblInventory SET Warranty = NULL");
        auto w = open(2, 5, 1);
        w->txtWarranty->setText(QStringLiteral("CHANGED"));
        messages.queueAnswer(c.answer);
        QCloseEvent close;
        QCoreApplication::sendEvent(w.get(), &close);
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Do you want to Save this Record First?")});
        EXPECT_EQ(!close.isAccepted(), c.staysOpen);
        EXPECT_EQ(scalar("SELECT ifnull(Warranty, '') FROM tblInventory WHERE ItemNum = 5").toString(),
                  QLatin1String(c.warranty));
    }
    // Unchanged, or never saved: no question.
    messages.clear();
    std::vector<std::unique_ptr<frmInventoryAdd>> windows;
    windows.push_back(open(2, 5, 1));
    windows.push_back(open(2, -1, 0));
    windows.back()->txtSerialNumber->setText(QStringLiteral("X"));
    for (const auto& w : windows) {
        QCloseEvent close;
        QCoreApplication::sendEvent(w.get(), &close);
        EXPECT_TRUE(close.isAccepted());
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(, ItemWindow, everyStore(), storeName);

} // namespace
