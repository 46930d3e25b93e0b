// Pictures of the promotion window's four tabs, the picker over several
// promotions and the commission scale window, for a person to look at,
// written as PNG files into the folder named by QUENZAR_SCREENSHOTS. Run by
// hand under a display:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/promotions/test_promotions
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "core/Globals.h"
#include "core/ListingWindows.h"
#include "core/WindowOpeners.h"
#include "core/clsData.h"
#include "core/controls/DateCombo.h"
#include "core/controls/GridCombo.h"
#include "core/controls/NumericEdit.h"
#include "core/entry/ListingWindow.h"
#include "core/entry/TemplateWindow.h"
#include "orders/OrdersWindows.h"
#include "orders/frmEquipmentAdd.h"
#include "orders/frmOrderNew.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/MessageService.h"
#include "promotions/PromotionsWindows.h"
#include "promotions/frmPromoPaysDetailAdd.h"
#include "reference/ReferenceRows.h"
#include "schema/DataFolder.h"
#include "schema/SchemaTools.h"
#include "shell/LoginSession.h"
#include "shell/MDIForm.h"
#include "shell/PasswordHash.h"
#include "shell/Startup.h"
#include "shell/frmDesktop.h"
#include "platform/runtime/DateText.h"
#include "promotions/CommissionScales.h"
#include "promotions/frmPromotionAdd.h"
#include "promotions/frmPromotions.h"
#include "tests/promotions/PromotionsFixture.h"

#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QTabWidget>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableView>

namespace {

class PromotionScreens : public PromotionsFixture {};

TEST_F(PromotionScreens, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    const QString year = QString::number(DateText::today().year());
    for (int i = 1; i <= 6; ++i) {
        exec(QStringLiteral("INSERT INTO tblPromotion (PromoID, PromoName, ProgrammingProviderID, PromotionTypeID,"
                            " PromotionActive, PaysatReceiverLevel, EffDate, ExpDate, Receivers, NumTVs,"
                            " DuefromCustomerInstallation, DuefromCustomerSystem, DuefromCustomerProgramming,"
                            " DuefromCustomerOther, DuefromCustomerCancellationFees, MinMonthlyPayment, CreditCardRequired,"
                            " PromotionTermMonths, ClaimCodeRequired, CommissionPayingPromotion, IncomeInstallationPrimary,"
                            " IncomeInstallationSecondary, IncomeInstallationThird, IncomeInstallationFourth,"
                            " IncomeEquipmentReinbursementPrimary, IncomeEquipmentReinbursementSecondary,"
                            " IncomeEquipmentReinbursementThird, IncomeEquipmentReinbursementFourth, IncomeBestFlex,"
                            " IncomeActivationCommissionPrimary, IncomeActivationCommissionSecondary,"
                            " IncomeActivationCommissionThird, IncomeActivationCommissionFourth, PayoutSalesRepCommission,"
                            " PayoutInstallationPrimary, PayoutInstallationSecondary, PayoutInstallationThird,"
                            " PayoutInstallationFourth, PayoutInstallationAdditional, SupportsMultiReceivers, TaxCode)"
                            " VALUES (%1, 'PROMO %1 FREE HD DVR', %2, 1, -1, -1, '%3-01-01', '%3-12-31', %1, %1, 49.99,"
                            " 99, 29.99, 0, 300, 39.99, %4, 24, 0, -1, 100, 80, 60, 40, 25, 20, 15, 5, 7.5, 50, 40,"
                            " 30, 10, 40, 100, 80, 60, 40, 20, -1, 'Tax')")
                 .arg(i)
                 .arg(i % 2 + 1)
                 .arg(year)
                 .arg(i % 3 == 0 ? -1 : 0));
    }
    exec("INSERT INTO tblPromotionDetail (PromoID, ReceiverNum, PaysInstallation, PaysActivation) VALUES "
         "(1, 1, -1, -1), (1, 2, -1, 0)");

    auto* w = openEntry<frmPromotionAdd>(QStringLiteral("frmPromotionAdd"),
                                         {{QStringLiteral("PromoID"), 1}, {QStringLiteral("PushedButton"), 1}});
    for (int tab = 0; tab < w->vsTab->count(); ++tab) {
        w->vsTab->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frameOf(w)->grab().save(out + QStringLiteral("/frmPromotionAdd-%1.png").arg(tab)));
    }

    frmPromotions picker;
    picker.setDataDatabase(db);
    picker.Load();
    picker.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(picker.grab().save(out + QStringLiteral("/frmPromotions.png")));

