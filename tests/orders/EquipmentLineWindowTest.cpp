// The equipment line window driven headless: whole orders whose receiver
// lines take units out of stock, the number checks with their messages, the
// numbering of a new line and its pays flags, the locked boxes of a stored
// line, the replacement and the release of a unit, a save that fails half-way
// and two workstations taking one unit.

#include "core/controls/BoundControls.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "orders/frmEquipmentAdd.h"
#include "orders/rules/EquipmentNumberCheck.h"
#include "platform/dao/sqlite/BareConnection.h"
#include "platform/dao/TableDef.h"
#include "tests/orders/OrderWindowFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QTabWidget>
#include <QtTest/QTest>
#include <iostream>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <sqlite3.h>

namespace {

class EquipmentLine : public OnEveryStore<OrderWindowFixture> {
protected:
    void SetUp() override
    {
        OrderWindowFixture::SetUp();
        if (HasFatalFailure()) { return; }
        createCatalogueTables(*db, {QStringLiteral("tblPromotion"), QStringLiteral("tblPromotionDetail"),
                                    QStringLiteral("tlkpProductTypeCode"), QStringLiteral("tlkpModel"),
                                    QStringLiteral("tlkpScreenTranslation")});
        exec("INSERT INTO tlkpTypeofDwelling (TypeofDwellingID, Description) VALUES (1, 'House')");
        exec("INSERT INTO tlkpProductTypeCode (ProductTypeCode, Description) VALUES ('REC', 'Receiver'), "
             "('DISH', 'Dish'), ('LNB', 'Quad LNB')");
        exec("INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc, ProductTypeCode, ACTIVE) VALUES "
             "(1, 'M-1', 'Basic', 'REC', -1), (2, 'M-2', 'DVR', 'REC', -1), (3, 'OLD-DISH', 'Retired', 'DISH', 0)");
        exec("INSERT INTO tlkpScreenTranslation (ProgrammingProviderID, SerialNum, CardNum, ReceiverNum) VALUES "
             "(2, 'Receiver ID', 'Access Card', 'Box Num')");
        // Promotion 4 pays by receiver position (rows for positions 1 and 2
        // only), promotion 9 the same five flags for every line.
        exec("INSERT INTO tblPromotion (PromoID, PaysatReceiverLevel, PaysInstallation, PaysActivation, "
             "PaysEquipmentReinbursement, PaysBestFlex, PaysQuadLandB) VALUES (4, -1, 0, 0, 0, 0, 0), "
             "(9, 0, -1, 0, -1, 0, -1)");
        exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation, PaysActivation, "
             "PaysEquipmentReinbursement, PaysBestFlex, PaysQuadLandB) VALUES (4, 1, -1, -1, 0, 0, 0), "
             "(4, 2, 0, -1, 0, -1, 0)");
        // Free units C-1..C-6 at location 3 (one with an installer), a unit
        // of order 1234, a unit of product line 2, and the units of order 700's
        // lines at location 1.
        exec("INSERT INTO tblInventory (LocationNum, ItemNum, ProductLineID, SerialNumber, CardNumber, ReceiverNumber, "
             "OtherNumber, Warranty, AssignedToCustomer, CheckedOutToInstaller, InstallerID, OrderNum) VALUES "
             "(3, 1, 1, 'S-1', 'C-1', 'R-1', 'O-1', 'W-1', 0, -1, 7, 0), (3, 2, 1, 'S-2', 'C-2', 'R-2', NULL, NULL, 0, 0, NULL, 0), "
             "(3, 3, 1, 'S-3', 'C-3', 'R-3', NULL, NULL, 0, 0, NULL, 0), (3, 4, 1, 'S-4', 'C-4', 'R-4', NULL, NULL, 0, 0, NULL, 0), "
             "(3, 5, 1, 'S-5', 'C-5', 'R-5', NULL, NULL, 0, 0, NULL, 0), (3, 6, 1, 'S-6', 'C-6', 'R-6', NULL, NULL, 0, 0, NULL, 0), "
             "(3, 7, 1, 'S-7', 'C-7', NULL, NULL, NULL, -1, 0, NULL, 1234), "
             "(3, 8, 2, 'S-8', 'C-8', NULL, NULL, NULL, 0, 0, NULL, 0), "
             "(1, 9, 1, 'S-B1', 'C-B1', NULL, NULL, NULL, -1, 0, NULL, 700), "
             "(2, 10, 1, 'S-X', 'C-X', NULL, NULL, NULL, -1, 0, NULL, 700)");
        exec("UPDATE tblOrderDetail SET Activated = -1, ActivationDate = '2024-03-02', ProductTypeCode = 'REC' "
             "WHERE LocationNum = 1 AND OrderLineItem = 2");
    }

    frmEquipmentAdd* openLine(const QVariantMap& properties, const std::shared_ptr<dao::Database>& on = {})
    {
        const std::shared_ptr<dao::Database> database = on ? on : db;
        QWidget* w = windowOpeners().openNew(orders::kEquipmentLineWindow, properties, [database](QWidget& window) {
            static_cast<frmEquipmentAdd&>(window).setDataDatabase(database);
            invokeDisplay(window);
        });
        return qobject_cast<frmEquipmentAdd*>(w);
    }

    frmEquipmentAdd* openNewLine(qint32 location, qint32 cust, qint32 order, qint32 promo,
                                 const std::shared_ptr<dao::Database>& on = {})
    {
        return openLine({{QStringLiteral("LocationNum"), location}, {QStringLiteral("CustNum"), cust},
                         {QStringLiteral("OrderNum"), order}, {QStringLiteral("PromoID"), promo},
                         {QStringLiteral("ProgrammingProviderID"), 1}, {QStringLiteral("PushedButton"), 0}},
                        on);
    }

    frmEquipmentAdd* openStoredLine(qint32 location, qint32 cust, qint32 order, qint32 line)
    {
        return openLine({{QStringLiteral("LocationNum"), location}, {QStringLiteral("CustNum"), cust},
                         {QStringLiteral("OrderNum"), order}, {QStringLiteral("OrderLineItem"), line},
                         {QStringLiteral("ProgrammingProviderID"), 1}, {QStringLiteral("PushedButton"), 1}});
    }

    // The boxes of a new customer that a new order's save asks for, and its promotion.
    static void fillNewCustomer(frmOrderNew* order, const QString& lastName, int promotion)
    {
        order->customerPage().txtLastName->setText(lastName);
        order->customerPage().txtFirstName->setText(QStringLiteral("Ann"));
        order->customerPage().txtAddr1->setText(QStringLiteral("3 Pine Rd"));
        order->customerPage().txtCity->setText(QStringLiteral("Brooklyn"));
        order->customerPage().txtZip->setText(QStringLiteral("11201"));
        order->customerPage().cboCounty->setValue(1);
        order->customerPage().txtHomePhone->setText(QStringLiteral("(718) 555-0102"));
        order->customerPage().cboDwellingType->setValue(1);
        order->infoPage().txtPromoID->setText(QString::number(promotion));
    }

    // Types a card number and leaves the box.
    static void enterCard(frmEquipmentAdd* w, const QString& card)
    {
        w->txtCardNumber->setText(card);
        w->txtCardNumber_LostFocus();
    }

    static void activate(frmEquipmentAdd* w)
    {
        w->chkActivated->setChecked(true);
        w->datActivationDate->setDate(QDate(2026, 12, 1));
    }

    // A unit as "location:order:assigned:with installer:dated today".
    QString unit(const char* card)
    {
        return scalar(QStringLiteral("SELECT LocationNum & ':' & OrderNum & ':' & AssignedToCustomer & ':' & "
                                     "CheckedOutToInstaller & ':' & IIf(DateAssigned = Date(), 'today', "
                                     "IIf(IsNull(DateAssigned), 'none', 'other')) FROM tblInventory WHERE CardNumber = '%1'")
                          .arg(QLatin1String(card)))
            .toString();
    }