    auto* scale = openEntry<frmCommissionScaleHeaderAdd>(QStringLiteral("frmCommissionScaleHeaderAdd"),
                                                         {{QStringLiteral("ScaleID"), -1}, {QStringLiteral("PushedButton"), 0}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(frameOf(scale)->grab().save(out + QStringLiteral("/frmCommissionScaleHeaderAdd.png")));
}


// A shop's first day, as a new user takes it by keyboard and mouse in a real
// window system: a fresh data folder, its first user, a promotion typed into
// the promotion window (dates typed as digits, amounts left blank, one
// receiver position with its amount), then a four-receiver order of a new
// customer from the desktop: its customer, a sales rep added while the order
// is open, the promotion picked, the first save, four equipment lines, the
// primary receiver ticked, the last save; pictures of every tab and listing
// on the way. The rows of windows this program does not link (sales reps,
// models, units, tax groups) are written as those windows write them. Run by
// hand under xvfb-run -a with an empty HOME and XDG_RUNTIME_DIR:
//   QUENZAR_SCREENSHOTS=/tmp/shots build/tests/promotions/test_promotions
//     --gtest_also_run_disabled_tests --gtest_filter='FirstDay*'
TEST(FirstDay, DISABLED_FourReceiverOrderOfANewShop)
{
    const QString out = qEnvironmentVariable("QUENZAR_SCREENSHOTS");
    ASSERT_FALSE(out.isEmpty());
    QDir().mkpath(out);
    resetProgramState();
    QSettings().remove(QStringLiteral("FormPositions"));
    passwordHash::ScopedCheapHashing cheap;
    ScopedScriptedMessages messages;
    const auto texts = [&messages] {
        QStringList t;
        for (const ShownMessage& m : messages.shown()) { t.append(m.title + QStringLiteral(": ") + m.text); }
        return t.join(u'|').toStdString();
    };
    const auto pause = [] { QTest::qWait(60); };

    // The new shop's folder, its first user and the login.
    TempFolder home;
    const QString folder = home.path() + QStringLiteral("data/");
    reference::installReferenceRows();
    schema::installSchemaCheck();
    schema::createNewDataFolder(folder);
    gclsData = std::make_shared<clsData>();
    gclsData->setDBPath(folder);
    gclsData->setDBType(QStringLiteral("ACCESS"));
    gclsData->dbOpenAccess();
    users::createFirstUser(*gclsData->dbSystem(), 1, QStringLiteral("FIRSTDAY"));
    LoginSession login(*gclsData);
    ASSERT_EQ(login.OkButtonClick(QStringLiteral("MANAGER"), QStringLiteral("FIRSTDAY")), LoginSession::Outcome::LoggedIn)
        << texts();
    dao::Database& data = *gclsData->dbData();
    const auto value = [&data](const QString& sql) {
        auto rs = data.OpenRecordset(sql, dao::dbOpenSnapshot);
        return rs->EOF_() ? QVariant(QStringLiteral("<no row>")) : rs->Fields(0).Value();
    };

    // What the shop's other windows would have written first.
    data.Execute(QStringLiteral("INSERT INTO tlkpProgrammingProviders (ProgrammingProviderID, "
                                "ProgrammingProviderDescription) VALUES (1, 'SKYWAVE')"),
                 dao::dbFailOnError);
    data.Execute(QStringLiteral("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SalesmanFullName, Active) "
                                "VALUES (1, 'ANN', 'Ann Archer', -1)"),
                 dao::dbFailOnError);
    data.Execute(QStringLiteral("INSERT INTO tlkpTaxGroup (TaxGroupCode, Description, TotalTaxRate) "
                                "VALUES ('NYC', 'New York City', 8.875)"),
                 dao::dbFailOnError);
    data.Execute(QStringLiteral("INSERT INTO tlkpModel (ModelID, ModelNumber, ModelDesc, ProductTypeCode, ACTIVE) "
                                "VALUES (1, 'HD-DVR 922', 'HD DVR', 'REC', -1)"),
                 dao::dbFailOnError);
    for (int unit = 1; unit <= 4; ++unit) {
        data.Execute(QStringLiteral("INSERT INTO tblInventory (LocationNum, ItemNum, ProductLineID, ModelNumber, "
                                    "SerialNumber, CardNumber, ReceiverNumber, AssignedToCustomer, OrderNum) VALUES "
                                    "(1, %1, 1, 'HD-DVR 922', 'R00%1-7731-0042-5519-88', 'S00%1-4455-2211', "
                                    "'RID-000%1', 0, 0)")
                         .arg(unit),
                     dao::dbFailOnError);
    }

    orders::registerWindows();
    promotions::registerWindows();
    MDIForm main(windowOpeners(), listingWindows());
    // However the walk ends (an assertion returns early too): the windows go
    // before the main window and the data object they use.
    struct Teardown {
        ~Teardown()
        {
            const QList<QWidget*> open = windowOpeners().openWindows();
            for (QWidget* w : open) {
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                delete w;
            }
            gclsData.reset();
            resetProgramState();
        }
    } teardown;
    startup::installMainWindowCommands(main);
    main.applyRights(*login.rights());
    main.resize(1024, 768);
    main.show();
    frmDesktop* desktop = main.showDesktop();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    pause();
    const auto save = [&out](QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        QWidget* frame = w->parentWidget() && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        EXPECT_TRUE(frame->grab().save(out + u'/' + name)) << name.toStdString();
    };
    const auto type = [&pause](QWidget* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(box)) { edit->selectAll(); }
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        pause();
    };
    // The arrow keys down the list until it shows the wanted row.
    const auto choose = [&pause](QComboBox* list, const QString& wanted) {
        list->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < list->count() && !list->currentText().startsWith(wanted, Qt::CaseInsensitive); ++i) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        EXPECT_TRUE(list->currentText().startsWith(wanted, Qt::CaseInsensitive)) << list->objectName().toStdString();
        pause();
    };
    const auto click = [&pause](QWidget* w) {
        // A check box is clicked on its box, a button in its middle.
        const QPoint at = qobject_cast<QCheckBox*>(w) ? QPoint(8, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        pause();
    };
    // Alt and the underlined letter: the button is pressed a moment later.
    const auto altKey = [](QWidget* w, Qt::Key key) {
        QTest::keyClick(w, key, Qt::AltModifier);
        QTest::qWait(400);
    };
    const auto newest = [] { return windowOpeners().openWindows().last(); };
    save(&main, QStringLiteral("walk-01-desktop.png"));

    // The promotion: Accounting > Promotion Listing, Add.
    main.mainMenu().run(QStringLiteral("mnuUtilTableMainSalesPromotions"));
    pause();
    auto* promotions = qobject_cast<ListingWindow*>(windowOpeners().instance(QStringLiteral("frmPromotionLst")));
    ASSERT_NE(promotions, nullptr);
    click(promotions->cmdAdd());
    auto* promo = qobject_cast<frmPromotionAdd*>(newest());
    ASSERT_NE(promo, nullptr);
    type(promo->txtPromoName, QStringLiteral("first day four rooms"));
    choose(promo->cboProgrammingProviderID, QStringLiteral("SKYWAVE"));
    // A sale, paid at activation.
    choose(promo->cboPromotionTypeID, QStringLiteral("Sale"));
    choose(promo->cboTaxCode, QStringLiteral("Tax"));
    type(promo->datEffDate->lineEdit(), QStringLiteral("01012026"));
    type(promo->datExpDate->lineEdit(), QStringLiteral("12312099"));
    type(promo->txtPromotionTermMonths, QStringLiteral("24"));
    type(promo->txtReceivers, QStringLiteral("4"));
    type(promo->dbNumTVs, QStringLiteral("4"));
    click(promo->chkPromotionActive);
    click(promo->chkPaysatReceiverLevel);
    promo->vsTab->setCurrentIndex(1);
    type(promo->findChild<QLineEdit*>(QStringLiteral("dbIncomeInstallationPrimary")), QStringLiteral("100"));
    for (const char* slot : {"Primary", "Secondary", "Third", "Fourth"}) {
        // The equipment reimbursement boxes left blank.
        QLineEdit* box = promo->findChild<QLineEdit*>(QStringLiteral("dbIncomeEquipmentReinbursement") + QLatin1String(slot));
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    promo->vsTab->setCurrentIndex(3);
    type(promo->findChild<QLineEdit*>(QStringLiteral("dbDuefromCustomerInstallation")), QStringLiteral("49.99"));
    type(promo->findChild<QLineEdit*>(QStringLiteral("dbDuefromCustomerSystem")), QStringLiteral("99"));
    altKey(promo, Qt::Key_V);
    // Saved at the receiver level before its first position: the person is told.
    ASSERT_EQ(messages.shown().size(), 1) << texts();
    EXPECT_EQ(messages.last().title, QStringLiteral("No Receiver Positions:"));
    messages.clear();
    EXPECT_EQ(promo->windowTitle(), QStringLiteral("Edit PromoID: 1"));
    EXPECT_EQ(value(QStringLiteral("SELECT EffDate || ' ' || ExpDate FROM tblPromotion")).toString(),
              QStringLiteral("2026-01-01 2099-12-31"));
    EXPECT_EQ(value(QStringLiteral("SELECT IncomeEquipmentReinbursementFourth FROM tblPromotion")).toDouble(), 0.0);
    for (int tab = 0; tab < promo->vsTab->count(); ++tab) {
        promo->vsTab->setCurrentIndex(tab);
        save(promo, QStringLiteral("walk-02-promotion-%1.png").arg(tab));
    }
    // Its first receiver position, with the installation it pays.
    promo->vsTab->setCurrentIndex(0);
    click(promo->findChild<QPushButton*>(QStringLiteral("cmdAdd")));
    auto* pays = qobject_cast<frmPromoPaysDetailAdd*>(newest());
    ASSERT_NE(pays, nullptr);
    save(pays, QStringLiteral("walk-03-pays-new.png"));
    type(pays->dbReceiverNum, QStringLiteral("1"));
    click(pays->chkPaysInstallation);
    click(pays->chkPaysActivation);
    click(pays->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    type(pays->dbActivationAmount, QStringLiteral("50"));
    click(pays->cmdNew());
    save(pays, QStringLiteral("walk-04-pays-stored.png"));
    EXPECT_EQ(value(QStringLiteral("SELECT IncomeActivationCommissionPrimary FROM tblPromotion")).toDouble(), 50.0);
    click(pays->cmdClose());
    click(promo->cmdClose());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    save(promotions, QStringLiteral("walk-05-promotion-listing.png"));
    click(promotions->cmdClose());

    // The order: the desktop's New Order.
    QTest::mouseClick(desktop->button(QStringLiteral("vseWorkSpace")), Qt::LeftButton, {}, QPoint(5, 5));
    pause();
    auto* order = qobject_cast<frmOrderNew*>(newest());
    ASSERT_NE(order, nullptr);
    type(order->customerPage().txtFirstName, QStringLiteral("Dana"));
    type(order->customerPage().txtLastName, QStringLiteral("Quill"));
    // Leaving the address puts the cursor in the zip code, which fills the
    // city, state and county.
    type(order->customerPage().txtAddr1, QStringLiteral("210 West 77th Street"));
    EXPECT_EQ(QApplication::focusWidget(), order->customerPage().txtZip);
    QTest::keyClicks(order->customerPage().txtZip, QStringLiteral("10024"));
    QTest::keyClick(order->customerPage().txtZip, Qt::Key_Tab);
    pause();
    EXPECT_FALSE(order->customerPage().txtCity->text().isEmpty());
    type(order->customerPage().txtHomePhone, QStringLiteral("2125550101"));
    choose(order->customerPage().cboDwellingType, QStringLiteral("House"));
    type(order->customerPage().txtComments, QStringLiteral("Four rooms, roof access by the stairs."));
    // A sales rep added while the order is open is in its list when the
    // person comes back to it.
    data.Execute(QStringLiteral("INSERT INTO tlkpSalesman (LocationNum, SalesmanCode, SalesmanFullName, Active) "
                                "VALUES (1, 'BEN', 'Ben Baker', -1)"),
                 dao::dbFailOnError);
    click(desktop);
    QMdiArea* area = main.findChild<QMdiArea*>();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(order->parentWidget()));
    pause();
    EXPECT_EQ(order->customerPage().cboSalesmanCode->Rows(), 2);
    choose(order->customerPage().cboSalesmanCode, QStringLiteral("Ben"));
    EXPECT_EQ(order->customerPage().cboSalesmanCode->Value().toString(), QStringLiteral("BEN"));
    for (int tab = 0; tab < order->vsTab->count(); ++tab) {
        order->vsTab->setCurrentIndex(tab);
        save(order, QStringLiteral("walk-06-order-new-%1.png").arg(tab));
    }

    // The promotion picked in its picker.
    order->vsTab->setCurrentIndex(1);
    QTimer::singleShot(300, [&] {
        auto* picker = qobject_cast<frmPromotions*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->grab().save(out + QStringLiteral("/walk-07-picker.png"));
        QTest::mouseClick(picker->cmdSelect(), Qt::LeftButton);
        // A Select that fails keeps the picker open: closed, so the walk goes on.
        if (picker->isVisible()) { QTest::mouseClick(picker->cmdClose(), Qt::LeftButton); }
    });
    click(order->infoPage().cmdPromotionSelection);
    QTest::qWait(400);
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    EXPECT_EQ(order->infoPage().txtPromoName->text(), QStringLiteral("FIRST DAY FOUR ROOMS"));
    click(order->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    ASSERT_EQ(order->PushedButton(), 1);
    const QString orderNum = order->txtOrderNum->text();

    // Four receivers through the equipment line window.
    for (int line = 1; line <= 4; ++line) {
        click(order->infoPage().cmdAddEquipment);
        auto* equipment = qobject_cast<frmEquipmentAdd*>(newest());
        ASSERT_NE(equipment, nullptr);
        choose(equipment->cboProductTypeCode, QStringLiteral("Rec"));
        choose(equipment->cboModelNumber, QStringLiteral("HD"));
        type(equipment->txtCardNumber, QStringLiteral("s00%1-4455-2211").arg(line));
        click(equipment->cmdNew());
        // Saved without Activated and its date: the window says the unit stays in store.
        ASSERT_EQ(messages.shown().size(), 1) << texts();
        EXPECT_EQ(messages.last().title, QStringLiteral("Unit not Assigned Yet:"));
        messages.clear();
        if (line == 1) { save(equipment, QStringLiteral("walk-08-line.png")); }
        click(equipment->cmdClose());
    }
    ASSERT_EQ(order->orderLines()->rowCount(), 4);
    // The primary receiver ticked in the grid.
    QTableView* grid = order->infoPage().dbGridOrderDetail;
    const QModelIndex first = grid->model()->index(0, grid->horizontalHeader()->logicalIndex(0));
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.rect = grid->visualRect(first);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect tick = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
    const QRect cell = grid->visualRect(first);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      cell.contains(tick.center()) ? tick.center() : QPoint(cell.left() + 10, cell.center().y()));
    pause();
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    EXPECT_EQ(order->infoPage().txtPrimaryReceiverCardNumber->text(), QStringLiteral("S001-4455-2211"));
    click(order->cmdNew());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    EXPECT_EQ(value(QStringLiteral("SELECT PrimaryReceiverCardNumber FROM tblOrderHeader WHERE OrderNum = ") + orderNum)
                  .toString(),
              QStringLiteral("S001-4455-2211"));
    for (int tab = 0; tab < order->vsTab->count(); ++tab) {
        order->vsTab->setCurrentIndex(tab);
        save(order, QStringLiteral("walk-09-order-saved-%1.png").arg(tab));
    }
    click(order->cmdClose());
    EXPECT_TRUE(messages.shown().isEmpty()) << texts();
    save(&main, QStringLiteral("walk-10-after-order.png"));

    // The listings of the first day.
    main.mainMenu().run(QStringLiteral("mnuSalesOrderListing"));
    pause();
    save(windowOpeners().instance(QStringLiteral("frmOrderLst")), QStringLiteral("walk-11-order-listing.png"));
    main.mainMenu().run(QStringLiteral("mnuSalesCustomerListing"));
    pause();
    save(windowOpeners().instance(QStringLiteral("frmCustomerLst")), QStringLiteral("walk-12-customer-listing.png"));
    save(&main, QStringLiteral("walk-13-main.png"));

    // A second order typed into and closed: the question, answered No.
    QTest::mouseClick(desktop->button(QStringLiteral("vseWorkSpace")), Qt::LeftButton, {}, QPoint(5, 5));
    pause();
    auto* second = qobject_cast<frmOrderNew*>(newest());
    ASSERT_NE(second, nullptr);
    type(second->customerPage().txtLastName, QStringLiteral("Second"));
    messages.queueAnswer(MsgAnswer::No);
    click(second->cmdClose());
    ASSERT_EQ(messages.shown().size(), 1) << texts();
    EXPECT_EQ(messages.last().text, QStringLiteral("Do you want to Save this Record First?"));
    messages.clear();

    TemplateWindow::closeWithFrame(*windowOpeners().instance(QStringLiteral("frmOrderLst")));
    TemplateWindow::closeWithFrame(*windowOpeners().instance(QStringLiteral("frmCustomerLst")));
    pause();
}

} // namespace