    int lineCount(int location, int order)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM tblOrderDetail WHERE LocationNum = %1 AND OrderNum = %2")
                          .arg(location)
                          .arg(order))
            .toInt();
    }

    QStringList column(const char* sql)
    {
        QStringList out;
        for (auto rs = db->OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot); !rs->EOF_(); rs->MoveNext()) {
            out.append(rs->Fields(0).Value().toString());
        }
        return out;
    }

    static QString pays(frmEquipmentAdd* w)
    {
        QString out;
        for (QCheckBox* b : {w->chkPaysInstallation, w->chkPaysActivation, w->chkEquipmentReinbursement,
                             w->chkPaysBestFlex, w->chkQuadLandB}) {
            out += b->isChecked() ? u'1' : u'0';
        }
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(, EquipmentLine, everyStore(), storeName);

TEST_P(EquipmentLine, NumberChecksDecideWhatTheLineMayTake)
{
    using Outcome = orders::NumberCheck::Outcome;
    using orders::LineNumberBox;
    struct Case {
        const char* what;
        LineNumberBox box;
        const char* typed;
        const char* cardBox;
        const char* savedCard;
        Outcome outcome;
        const char* message;  // the box shown, "" for none
    };
    const Case cases[] = {
        {"empty box", LineNumberBox::Card, "  ", "  ", "", Outcome::Empty, ""},
        {"no unit", LineNumberBox::Card, "C-99", "C-99", "", Outcome::NoUnit, "Invalid Card Number"},
        {"product line 2", LineNumberBox::Card, "C-8", "C-8", "", Outcome::NoUnit, "Invalid Card Number"},
        {"no unit by serial", LineNumberBox::Serial, "S-99", "", "", Outcome::NoUnit, "Invalid Serial Number"},
        {"order 1234's unit", LineNumberBox::Card, "C-7", "C-7", "", Outcome::OtherOrder,
         "Cannot Assign Unit to Current Order\n\nPlease Release DeActivate from Order #: 1234 first."},
        {"order 1234's unit by serial", LineNumberBox::Serial, "S-7", "", "", Outcome::OtherOrder,
         "Cannot Assign Unit to Current Order\n\nPlease DeActivate Unit from Order #: 1234 first."},
        {"this order's unit", LineNumberBox::Card, "C-B1", "C-B1", "C-B1", Outcome::OrdersOwn, ""},
        // Order 700 of location 2 is another order than location 1's.
        {"same number, other location", LineNumberBox::Card, "C-X", "C-X", "", Outcome::OtherOrder,
         "Cannot Assign Unit to Current Order\n\nPlease Release DeActivate from Order #: 700 first."},
        {"free unit, new line", LineNumberBox::Card, "C-1", "C-1", "", Outcome::FillFromUnit, ""},
        {"free unit in place of the stored card", LineNumberBox::Card, "C-2", "C-2", "C-B1", Outcome::AskReplace,
         "Card Number C-B1 was previously assigned to this order!\n\nDo you want to Release Card Number: C-B1 and "
         "Assign Card Number: C-2 to this Order"},
        {"serial changed, card kept", LineNumberBox::Serial, "S-3", "C-B1", "C-B1", Outcome::SameCard, ""},
    };
    for (const Case& c : cases) {
        const orders::LineNumbers numbers{QString::fromUtf8(c.typed), QString::fromUtf8(c.cardBox),
                                          QString::fromUtf8(c.savedCard), 1, 700};
        const orders::NumberCheck check = orders::checkLineNumber(*db, c.box, numbers);
        EXPECT_EQ(check.outcome, c.outcome) << c.what;
        EXPECT_EQ(check.refused(), c.outcome == Outcome::NoUnit || c.outcome == Outcome::OtherOrder) << c.what;
        const auto prompt = check.prompt(c.box, numbers);
        EXPECT_EQ(prompt ? prompt->text : QString(), QString::fromUtf8(c.message)) << c.what;
    }
    // What the line's save does after each outcome.
    const orders::NumberCheck fill{Outcome::FillFromUnit, {}};
    const orders::NumberCheck same{Outcome::SameCard, {}};
    const orders::NumberCheck own{Outcome::OrdersOwn, {}};
    EXPECT_EQ(orders::modeAfter(fill, orders::AssignmentMode::Nothing), orders::AssignmentMode::FreeUnit);
    EXPECT_EQ(orders::modeAfter(same, orders::AssignmentMode::ReplaceSaved), orders::AssignmentMode::ReplaceSaved);
    EXPECT_EQ(orders::modeAfter(own, orders::AssignmentMode::ReplaceSaved), orders::AssignmentMode::Nothing);
}

TEST_P(EquipmentLine, NewOrderTakesFourReceiversWithTheirUnits)
{
    // The order and its customer, saved through the order window.
    frmOrderNew* order = openNew();
    ASSERT_NE(order, nullptr);
    order->infoPage().cmdAddEquipment->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please Save Order First")});
    fillNewCustomer(order, QStringLiteral("Carter"), 4);
    messages.clear();
    order->cmdNew()->click();
    ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    ASSERT_EQ(order->OrderNum(), 501);
    order->infoPage().cmdAddEquipment->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Please Select Promotion First")});
    order->infoPage().cboProgrammingProviderID->setValue(1);

    const char* const cards[] = {"C-1", "C-2", "C-3", "C-4"};
    for (const char* card : cards) {
        messages.clear();
        order->infoPage().cmdAddEquipment->click();
        auto* line = qobject_cast<frmEquipmentAdd*>(windowOpeners().openWindows().last());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->windowTitle(), QStringLiteral("Enter New Order Equipment"));
        EXPECT_EQ(line->txtOrderNum->text(), QStringLiteral("501"));
        line->cboProductTypeCode->setValue(QStringLiteral("REC"));
        line->cboProductTypeCode_Click();
        line->cboModelNumber->setValue(QStringLiteral("M-2"));
        enterCard(line, QString::fromLatin1(card));
        // A free unit gives the line its other numbers.
        EXPECT_EQ(line->txtSerialNumber->text(), QString::fromLatin1(card).replace(u'C', u'S'));
        EXPECT_EQ(line->assignmentMode(), orders::AssignmentMode::FreeUnit);
        line->dbReceiverLineNumber->setValue(9);
        activate(line);
        line->cmdNew()->click();
        ASSERT_TRUE(messages.shown().isEmpty()) << card << ": " << texts().join(u'|').toStdString();
        EXPECT_TRUE(line->windowTitle().startsWith(QStringLiteral("Edit OrderLineItems: "))) << card;
        // Shown again as a stored, activated line: locked, with the release offered.
        EXPECT_TRUE(line->txtCardNumber->isReadOnly()) << card;
        EXPECT_FALSE(line->chkActivated->isEnabled()) << card;
        EXPECT_EQ(line->cmdRelease->text(), QStringLiteral("Release &back to Inventory")) << card;
        EXPECT_EQ(BoundControls::BackColor(line->txtOrderNum), QColor(0xE0, 0xE0, 0xE0)) << card;
        line->close();
    }
    EXPECT_EQ(column("SELECT OrderLineItem & '/' & ReceiverLineNumber & '/' & CardNumber & '/' & SerialNumber & '/' & "
                     "ReceiverNumber & '/' & ModelNumber & '/' & CustNum FROM tblOrderDetail WHERE LocationNum = 2 "
                     "AND OrderNum = 501 ORDER BY OrderLineItem"),
              (QStringList{QStringLiteral("1/1/C-1/S-1/R-1/M-2/101"), QStringLiteral("2/2/C-2/S-2/R-2/M-2/101"),
                           QStringLiteral("3/3/C-3/S-3/R-3/M-2/101"), QStringLiteral("4/4/C-4/S-4/R-4/M-2/101")}));
    // Pays flags by position; positions 3 and 4 have no row and stay cleared.
    EXPECT_EQ(column("SELECT PaysInstallation & PaysActivation & PaysBestFlex FROM tblOrderDetail "
                     "WHERE OrderNum = 501 ORDER BY OrderLineItem"),
              (QStringList{QStringLiteral("-1-10"), QStringLiteral("0-1-1"), QStringLiteral("000"),
                           QStringLiteral("000")}));
    // Each unit is the order's now, at its location, off the installer, dated today.
    for (const char* card : cards) { EXPECT_EQ(unit(card), QStringLiteral("2:501:-1:0:today")) << card; }

    // Opening the order again brings its window forward, which lists the
    // four lines as the person comes back to it.
    frmOrderNew* stored = openStored(2, 501);
    EXPECT_EQ(stored, order);
    QCoreApplication::processEvents();
    EXPECT_EQ(stored->orderLines()->rowCount(), 4);
    // Edit Equipment opens the line under the cursor.
    stored->infoPage().dbGridOrderDetail->setCurrentIndex(stored->orderLines()->index(2, 0));
    stored->infoPage().cboProgrammingProviderID->setValue(1);
    messages.clear();
    stored->infoPage().cmdEditEquipment->click();
    auto* edited = qobject_cast<frmEquipmentAdd*>(windowOpeners().openWindows().last());
    ASSERT_NE(edited, nullptr);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(edited->windowTitle(), QStringLiteral("Edit OrderLineItems: 3"));
    EXPECT_EQ(edited->txtCardNumber->text(), QStringLiteral("C-3"));
    // The windows read an order's header and lines by location and order
    // number: a folder has the indexes for it now (named as the store folds
    // the name of an index a statement made). On the shop's server the owner
    // makes them with the shop, never a person's window.
    if (onServer()) { return; }
    db->TableDefs().Refresh();
    for (const QString table : {QStringLiteral("tblOrderHeader"), QStringLiteral("tblOrderDetail")}) {
        QStringList indexes;
        for (const dao::Index& index : db->TableDefs().Item(table).Indexes()) { indexes.append(index.Name().toLower()); }
        EXPECT_TRUE(indexes.contains(QStringLiteral("qz_listing_%1_locationnum_ordernum").arg(table.toLower())))
            << table.toStdString() << ": " << indexes.join(u' ').toStdString();
    }
}

// Two new orders, each saved with two receiver lines: the second order's
// saves run no statement on the order's tables that the first did not run
// before it. Their values are bound, so the engine keeps the statements
// prepared from one order to the next instead of making each anew.
TEST_P(EquipmentLine, ANewOrdersSavesRunTheStatementsOfTheOrderBefore)
{
    if (onServer()) { GTEST_SKIP() << "the statements of a data file are seen by its engine's trace, which a server's connection does not have"; }
    QSet<QString> ran;
    const auto trace = [](unsigned, void* texts, void* statement, void*) {
        const QString text = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        for (const char* table : {"tblOrderHeader", "tblOrderDetail", "tblCustomers", "tblInventory"}) {
            if (text.contains(QLatin1String(table), Qt::CaseInsensitive)) {
                static_cast<QSet<QString>*>(texts)->insert(text);
                return 0;
            }
        }
        return 0;
    };
    // The statements each press of Save ran, the order's and its lines'.
    const auto pressed = [&](const std::function<void()>& press) {
        sqlite3_trace_v2(dao::bare::handle(*db), SQLITE_TRACE_STMT, trace, &ran);
        press();
        sqlite3_trace_v2(dao::bare::handle(*db), 0, nullptr, nullptr);
    };
    QList<QSet<QString>> orders;
    const QStringList cards[] = {{QStringLiteral("C-1"), QStringLiteral("C-2")},
                                 {QStringLiteral("C-3"), QStringLiteral("C-4")}};
    for (const QStringList& units : cards) {
        ran.clear();
        frmOrderNew* order = openNew();
        ASSERT_NE(order, nullptr);
        fillNewCustomer(order, QStringLiteral("Carter ") + units.first(), 9);
        order->infoPage().cboProgrammingProviderID->setValue(1);
        messages.clear();
        pressed([&] { order->cmdNew()->click(); });
        ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        for (const QString& card : units) {
            frmEquipmentAdd* line = openNewLine(2, order->customerPage().txtCustNum->text().toInt(), order->OrderNum(), 9);
            ASSERT_NE(line, nullptr);
            enterCard(line, card);
            activate(line);
            pressed([&] { line->cmdNew_Click(); });
            ASSERT_TRUE(messages.shown().isEmpty()) << card.toStdString() << ": " << texts().join(u'|').toStdString();
            EXPECT_EQ(unit(card.toLatin1().constData()), QStringLiteral("2:%1:-1:0:today").arg(order->OrderNum()));
            line->close();
        }
        EXPECT_EQ(lineCount(2, order->OrderNum()), 2);
        order->close();
        orders.append(ran);
    }
    EXPECT_FALSE(orders[0].isEmpty());
    const QSet<QString> madeAnew = orders[1] - orders[0];
    EXPECT_TRUE(madeAnew.isEmpty()) << QStringList(madeAnew.values()).join(QStringLiteral("\n")).toStdString();
}

TEST_P(EquipmentLine, NewLineIsNumberedAfterTheOrdersLinesWithItsPromotionsFlags)
{
    exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber) VALUES "
         "(1, 60, 700, 5, 3)");
    struct Case {
        int promo;
        const char* flags;  // installation, activation, reinbursement, best flex, quad
    };
    // Position 4: promotion 4 has no row for it, promotion 9 pays every line
    // alike, promotion 77 does not exist.
    const Case cases[] = {{4, "00000"}, {9, "10101"}, {77, "00000"}};
    int expectedLine = 6;
    for (const Case& c : cases) {
        auto* w = openNewLine(1, 60, 700, c.promo);
        ASSERT_NE(w, nullptr);
        w->dbReceiverLineNumber->setValue(1);
        messages.clear();
        w->cmdNew_Click();
        ASSERT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
        EXPECT_EQ(w->OrderLineItem(), expectedLine) << c.promo;
        EXPECT_EQ(w->txtOrderLineItem->text(), QString::number(expectedLine)) << c.promo;
        EXPECT_EQ(w->dbReceiverLineNumber->Value().toInt(), expectedLine - 2) << c.promo;
        EXPECT_EQ(pays(w), QString::fromLatin1(c.flags)) << c.promo;
        EXPECT_EQ(w->PushedButton(), 1);
        w->close();
        ++expectedLine;
    }
    EXPECT_EQ(column("SELECT OrderLineItem & ':' & ReceiverLineNumber FROM tblOrderDetail WHERE LocationNum = 1 "
                     "AND OrderNum = 700 AND OrderLineItem > 5 ORDER BY OrderLineItem"),
              (QStringList{QStringLiteral("6:4"), QStringLiteral("7:5"), QStringLiteral("8:6")}));
    // The first line of an order is line 1 at position 1.
    auto* first = openNewLine(2, 50, 900, 4);
    first->cmdNew_Click();
    EXPECT_EQ(first->OrderLineItem(), 1);
    EXPECT_EQ(first->dbReceiverLineNumber->Value().toInt(), 1);
    EXPECT_EQ(pays(first), QStringLiteral("11000"));
}

TEST_P(EquipmentLine, RefusedNumbersAndMissingValuesSaveNothing)
{
    auto* w = openNewLine(1, 60, 700, 4);
    ASSERT_NE(w, nullptr);
    const int before = lineCount(1, 700);

    // An unknown card blocks the save until the box is emptied and left.
    enterCard(w, QStringLiteral("C-99"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Invalid Card Number:"));
    EXPECT_TRUE(w->invalidNumber());
    messages.clear();
    w->cmdNew_Click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot Save Equipment, Invalid Serial or Card Number")});
    EXPECT_EQ(lineCount(1, 700), before);
    enterCard(w, QString());
    EXPECT_FALSE(w->invalidNumber());

    // Another order's unit: its message, and the save stays blocked.
    messages.clear();
    enterCard(w, QStringLiteral("C-7"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Unit has been already Assigned:"));
    EXPECT_TRUE(messages.last().text.endsWith(QStringLiteral("1234 first.")));
    messages.clear();
    w->cmdNew_Click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot Save Equipment, Invalid Serial or Card Number")});
    EXPECT_EQ(unit("C-7"), QStringLiteral("3:1234:-1:0:none"));

    // A number typed and saved without leaving the box is checked first.
    w->txtCardNumber->setText(QStringLiteral("C-98"));
    messages.clear();
    w->cmdNew_Click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Invalid Card Number"),
                                    QStringLiteral("Cannot Save Equipment, Invalid Serial or Card Number")}));

    // Activated needs its date.
    enterCard(w, QStringLiteral("C-5"));
    w->chkActivated->setChecked(true);
    messages.clear();
    w->cmdNew_Click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Activation Date is Required")});
    EXPECT_EQ(lineCount(1, 700), before);
    EXPECT_EQ(w->PushedButton(), 0);
    EXPECT_EQ(unit("C-5"), QStringLiteral("3:0:0:0:none"));

    // A stored line with no position.
    auto* stored = openStoredLine(1, 60, 700, 1);
    stored->dbReceiverLineNumber->setValue(0);
    messages.clear();
    stored->cmdNew_Click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().title, QStringLiteral("Invalid Value:"));
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Receiver Line Number cannot be Less than 1\n\n")));
    EXPECT_EQ(scalar("SELECT ReceiverLineNumber FROM tblOrderDetail WHERE LocationNum = 1 AND OrderLineItem = 1").toInt(), 2);

    // Closing the edited line with a refused number: the save is refused
    // aloud and the window stays open with the edits.
    stored->dbReceiverLineNumber->setValue(2);
    stored->txtWarranty->setText(QStringLiteral("EXTENDED"));
    enterCard(stored, QStringLiteral("C-99"));
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    EXPECT_FALSE(stored->close());
    EXPECT_EQ(messages.last().text, QStringLiteral("Cannot Save Equipment, Invalid Serial or Card Number"));
    EXPECT_EQ(stored->txtWarranty->text(), QStringLiteral("EXTENDED"));
    EXPECT_TRUE(scalar("SELECT Warranty FROM tblOrderDetail WHERE LocationNum = 1 AND OrderLineItem = 1").isNull());
}

// One unit goes on one line: a serial or card number that another line of
// the same order carries is refused when its box is left, whatever the unit's
// state, and again by the save, in case another window put it there since.
TEST_P(EquipmentLine, ANumberThatAnotherLineOfTheOrderCarriesIsRefused)
{
    using orders::LineNumberBox;
    struct Case {
        const char* what;
        LineNumberBox box;
        const char* number;
        const char* message;
    };
    // Order 700 at location 1: line 1 carries S-B2/C-B2, line 2 S-B1/C-B1,
    // whose unit the order holds.
    const Case cases[] = {
        {"the card of line 2", LineNumberBox::Card, "C-B1", "Card Number C-B1 is already on line 2 of this order."},
        {"the serial of line 1, typed otherwise", LineNumberBox::Serial, "s-b2",
         "Serial Number s-b2 is already on line 1 of this order."},
    };
    const int before = lineCount(1, 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* w = openNewLine(1, 60, 700, 4);
        QLineEdit* box = c.box == LineNumberBox::Card ? w->txtCardNumber : w->txtSerialNumber;
        box->setText(QString::fromUtf8(c.number));
        messages.clear();
        c.box == LineNumberBox::Card ? w->txtCardNumber_LostFocus() : w->txtSerialNumber_LostFocus();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message) + QStringLiteral(
                                            "\n\nOne unit goes on one line: type the number of another unit, or "
                                            "empty the box."));
        EXPECT_EQ(messages.last().title, QStringLiteral("Unit already on this Order:"));
        EXPECT_TRUE(w->invalidNumber());
        messages.clear();
        w->cmdNew_Click();
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot Save Equipment, Invalid Serial or Card Number")});
        EXPECT_EQ(lineCount(1, 700), before);
        w->close();
    }

    // The same card on an order elsewhere is not this order's line.
    EXPECT_FALSE(orders::otherLineWithNumber(*db, LineNumberBox::Card, QStringLiteral("C-B1"), 2, 700, 0));
    // A stored line's own number is no other line's.
    EXPECT_FALSE(orders::otherLineWithNumber(*db, LineNumberBox::Card, QStringLiteral("C-B1"), 1, 700, 2));

    // Between the check and the save another window puts the unit on a line.
    auto* w = openNewLine(1, 60, 700, 4);
    enterCard(w, QStringLiteral("C-5"));
    EXPECT_FALSE(w->invalidNumber());
    exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, SerialNumber, CardNumber) "
         "VALUES (1, 60, 700, 9, 'S-5', 'C-5')");
    activate(w);
    messages.clear();
    w->cmdNew_Click();
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Serial Number S-5 is already on line 9 of this order.")));
    EXPECT_EQ(lineCount(1, 700), before + 1);
    EXPECT_EQ(unit("C-5"), QStringLiteral("3:0:0:0:none"));
    EXPECT_EQ(w->PushedButton(), 0);
}

// A line saved with a unit's numbers but without Activated leaves the unit in
// store, and the window says so and what to do; saved activated, the line
// takes the unit and says nothing.
TEST_P(EquipmentLine, ALineSavedWithoutActivationSaysItsUnitStaysInStock)
{
    auto* w = openNewLine(1, 60, 700, 4);
    enterCard(w, QStringLiteral("C-5"));
    messages.clear();
    w->cmdNew_Click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "The line is saved, but the unit with Card Number C-5 stays in the inventory.\n\n"
                           "A line takes its unit only when it is saved with Activated ticked and an Activation Date: "
                           "press \"Unlock Serial and Card Number Fields\", tick Activated, enter the Activation Date "
                           "and press \"Assign/Save\" again.")});
    EXPECT_EQ(messages.last().title, QStringLiteral("Unit not Assigned Yet:"));
    EXPECT_EQ(unit("C-5"), QStringLiteral("3:0:0:0:none"));
    EXPECT_EQ(w->cmdRelease->text(), QStringLiteral("&Unlock Serial and Card Number Fields"));

    // As the message says: unlock, tick, date, save.
    w->cmdRelease->click();
    EXPECT_TRUE(w->chkActivated->isEnabled());
    activate(w);
    messages.clear();
    w->cmdNew_Click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(unit("C-5"), QStringLiteral("1:700:-1:0:today"));

    // A line without numbers names no unit, and a released line has said its own.
    auto* blank = openNewLine(1, 60, 700, 4);
    messages.clear();
    blank->cmdNew_Click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
}

TEST_P(EquipmentLine, StoredLineIsLockedAndItsUnitReplacedOrReleased)
{
    // Line 2 of order 700 at location 1: card C-B1, activated.
    auto* w = openStoredLine(1, 60, 700, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit OrderLineItems: 2"));
    EXPECT_EQ(w->savedCardNumber(), QStringLiteral("C-B1"));
    EXPECT_TRUE(w->txtCardNumber->isReadOnly());
    EXPECT_TRUE(w->txtSerialNumber->isReadOnly());
    EXPECT_FALSE(w->chkActivated->isEnabled());
    // Leaving its card box finds the order's own unit and says nothing.
    enterCard(w, QStringLiteral("C-B1"));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_FALSE(w->invalidNumber());

    // Release: the unit goes back with its location kept, the line is saved
    // without Activated and offers the unlock.
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdRelease->click();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to Release C-B1 back to Inventory?"));
    EXPECT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_EQ(unit("C-B1"), QStringLiteral("1:0:0:0:none"));
    EXPECT_FALSE(scalar("SELECT Activated FROM tblOrderDetail WHERE LocationNum = 1 AND OrderLineItem = 2").toBool());
    EXPECT_EQ(w->cmdRelease->text(), QStringLiteral("&Unlock Serial and Card Number Fields"));
    EXPECT_TRUE(w->txtCardNumber->isReadOnly());

    // Unlock is refused while a commission of the line was paid.
    w->paidBoxes().at(3)->setChecked(true);
    messages.clear();
    w->cmdRelease->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Cannot Lock Fields, Commissions have been paid to this Receiver")});
    EXPECT_TRUE(w->txtCardNumber->isReadOnly());
    w->paidBoxes().at(3)->setChecked(false);
    w->cmdRelease->click();
    EXPECT_FALSE(w->txtCardNumber->isReadOnly());
    EXPECT_TRUE(w->chkActivated->isEnabled());

    // Another free card: No puts the stored one back, Yes takes the new unit
    // and the save frees the old one.
    messages.clear();
    messages.queueAnswer(MsgAnswer::No);
    enterCard(w, QStringLiteral("C-2"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Unit has a Previous Assignment:"));
    EXPECT_EQ(w->txtCardNumber->text(), QStringLiteral("C-B1"));
    EXPECT_EQ(w->assignmentMode(), orders::AssignmentMode::Nothing);
    messages.queueAnswer(MsgAnswer::Yes);
    enterCard(w, QStringLiteral("C-2"));
    EXPECT_EQ(w->txtSerialNumber->text(), QStringLiteral("S-2"));
    EXPECT_EQ(w->txtReceiverNumber->text(), QStringLiteral("R-2"));
    EXPECT_EQ(w->assignmentMode(), orders::AssignmentMode::ReplaceSaved);
    // The old unit is assigned again first, so that the replacement has one to free.
    exec("UPDATE tblInventory SET AssignedToCustomer = -1, OrderNum = 700 WHERE CardNumber = 'C-B1'");
    activate(w);
    messages.clear();
    w->cmdNew_Click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(unit("C-B1"), QStringLiteral("1:0:0:0:none"));
    EXPECT_EQ(unit("C-2"), QStringLiteral("1:700:-1:0:today"));
    EXPECT_EQ(scalar("SELECT CardNumber & '/' & SerialNumber & '/' & Activated FROM tblOrderDetail "
                     "WHERE LocationNum = 1 AND OrderLineItem = 2").toString(),
              QStringLiteral("C-2/S-2/-1"));
    EXPECT_EQ(w->savedCardNumber(), QStringLiteral("C-2"));
    EXPECT_TRUE(w->txtCardNumber->isReadOnly());

    // A release that finds no unit of this order says so and changes nothing.
    exec("UPDATE tblInventory SET OrderNum = 999 WHERE CardNumber = 'C-2'");
    messages.clear();
    messages.queueAnswer(MsgAnswer::Yes);
    w->cmdRelease->click();
    ASSERT_EQ(messages.shown().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.last().title, QStringLiteral("Release back to Inventory:"));
    EXPECT_TRUE(w->chkActivated->isChecked());
    EXPECT_TRUE(scalar("SELECT Activated FROM tblOrderDetail WHERE LocationNum = 1 AND OrderLineItem = 2").toBool());
    EXPECT_EQ(unit("C-2"), QStringLiteral("1:999:-1:0:today"));
}

TEST_P(EquipmentLine, SaveFailingAtTheUnitWritesNoLine)
{
    refuseWrites(QStringLiteral("tblInventory"), QStringLiteral("UPDATE"));
    auto* w = openNewLine(1, 60, 700, 4);
    const int before = lineCount(1, 700);
    enterCard(w, QStringLiteral("C-3"));
    activate(w);
    messages.clear();
    w->cmdNew_Click();
    ASSERT_EQ(messages.shown().size(), 1) << texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("Error Occurred in Procedure:")));
    EXPECT_EQ(lineCount(1, 700), before);
    EXPECT_EQ(unit("C-3"), QStringLiteral("3:0:0:0:none"));
    // Still a new line with its edits; once the fault is gone it saves.
    EXPECT_EQ(w->PushedButton(), 0);
    EXPECT_EQ(w->txtSerialNumber->text(), QStringLiteral("S-3"));
    refuseWrites(QStringLiteral("tblInventory"), QStringLiteral("UPDATE"), false);
    messages.clear();
    w->cmdNew_Click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(lineCount(1, 700), before + 1);
    EXPECT_EQ(w->OrderLineItem(), 3);
    EXPECT_EQ(unit("C-3"), QStringLiteral("1:700:-1:0:today"));
}

TEST_P(EquipmentLine, TwoWorkstationsCannotBothTakeOneUnit)
{
    const auto other = openDatabase(dao::server::ShopDatabase::Data);
    auto* first = openNewLine(1, 60, 700, 4);
    auto* second = openNewLine(2, 50, 700, 4, other);
    // Both find the unit free.
    enterCard(first, QStringLiteral("C-6"));
    enterCard(second, QStringLiteral("C-6"));
    EXPECT_TRUE(messages.shown().isEmpty());
    activate(first);
    activate(second);
    first->cmdNew_Click();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    const int before = lineCount(2, 700);
    second->cmdNew_Click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Cannot Assign Unit to Current Order\n\nPlease Release DeActivate from Order #: 700 first."));
    EXPECT_EQ(unit("C-6"), QStringLiteral("1:700:-1:0:today"));
    EXPECT_EQ(lineCount(2, 700), before);
    EXPECT_EQ(second->PushedButton(), 0);
}

TEST_P(EquipmentLine, ProviderCaptionsAndModelList)
{
    auto* plain = openNewLine(1, 60, 700, 4);
    EXPECT_EQ(plain->lblCardNumber->text(), QStringLiteral("Card Number:"));
    auto* translated = openLine({{QStringLiteral("LocationNum"), 1}, {QStringLiteral("CustNum"), 60},
                                 {QStringLiteral("OrderNum"), 700}, {QStringLiteral("ProgrammingProviderID"), 2},
                                 {QStringLiteral("PushedButton"), 0}});
    EXPECT_EQ((QStringList{translated->lblSerialNumber->text(), translated->lblCardNumber->text(),
                           translated->lblReceiverNumber->text()}),
              (QStringList{QStringLiteral("Receiver ID:"), QStringLiteral("Access Card:"), QStringLiteral("Box Num:")}));

    // Only active models of the type; a type without one empties and
    // disables the list when chosen.
    plain->cboProductTypeCode->setValue(QStringLiteral("REC"));
    plain->cboProductTypeCode_Click();
    EXPECT_TRUE(plain->cboModelNumber->isEnabled());
    EXPECT_EQ(plain->cboModelNumber->Rows(), 2);
    plain->cboModelNumber->setValue(QStringLiteral("M-1"));
    plain->cboProductTypeCode->setValue(QStringLiteral("DISH"));
    plain->cboProductTypeCode_Click();
    EXPECT_FALSE(plain->cboModelNumber->isEnabled());
    EXPECT_TRUE(plain->cboModelNumber->Value().toString().isEmpty());

    // A stored line keeps the retired model it was sold with.
    exec("UPDATE tblOrderDetail SET ProductTypeCode = 'DISH', ModelNumber = 'OLD-DISH' WHERE LocationNum = 1 "
         "AND OrderLineItem = 1");
    auto* stored = openStoredLine(1, 60, 700, 1);
    EXPECT_FALSE(stored->cboModelNumber->isEnabled());
    EXPECT_EQ(stored->cboModelNumber->Value().toString(), QStringLiteral("OLD-DISH"));
}

// Pictures of an order with four lines and of its equipment line window, for
// a person to look at, written as PNG files into the folder named by
// QUENZAR_SCREENSHOTS. Run by hand under xvfb-run -a:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/orders/test_orders
//     --gtest_also_run_disabled_tests --gtest_filter='EquipmentLine*Screenshots*'
TEST_P(EquipmentLine, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    exec("DELETE FROM tblOrderDetail WHERE LocationNum = 2");
    exec("INSERT INTO tblOrderDetail (LocationNum, CustNum, OrderNum, OrderLineItem, ReceiverLineNumber, "
         "ProductTypeCode, ModelNumber, SerialNumber, CardNumber, ReceiverNumber, PrimaryReceiver, Activated, "
         "ActivationDate, PaysInstallation, PaysActivation) VALUES "
         "(2, 50, 700, 1, 1, 'REC', 'M-2', 'S-1', 'C-1', 'R-1', -1, -1, '2026-12-01', -1, -1), "
         "(2, 50, 700, 2, 2, 'REC', 'M-1', 'S-2', 'C-2', 'R-2', 0, -1, '2026-12-01', 0, -1), "
         "(2, 50, 700, 3, 3, 'REC', 'M-1', 'S-3', 'C-3', 'R-3', 0, 0, NULL, 0, 0), "
         "(2, 50, 700, 4, 4, 'REC', 'M-1', 'S-4', 'C-4', 'R-4', 0, 0, NULL, 0, 0)");
    exec("UPDATE tblOrderHeader SET ProgrammingProviderID = 1 WHERE LocationNum = 2");
    QSettings().remove(QStringLiteral("FormPositions"));
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    windowOpeners().setMdiArea(&area);
    const auto save = [&out](QWidget& w, const char* name) {
        QCoreApplication::processEvents();
        QWidget* frame = w.parentWidget() ? w.parentWidget() : &w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + QLatin1String(name)));
    };
    frmOrderNew* order = openStored(2, 700);
    order->vsTab->setCurrentIndex(1);
    save(*order, "frmOrderNew-lines.png");
    order->infoPage().dbGridOrderDetail->setCurrentIndex(order->orderLines()->index(0, 0));
    order->infoPage().cmdEditEquipment->click();
    auto* line = qobject_cast<frmEquipmentAdd*>(windowOpeners().openWindows().last());
    ASSERT_NE(line, nullptr);
    save(*line, "frmEquipmentAdd-stored.png");
    for (int tab = 1; tab < 3; ++tab) {
        line->vsTab->setCurrentIndex(tab);
        save(*line, tab == 1 ? "frmEquipmentAdd-pays.png" : "frmEquipmentAdd-chargeback.png");
    }
    order->infoPage().cmdAddEquipment->click();
    auto* fresh = qobject_cast<frmEquipmentAdd*>(windowOpeners().openWindows().last());
    ASSERT_NE(fresh, nullptr);
    save(*fresh, "frmEquipmentAdd-new.png");
    save(area, "area-equipment.png");
    windowOpeners().setMdiArea(nullptr);
}

// A person's walk through the line window by keyboard and mouse, in a real
// window system (xvfb-run -a, empty HOME): the Tab order, typing a card
// number in lower case, leaving it, a warranty longer than its box, Activated
// by the space bar, Alt+G to save, Close, and back to the order's lines.
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/orders/test_orders
//     --gtest_also_run_disabled_tests --gtest_filter='EquipmentLine*KeyboardWalk*'
TEST_P(EquipmentLine, DISABLED_KeyboardWalk)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    exec("UPDATE tblOrderHeader SET ProgrammingProviderID = 1 WHERE LocationNum = 2");
    QSettings().remove(QStringLiteral("FormPositions"));
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    windowOpeners().setMdiArea(&area);
    frmOrderNew* order = openStored(2, 700);
    order->vsTab->setCurrentIndex(1);
    QTest::qWait(50);
    ASSERT_EQ(order->orderLines()->rowCount(), 1);
    QTest::mouseClick(order->infoPage().cmdAddEquipment, Qt::LeftButton);
    auto* line = qobject_cast<frmEquipmentAdd*>(windowOpeners().openWindows().last());
    ASSERT_NE(line, nullptr);
    QTest::qWait(50);

    // The product type chosen by the arrow key opens the model list; then
    // the Tab order from the first box to the buttons.
    line->cboProductTypeCode->setFocus(Qt::TabFocusReason);
    QTest::keyClick(line->cboProductTypeCode, Qt::Key_Down);
    EXPECT_EQ(line->cboProductTypeCode->Value().toString(), QStringLiteral("REC"));
    EXPECT_TRUE(line->cboModelNumber->isEnabled());
    QStringList order_;
    for (int i = 0; i < 14; ++i) {
        order_.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("<none>"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    std::cout << "Tab order: " << order_.join(QStringLiteral(", ")).toStdString() << std::endl;
    EXPECT_EQ(order_.mid(0, 4), (QStringList{QStringLiteral("cboProductTypeCode"), QStringLiteral("cboModelNumber"),
                                              QStringLiteral("txtSerialNumber"), QStringLiteral("txtCardNumber")}));

    // A card number typed in lower case, then Tab: the unit fills the line.
    line->txtCardNumber->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(line->txtCardNumber, QStringLiteral("c-2"));
    EXPECT_EQ(line->txtCardNumber->text(), QStringLiteral("C-2"));
    QTest::keyClick(line->txtCardNumber, Qt::Key_Tab);
    EXPECT_EQ(line->txtSerialNumber->text(), QStringLiteral("S-2"));
    EXPECT_EQ(line->txtReceiverNumber->text(), QStringLiteral("R-2"));
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();

    // A warranty longer than its column stops at 50 characters.
    line->txtWarranty->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(line->txtWarranty, QString(60, u'w'));
    EXPECT_EQ(line->txtWarranty->text(), QString(50, u'W'));

    line->chkActivated->setFocus(Qt::TabFocusReason);
    QTest::keyClick(line->chkActivated, Qt::Key_Space);
    EXPECT_TRUE(line->chkActivated->isChecked());
    line->datActivationDate->lineEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(line->datActivationDate->lineEdit(), QStringLiteral("12/01/2026"));
    QTest::keyClick(line->datActivationDate->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(line->datActivationDate->date(), QDate(2026, 12, 1));
    QTest::keyClick(line, Qt::Key_G, Qt::AltModifier);
    QTest::qWait(200);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(line->windowTitle(), QStringLiteral("Edit OrderLineItems: 2"));
    EXPECT_EQ(scalar("SELECT Warranty FROM tblOrderDetail WHERE LocationNum = 2 AND OrderNum = 700 AND OrderLineItem = 2")
                  .toString(),
              QString(50, u'W'));
    EXPECT_EQ(unit("C-2"), QStringLiteral("2:700:-1:0:today"));
    // The boxes the person only reads stay grey after the save.
    EXPECT_EQ(BoundControls::BackColor(line->txtOrderNum), QColor(0xE0, 0xE0, 0xE0));
    QWidget* frame = line->parentWidget() ? line->parentWidget() : line;
    EXPECT_TRUE(frame->grab().save(out + QStringLiteral("/walk-line-saved.png")));

    // Close by mouse: the order window, active again, lists the new line.
    QTest::mouseClick(line->cmdClose(), Qt::LeftButton);
    QTest::qWait(200);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts().join(u'|').toStdString();
    EXPECT_EQ(order->orderLines()->rowCount(), 2);
    QWidget* orderFrame = order->parentWidget() ? order->parentWidget() : order;
    EXPECT_TRUE(orderFrame->grab().save(out + QStringLiteral("/walk-order-after.png")));
    windowOpeners().setMdiArea(nullptr);
}

} // namespace
